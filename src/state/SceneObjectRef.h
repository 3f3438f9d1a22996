#pragma once
// A scene object held in state that outlives scenes (the static fields of g).
// It keeps the object's run-unique id, so once the object or its scene is gone
// it reads as absent instead of dangling.

#include "platform/scene/GameObject.h"

#include <cstdint>
#include <string>

class SceneObjectRef {
public:
    SceneObjectRef() = default;
    // Implicit on purpose: `g::piloto = &find("w00/pilotoF");` reads like the rule.
    SceneObjectRef(chuchu::GameObject* object);
    SceneObjectRef& operator=(chuchu::GameObject* object);

    // The object while it is still part of the engine's current scene, else null.
    chuchu::GameObject* getOrNull() const;
    explicit operator bool() const { return getOrNull() != nullptr; }
    // Asserts when absent: a missing object is a faulty scene.
    chuchu::GameObject* operator->() const;
    chuchu::GameObject& operator*() const { return *operator->(); }

    // Shows or hides the object; absent objects are left alone.
    void setActive(bool active) const;
    // The object's name, or "" when absent (for the trace and play scripts).
    std::string nameOrEmpty() const;

    void reset() { object_ = nullptr; id_ = 0; }

private:
    chuchu::GameObject* object_ = nullptr;
    std::uint64_t id_ = 0;
};
