#pragma once
// Base of the game's behaviours: classes attached to scene objects that the
// engine calls at fixed moments. Lifecycle of a loaded scene: every creation
// routine (onCreate), then every start routine (onStart), each once, then frames.
// In a frame: onPhysicsStep before each fixed physics step, contact and trigger
// hooks after it, onFrame once, resumed sequences, then onGui.
// Only behaviours that are enabled and whose object is active in hierarchy get
// frame, physics, GUI, contact and trigger calls.

#include "platform/behaviour/Sequence.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <string>
#include <typeindex>
#include <vector>

namespace chuchu {

// A component that a behaviour's code takes from an object of its scene without
// asking whether it is there: the scene's load checks it (see requiredComponents()).
struct RequiredComponent {
    std::string object;  // a name or child path; empty: the behaviour's own object
    std::type_index type;
    bool (*presentOn)(const GameObject&);
};

// needs<UiText>("mensajeCarga"), needs<RigidBody>() for the behaviour's own object.
template <class T> RequiredComponent needs(std::string object = {}) {
    return {std::move(object), typeid(T), [](const GameObject& o) { return o.componentOrNull<T>() != nullptr; }};
}

class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onPhysicsStep() {}
    virtual void onGui() {}
    // Once when this object's body starts touching another body, after the physics step.
    virtual void onContactBegin(GameObject& /*other*/) {}
    // Once when another body enters a trigger volume of this object.
    virtual void onTriggerEnter(GameObject& /*other*/) {}

    // Names (or child paths) this behaviour looks up in its scene; loading a scene
    // that lacks one fails with the scene, the object and this behaviour's type.
    virtual std::vector<std::string> requiredNames() const { return {}; }
    // Components this behaviour takes from objects (its own, or named ones) with
    // component<T>(); loading a scene that lacks one fails naming the file, the
    // object and the component. A named object here needs no entry in requiredNames().
    virtual std::vector<RequiredComponent> requiredComponents() const { return {}; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e) { enabled_ = e; }
    // Enabled, and its object active in hierarchy.
    bool isLive() const;

    // Starts a timed sequence owned by this behaviour: its first step runs at once,
    // it resumes after frame steps, and it ends with this behaviour's scene.
    void startSequence(Sequence sequence);

    // Lookups in this behaviour's scene. find() asserts: a missing name is a faulty
    // scene, and the scene's load has already checked requiredNames().
    GameObject& find(std::string_view nameOrPath) const { return scene().find(nameOrPath); }
    GameObject* findOrNull(std::string_view nameOrPath) const { return scene().findOrNull(nameOrPath); }

private:
    bool enabled_ = true;
};

}  // namespace chuchu
