#pragma once
// A control's binding to a behaviour operation, written in scene data as
// "object/Behaviour.operation" (for example "w00/miLocomotoraControl.acelerando").
// The object part may be a child path; the binding is checked when the scene loads.

#include "platform/scene/Scene.h"

#include <cstdint>
#include <string>

namespace chuchu {

struct Binding {
    std::uint64_t objectId = 0;
    std::string typeName;
    std::string operation;
    std::string text;  // as written, for messages
};

// Throws DataError naming the part that is wrong.
Binding resolveBinding(const Scene& scene, const std::string& text);
// Calls the operation; a binding whose object is gone does nothing.
void invokeBinding(const Scene& scene, const Binding& binding);

}  // namespace chuchu
