/*
 * Turns scene and prefab JSON into a Scene full of objects and components, or throws a DataError.
 * Text is read with a size limit, checked for nesting and parsed; a Builder then creates the
 * objects recursively, pulling in prefab files on the way, and queues object references until
 * everything they may name exists. loadText finishes by checking what the behaviours require and
 * initialising the components. The creation and start routines are left to the caller.
 */
#include "platform/scene/SceneLoader.h"

#include "platform/app/DataFolder.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace chuchu {

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kMaxNesting = 48;      // brackets in one file
// Also what stops a prefab that names itself, directly or through others.
constexpr int kMaxPrefabDepth = 8;   // prefabs inside prefabs
constexpr std::size_t kMaxObjects = 20000;
// 16 shifted left by 20 is 16,777,216 bytes, or 16 MiB.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

fs::path& dataRootStorage() {
    // A local static is built on first use, so the root can be set or read even during static
    // initialisation. It stays empty until then.
    static fs::path root;
    return root;
}

// An empty object or key leaves its part out, so a fault of the whole file reads like "x.json:
// nested too deeply". Being noreturn, it lets callers use a pointer or value straight after the
// check that guards it.
[[noreturn]] void fail(const std::string& file, const std::string& object, const std::string& key,
                       const std::string& what) {
    std::string msg = file + ":";
    if (!object.empty()) msg += " object \"" + object + "\":";
    if (!key.empty()) msg += " key \"" + key + "\":";
    throw DataError(msg + " " + what);
}

// Bracket depth without recursion, before the JSON parser sees the text.
bool nestingWithin(const std::string& text, int limit) {
    // Brackets inside strings do not count: [["]"]] reaches depth 2. A stray closing bracket may
    // take the depth below zero, which is left for the parser to reject.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // A backslash covers just the next character, so \" stays inside the string while \\"
            // ends it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}

bool readWholeFile(const fs::path& file, std::string& out) {
    std::error_code ec;
    // The error_code form reports a missing file through ec instead of throwing. Missing,
    // unreadable and oversized files all give false, and out is then left untouched.
    const auto size = fs::file_size(file, ec);
    if (ec || size > kMaxFileBytes) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

json parse(const std::string& text, const std::string& label) {
    // Has to come before json::parse, so that the depth limit holds for everything later code
    // recurses over.
    if (!nestingWithin(text, kMaxNesting)) fail(label, "", "", "nested too deeply");
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        // parse_error, and out_of_range for a number too large for a double ("1e999").
        fail(label, "", "", std::string("broken JSON: ") + e.what());
    }
}

// A reference field waiting for its target, with the place to blame if there is none. ref points
// into a live component, so that component must not be freed before resolveReferences() has run.
struct PendingRef {
    ObjectRef* ref;
    std::string file, object, key;
};

// Holds the state of one build: the references still to resolve and the number of objects so far.
// Neither is reset afterwards, so each build takes a new Builder.
class Builder {
public:
    Builder(Scene& scene, std::string file) : scene_(scene), rootFile_(std::move(file)) {}

    void buildScene(const json& doc) {
        if (!doc.is_object()) fail(rootFile_, "", "", "expected an object with \"objects\"");
        for (const auto& [key, value] : doc.items())
            if (key != "objects" && key != "comment") fail(rootFile_, "", key, "unknown key");
        // operator[] on a const json needs the key to exist, so this check must stay ahead of the
        // access below.
        if (!doc.contains("objects")) fail(rootFile_, "", "objects", "missing");
        const json& objects = doc["objects"];
        if (!objects.is_array()) fail(rootFile_, "", "objects", "expected a list");
        for (const auto& o : objects) buildObject(o, nullptr, rootFile_, 0);
        // Runs after the last object, so a reference may name an object that comes later in the
        // file.
        resolveReferences();
    }

    // One object into a scene that is being built (the track builder's buffer stops).
    GameObject& buildOne(const json& o, GameObject* parent) {
        GameObject& obj = buildObject(o, parent, rootFile_, 0);
        // The search sees only the scene as built so far; a reference to an object that is yet to
        // be created fails here.
        resolveReferences();
        return obj;
    }

private:
    // Builds one object and everything under it. The order matters: the object or prefab instance
    // first, then the entry's own flags and transform, which win over the prefab's, then
    // components and children, and overrides last, so they can reach all of these.
    GameObject& buildObject(const json& o, GameObject* parent, const std::string& file, int prefabDepth) {
        if (!o.is_object()) fail(file, parent ? parent->path() : "", "objects", "expected an object");
        // A prefab instance counts once for its entry and again for each object in the prefab's
        // file: a prefab of one object with two children adds 4.
        if (++objectCount_ > kMaxObjects) fail(file, "", "", "too many objects");
        static const std::set<std::string> keys = {"name", "active", "renderer", "position", "rotation", "scale",
                                                   "components", "children", "prefab", "overrides", "comment"};
        // Used only in messages until the object exists and can give its own path; a missing or
        // non-text name shows as "?".
        const std::string label = o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        const std::string where = parent ? parent->path() + "/" + label : label;
        for (const auto& [key, value] : o.items())
            if (!keys.count(key)) fail(file, where, key, "unknown key");

        GameObject* obj = nullptr;
        if (o.contains("prefab")) {
            obj = &instantiatePrefab(o, parent, file, where, prefabDepth);
        } else {
            if (!o.contains("name")) fail(file, where, "name", "missing");
            obj = &scene_.createObject(readField(o["name"], file, where, "name", field_read::string), parent);
        }
        applyTransformAndFlags(*obj, o, file);
        if (o.contains("components")) addComponents(*obj, o["components"], file);
        if (o.contains("children")) {
            const json& children = o["children"];
            if (!children.is_array()) fail(file, obj->path(), "children", "expected a list");
            // The depth is passed on unchanged, because it counts prefabs inside prefabs and not
            // ordinary children.
            for (const auto& c : children) buildObject(c, obj, file, prefabDepth);
        }
        if (o.contains("overrides")) applyOverrides(*obj, o["overrides"], file);
        return *obj;
    }

    GameObject& instantiatePrefab(const json& o, GameObject* parent, const std::string& file,
                                  const std::string& where, int prefabDepth) {
        const std::string name = readField(o["prefab"], file, where, "prefab", field_read::string);
        // Checked before the name becomes part of a path.
        if (!isSafeDataName(name, true)) fail(file, where, "prefab", "not a prefab name: \"" + name + "\"");
        // An entry in a scene file has depth 0 and the prefab's contents depth 1, so eight prefabs
        // may nest and the ninth is refused.
        if (prefabDepth >= kMaxPrefabDepth) fail(file, where, "prefab", "prefabs nested too deeply");
        const fs::path path = dataRoot() / "prefabs" / (name + ".json");
        const std::string prefabLabel = "data/prefabs/" + name + ".json";
        std::string text;
        if (!readWholeFile(path, text)) fail(file, where, "prefab", "no prefab \"" + name + "\"");
        const json doc = parse(text, prefabLabel);
        if (!doc.is_object()) fail(prefabLabel, "", "", "expected one object");
        // Faults inside the prefab are reported against its own file, while those of the entry
        // that uses it keep the outer file's label.
        GameObject& obj = buildObject(doc, parent, prefabLabel, prefabDepth + 1);
        // Without a name of its own the instance keeps the prefab's.
        if (o.contains("name")) obj.setName(readField(o["name"], file, where, "name", field_read::string));
        return obj;
    }

    // Readers throw a DataError that does not know where the value came from; this throws it again
    // with file, object and key added.
    template <class F>
    static auto readField(const json& j, const std::string& file, const std::string& where, const std::string& key,
                          F reader) -> decltype(reader(j)) {
        try {
            return reader(j);
        } catch (const DataError& e) {
            fail(file, where, key, e.what());
        }
    }

    // Touches only what the JSON mentions, so it serves new objects, prefab instances and
    // overrides alike: absent keys leave the current values alone.
    void applyTransformAndFlags(GameObject& obj, const json& o, const std::string& file) {
        const std::string where = obj.path();
        if (o.contains("active")) obj.setActive(readField(o["active"], file, where, "active", field_read::boolean));
        if (o.contains("renderer"))
            obj.setRendererEnabled(readField(o["renderer"], file, where, "renderer", field_read::boolean));
        if (o.contains("position"))
            obj.setLocalPosition(readField(o["position"], file, where, "position", field_read::vec3));
        if (o.contains("rotation"))
            obj.setLocalEulerAngles(readField(o["rotation"], file, where, "rotation", field_read::vec3));
        if (o.contains("scale")) obj.setLocalScale(readField(o["scale"], file, where, "scale", field_read::vec3));
    }

    void addComponents(GameObject& obj, const json& list, const std::string& file) {
        const std::string where = obj.path();
        if (!list.is_array()) fail(file, where, "components", "expected a list");
        for (const auto& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(file, where, "components", "each component needs a \"type\"");
            const std::string typeName = c["type"].get<std::string>();
            const ComponentType* type = ComponentRegistry::instance().findOrNull(typeName);
            if (!type) fail(file, where, "type", "unknown component type \"" + typeName + "\"");
            // The component joins the object before its fields are set, and initialize() is not
            // called here; loadText does that once the whole scene is built.
            Component& comp = obj.addComponent(type->create(), typeName);
            setFields(comp, *type, c, file, where, true);
        }
    }

    void setFields(Component& comp, const ComponentType& type, const json& values, const std::string& file,
                   const std::string& where, bool skipType) {
        // nlohmann::json keeps object keys sorted, so fields are set in key order and not in the
        // order written. A setter must not depend on another field having been set earlier.
        for (const auto& [key, value] : values.items()) {
            // In a "components" entry "type" sits among the fields and is skipped; under "set" the
            // type is the outer key, so there "type" is looked up as a field like any other.
            if (skipType && key == "type") continue;
            if (key == "comment") continue;
            const FieldInfo* field = nullptr;
            for (const auto& f : type.fields)
                if (f.name == key) field = &f;
            if (!field) fail(file, where, key, "unknown field of " + type.name);
            try {
                field->set(comp, value);
            } catch (const DataError& e) {
                fail(file, where, type.name + "." + key, e.what());
            }
            // Only the pointer is queued; the path is read when references are resolved.
            if (field->ref) refs_.push_back({field->ref(comp), file, where, type.name + "." + key});
        }
    }

    void applyOverrides(GameObject& root, const json& overrides, const std::string& file) {
        if (!overrides.is_object()) fail(file, root.path(), "overrides", "expected an object");
        // Paths come in sorted order too, so "" (the instance itself) is handled before its
        // children.
        for (const auto& [path, change] : overrides.items()) {
            GameObject* target = path.empty() ? &root : root.findChildOrNull(path);
            if (!target) fail(file, root.path(), "overrides", "no child \"" + path + "\"");
            if (!change.is_object()) fail(file, target->path(), "overrides", "expected an object");
            for (const auto& [key, value] : change.items())
                if (key != "active" && key != "renderer" && key != "position" && key != "rotation" &&
                    key != "scale" && key != "set" && key != "components")
                    fail(file, target->path(), key, "unknown override");
            applyTransformAndFlags(*target, change, file);
            // Added before "set" is read, so one override can add a component and then change it.
            if (change.contains("components")) addComponents(*target, change["components"], file);
            if (!change.contains("set")) continue;
            const json& set = change["set"];
            if (!set.is_object()) fail(file, target->path(), "set", "expected an object");
            for (const auto& [typeName, values] : set.items()) {
                Component* comp = target->componentByTypeOrNull(typeName);
                if (!comp) fail(file, target->path(), "set", "no component " + typeName + " to change");
                if (!values.is_object()) fail(file, target->path(), typeName, "expected an object");
                setFields(*comp, *ComponentRegistry::instance().findOrNull(typeName), values, file, target->path(),
                          false);
            }
        }
    }

    void resolveReferences() {
        for (const auto& r : refs_) {
            if (r.ref->path.empty()) continue;  // an unset reference stays empty
            // Searches the whole scene, not the prefab instance: two instances whose references
            // hold the same name get the same object.
            r.ref->object = scene_.findOrNull(r.ref->path);
            if (!r.ref->object) fail(r.file, r.object, r.key, "refers to a missing object \"" + r.ref->path + "\"");
        }
    }

    Scene& scene_;
    std::string rootFile_;
    std::vector<PendingRef> refs_;
    std::size_t objectCount_ = 0;
};

// Fails the load when something a behaviour declares as needed is absent, before any component is
// initialised. The first gap found is thrown.
void checkRequiredNames(Scene& scene, const std::string& file) {
    auto missing = [&](const Behaviour& b, const std::string& name) {
        return DataError(file + ": scene \"" + scene.name() + "\" has no object \"" + name + "\", needed by " +
                         b.typeName() + " on \"" + b.object().path() + "\"");
    };
    for (Behaviour* b : scene.behaviours()) {
        for (const std::string& name : b->requiredNames())
            if (!scene.findOrNull(name)) throw missing(*b, name);
        for (const RequiredComponent& need : b->requiredComponents()) {
            // An empty object name means the behaviour's own object.
            const GameObject* o = need.object.empty() ? &b->object() : scene.findOrNull(need.object);
            if (!o) throw missing(*b, need.object);
            if (need.presentOn(*o)) continue;
            // Looked up only to name the type in the message; an unregistered class reads as "no
            // such component".
            const ComponentType* type = ComponentRegistry::instance().findByClassOrNull(need.type);
            throw DataError(file + ": object \"" + o->path() + "\": no " + (type ? type->name : "such") +
                            " component, needed by " + b->typeName() + " on \"" + b->object().path() + "\"");
        }
    }
}

}  // namespace

fs::path dataRoot() {
    fs::path& root = dataRootStorage();
    // The search runs only while the root is empty, so setting an empty path makes the next call
    // search again.
    if (!root.empty()) return root;
    return root = findDataFolder();
}

void setDataRoot(fs::path root) { dataRootStorage() = std::move(root); }

bool isSafeDataName(const std::string& name, bool allowFolders) {
    if (name.empty() || name.size() > 128) return false;
    // True at the start and after each '/', which rejects "/cars", "cars//wagon" and, through the
    // final return, "cars/". "cars/wagon" passes when folders are allowed. Dots are not accepted,
    // so ".." cannot occur.
    bool partEmpty = true;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (plain) {
            partEmpty = false;
        } else if (c == '/' && allowFolders && !partEmpty) {
            partEmpty = true;
        } else {
            return false;
        }
    }
    return !partEmpty;
}

std::unique_ptr<Scene> SceneLoader::load(const std::string& sceneName) {
    if (!isSafeDataName(sceneName, false)) throw DataError("not a scene name: \"" + sceneName + "\"");
    return loadFile(dataRoot() / "scenes" / (sceneName + ".json"), sceneName);
}

std::unique_ptr<Scene> SceneLoader::loadFile(const fs::path& file, const std::string& sceneName) {
    std::string text;
    const std::string label = file.string();
    if (!readWholeFile(file, text)) throw DataError(label + ": cannot read the scene file");
    return loadText(text, label, sceneName);
}

GameObject& SceneLoader::buildObject(Scene& scene, const nlohmann::json& object, GameObject* parent,
                                     const std::string& fileLabel) {
    // A fresh Builder means the object count starts at zero for each call, whatever the scene
    // already holds.
    Builder builder(scene, fileLabel);
    return builder.buildOne(object, parent);
}

std::unique_ptr<Scene> SceneLoader::loadText(const std::string& text, const std::string& label,
                                             const std::string& sceneName) {
    // If anything below throws, the half-built scene is destroyed, and its destructor calls
    // shutdown() on components that were never initialised.
    auto scene = std::make_unique<Scene>(sceneName);
    Builder builder(*scene, label);
    try {
        // Only the library's own exceptions are converted; a DataError from the Builder already
        // names its file and passes through.
        builder.buildScene(parse(text, label));
    } catch (const json::exception& e) {
        // Bad data must never end the game, whatever the JSON library objects to.
        throw DataError(label + ": " + e.what());
    }
    // Comes before initialisation, so initialize() can count on the declared objects and
    // components being there.
    checkRequiredNames(*scene, label);
    try {
        scene->initializeComponents();
    } catch (const DataError& e) {
        // Errors from initialize() pass through no fail() here, so the file label is put in front.
        throw DataError(label + ": " + e.what());
    }
    return scene;
}

}  // namespace chuchu
