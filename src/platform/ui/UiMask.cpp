/*
 * Makes UiMask known to the component registry with its one data field; UiLayout computes the
 * clip.
 */
#include "platform/ui/UiMask.h"

#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

namespace {
const bool registered = registerComponent<UiMask>("UiMask", [](FieldTable<UiMask>& f) {
    f.add("showMaskGraphic", &UiMask::showMaskGraphic);
});
}  // namespace

}  // namespace chuchu
