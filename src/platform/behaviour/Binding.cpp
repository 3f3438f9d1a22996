/*
 * Turns a control's text into an object id, a type name and an operation name, and later calls
 * that operation. Resolving throws on whatever does not match; invoking looks the object and
 * component up again, so a Binding holds no pointer that could dangle.
 */
#include "platform/behaviour/Binding.h"

#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

Binding resolveBinding(const Scene& scene, const std::string& text) {
    const auto dot = text.rfind('.');
    const auto slash = text.rfind('/', dot);
    // An empty object, type or operation is refused: in "w00/.go" the slash is at 3 and the dot at
    // 4, below 3 + 2.
    if (dot == std::string::npos || slash == std::string::npos || slash == 0 || dot < slash + 2 ||
        dot + 1 >= text.size())
        throw DataError("binding \"" + text + "\" is not \"object/Behaviour.operation\"");
    const std::string objectPath = text.substr(0, slash);
    Binding b;
    b.typeName = text.substr(slash + 1, dot - slash - 1);
    b.operation = text.substr(dot + 1);
    b.text = text;
    const GameObject* obj = scene.findOrNull(objectPath);
    if (!obj) throw DataError("binding \"" + text + "\": no object \"" + objectPath + "\"");
    if (!obj->componentByTypeOrNull(b.typeName))
        throw DataError("binding \"" + text + "\": \"" + objectPath + "\" has no " + b.typeName);
    const ComponentType* type = ComponentRegistry::instance().findOrNull(b.typeName);
    if (!type || !type->operations.count(b.operation))
        throw DataError("binding \"" + text + "\": " + b.typeName + " has no operation \"" + b.operation + "\"");
    b.objectId = obj->id();
    return b;
}

void invokeBinding(const Scene& scene, const Binding& binding) {
    GameObject* obj = scene.objectByIdOrNull(binding.objectId);
    // An object marked for destruction can still be found by id, but its operations must no longer
    // run.
    if (!obj || obj->destroyPending()) return;
    Component* comp = obj->componentByTypeOrNull(binding.typeName);
    const ComponentType* type = ComponentRegistry::instance().findOrNull(binding.typeName);
    if (!comp || !type) return;
    auto it = type->operations.find(binding.operation);
    if (it != type->operations.end()) it->second(*comp);
}

}  // namespace chuchu
