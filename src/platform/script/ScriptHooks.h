#pragma once
// What play scripts and the trace can read and do, registered by the layers that
// know how (so the runner never names them):
//
//   - fields: "g.juego", "d.nivelMax" ... (the game's state classes register theirs);
//   - functions of one name argument: text(NAME), active(NAME), pos(NAME).x,
//     ground(NAME), heard(CLIP) ...;
//   - actions: touching an on-screen control (press/release), writing a screenshot.
//
//   static const bool reg = chuchu::ScriptHooks::addField("g.juego",
//       [] { return chuchu::ScriptValue::number(g::juego); });

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace chuchu {

class Scene;

struct ScriptValue {
    bool isText = false;
    double num = 0;
    std::string text;
    static ScriptValue number(double v) { return {false, v, {}}; }
    static ScriptValue string(std::string s) { return {true, 0, std::move(s)}; }
    std::string show() const;  // for messages and the trace
};

class ScriptHooks {
public:
    using Field = std::function<ScriptValue()>;
    // Returns nothing with `why` set when the argument names nothing usable.
    using Function = std::function<std::optional<ScriptValue>(Scene&, const std::string& arg, std::string& why)>;
    // press (down = true) or release a control by name; false with `why` when it is
    // hidden, covered, off screen or missing.
    using Touch = std::function<bool(Scene&, const std::string& control, bool down, std::string& why)>;
    using Screenshot = std::function<bool(const std::string& file, std::string& why)>;

    static bool addField(const std::string& name, Field f);
    static const Field* fieldOrNull(const std::string& name);
    static std::vector<std::string> fieldNames();

    // Name as written in scripts, including a member suffix when it has one ("pos.x").
    static bool addFunction(const std::string& name, Function f);
    static const Function* functionOrNull(const std::string& name);

    static void setTouch(Touch t);
    static const Touch* touchOrNull();
    static void setScreenshot(Screenshot s);
    static const Screenshot* screenshotOrNull();
};

}  // namespace chuchu
