/*
 * Turns the program's arguments into a CommandLine, or into one error message for the user.
 * parse() goes through them once from left to right; its two small helpers, value and flag, deal
 * with what may follow an option, and parseWhole() and validScene() check the contents. Parsing
 * stops at the first error, and the result is then only partly filled, so use it only when parse()
 * returns true. Rules that join two options wait until all arguments are read.
 */
#include "platform/app/CommandLine.h"

#include "platform/app/Preferences.h"
#include "platform/scene/SceneLoader.h"

#include <charconv>
#include <limits>

namespace chuchu {

namespace {

// The whole text must be the number: "12x", " 12" and "+12" fail, as does a value too large for T.
// An unsigned T also refuses "-1". Do not use out after a failure: "12x" has already stored 12 in
// it.
template <class T> bool parseWhole(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Takes the option's name because --scene and --map share this check and the message should say
// which one was wrong.
bool validScene(const std::string& name, const std::string& option, std::string& error) {
    if (isSafeDataName(name, false)) return true;
    error = option + ": \"" + name + "\" is not a scene name (letters, digits, _ and -)";
    return false;
}

}  // namespace

// Written by hand and not tied to parse(), so an option added or changed there must be changed
// here too.
std::string CommandLine::usage() {
    return "usage: chuchu [options]\n"
           "  --headless           no window, no audio device, exact 1/30 s frames\n"
           "  --lang NAME          system language to use (\"French\", \"ChineseTraditional\", ...)\n"
           "  --prefs DIR          where the preferences live (default: the platform's pref path)\n"
           "  --pref KEY=VALUE     set a preference before the game starts (repeatable)\n"
           "  --scene NAME         start from this scene instead of the start-up scene\n"
           "  --play FILE          run a play script; exit 0 when it held, 1 when it failed, 2 when bad\n"
           "  --trace FILE         write one JSON object per frame with the shared state\n"
           "  --seed N             seed of the random generator\n"
           "  --frames N           stop after N frames (headless without --play: 300 by default)\n"
           "  --screenshot FILE    write the last frame as PNG at exit\n"
           "  --map SCENE FILE     draw the scene's track plan as SVG and exit\n"
           "  --level N            with --map: after that level's set-up\n"
           "  --version            print the version\n"
           "  --help               print this help\n";
}

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Drops whatever the caller's object held, so options not given have their defaults.
    out = CommandLine{};
    bool levelGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        // Accepts "--lang=French" as well as "--lang French". Only the first "=" splits, so
        // "--pref=coins=5" gives the value "coins=5". Short options such as "-h" are not split.
        if (opt.rfind("--", 0) == 0) {
            const std::size_t eq = opt.find('=');
            if (eq != std::string::npos && opt != "--pref") {
                inlineValue = opt.substr(eq + 1);
                opt = opt.substr(0, eq);
            }
        }
        auto value = [&](std::string& into) {
            if (inlineValue) {
                into = *inlineValue;
                // Marks the value as used; otherwise the check at the end of the loop would refuse
                // every "--option=value".
                inlineValue.reset();
                return true;
            }
            if (i + 1 >= args.size()) {
                error = opt + " needs a value";
                return false;
            }
            // Moves the outer loop's index, so the value is not read again as an option.
            into = args[++i];
            return true;
        };
        // Refuses "--headless=no" rather than ignoring the "no" and switching the flag on.
        auto flag = [&](bool& into) {
            if (inlineValue) {
                error = opt + " takes no value";
                return false;
            }
            into = true;
            return true;
        };

        std::string v;
        if (opt == "--headless") {
            if (!flag(out.headless)) return false;
        } else if (opt == "--help" || opt == "-h") {
            if (!flag(out.help)) return false;
        } else if (opt == "--version") {
            if (!flag(out.version)) return false;
        } else if (opt == "--lang") {
            if (!value(v)) return false;
            // An empty text can arrive as "--lang=" or as an empty argument.
            if (v.empty()) {
                error = "--lang needs a language name";
                return false;
            }
            out.language = v;
        } else if (opt == "--prefs") {
            if (!value(out.prefsFolder)) return false;
            if (out.prefsFolder.empty()) {
                error = "--prefs needs a folder";
                return false;
            }
        } else if (opt == "--scene") {
            // The order matters: when the value is missing, validScene() does not run and cannot
            // replace the "needs a value" message.
            if (!value(out.scene) || !validScene(out.scene, "--scene", error)) return false;
        } else if (opt == "--play") {
            if (!value(out.playScript)) return false;
        } else if (opt == "--trace") {
            if (!value(out.traceFile)) return false;
        } else if (opt == "--screenshot") {
            if (!value(out.screenshotFile)) return false;
        } else if (opt == "--seed") {
            std::uint64_t seed = 0;
            if (!value(v)) return false;
            if (!parseWhole(v, seed)) {
                error = "--seed: \"" + v + "\" is not a whole number";
                return false;
            }
            out.seed = seed;
        } else if (opt == "--frames") {
            long frames = 0;
            if (!value(v)) return false;
            // The type is signed, so "-5" parses and needs its own test; 0 is accepted.
            if (!parseWhole(v, frames) || frames < 0) {
                error = "--frames: \"" + v + "\" is not a number of frames";
                return false;
            }
            out.frames = frames;
        } else if (opt == "--level") {
            if (!value(v)) return false;
            if (!parseWhole(v, out.level) || out.level < 1 || out.level > 99) {
                error = "--level: \"" + v + "\" is not a level number";
                return false;
            }
            // out.level holds a number either way, so it cannot show whether the option was given.
            levelGiven = true;
        } else if (opt == "--map") {
            // Two values must follow, so the last valid i is three below the size: with three
            // arguments only i = 0 passes. The "=" form could carry just one of them and is
            // refused.
            if (i + 2 >= args.size() || inlineValue) {
                error = "--map needs a scene and an output file";
                return false;
            }
            out.map = true;
            out.mapScene = args[++i];
            out.mapFile = args[++i];
            if (!validScene(out.mapScene, "--map", error)) return false;
        } else if (opt == "--pref") {
            if (!value(v)) return false;
            const std::size_t eq = v.find('=');
            const std::string key = v.substr(0, eq);
            int number = 0;
            // This must come before the number is read: without an "=", eq + 1 wraps to 0 and the
            // whole text would be taken as the value.
            if (eq == std::string::npos || !Preferences::isValidKey(key)) {
                error = "--pref: \"" + v + "\" is not KEY=VALUE with a key of 1 to 40 of A-Z a-z 0-9 _";
                return false;
            }
            if (!parseWhole(v.substr(eq + 1), number)) {
                error = "--pref: the value of \"" + key + "\" is not a whole number";
                return false;
            }
            // Repeats are kept in the order given, even for the same key, whereas a repeated
            // --lang or --seed replaces the earlier one.
            out.prefs.emplace_back(key, number);
        } else {
            // Shows the argument as typed, including any "=value" that was cut from opt.
            error = "unknown option \"" + args[i] + "\"";
            return false;
        }
        if (inlineValue) {
            error = opt + " takes no value";
            return false;
        }
    }
    // Tested after the loop so that --level may stand before or after --map.
    if (levelGiven && !out.map) {
        error = "--level goes with --map";
        return false;
    }
    return true;
}

}  // namespace chuchu
