/*
 * Owns the object tree of a scene and carries it from creation to teardown. Objects live in roots_
 * and in their parents' child lists; byId_, behaviours_ and the remembered lookups hold plain
 * pointers into that tree and must be updated or dropped when it changes. Once objects are built,
 * components are initialised, then the creation and start routines run, and flushDestroyed() later
 * removes the marked objects.
 */
#include "platform/scene/Scene.h"

#include "platform/behaviour/Behaviour.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chuchu {

Scene::Scene(std::string name) : name_(std::move(name)), sequences_(std::make_unique<SequenceRunner>()) {}

Scene::~Scene() {
    tearingDown_ = true;
    // Sequences first: they may refer to behaviours and objects.
    sequences_->endAll();
    // Every component shuts down while the whole tree still exists, before any object is freed.
    forEachObject([](GameObject& o) {
        for (auto& c : o.components_) c->shutdown();
    });
    treeChanged();
    // Objects go before services, so component destructors still find the services alive.
    roots_.clear();
    services_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    ref.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(std::move(obj));
    registerObject(ref);
    treeChanged();
    return ref;
}

namespace {
// Tests a whole list of siblings before descending: with roots A (holding X) and X, the root X
// wins. An object marked for destruction hides its entire subtree.
GameObject* findByName(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name) {
    for (const auto& o : list) {
        if (o->destroyPending()) continue;
        if (o->name() == name) return o.get();
    }
    for (const auto& o : list) {
        if (o->destroyPending()) continue;
        if (GameObject* found = findByName(o->children(), name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::findOrNull(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (foundVersion_ != treeVersion_) {
        found_.clear();
        foundVersion_ = treeVersion_;
    }
    // Misses are remembered too, as null, until treeVersion_ moves on.
    if (auto it = found_.find(nameOrPath); it != found_.end()) return it->second;
    const auto slash = nameOrPath.find('/');
    // Only the first match for the leading name is tried: if that "a" has no child "b", "a/b"
    // gives null even when another "a" has one.
    GameObject* found = findByName(roots_, nameOrPath.substr(0, slash));
    if (found && slash != std::string_view::npos) {
        found = found->findChildOrNull(nameOrPath.substr(slash + 1));
        if (found && found->destroyPending()) found = nullptr;
    }
    found_.emplace(std::string(nameOrPath), found);
    return found;
}

GameObject& Scene::find(std::string_view nameOrPath) const {
    GameObject* o = findOrNull(nameOrPath);
    if (!o) {
        std::fprintf(stderr, "assertion: scene \"%s\" has no object \"%.*s\"\n", name_.c_str(),
                     int(nameOrPath.size()), nameOrPath.data());
        std::abort();
    }
    return *o;
}

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
    std::function<void(const std::vector<std::unique_ptr<GameObject>>&)> walk =
        [&](const std::vector<std::unique_ptr<GameObject>>& list) {
            for (const auto& o : list) {
                fn(*o);
                walk(o->children());
            }
        };
    walk(roots_);
}

GameObject* Scene::objectByIdOrNull(std::uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

void Scene::registerObject(GameObject& o) { byId_[o.id()] = &o; }

void Scene::unregisterObject(GameObject& o) { byId_.erase(o.id()); }

void Scene::registerComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behaviours_.push_back(b);
        ++behaviourListVersion_;
    }
}

void Scene::unregisterComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // Sequences owned by the behaviour end while it is still alive and listed.
        sequences_->endOwnedBy(*b);
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), b), behaviours_.end());
        ++behaviourListVersion_;
    }
}

void Scene::destroyNow(GameObject& o) {
    // Children shut down before their parent. Nothing is freed here; the memory goes when the
    // caller erases the top object from its list.
    for (const auto& child : o.children_) destroyNow(*child);
    for (auto& c : o.components_) {
        c->shutdown();
        unregisterComponent(*c);
    }
    unregisterObject(o);
}

void Scene::flushDestroyed() {
    if (!destroyQueued_) return;
    // Cleared before the sweep, so a request raised by a shutdown routine stays queued for the
    // next call.
    destroyQueued_ = false;
    treeChanged();
    std::function<void(std::vector<std::unique_ptr<GameObject>>&)> sweep =
        [&](std::vector<std::unique_ptr<GameObject>>& list) {
            for (auto it = list.begin(); it != list.end();) {
                if ((*it)->destroyPending_) {
                    destroyNow(**it);
                    it = list.erase(it);
                } else {
                    sweep((*it)->children_);
                    ++it;
                }
            }
        };
    sweep(roots_);
    // Again: a shutdown routine may have looked something up while the sweep ran.
    treeChanged();
}

void Scene::initializeComponents() {
    // Collected first, because an initialize() that creates objects would otherwise invalidate the
    // lists being walked.
    std::vector<Component*> all;
    forEachObject([&](GameObject& o) {
        for (auto& c : o.components_) all.push_back(c.get());
    });
    for (Component* c : all) c->initialize();
}

void Scene::runCreation() {
    // Works on a copy, since onCreate() may add or remove behaviours. The search below skips those
    // already gone, and ones added meanwhile are not called in this pass.
    const std::vector<Behaviour*> list = behaviours_;
    for (Behaviour* b : list)
        if (std::find(behaviours_.begin(), behaviours_.end(), b) != behaviours_.end()) b->onCreate();
}

void Scene::runStart() {
    const std::vector<Behaviour*> list = behaviours_;
    for (Behaviour* b : list)
        if (std::find(behaviours_.begin(), behaviours_.end(), b) != behaviours_.end()) b->onStart();
}

}  // namespace chuchu
