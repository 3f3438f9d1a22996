#pragma once
// Small scenes for the physics tests, built from text, with the physics module.

#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace chuchu::test {

struct PhysicsScene {
    Engine engine;
    explicit PhysicsScene(const std::string& objectsJson) {
        ModuleRegistry::install(engine, {"physics"});
        engine.adoptScene(SceneLoader::loadText("{\"objects\": [" + objectsJson + "]}", "test.json", "test"));
    }
    Scene& scene() { return engine.scene(); }
    GameObject& find(const std::string& name) { return scene().find(name); }
    RigidBody& body(const std::string& name) { return find(name).component<RigidBody>(); }
    PhysicsWorld& world() { return scene().service<PhysicsWorld>(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) world().step(0.02f);
    }
};

// A ground slab with its top at y = 0.
inline const char* kGround =
    R"({"name": "suelo", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]})";

}  // namespace chuchu::test
