/*
 * Reads a layout file into a TrackPlan, hands it to the scene's RailNetwork and has the scene
 * objects built from it, all while the "layout" field is being read. The component remembers which
 * meshes it put in the shared library and takes them out when destroyed. Once a plan has been
 * added, a second build is refused.
 */
#include "platform/rail/TrackLayout.h"

#include "platform/rail/RailNetwork.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <sstream>

namespace chuchu {

namespace {
// 8 × 2^20 bytes, or 8 MiB; a file of exactly that size still passes.
constexpr std::size_t kLargestPlanFile = 8u << 20;
}

void TrackLayout::build() {
    if (planIndex_ >= 0) throw DataError("the track is built already");
    // The name becomes a path: only plain names, no way out of data/layouts.
    if (!isSafeDataName(layout, true)) throw DataError("not a layout name: \"" + layout + "\"");
    const std::string label = "data/layouts/" + layout + ".json";
    std::ifstream in(dataRoot() / "layouts" / (layout + ".json"), std::ios::binary);
    if (!in) throw DataError(label + ": cannot read the layout file");
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > kLargestPlanFile) throw DataError(label + ": file too large");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        throw DataError(label + ": not valid JSON (" + std::string(e.what()) + ")");
    }
    // The object's pose is read here once, so it must be set before the field is read; moving the
    // object later does not move the plan the cars ride on.
    TrackPlan plan = TrackPlan::parse(doc, label, object().position(), object().eulerAngles().y);
    plan.name = layout;
    RailNetwork& net = scene().service<RailNetwork>();
    net.attach(scene());
    planIndex_ = net.addPlan(std::move(plan));
    // The local plan has been moved from, so the builder reads the one the network now holds.
    buildTrackObjects(object(), net.plans()[planIndex_], meshes_);
}

TrackLayout::~TrackLayout() {
    // A scene loaded anew under the same plan may have put its own there already.
    for (const TrackMesh& m : meshes_) MeshLibrary::removeIfSame(m.name, m.mesh);
}

namespace {
const bool registered = registerComponent<TrackLayout>("TrackLayout", [](FieldTable<TrackLayout>& f) {
    f.addCustom("layout", [](TrackLayout& t, const nlohmann::json& j) {
        t.layout = field_read::string(j);
        t.build();
    });
});
}  // namespace

}  // namespace chuchu
