#pragma once
// The command line of chuchu (see usage()).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace chuchu {

struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> language;  // --lang
    std::string prefsFolder;              // --prefs, empty: the platform's pref path
    std::string scene;                    // --scene, empty: the start-up scene
    std::string playScript;               // --play
    std::string traceFile;                // --trace
    std::string screenshotFile;           // --screenshot
    std::optional<std::uint64_t> seed;    // --seed
    std::optional<long> frames;           // --frames: stop after that many frames
    std::vector<std::pair<std::string, int>> prefs;  // --pref KEY=VALUE, in order
    bool map = false;                     // --map SCENE FILE
    std::string mapScene, mapFile;
    int level = 0;                        // --level N (with --map)

    // The scene a run starts from when --scene is not given.
    static constexpr const char* kStartupScene = "startup";
    // Where the game goes when a scene it asks for later cannot be loaded.
    static constexpr const char* kFallbackScene = "menu";
    // Frames a headless run without a play script lasts, unless --frames says otherwise.
    static constexpr long kDefaultHeadlessFrames = 300;

    // Fills `out`; false with one line in `error` for an unknown option, a missing or
    // bad value (a scene name that is not a plain name, a bad --pref key).
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string usage();
};

}  // namespace chuchu
