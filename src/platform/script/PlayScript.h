#pragma once
// Play scripts: a test drives the game headless, one command a line ('#' starts a
// comment; a first line "# args: ..." carries extra command-line arguments for the
// runner script):
//
//   wait SECONDS              run frames for that much game time (1/30 s each)
//   press NAME | release NAME touch down / lift on the on-screen control NAME
//   tap NAME                  press, one frame, release
//   until EXPR [timeout S]    run frames until EXPR holds; fails after S s (default 120)
//   expect EXPR               fail now unless EXPR holds
//   screenshot FILE           write the current frame as PNG
//
// EXPR is `VALUE OP VALUE` joined by `and`; OP is == != < <= > >=. A VALUE is a number,
// a "string" (escapes \" \\ \n), true / false (1 / 0), `scene` (the loaded scene's
// name), a field registered with ScriptHooks::addField ("g.juego", "time"), or a
// function of one name registered with ScriptHooks::addFunction: active(NAME),
// pos(NAME).x, text(NAME), ... (the name may be written bare or quoted). Numbers
// compare within 1e-6; texts compare as texts; a text against a number never holds.
//
// Every name is checked when the script is read: an unknown command, field or
// function is a bad script (ScriptError naming the file and line: exit status 2).

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace chuchu {

class Engine;

struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class PlayScript {
public:
    enum class Outcome { passed = 0, failed = 1, broken = 2 };

    // The largest play script read from a file.
    static constexpr std::size_t kMaxScriptBytes = 1u << 20;

    // Throws ScriptError "FILE:LINE: what" for a bad line, "FILE: what" for a script
    // with no commands (only comments, or nothing).
    static PlayScript parse(const std::string& text, const std::string& fileLabel);
    // As parse; also refuses a folder, and a file larger than kMaxScriptBytes.
    static PlayScript load(const std::string& file);

    PlayScript(PlayScript&&) noexcept;
    PlayScript& operator=(PlayScript&&) noexcept;
    ~PlayScript();

    // Runs the commands against the engine's current scene. `message` gets the line
    // that failed, the expression and the values read (failed), or why the script
    // cannot go on (broken: a press with no UI built, a screenshot with no renderer).
    // `frame` runs one frame of 1/30 s (default: engine.frame(1/30) at once; a windowed
    // run paces it to real time, so that a person or a tool can act meanwhile).
    Outcome run(Engine& engine, std::string& message, const std::function<void()>& frame = {}) const;

    std::size_t commandCount() const;

private:
    struct Impl;
    explicit PlayScript(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace chuchu
