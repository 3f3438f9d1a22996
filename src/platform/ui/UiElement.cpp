/*
 * Registers UiElement with the component registry during static initialization, tying each data
 * field name to the member that holds it.
 */
#include "platform/ui/UiElement.h"

#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

namespace {
const bool registered = registerComponent<UiElement>("UiElement", [](FieldTable<UiElement>& f) {
    f.add("size", &UiElement::size);
    f.add("anchor", &UiElement::anchor);
    f.add("pivot", &UiElement::pivot);
    f.add("fill", &UiElement::fill);
    f.add("cover", &UiElement::cover);
});
}  // namespace

}  // namespace chuchu
