#pragma once
// Loads scenes and prefabs from JSON files under the data folder.
//
// Scene file (data/scenes/NAME.json):
//   { "objects": [ OBJECT, ... ] }
// OBJECT:
//   { "name": "w00", "active": true, "renderer": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll], "scale": [x, y, z],
//     "components": [ { "type": "RigidBody", "mass": 200 }, ... ],
//     "children": [ OBJECT, ... ] }
// A prefab instance (data/prefabs/PATH.json holds one OBJECT):
//   { "prefab": "cars/wagon", "name": "w01", "position": [...],
//     "components": [...], "children": [...],      // appended to the prefab's
//     "overrides": { "carroceria": { "active": false,
//                                    "set": { "MeshRenderer": { "color": "#ff0000" } } } } }
// An override key is a child path inside the instance ("" is the instance itself).
//
// Every problem is a DataError whose text names the file, the object and the key:
//   data/scenes/escena02.json: object "w00/pilotoF": key "position": expected [x, y, z]

#include "platform/scene/Scene.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace chuchu {

// The data folder, found once by findDataFolder() (platform/app/DataFolder.h) unless set.
std::filesystem::path dataRoot();
void setDataRoot(std::filesystem::path root);

// True when a scene or prefab name is safe to turn into a path: letters, digits,
// '_', '-', and for prefabs '/' between non-empty parts.
bool isSafeDataName(const std::string& name, bool allowFolders);

class SceneLoader {
public:
    // Loads data/scenes/NAME.json, checks it and initialises its components.
    // Throws DataError with one line; on success the scene is ready for its
    // creation and start routines.
    static std::unique_ptr<Scene> load(const std::string& sceneName);
    // The same from a file path or from text (tests, the fuzzer).
    static std::unique_ptr<Scene> loadFile(const std::filesystem::path& file, const std::string& sceneName);
    static std::unique_ptr<Scene> loadText(const std::string& text, const std::string& fileLabel,
                                           const std::string& sceneName);
    // Builds one OBJECT (as written in a scene file; a prefab instance too) into a scene
    // under `parent` (null: at the root). For code that builds objects while its scene
    // loads (the track builder): the load initialises their components with the rest.
    // Throws DataError naming `fileLabel`.
    static GameObject& buildObject(Scene& scene, const nlohmann::json& object, GameObject* parent,
                                   const std::string& fileLabel);
};

}  // namespace chuchu
