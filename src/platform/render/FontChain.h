#pragma once
// The fonts every label draws with, found once by fontconfig: a Latin and Cyrillic
// face first, then Japanese, Simplified and Traditional Chinese faces. A character
// takes the first face of the chain that has it; the Han characters take the face
// of the player's language (Japanese or Traditional Chinese shapes where they differ).
// Found on first use (a few milliseconds once); only the first face of each weight is
// opened then, every other the first time a character is asked for that the faces
// before it lack: a run in Latin letters never pays for the CJK faces (6 MiB each,
// and the pages of their font file).
//
// FreeType faces are not safe to use from two threads at once: whatever reads or
// opens the chain's faces (layout, shaping, drawing glyphs) holds a `Use` of it.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_LibraryRec_* FT_Library;
typedef struct _FcCharSet FcCharSet;

namespace chuchu {

enum class HanStyle { simplified, traditional, japanese };

class FontChain {
public:
    static FontChain& shared();
    // A chain of its own (tests: which faces a text opens).
    FontChain();
    ~FontChain();
    FontChain(const FontChain&) = delete;
    FontChain& operator=(const FontChain&) = delete;

    // The chain's faces are this thread's while it is held.
    class Use {
    public:
        explicit Use(const FontChain& chain) : lock_(chain.mutex_) {}

    private:
        std::unique_lock<std::mutex> lock_;
    };

    // The face to draw a character with, or null when no face of the chain has it;
    // opens the face that has it if it is not open yet.
    FT_Face faceFor(const Use&, char32_t c, bool bold, HanStyle han) const;
    // The first face (drawn for missing characters), or null when no font was found at all.
    FT_Face primary(const Use&, bool bold) const;
    // The files of the chain, for the log and for tests; `opened`: only the faces open now.
    // Takes the chain's lock: not while this thread holds a Use.
    std::vector<std::string> files(bool opened = false) const;

    // Which Han shapes text of the current player's language takes.
    static HanStyle hanStyleForLanguage(const std::string& englishName);

private:
    struct Face {
        std::string file;
        int index = 0;  // in a collection of faces
        bool cjk = false;
        HanStyle han = HanStyle::simplified;
        // What fontconfig says the face has (null: not known until it is open).
        FcCharSet* charset = nullptr;
        FT_Face face = nullptr;
        bool tried = false;  // opened, or failed to open
    };
    void find(const char* family, bool bold, bool cjk, HanStyle han);
    // The face, opened on first call; null if it cannot be opened. Under `mutex_`.
    FT_Face open(Face& f) const;
    bool has(Face& f, char32_t c) const;
    const std::vector<std::unique_ptr<Face>>& list(bool bold) const;

    mutable std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::vector<std::unique_ptr<Face>> regular_, bold_;
};

}  // namespace chuchu
