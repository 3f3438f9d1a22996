// The values of play scripts that the engine core can read itself: the scene time,
// the frame count, whether an object is active and where it is, the preferences and
// the full-screen choice.
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Preferences.h"
#include "platform/script/ScriptHooks.h"

namespace chuchu {

namespace {

GameObject* objectOrWhy(Scene& scene, const std::string& name, std::string& why) {
    GameObject* o = scene.findOrNull(name);
    if (!o) why = "no object \"" + name + "\" in scene \"" + scene.name() + "\"";
    return o;
}

ScriptHooks::Function positionAxis(int axis) {
    return [axis](Scene& scene, const std::string& name, std::string& why) -> std::optional<ScriptValue> {
        GameObject* o = objectOrWhy(scene, name, why);
        if (!o) return std::nullopt;
        return ScriptValue::number(o->position()[axis]);
    };
}

const bool registered = [] {
    ScriptHooks::addField("time", [] {
        const Engine* e = Engine::currentOrNull();
        return ScriptValue::number(e && e->sceneOrNull() ? e->sceneOrNull()->time() : 0.0);
    });
    ScriptHooks::addField("frame", [] {
        const Engine* e = Engine::currentOrNull();
        return ScriptValue::number(double(e ? e->frameCount() : 0));
    });
    // Active in hierarchy: the object and all its parents are on.
    ScriptHooks::addFunction("active", [](Scene& scene, const std::string& name, std::string& why)
                                           -> std::optional<ScriptValue> {
        GameObject* o = objectOrWhy(scene, name, why);
        if (!o) return std::nullopt;
        return ScriptValue::number(o->activeInHierarchy() ? 1 : 0);
    });
    ScriptHooks::addFunction("pos.x", positionAxis(0));
    ScriptHooks::addFunction("pos.y", positionAxis(1));
    ScriptHooks::addFunction("pos.z", positionAxis(2));
    // What the preferences store holds in memory, -1 when the key is absent.
    ScriptHooks::addFunction("pref", [](Scene&, const std::string& key, std::string& why)
                                         -> std::optional<ScriptValue> {
        if (!Preferences::isValidKey(key)) {
            why = "\"" + key + "\" is not a preferences key";
            return std::nullopt;
        }
        return ScriptValue::number(Preferences::hasKey(key) ? Preferences::getInt(key) : -1);
    });
    ScriptHooks::addField("fullscreen", [] { return ScriptValue::number(App::fullscreen() ? 1 : 0); });
    return true;
}();

}  // namespace

}  // namespace chuchu
