#pragma once
// Spoken texts, for children who cannot read yet. The build renders every text of
// the message catalogue in every language to an Ogg Vorbis file (tools/voces), with
// an index per language: speech/<folder>/index.json in the data (the build's
// generated-data/ when run from the build folder). Only the player's language is
// read. say() speaks the texts shown on screen that have a recording, one after
// another, through the scene's AudioWorld: a new message cuts the old one and the
// other sounds are ducked while it plays. heard("voz_texto03") counts it, headless too.

#include "platform/audio/ClipLibrary.h"

#include <memory>
#include <string>
#include <vector>

namespace chuchu {

class Scene;

class Speech {
public:
    // Reads the index of speech/<folder> ("en", "ja", ...); an unknown or missing
    // folder leaves the game silent with one log line. Files are decoded on first use.
    static void useLanguage(const std::string& folder);
    // Off: say() says nothing (the "voz" preference).
    static void setEnabled(bool on);
    static bool enabled();
    // The recording of a text exactly as shown, or null.
    static std::shared_ptr<const SynthClip> clipForTextOrNull(const std::string& text);
    // Says the texts with a recording, in order; false when none has one (or speech is off).
    static bool say(Scene& scene, const std::vector<std::string>& texts);
    // Names of spoken clips, "voz_" and the catalogue key ("voz_texto03", "voz_nivel5").
    static bool isSpeechClipName(const std::string& name);
    // The folder the index was read from; empty when none.
    static const std::string& folder();
};

}  // namespace chuchu
