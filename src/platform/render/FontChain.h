#pragma once
// The fonts every label draws with, found once by fontconfig: a Latin and Cyrillic
// face first, then Japanese, Simplified and Traditional Chinese faces. A character
// takes the first face of the chain that has it; the Han characters take the face
// of the player's language (Japanese or Traditional Chinese shapes where they differ).
// Loaded on first use; costs a few milliseconds once.

#include <cstdint>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;

namespace chuchu {

enum class HanStyle { simplified, traditional, japanese };

class FontChain {
public:
    static FontChain& shared();
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The face to draw a character with, or null when no face of the chain has it.
    FT_Face faceFor(char32_t c, bool bold, HanStyle han) const;
    // The first face (drawn for missing characters), or null when no font was found at all.
    FT_Face primary(bool bold) const;
    // The files in use, for the log and for tests.
    std::vector<std::string> files() const;

    // Which Han shapes text of the current player's language takes.
    static HanStyle hanStyleForLanguage(const std::string& englishName);

private:
    FontChain();
    struct Face {
        FT_Face face = nullptr;
        std::string file;
        bool cjk = false;
        HanStyle han = HanStyle::simplified;
    };
    void load(const char* family, bool bold, bool cjk, HanStyle han);
    FT_Library library_ = nullptr;
    std::vector<Face> regular_, bold_;
};

}  // namespace chuchu
