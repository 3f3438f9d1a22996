/*
 * Implements a scene object's place in the tree, its transform and its components. Only the
 * transform relative to the parent is stored: world getters walk up the parents on every call, and
 * world setters convert into the parent's frame and then use the local setters. Those setters bump
 * transformVersion_ and notify the scene, while setWorldPoseSilently does neither. Renaming and
 * destroying are reported as tree changes, activity and transforms as state changes.
 */
#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

#include <atomic>

namespace chuchu {

namespace {
std::uint64_t nextObjectId() {
    static std::uint64_t next = 1;
    return next++;
}
}  // namespace

Scene& Component::scene() const { return object_->scene(); }

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), id_(nextObjectId()) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

// Changes this object's flag alone. Children keep theirs, so a child switched off by itself stays
// off when its parent is switched on again.
void GameObject::setActive(bool active) {
    active_ = active;
    scene_->stateChanged();
}

void GameObject::setName(std::string name) {
    name_ = std::move(name);
    scene_->treeChanged();
}

GameObject& GameObject::addChild(std::string name) { return scene_->createObject(std::move(name), this); }

// Goes down one name per round: "a/b" finds child a, then b under it. Among siblings of the same
// name the first wins, and the others aren't tried if the rest of the path fails. An empty path
// gives the object itself.
GameObject* GameObject::findChildOrNull(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == part) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

void GameObject::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    ++transformVersion_;
    scene_->stateChanged();
}

// Normalised on every set, so rounding errors from repeated rotate calls don't build up.
void GameObject::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    ++transformVersion_;
    scene_->stateChanged();
}

void GameObject::setLocalScale(const Vec3& s) {
    localScale_ = s;
    ++transformVersion_;
    scene_->stateChanged();
}

Mat4 GameObject::localToWorld() const {
    // Applied right to left: scale, then rotation, then translation.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 GameObject::position() const {
    // The object's own rotation and scale don't move its origin, so the parent's matrix is enough.
    return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}

void GameObject::setPosition(const Vec3& world) {
    if (!parent_) return setLocalPosition(world);
    // With an unrotated parent at x = 10 and scale 2, world x = 14 becomes local x = 2. The parent
    // chain must have no zero scale, or the matrix has no inverse.
    setLocalPosition(Vec3(glm::inverse(parent_->localToWorld()) * Vec4(world, 1.0f)));
}

Quat GameObject::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void GameObject::setRotation(const Quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

void GameObject::rotate(const Vec3& euler) { setLocalRotation(localRotation_ * eulerToQuat(euler)); }

void GameObject::lookAt(const Vec3& point) {
    const Vec3 dir = point - position();
    // A point at the object's own position gives no direction, so the rotation is left alone.
    if (glm::length(dir) < 1e-6f) return;
    const Vec3 f = glm::normalize(dir);
    // Left-handed look rotation: +z to f, up as close to world up as f allows.
    Vec3 up(0, 1, 0);
    // Looking almost straight up or down, world up is parallel to f and the cross product below
    // would be near zero, so a z axis stands in for it.
    if (std::abs(glm::dot(f, up)) > 0.9999f) up = Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    const Vec3 r = glm::normalize(glm::cross(up, f));
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: the object's x, y, z in world axes
    setRotation(glm::quat_cast(m));
}

void GameObject::setWorldPoseSilently(const Vec3& worldPosition, const Quat& worldRotation) {
    if (parent_) {
        localPosition_ = Vec3(glm::inverse(parent_->localToWorld()) * Vec4(worldPosition, 1.0f));
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRotation);
    } else {
        localPosition_ = worldPosition;
        localRotation_ = glm::normalize(worldRotation);
    }
}

Component* GameObject::componentByTypeOrNull(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

// The owner and type name are set before the scene registers the component, so both are readable
// there.
Component& GameObject::addComponent(std::unique_ptr<Component> c, std::string typeName) {
    c->object_ = this;
    c->typeName_ = std::move(typeName);
    components_.push_back(std::move(c));
    scene_->registerComponent(*components_.back());
    return *components_.back();
}

// Only marks the object and tells the scene that a removal is waiting; repeated calls do nothing.
void GameObject::destroy() {
    if (destroyPending_) return;
    destroyPending_ = true;
    scene_->destroyQueued_ = true;
    scene_->treeChanged();
}

}  // namespace chuchu
