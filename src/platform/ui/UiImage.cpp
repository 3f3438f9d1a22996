/*
 * Registers UiImage with the component registry during static initialization, tying each data
 * field name to the member that holds it.
 */
#include "platform/ui/UiImage.h"

#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

namespace {
const bool registered = registerComponent<UiImage>("UiImage", [](FieldTable<UiImage>& f) {
    f.add("picture", &UiImage::picture);
    f.add("color", &UiImage::color);
    f.add("catchesTouches", &UiImage::catchesTouches);
    f.add("preserveAspect", &UiImage::preserveAspect);
});
}  // namespace

}  // namespace chuchu
