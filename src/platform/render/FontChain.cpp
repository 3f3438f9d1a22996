#include "platform/render/FontChain.h"

#include "platform/app/Log.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>

namespace chuchu {

FontChain& FontChain::shared() {
    static FontChain chain;
    return chain;
}

FontChain::FontChain() {
    if (FT_Init_FreeType(&library_) != 0) {
        Log::dev("text: FreeType could not start; labels will be empty");
        library_ = nullptr;
        return;
    }
    for (bool bold : {false, true}) {
        load("Noto Sans", bold, false, HanStyle::simplified);
        load("DejaVu Sans", bold, false, HanStyle::simplified);
        load("Noto Sans CJK JP", bold, true, HanStyle::japanese);
        load("Noto Sans CJK SC", bold, true, HanStyle::simplified);
        load("Noto Sans CJK TC", bold, true, HanStyle::traditional);
    }
    if (regular_.empty() && bold_.empty())
#ifdef __EMSCRIPTEN__
        Log::dev("text: none of the game's fonts is in /data/fonts (scripts/web/fonts.sh makes them)");
#else
        Log::dev("text: fontconfig found none of the game's fonts (install fonts-noto-core, fonts-noto-cjk)");
#endif
}

FontChain::~FontChain() {
    for (auto* list : {&regular_, &bold_})
        for (Face& f : *list) FT_Done_Face(f.face);
    if (library_) FT_Done_FreeType(library_);
}

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the build packs the same faces, each in a file of its
// own cut down to the characters the game writes (scripts/web/fonts.sh).
void FontChain::load(const char* family, bool bold, bool cjk, HanStyle han) {
    if (!library_) return;
    std::string file = "/data/fonts/";
    for (const char* c = family; *c; ++c)
        if (*c != ' ') file += *c;
    file += bold ? "-Bold.ttf" : "-Regular.ttf";
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.c_str(), 0, &face) == 0) (bold ? bold_ : regular_).push_back({face, file, cjk, han});
}
#else
void FontChain::load(const char* family, bool bold, bool cjk, HanStyle han) {
    if (!library_) return;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return;
    FcChar8* file = nullptr;
    FcChar8* gotFamily = nullptr;
    int index = 0;
    // fontconfig always answers with something; only the family asked for will do.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &gotFamily) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(gotFamily), family) == 0) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) == 0) {
            (bold ? bold_ : regular_).push_back({face, reinterpret_cast<const char*>(file), cjk, han});
        }
    }
    FcPatternDestroy(match);
}
#endif

FT_Face FontChain::faceFor(char32_t c, bool bold, HanStyle han) const {
    const auto& list = bold && !bold_.empty() ? bold_ : regular_.empty() ? bold_ : regular_;
    for (const Face& f : list)
        if (!f.cjk && FT_Get_Char_Index(f.face, c) != 0) return f.face;
    for (const Face& f : list)
        if (f.cjk && f.han == han && FT_Get_Char_Index(f.face, c) != 0) return f.face;
    for (const Face& f : list)
        if (f.cjk && FT_Get_Char_Index(f.face, c) != 0) return f.face;
    return nullptr;
}

FT_Face FontChain::primary(bool bold) const {
    const auto& list = bold && !bold_.empty() ? bold_ : regular_.empty() ? bold_ : regular_;
    return list.empty() ? nullptr : list.front().face;
}

std::vector<std::string> FontChain::files() const {
    std::vector<std::string> out;
    for (const Face& f : regular_) out.push_back(f.file);
    for (const Face& f : bold_) out.push_back(f.file);
    return out;
}

HanStyle FontChain::hanStyleForLanguage(const std::string& name) {
    if (name == "Japanese") return HanStyle::japanese;
    if (name == "ChineseTraditional") return HanStyle::traditional;
    return HanStyle::simplified;
}

}  // namespace chuchu
