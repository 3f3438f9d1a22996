// The physics module: steps the scene's physics world once per fixed step, and
// the play-script reading ground(NAME).

#include "platform/app/ModuleRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/script/ScriptHooks.h"

namespace chuchu {

namespace {

// The ground markers are read by rays of this length from the object's position
// (the game's own marker rays are as long).
constexpr float kGroundRayLength = 0.8f;

class PhysicsModule : public EngineModule {
public:
    void sceneLoaded(Scene& scene) override {
        if (auto* world = scene.serviceOrNull<PhysicsWorld>()) world->sync();
    }
    void physicsStep(Scene& scene, float dt) override {
        if (auto* world = scene.serviceOrNull<PhysicsWorld>()) world->step(dt);
    }
};

const bool registered = ModuleRegistry::addModule("physics", 10, [](const EngineSettings&) {
    return std::make_unique<PhysicsModule>();
});

// ground(NAME): the name of the object under NAME's downward ray of 0.8 m, or ""
// when the ray hits nothing.
const bool registeredGround = ScriptHooks::addFunction(
    "ground", [](Scene& scene, const std::string& name, std::string& why) -> std::optional<ScriptValue> {
        GameObject* o = scene.findOrNull(name);
        if (!o) {
            why = "no object \"" + name + "\" in scene \"" + scene.name() + "\"";
            return std::nullopt;
        }
        PhysicsWorld& world = scene.service<PhysicsWorld>();
        GameObject* hit = world.raycastDownOrNull(o->position(), kGroundRayLength);
        return ScriptValue::string(hit ? hit->name() : std::string());
    });

}  // namespace

}  // namespace chuchu
