#pragma once
// A named object of a scene: a transform in its parent's frame, an active flag,
// children and components. Objects are owned by their parent (or the scene).

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace chuchu {

class Scene;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    Scene& scene() const { return *scene_; }
    // Unique for the run: a stale handle compares ids and finds nothing.
    std::uint64_t id() const { return id_; }

    // Active flags. An object is active in hierarchy when it and all its parents are.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Whether the mesh renderer (or UI graphic) of this object draws.
    bool rendererEnabled() const { return rendererEnabled_; }
    void setRendererEnabled(bool enabled) { rendererEnabled_ = enabled; }

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    GameObject& addChild(std::string name);
    // A direct child by exact name, or a descendant by a path of names joined by "/".
    GameObject* findChildOrNull(std::string_view path) const;
    // A path from the scene root, "a/b/c", for messages.
    std::string path() const;

    // Transform in the parent's frame. Rotations are Euler angles in degrees.
    const Vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q);
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(eulerToQuat(e)); }
    const Vec3& localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s);

    // World transform (computed from the parent chain; cost grows with depth).
    Vec3 position() const;
    void setPosition(const Vec3& worldPosition);
    Quat rotation() const;
    void setRotation(const Quat& worldRotation);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(eulerToQuat(e)); }
    Mat4 localToWorld() const;
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

    // Rotates by Euler angles in the object's own frame: local = local * euler.
    void rotate(const Vec3& eulerDegrees);
    // Turns +z toward a world point, keeping world up as up.
    void lookAt(const Vec3& worldPoint);

    // Bumped by every change of the local transform, so that subsystems (physics,
    // rails) notice when game code moves an object.
    std::uint64_t transformVersion() const { return transformVersion_; }
    // For subsystems that write back a pose: sets it without counting as a move by game code.
    void setWorldPoseSilently(const Vec3& worldPosition, const Quat& worldRotation);

    // Components.
    template <class T> T* componentOrNull() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> T& component() const;
    Component* componentByTypeOrNull(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component& addComponent(std::unique_ptr<Component> c, std::string typeName);

    // Deferred: the object leaves the scene at the end of the current step.
    void destroy();
    bool destroyPending() const { return destroyPending_; }

private:
    friend class Scene;
    Scene* scene_;
    std::string name_;
    std::uint64_t id_;
    bool active_ = true;
    bool rendererEnabled_ = true;
    bool destroyPending_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t transformVersion_ = 1;
};

}  // namespace chuchu

#include "platform/scene/GameObject.inl"
