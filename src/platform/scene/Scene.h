#pragma once
// A loaded scene: its tree of objects, its behaviours, its running timed
// sequences and the per-scene state of engine subsystems (physics world, UI...).

#include "platform/scene/GameObject.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace chuchu {

class Behaviour;
class SequenceRunner;

// Per-scene state a subsystem keeps (a physics world, the UI canvas list...).
class SceneService {
public:
    virtual ~SceneService() = default;
};

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

    // An object by exact name (the first in depth-first order, active or not), or by a
    // child path "a/b/c" whose first name is found anywhere and the rest as children.
    // Answers are remembered until the tree changes (an object made, renamed, moved to
    // another parent or destroyed), so game code may ask every frame.
    GameObject* findOrNull(std::string_view nameOrPath) const;
    // As findOrNull, but a missing object is a faulty scene: asserts with the name.
    GameObject& find(std::string_view nameOrPath) const;
    // Visits every object depth-first, parents before children.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    // The object with this id, or null when it is gone.
    GameObject* objectByIdOrNull(std::uint64_t id) const;

    // Behaviours in load order (kept by the scene for the frame phases).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Changes whenever a behaviour joins or leaves the list (walkers of a copy check it).
    std::uint64_t behaviourListVersion() const { return behaviourListVersion_; }

    // Changes whenever an object is made, renamed, moved to another parent, destroyed,
    // switched on or off, or placed, turned or scaled by game code (not silently).
    std::uint64_t changeCount() const { return treeVersion_ + stateVersion_; }

    // Runs at the end of the step: destroys objects marked with destroy().
    void flushDestroyed();

    SequenceRunner& sequences() { return *sequences_; }

    // Subsystem state of this scene, created on first use.
    template <class T> T& service() {
        auto it = services_.find(typeid(T));
        if (it == services_.end())
            it = services_.emplace(typeid(T), std::make_unique<T>()).first;
        return static_cast<T&>(*it->second);
    }
    template <class T> T* serviceOrNull() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Called by the engine after loading: every component's initialize(), then every
    // behaviour's creation routine, then every start routine.
    void initializeComponents();
    void runCreation();
    void runStart();

    // Scene time in seconds since the scene started (advances with the frames).
    double time() const { return time_; }
    void advanceTime(double dt) { time_ += dt; }

private:
    friend class GameObject;
    void registerObject(GameObject& o);
    void unregisterObject(GameObject& o);
    void registerComponent(Component& c);
    void unregisterComponent(Component& c);
    void destroyNow(GameObject& o);
    void treeChanged() { ++treeVersion_; }
    void stateChanged() { ++stateVersion_; }

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    std::map<std::uint64_t, GameObject*> byId_;
    std::vector<Behaviour*> behaviours_;
    std::uint64_t behaviourListVersion_ = 0;
    std::unique_ptr<SequenceRunner> sequences_;
    std::map<std::type_index, std::unique_ptr<SceneService>> services_;
    bool destroyQueued_ = false;
    bool tearingDown_ = false;
    double time_ = 0;
    std::uint64_t treeVersion_ = 0;
    std::uint64_t stateVersion_ = 0;
    mutable std::uint64_t foundVersion_ = 0;
    mutable std::map<std::string, GameObject*, std::less<>> found_;
};

}  // namespace chuchu
