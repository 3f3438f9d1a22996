/*
 * Stores a pointer together with the object's id and resolves the pair again at each access, so a
 * reference kept across a scene change reads as absent.
 */
#include "state/SceneObjectRef.h"

#include "platform/app/Engine.h"

#include <cstdio>
#include <cstdlib>

SceneObjectRef::SceneObjectRef(chuchu::GameObject* object) { *this = object; }

SceneObjectRef& SceneObjectRef::operator=(chuchu::GameObject* object) {
    object_ = object;
    id_ = object ? object->id() : 0;
    return *this;
}

chuchu::GameObject* SceneObjectRef::getOrNull() const {
    if (!object_) return nullptr;
    chuchu::Engine* engine = chuchu::Engine::currentOrNull();
    chuchu::Scene* scene = engine ? engine->sceneOrNull() : nullptr;
    // Without an engine (a bare scene in a tool) there is no scene change to outlive.
    if (!scene) return object_;
    // Looks up by id and leaves object_ unread, since that pointer may dangle once its scene is
    // gone.
    return scene->objectByIdOrNull(id_);
}

// Aborts instead of returning null, so test an object that may be absent with getOrNull() first.
chuchu::GameObject* SceneObjectRef::operator->() const {
    chuchu::GameObject* o = getOrNull();
    if (!o) {
        std::fprintf(stderr, "assertion: a shared scene object is used before it is found, or after its scene\n");
        std::abort();
    }
    return o;
}

void SceneObjectRef::setActive(bool active) const {
    if (chuchu::GameObject* o = getOrNull()) o->setActive(active);
}

std::string SceneObjectRef::nameOrEmpty() const {
    chuchu::GameObject* o = getOrNull();
    return o ? o->name() : std::string();
}
