#pragma once
// The test layout (tests/fixtures/rail/layouts/oval.json) in a scene with the physics
// module, a ground below the track, and cars from the fixture prefab "cars".

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/rail/RailNetwork.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <string>

namespace chuchu::test {

inline void useRailFixtures() { setDataRoot(std::string(CHUCHU_TEST_DIR) + "/fixtures/rail"); }

// A car instance: name, position (car origin, 0.87 above the rail), yaw in degrees, mass.
inline std::string car(const std::string& name, Vec3 p, float yaw = 90, float mass = 1) {
    return R"({"prefab": "cars", "name": ")" + name + R"(", "position": [)" + std::to_string(p.x) + "," +
           std::to_string(p.y) + "," + std::to_string(p.z) + R"(], "rotation": [0, )" + std::to_string(yaw) +
           R"(, 0], "overrides": {"": {"set": {"RigidBody": {"mass": )" + std::to_string(mass) + "}}}}}";
}

struct RailScene {
    Engine engine;
    explicit RailScene(const std::string& extraObjects = "") {
        useRailFixtures();
        ModuleRegistry::install(engine, {"physics"});
        std::string text = R"({"objects": [
            {"name": "suelo", "position": [0, -1.5, 0], "components": [{"type": "BoxCollider", "size": [600, 1, 600]}]},
            {"name": "vias", "components": [{"type": "TrackLayout", "layout": "oval"}]})";
        if (!extraObjects.empty()) text += "," + extraObjects;
        text += "]}";
        engine.adoptScene(SceneLoader::loadText(text, "rail-test.json", "test"));
    }
    Scene& scene() { return engine.scene(); }
    GameObject& find(const std::string& name) { return scene().find(name); }
    RigidBody& body(const std::string& name) { return find(name).component<RigidBody>(); }
    RailCar& rail(const std::string& name) { return find(name).component<RailCar>(); }
    RailNetwork& net() { return scene().service<RailNetwork>(); }
    const TrackPlan& plan() { return net().plans().front(); }
    int segment(const std::string& id) { return plan().findSegment(id); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) scene().service<PhysicsWorld>().step(0.02f);
    }
    // Distance from a point to the nearest track centre line.
    float offTrack(const Vec3& p) {
        auto at = net().nearestOrNone(p, 5.0f);
        return at ? at->distance : 99.0f;
    }
};

}  // namespace chuchu::test
