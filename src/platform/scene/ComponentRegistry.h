#pragma once
// The registry of component and behaviour types, keyed by the type name that scene
// data uses. Each type lists its data fields (typed, set from JSON by the scene
// loader) and, for behaviours, its named operations that controls bind to
// ("object/Behaviour.operation").
//
// Registering a type, in its .cpp:
//
//   static const bool registered = chuchu::registerComponent<RigidBody>("RigidBody",
//       [](chuchu::FieldTable<RigidBody>& f) {
//           f.add("mass", &RigidBody::mass);
//           f.add("kinematic", &RigidBody::kinematic);
//       });
//   static const bool registeredOps = chuchu::registerOperations<funciones>("funciones", {
//       {"empiezaFinalizaJuego", &funciones::empiezaFinalizaJuego},
//   });

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <string>
#include <string_view>
#include <vector>

namespace chuchu {

class GameObject;
class Behaviour;

// A reference to another object of the scene, written in data as a name or a child
// path and resolved when the scene loads (a reference to a missing object fails the load).
struct ObjectRef {
    std::string path;
    GameObject* object = nullptr;
    explicit operator bool() const { return object != nullptr; }
    GameObject* operator->() const { return object; }
};

// Bad scene data: the loader turns it into one line naming file, object and key.
struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using FieldSetter = std::function<void(Component&, const nlohmann::json&)>;
using FieldRefs = std::function<ObjectRef*(Component&)>;

struct FieldInfo {
    std::string name;
    FieldSetter set;
    FieldRefs ref;  // set for ObjectRef fields, resolved after the whole scene exists
};

template <class T> class FieldTable {
public:
    void add(std::string name, float T::*m) { add(std::move(name), m, &readFloat); }
    void add(std::string name, int T::*m) { add(std::move(name), m, &readInt); }
    void add(std::string name, bool T::*m) { add(std::move(name), m, &readBool); }
    void add(std::string name, std::string T::*m) { add(std::move(name), m, &readString); }
    void add(std::string name, Vec3 T::*m) { add(std::move(name), m, &readVec3); }
    void add(std::string name, Vec2 T::*m) { add(std::move(name), m, &readVec2); }
    void add(std::string name, Color T::*m) { add(std::move(name), m, &readColor); }
    void add(std::string name, std::vector<std::string> T::*m) { add(std::move(name), m, &readStrings); }
    void add(std::string name, std::vector<float> T::*m) { add(std::move(name), m, &readFloats); }
    void add(std::string name, nlohmann::json T::*m) { add(std::move(name), m, &readJson); }
    void add(std::string name, ObjectRef T::*m) {
        FieldInfo info;
        info.name = std::move(name);
        info.set = [m](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*m = ObjectRef{readString(j)}; };
        info.ref = [m](Component& c) { return &(static_cast<T&>(c).*m); };
        fields_.push_back(std::move(info));
    }
    // A field with its own reader (a nested structure, an enum spelled as text).
    void addCustom(std::string name, std::function<void(T&, const nlohmann::json&)> reader) {
        fields_.push_back({std::move(name),
                           [reader](Component& c, const nlohmann::json& j) { reader(static_cast<T&>(c), j); },
                           nullptr});
    }
    std::vector<FieldInfo>& fields() { return fields_; }

    // Readers throw DataError("expected a number") and the like; the loader adds where.
    static float readFloat(const nlohmann::json& j);
    static int readInt(const nlohmann::json& j);
    static bool readBool(const nlohmann::json& j);
    static std::string readString(const nlohmann::json& j);
    static Vec3 readVec3(const nlohmann::json& j);
    static Vec2 readVec2(const nlohmann::json& j);
    static Color readColor(const nlohmann::json& j);
    static std::vector<std::string> readStrings(const nlohmann::json& j);
    static std::vector<float> readFloats(const nlohmann::json& j);
    static nlohmann::json readJson(const nlohmann::json& j);

private:
    template <class V, class R> void add(std::string name, V T::*m, R reader) {
        fields_.push_back({std::move(name),
                           [m, reader](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*m = reader(j); },
                           nullptr});
    }
    std::vector<FieldInfo> fields_;
};

using Operation = std::function<void(Component&)>;

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::map<std::string, Operation, std::less<>> operations;
    bool isBehaviour = false;
    // The C++ class, so that code that asks for a component by class can name it.
    std::type_index cppType = typeid(void);
};

class ComponentRegistry {
public:
    static ComponentRegistry& instance();
    ComponentType& add(ComponentType type);
    const ComponentType* findOrNull(std::string_view name) const;
    // The type registered for a C++ class (null: the class is not registered).
    const ComponentType* findByClassOrNull(std::type_index cppType) const;
    ComponentType* findMutableOrNull(std::string_view name);
    std::vector<std::string> names() const;

private:
    std::map<std::string, ComponentType, std::less<>> types_;
};

// Readers shared by every FieldTable (defined once in ComponentRegistry.cpp).
namespace field_read {
float number(const nlohmann::json& j);
int integer(const nlohmann::json& j);
bool boolean(const nlohmann::json& j);
std::string string(const nlohmann::json& j);
Vec3 vec3(const nlohmann::json& j);
Vec2 vec2(const nlohmann::json& j);
Color color(const nlohmann::json& j);
std::vector<std::string> strings(const nlohmann::json& j);
std::vector<float> floats(const nlohmann::json& j);
nlohmann::json copy(const nlohmann::json& j);
}  // namespace field_read

template <class T> float FieldTable<T>::readFloat(const nlohmann::json& j) { return field_read::number(j); }
template <class T> int FieldTable<T>::readInt(const nlohmann::json& j) { return field_read::integer(j); }
template <class T> bool FieldTable<T>::readBool(const nlohmann::json& j) { return field_read::boolean(j); }
template <class T> std::string FieldTable<T>::readString(const nlohmann::json& j) { return field_read::string(j); }
template <class T> Vec3 FieldTable<T>::readVec3(const nlohmann::json& j) { return field_read::vec3(j); }
template <class T> Vec2 FieldTable<T>::readVec2(const nlohmann::json& j) { return field_read::vec2(j); }
template <class T> Color FieldTable<T>::readColor(const nlohmann::json& j) { return field_read::color(j); }
template <class T> std::vector<std::string> FieldTable<T>::readStrings(const nlohmann::json& j) { return field_read::strings(j); }
template <class T> std::vector<float> FieldTable<T>::readFloats(const nlohmann::json& j) { return field_read::floats(j); }
template <class T> nlohmann::json FieldTable<T>::readJson(const nlohmann::json& j) { return field_read::copy(j); }

template <class T>
bool registerComponent(std::string name, std::function<void(FieldTable<T>&)> describe = {}) {
    FieldTable<T> table;
    if (describe) describe(table);
    ComponentType type;
    type.name = name;
    type.create = [] { return std::make_unique<T>(); };
    type.fields = std::move(table.fields());
    type.isBehaviour = std::is_base_of_v<Behaviour, T>;
    type.cppType = typeid(T);
    ComponentRegistry::instance().add(std::move(type));
    return true;
}

template <class T>
bool registerOperations(std::string_view typeName,
                        std::initializer_list<std::pair<const char*, void (T::*)()>> ops) {
    ComponentType* type = ComponentRegistry::instance().findMutableOrNull(typeName);
    if (!type) throw std::logic_error("registerOperations before registerComponent: " + std::string(typeName));
    for (const auto& [name, fn] : ops) {
        auto f = fn;
        type->operations[name] = [f](Component& c) { (static_cast<T&>(c).*f)(); };
    }
    return true;
}

}  // namespace chuchu
