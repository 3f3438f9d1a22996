#pragma once
// A scene's track: the component names a plan under data/layouts/ and, while the
// scene loads, builds it (docs/rails.md):
//   - the plain track, a ray-only object named as the plan's "bed" ("via");
//   - "trazado": the rails, sleepers and ballast (drawn, and ground for derailed cars);
//   - each ground marker, a thin ray-only object of its own name above the track;
//   - each switch's route pieces (blade pieces, junction guides) under the names the
//     plan gives, drawn as bright blades with a ray-only strip whose name rays read;
//   - the buffer stops, instances of a prefab at the dead ends.
// The plan's positions are in the frame of the object that holds this component
// (its position and heading; leave it unscaled).
//
// Scene data: { "type": "TrackLayout", "layout": "escena02" }

#include "platform/scene/Component.h"

#include <string>
#include <vector>

namespace chuchu {

struct MeshData;
class TrackPlan;

// A mesh a track put in the library, and the name it is under.
struct TrackMesh {
    std::string name;
    const MeshData* mesh = nullptr;
};

class TrackLayout : public Component {
public:
    std::string layout;

    ~TrackLayout() override;
    // Reads the plan and builds its objects (throws DataError); done by the field reader.
    void build();

private:
    int planIndex_ = -1;
    // What it put in the library goes with the scene.
    std::vector<TrackMesh> meshes_;
};

// Turns a plan into scene objects under `holder`; throws DataError. The meshes it adds
// to the library are appended to `meshes`, also when it throws.
void buildTrackObjects(GameObject& holder, const TrackPlan& plan, std::vector<TrackMesh>& meshes);

}  // namespace chuchu
