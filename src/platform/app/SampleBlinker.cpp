/*
 * Toggles a target object's active state from an endless coroutine started by onStart(), counting
 * switches in one counter that all instances share and each start resets.
 */
#include "platform/app/SampleBlinker.h"

#include "platform/script/ScriptHooks.h"

namespace chuchu {

namespace {
int g_blinks = 0;
}  // namespace

void SampleBlinker::onStart() {
    g_blinks = 0;
    startSequence(blink());
}

std::vector<std::string> SampleBlinker::requiredNames() const {
    if (target.path.empty()) return {};
    return {target.path};
}

int SampleBlinker::blinks() { return g_blinks; }

Sequence SampleBlinker::blink() {
    if (!target) co_return;
    for (;;) {
        // The wait comes first: with an interval of 0.5 the first switch falls half a second after
        // the start, not at once.
        co_await wait(interval);
        GameObject& t = *target.object;
        t.setActive(!t.activeSelf());
        ++g_blinks;
    }
}

namespace {
const bool registered = registerComponent<SampleBlinker>("SampleBlinker", [](FieldTable<SampleBlinker>& f) {
    f.add("target", &SampleBlinker::target);
    f.addCustom("interval", [](SampleBlinker& b, const nlohmann::json& j) {
        // Written as a negation so that NaN is refused along with zero and negatives.
        const float v = field_read::number(j);
        if (!(v > 0)) throw DataError("must be more than 0 seconds");
        b.interval = v;
    });
});
const bool field = ScriptHooks::addField("sample.blinks", [] { return ScriptValue::number(SampleBlinker::blinks()); });
}  // namespace

}  // namespace chuchu
