/*
 * Keeps two lists of candidate font files, regular and bold, and picks from them a FreeType face
 * for a character. The constructor fills the lists through find in order of preference, opening
 * nothing, then opens just the primary faces; later lookups walk a list and open a face when they
 * must look inside it. Opening changes a Face even from const methods, so the lookups take a Use
 * as proof that the chain's mutex is held.
 */
#include "platform/render/FontChain.h"

#include "platform/app/Log.h"

#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <strings.h>

namespace chuchu {

FontChain& FontChain::shared() {
    static FontChain chain;
    return chain;
}

FontChain::FontChain() {
    if (FT_Init_FreeType(&library_) != 0) {
        Log::dev("text: FreeType could not start; labels will be empty");
        // With a null library find adds nothing, so both lists stay empty and every lookup returns
        // null instead of reaching FreeType.
        library_ = nullptr;
        return;
    }
    // The order of these calls is the order of the search: primary takes the first face that
    // opens, and the CJK faces that don't match the wanted style are tried as listed here.
    for (bool bold : {false, true}) {
        find("Noto Sans", bold, false, HanStyle::simplified);
        find("DejaVu Sans", bold, false, HanStyle::simplified);
        find("Noto Sans CJK JP", bold, true, HanStyle::japanese);
        find("Noto Sans CJK SC", bold, true, HanStyle::simplified);
        find("Noto Sans CJK TC", bold, true, HanStyle::traditional);
    }
    if (regular_.empty() && bold_.empty())
#ifdef __EMSCRIPTEN__
        Log::dev("text: none of the game's fonts is in /data/fonts (scripts/web/fonts.sh makes them)");
#else
        Log::dev("text: fontconfig found none of the game's fonts (install fonts-noto-core, fonts-noto-cjk)");
#endif
    // Every label needs the first face's metrics: opened now, on the thread that finds the fonts.
    const Use use(*this);
    primary(use, false);
    primary(use, true);
}

FontChain::~FontChain() {
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // their handles would then dangle.
    for (auto* l : {&regular_, &bold_})
        for (const auto& f : *l) {
            if (f->face) FT_Done_Face(f->face);
#ifndef __EMSCRIPTEN__
            if (f->charset) FcCharSetDestroy(f->charset);
#endif
        }
    if (library_) FT_Done_FreeType(library_);
}

#ifdef __EMSCRIPTEN__
// The browser has no fontconfig: the build packs the same faces, each in a file of its
// own cut down to the characters the game writes (scripts/web/fonts.sh).
void FontChain::find(const char* family, bool bold, bool cjk, HanStyle han) {
    if (!library_) return;
    std::string file = "/data/fonts/";
    // Spaces are dropped to form the file name: "Noto Sans CJK JP" in bold gives
    // /data/fonts/NotoSansCJKJP-Bold.ttf.
    for (const char* c = family; *c; ++c)
        if (*c != ' ') file += *c;
    file += bold ? "-Bold.ttf" : "-Regular.ttf";
    // Opened only to learn whether it exists; a missing file leaves the chain one face shorter.
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return;
    std::fclose(in);
    auto f = std::make_unique<Face>();
    f->file = file;
    f->cjk = cjk;
    f->han = han;
    (bold ? bold_ : regular_).push_back(std::move(f));
}
#else
void FontChain::find(const char* family, bool bold, bool cjk, HanStyle han) {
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
    // fontconfig always answers with something; only the family asked for will do.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(match, FC_FAMILY, 0, &gotFamily) == FcResultMatch &&
        strcasecmp(reinterpret_cast<const char*>(gotFamily), family) == 0) {
        auto f = std::make_unique<Face>();
        f->file = reinterpret_cast<const char*>(file);
        // One file may hold several faces; when the pattern gives no index, the default 0 stands.
        FcPatternGetInteger(match, FC_INDEX, 0, &f->index);
        f->cjk = cjk;
        f->han = han;
        FcCharSet* charset = nullptr;
        // The charset read here belongs to the match, which is destroyed below, so the face keeps
        // its own reference and the destructor releases it.
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch) f->charset = FcCharSetCopy(charset);
        (bold ? bold_ : regular_).push_back(std::move(f));
    }
    FcPatternDestroy(match);
}
#endif

FT_Face FontChain::open(Face& f) const {
    if (!f.tried) {
        // Set before the attempt, so a file that fails is logged once and not tried again for each
        // character.
        f.tried = true;
        if (FT_New_Face(library_, f.file.c_str(), f.index, &f.face) != 0) {
            Log::dev("text: the font " + f.file + " cannot be opened");
            f.face = nullptr;
        }
    }
    return f.face;
}

bool FontChain::has(Face& f, char32_t c) const {
#ifndef __EMSCRIPTEN__
    // A face not open yet stays closed for a character fontconfig says it lacks.
    if (!f.face && f.charset && !FcCharSetHasChar(f.charset, FcChar32(c))) return false;
#endif
    // Without a charset only the opened face can answer. Glyph index 0 is FreeType's missing
    // glyph, so it counts as not having the character.
    FT_Face face = open(f);
    return face && FT_Get_Char_Index(face, c) != 0;
}

const std::vector<std::unique_ptr<FontChain::Face>>& FontChain::list(bool bold) const {
    // Each weight stands in for the other when its own list is empty; the result is empty only if
    // both are.
    return bold && !bold_.empty() ? bold_ : regular_.empty() ? bold_ : regular_;
}

// Three passes: non-CJK faces, the CJK face of the wanted style, then the other CJK faces. With
// all faces found, a Han character in traditional style tries TC, then JP, then SC. Reading
// f->face directly is fine, since has succeeds only once the face is open.
FT_Face FontChain::faceFor(const Use&, char32_t c, bool bold, HanStyle han) const {
    const auto& faces = list(bold);
    for (const auto& f : faces)
        if (!f->cjk && has(*f, c)) return f->face;
    for (const auto& f : faces)
        if (f->cjk && f->han == han && has(*f, c)) return f->face;
    for (const auto& f : faces)
        if (f->cjk && f->han != han && has(*f, c)) return f->face;
    return nullptr;
}

FT_Face FontChain::primary(const Use&, bool bold) const {
    for (const auto& f : list(bold))
        if (FT_Face face = open(*f)) return face;
    return nullptr;
}

std::vector<std::string> FontChain::files(bool opened) const {
    const Use use(*this);
    std::vector<std::string> out;
    for (const auto* l : {&regular_, &bold_})
        for (const auto& f : *l)
            if (!opened || f->face) out.push_back(f->file);
    return out;
}

HanStyle FontChain::hanStyleForLanguage(const std::string& name) {
    if (name == "Japanese") return HanStyle::japanese;
    if (name == "ChineseTraditional") return HanStyle::traditional;
    return HanStyle::simplified;
}

}  // namespace chuchu
