#pragma once
// Picks the scale of the 3D view from the time the renderer's frames take, so that a
// weak machine holds its frame rate: the view is drawn at fewer pixels (1 -> 0.85 -> 0.7
// of the window's width and height) and scaled up, the user interface over it stays
// sharp. It steps down when frames stay over budget and back up only when the larger
// scale would still leave a margin, so it never goes back and forth at the threshold.
// Pure arithmetic: no GL, no clock; the renderer feeds it one time per frame.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace chuchu {

class ViewScale {
public:
    // The scales it steps through, largest first; the last is the floor, below which
    // the toy colours' edges would turn to mush.
    static constexpr std::array<float, 3> kSteps = {1.0f, 0.85f, 0.7f};

    struct Settings {
        // Seconds of render work a frame may take: at 30 frames a second, three quarters
        // of the frame, the rest left to the simulation, the sound and the system.
        float budget = 0.025f;
        // A step up waits until the frames, scaled to the larger view by its pixels,
        // would take under budget x upMargin.
        float upMargin = 0.85f;
        // A step down needs the median of this many frames over budget (half a second at
        // 30 frames a second): a few long frames do not move it.
        int downFrames = 15;
        // A step up needs this many frames (three seconds) whose 90th percentile leaves the margin.
        int upFrames = 90;
        // Frames not counted after a scale change or a restart: the first frames of a
        // scene, or of a new target, upload and build what later frames reuse.
        int settleFrames = 10;
    };

    ViewScale() : ViewScale(Settings{}) {}
    explicit ViewScale(Settings settings);

    // One frame's render time in seconds, drawn at scale(). Returns the scale for the next frame.
    float addFrame(float seconds);
    // What was measured says nothing about the frames to come (a scene load, a resized
    // window): the history goes and the next frames settle before they count.
    void restart();
    void setBudget(float seconds) { settings_.budget = seconds; }

    float scale() const { return kSteps[step_]; }
    const Settings& settings() const { return settings_; }

    // A fixed scale from text ("0.75"), in [0.25, 1]; nothing (and `why`) for anything else.
    static std::optional<float> parseFixed(const std::string& text, std::string& why);
    // CHUCHU_VIEW_SCALE, read once: a scale fixed for benchmarks and checks, else nothing.
    static std::optional<float> fixedFromEnvironment();

private:
    // The value under which `fraction` of the last `count` frames lie.
    float percentile(int count, float fraction) const;
    void changeStep(int step);

    static constexpr std::size_t kHistory = 256;
    Settings settings_;
    std::size_t step_ = 0;
    std::array<float, kHistory> times_{};
    int counted_ = 0;  // frames in times_ since the last change (at most kHistory)
    std::size_t next_ = 0;
    int settling_ = 0;
};

}  // namespace chuchu
