// The track builder: the scene objects of a track plan (see TrackLayout.h).

#include "platform/physics/Collider.h"
#include "platform/rail/TrackLayout.h"
#include "platform/rail/TrackMeshes.h"
#include "platform/rail/TrackPlan.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"

#include <set>

namespace chuchu {

namespace {

using namespace track_height;

const Color kBladeColor{1.0f, 0.78f, 0.1f, 1};

// Plan headings are in radians, eulerToQuat takes degrees.
Quat yawOf(float heading) { return eulerToQuat({0, heading * kRadToDeg, 0}); }

GameObject& child(GameObject& holder, const std::string& name, const Vec3& worldPosition, const Quat& worldRotation) {
    GameObject& o = holder.addChild(name);
    o.setPosition(worldPosition);
    o.setRotation(worldRotation);
    return o;
}

// Brings plan coordinates into the object's own, so the object must have its final pose before
// this is called.
Mat4 worldToLocal(const GameObject& o) { return glm::inverse(o.localToWorld()); }

// The collider holds the mesh's library name, not the mesh itself; the callers below add the mesh
// under that name first.
void addMeshCollider(GameObject& o, const std::string& mesh, const std::string& layer) {
    auto c = std::make_unique<MeshCollider>();
    c->mesh = mesh;
    c->layer = layer;
    o.addComponent(std::move(c), "MeshCollider");
}

// The renderer registers MeshRenderer; without it (a build with no presentation
// layer) the track is still there for physics and rays.
void addRenderer(GameObject& o, const std::string& mesh) {
    const ComponentType* type = ComponentRegistry::instance().findOrNull("MeshRenderer");
    if (!type) return;
    std::unique_ptr<Component> c = type->create();
    auto* r = dynamic_cast<MeshRenderer*>(c.get());
    if (!r) return;
    r->mesh = mesh;
    r->color = Color{1, 1, 1, 1};
    o.addComponent(std::move(c), "MeshRenderer");
}

// The plan's name keeps the meshes of different layouts apart in the shared library: plan "yard"
// and part "marker0" give "track/yard/marker0".
std::string meshName(const TrackPlan& plan, const std::string& part) { return "track/" + plan.name + "/" + part; }

}  // namespace

void buildTrackObjects(GameObject& holder, const TrackPlan& plan, std::vector<TrackMesh>& added) {
    const Quat none(1, 0, 0, 0);
    auto addMesh = [&](const std::string& name, std::shared_ptr<MeshData> mesh) {
        // The raw pointer has to be taken before the move below. Recording it first also means
        // that a throw further on leaves the owner a full list to clean up.
        added.push_back({name, mesh.get()});
        MeshLibrary::add(name, std::move(mesh));
    };

    // Held at the world origin without rotation, whatever the holder's pose, so the mesh can use
    // plan coordinates as they are. Markers and route pieces have origins of their own and need
    // worldToLocal instead.
    GameObject& bed = child(holder, plan.bedName, Vec3(0), none);
    addMesh(meshName(plan, "plain"), TrackMeshes::plainStrip(plan));
    addMeshCollider(bed, meshName(plan, "plain"), "markers");

    GameObject& look = child(holder, "trazado", Vec3(0), none);
    // Rails, sleepers and ballast are closed blocks: their back faces are never seen.
    auto visual = TrackMeshes::visual(plan);
    visual->closed = true;
    visual->onlyDrawn = true;
    addMesh(meshName(plan, "visual"), visual);
    addMesh(meshName(plan, "ballast"), TrackMeshes::ballast(plan));
    // What is seen and what is solid differ: the renderer gets the full visual mesh, the ground
    // collider only the ballast.
    addRenderer(look, meshName(plan, "visual"));
    addMeshCollider(look, meshName(plan, "ballast"), "ground");

    for (std::size_t i = 0; i < plan.markers.size(); ++i) {
        const TrackMarker& m = plan.markers[i];
        // The object stands at the middle of its band: distance 10 and length 2 put it at 11,
        // while the mesh runs from 10 to 12.
        const TrackPoint centre = plan.at(m.segment, m.distance + m.length / 2);
        // The marker's origin is the top of its band, 0.30 above the rail.
        GameObject& o = child(holder, m.name, centre.position + Vec3(0, kMarkerTop, 0), yawOf(centre.heading));
        auto mesh = std::make_shared<MeshData>();
        TrackMeshes::addBand(*mesh, plan, m.segment, m.distance, m.distance + m.length,
                             m.width > 0 ? m.width : plan.markerWidth, kMarkerBottom, kMarkerTop, worldToLocal(o));
        const std::string name = meshName(plan, "marker" + std::to_string(i));
        addMesh(name, mesh);
        addMeshCollider(o, name, "markers");
    }

    std::set<std::string> routes;
    for (std::size_t k = 0; k < plan.switches.size(); ++k) {
        const TrackSwitch& sw = plan.switches[k];
        for (int b = 0; b < 2; ++b) {
            // Branches may share a route name, and only the first that builds it gets an object. A
            // branch with buildRoute off is not entered in the set, so a later one of the same
            // name can still build the piece.
            if (!sw.buildRoute[b] || !routes.insert(sw.route[b]).second) continue;
            const SegmentEnd& e = sw.branch[b];
            const float L = plan.segments[e.segment].length;
            // The blade is cut to the branch's length and lies at the end that touches the switch:
            // 3 m of blade on a 10 m branch covers 0 to 3 from end 0, or 7 to 10 from end 1.
            const float blade = std::min(sw.bladeLength, L);
            const float s0 = e.end == 0 ? 0.0f : L - blade;
            const float s1 = e.end == 0 ? blade : L;
            const TrackPoint at = plan.at(e.segment, e.end == 0 ? 0.0f : L);
            // A branch that meets the switch with its end 1 runs toward it, so half a turn makes
            // the piece face away from the switch in both cases.
            const float heading = at.heading + (e.end == 0 ? 0.0f : 3.14159265f);
            GameObject& o = child(holder, sw.route[b], at.position, yawOf(heading));
            const Mat4 local = worldToLocal(o);
            auto strip = std::make_shared<MeshData>();
            TrackMeshes::addBand(*strip, plan, e.segment, s0, s1, plan.markerWidth * 0.9f, kBladeBottom, kBladeTop,
                                 local);
            auto blades = std::make_shared<MeshData>();
            blades->closed = true;
            blades->onlyDrawn = true;
            // The blades reach from 0.02 below the rail top to 0.03 above it, so they stand out
            // over the rails instead of sharing a surface with them.
            TrackMeshes::addRails(*blades, plan, e.segment, s0, s1, kRailTop - 0.02f, kRailTop + 0.03f, kBladeColor,
                                  local);
            // Switch and branch number together keep the names distinct: switch 2, branch 1 gives
            // "route2_1".
            const std::string id = std::to_string(k) + "_" + std::to_string(b);
            addMesh(meshName(plan, "route" + id), strip);
            addMesh(meshName(plan, "blades" + id), blades);
            addMeshCollider(o, meshName(plan, "route" + id), "markers");
            addRenderer(o, meshName(plan, "blades" + id));
        }
    }

    for (const TrackStop& st : plan.stops) {
        // The offset counts from the dead end into the track: on a 50 m segment that ends there
        // with end 1, an offset of 1.5 is s 48.5.
        const SegmentEnd& e = plan.nodes[st.node].ends.front();
        const float L = plan.segments[e.segment].length;
        const TrackPoint at = plan.at(e.segment, e.end == 0 ? st.offset : L - st.offset);
        // The stop's +z looks back along the track, at the trains that come.
        const float heading = at.heading + (e.end == 0 ? 0.0f : 3.14159265f);
        nlohmann::json desc = {{"prefab", st.prefab}, {"name", st.name}};
        GameObject& o = SceneLoader::buildObject(holder.scene(), desc, &holder, plan.file);
        // The pose is set after the prefab is built, so the plan decides where the stop stands.
        o.setPosition(at.position);
        o.setRotation(yawOf(heading));
    }
}

}  // namespace chuchu
