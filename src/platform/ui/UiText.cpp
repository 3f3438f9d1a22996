/*
 * Registers UiText and its data fields with the component registry, checking values that have a
 * limited range or set of choices as they are read.
 */
#include "platform/ui/UiText.h"

#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

namespace {
// Compares whole strings, case included, and writes `out` only on a match, so a refused value
// leaves the field unchanged when DataError is thrown.
void readChoice(std::string& out, const nlohmann::json& j, std::initializer_list<const char*> allowed,
                const char* what) {
    const std::string v = field_read::string(j);
    for (const char* a : allowed)
        if (v == a) {
            out = v;
            return;
        }
    throw DataError(std::string("expected ") + what);
}

const bool registered = registerComponent<UiText>("UiText", [](FieldTable<UiText>& f) {
    f.add("text", &UiText::text);
    f.addCustom("fontSize", [](UiText& t, const nlohmann::json& j) {
        const float size = field_read::number(j);
        // Negating the range test refuses NaN too, since NaN fails both comparisons; 0 and
        // maxFontSize themselves pass.
        if (!(size >= 0 && size <= UiText::maxFontSize))
            throw DataError("expected a size from 0 to " + std::to_string(int(UiText::maxFontSize)) + " canvas units");
        t.fontSize = size;
    });
    f.add("color", &UiText::color);
    f.add("outline", &UiText::outline);
    f.addCustom("align", [](UiText& t, const nlohmann::json& j) {
        readChoice(t.align, j, {"left", "center", "right"}, "\"left\", \"center\" or \"right\"");
    });
    f.addCustom("verticalAlign", [](UiText& t, const nlohmann::json& j) {
        readChoice(t.verticalAlign, j, {"top", "middle", "bottom"}, "\"top\", \"middle\" or \"bottom\"");
    });
    f.add("bold", &UiText::bold);
    f.add("shrinkToFit", &UiText::shrinkToFit);
});
}  // namespace

}  // namespace chuchu
