#pragma once
// Base of everything that sits on a scene object: engine components (rigid body,
// mesh renderer, text label, ...) and the game's behaviours.

#include <string>

namespace chuchu {

class GameObject;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    Scene& scene() const;
    // The registered type name ("RigidBody", "miLocomotoraControl").
    const std::string& typeName() const { return typeName_; }

    // Called once when the scene is loaded, after every object, component and
    // reference of the scene exists, before any behaviour's creation routine.
    // Engine components bind themselves to their subsystem here.
    virtual void initialize() {}
    // Called just before the component is destroyed with its object or its scene.
    virtual void shutdown() {}

private:
    friend class GameObject;
    GameObject* object_ = nullptr;
    std::string typeName_;
};

}  // namespace chuchu
