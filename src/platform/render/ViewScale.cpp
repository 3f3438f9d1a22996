/*
 * Keeps recent frame times in a ring and moves one scale step at a time when they justify it.
 * addFrame drives everything: it skips settling frames, stores the time, then tests for a smaller
 * view before a larger one. Each step change goes through restart, so times measured at different
 * scales are never judged together.
 */
#include "platform/render/ViewScale.h"

#include "platform/app/Log.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace chuchu {

ViewScale::ViewScale(Settings settings) : settings_(settings) {
    assert(settings_.downFrames > 0 && settings_.upFrames > 0 && "ViewScale: frames to look at must be > 0");
    assert(std::size_t(std::max(settings_.downFrames, settings_.upFrames)) <= kHistory &&
           "ViewScale: more frames asked for than it keeps");
    restart();
}

// The old times stay in the ring but are not read: percentile is asked for n frames only once
// counted_ has reached n.
void ViewScale::restart() {
    counted_ = 0;
    settling_ = settings_.settleFrames;
}

void ViewScale::changeStep(int step) {
    step_ = std::size_t(std::clamp(step, 0, int(kSteps.size()) - 1));
    restart();
}

// Copies the newest `count` times, walking back from next_, because nth_element reorders them.
// With 15 frames and 0.5 it returns index 7, the eighth smallest.
float ViewScale::percentile(int count, float fraction) const {
    std::array<float, kHistory> last{};
    for (int i = 0; i < count; ++i) last[std::size_t(i)] = times_[(next_ + kHistory - 1 - std::size_t(i)) % kHistory];
    const auto nth = last.begin() + std::min(count - 1, int(float(count) * fraction));
    std::nth_element(last.begin(), nth, last.begin() + count);
    return *nth;
}

float ViewScale::addFrame(float seconds) {
    if (settling_ > 0) {
        --settling_;
        return scale();
    }
    times_[next_] = seconds;
    next_ = (next_ + 1) % kHistory;
    counted_ = std::min(counted_ + 1, int(kHistory));

    if (step_ + 1 < kSteps.size() && counted_ >= settings_.downFrames &&
        percentile(settings_.downFrames, 0.5f) > settings_.budget) {
        changeStep(int(step_) + 1);
    } else if (step_ > 0 && counted_ >= settings_.upFrames) {
        // Most of a frame's cost here is its pixels: the larger view costs its share more.
        const float grow = kSteps[step_ - 1] / kSteps[step_];
        // From 0.7 to 0.85 the pixels grow about 1.47 times, so with the default settings the 90th
        // percentile must be under about 14.4 ms.
        const float there = percentile(settings_.upFrames, 0.9f) * grow * grow;
        if (there < settings_.budget * settings_.upMargin) changeStep(int(step_) - 1);
    }
    return scale();
}

std::optional<float> ViewScale::parseFixed(const std::string& text, std::string& why) {
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The negated range test also turns away NaN; the end check refuses trailing text such as
    // "0.75x".
    if (text.empty() || end != text.c_str() + text.size() || !(value >= 0.25f && value <= 1.0f)) {
        why = "\"" + text + "\" is not a scale from 0.25 to 1";
        return std::nullopt;
    }
    return value;
}

std::optional<float> ViewScale::fixedFromEnvironment() {
    static const std::optional<float> fixed = [] () -> std::optional<float> {
        const char* text = std::getenv("CHUCHU_VIEW_SCALE");
        if (!text) return std::nullopt;
        std::string why;
        std::optional<float> value = parseFixed(text, why);
        if (!value) Log::dataError("CHUCHU_VIEW_SCALE: " + why + "; the 3D view's scale is not fixed");
        return value;
    }();
    return fixed;
}

}  // namespace chuchu
