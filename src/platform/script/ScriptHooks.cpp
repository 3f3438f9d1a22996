/*
 * Keeps the process-wide registry through which the game's layers offer values and actions to play
 * scripts and the trace. Fields and functions can only be added, one per name, while the touch and
 * screenshot hooks can be replaced or cleared. Lookups return pointers into the registry: those to
 * map entries stay valid as more are added, but one to a cleared action must not be kept.
 */
#include "platform/script/ScriptHooks.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

namespace chuchu {

namespace {
struct Hooks {
    std::map<std::string, ScriptHooks::Field> fields;
    std::map<std::string, ScriptHooks::Function> functions;
    std::optional<ScriptHooks::Touch> touch;
    std::optional<ScriptHooks::Screenshot> screenshot;
};

// Built on first use: registrars in other layers run during static initialisation.
Hooks& hooks() {
    static Hooks h;
    return h;
}
}  // namespace

std::string ScriptValue::show() const {
    if (isText) return "\"" + text + "\"";
    // Whole numbers below 1e15 print without an exponent, the rest with nine significant digits: 5
    // gives "5", 1.0 / 3 gives "0.333333333".
    if (std::isfinite(num) && num == std::floor(num) && std::fabs(num) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", num);
        return buf;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", num);
    return buf;
}

bool ScriptHooks::addField(const std::string& name, Field f) {
    // emplace() leaves an existing entry alone and reports false. Thrown from a static
    // initialiser, the error ends the program at start-up.
    if (!hooks().fields.emplace(name, std::move(f)).second)
        throw std::logic_error("play-script field registered twice: " + name);
    return true;
}

const ScriptHooks::Field* ScriptHooks::fieldOrNull(const std::string& name) {
    auto it = hooks().fields.find(name);
    return it == hooks().fields.end() ? nullptr : &it->second;
}

std::vector<std::string> ScriptHooks::fieldNames() {
    std::vector<std::string> out;
    // The map iterates in name order, which gives the trace its stable column order.
    for (const auto& [name, f] : hooks().fields) out.push_back(name);
    return out;
}

bool ScriptHooks::addFunction(const std::string& name, Function f) {
    if (!hooks().functions.emplace(name, std::move(f)).second)
        throw std::logic_error("play-script function registered twice: " + name);
    return true;
}

const ScriptHooks::Function* ScriptHooks::functionOrNull(const std::string& name) {
    auto it = hooks().functions.find(name);
    return it == hooks().functions.end() ? nullptr : &it->second;
}

// An empty function takes the hook away again (tests of a game without UI).
void ScriptHooks::setTouch(Touch t) {
    if (t) hooks().touch = std::move(t);
    else hooks().touch.reset();
}
const ScriptHooks::Touch* ScriptHooks::touchOrNull() { return hooks().touch ? &*hooks().touch : nullptr; }

void ScriptHooks::setScreenshot(Screenshot s) {
    if (s) hooks().screenshot = std::move(s);
    else hooks().screenshot.reset();
}
const ScriptHooks::Screenshot* ScriptHooks::screenshotOrNull() {
    return hooks().screenshot ? &*hooks().screenshot : nullptr;
}

}  // namespace chuchu
