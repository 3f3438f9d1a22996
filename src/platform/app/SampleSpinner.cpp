/*
 * Turns the object each frame by `spin` times the frame's time: 90 degrees per second over 0.5
 * seconds gives 45.
 */
#include "platform/app/SampleSpinner.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/time/Time.h"

namespace chuchu {

void SampleSpinner::onFrame() { object().rotate(spin * Time::deltaTime()); }

namespace {
const bool registered = registerComponent<SampleSpinner>("SampleSpinner", [](FieldTable<SampleSpinner>& f) {
    f.add("spin", &SampleSpinner::spin);
});
}  // namespace

}  // namespace chuchu
