// Registration of the renderer's components.
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"

namespace chuchu {

namespace {

// The constant matters only for its initialiser: as a namespace-scope object it makes the
// registration run during static initialisation, with no explicit call. The same holds for the two
// constants below.
const bool meshRenderer = registerComponent<MeshRenderer>("MeshRenderer", [](FieldTable<MeshRenderer>& f) {
    f.add("mesh", &MeshRenderer::mesh);
    f.add("color", &MeshRenderer::color);
    // A custom reader because the text is checked against a closed set of names. The throw comes
    // before the assignment, so a rejected value leaves the previous material in place.
    f.addCustom("material", [](MeshRenderer& r, const nlohmann::json& j) {
        const std::string m = field_read::string(j);
        if (m != "lit" && m != "unlit" && m != "glow") throw DataError("expected \"lit\", \"unlit\" or \"glow\"");
        r.material = m;
    });
    f.add("castShadows", &MeshRenderer::castShadows);
});

const bool camera = registerComponent<Camera>("Camera", [](FieldTable<Camera>& f) {
    // Keys are the spelling used in the data and may differ from the member, as "near" and
    // nearClip do.
    f.add("fov", &Camera::fov);
    f.add("near", &Camera::nearClip);
    f.add("far", &Camera::farClip);
    f.add("clearColor", &Camera::clearColor);
});

const bool light = registerComponent<Light>("Light", [](FieldTable<Light>& f) {
    f.add("color", &Light::color);
    f.add("intensity", &Light::intensity);
    f.add("ambient", &Light::ambient);
    f.add("shadows", &Light::shadows);
    f.add("shadowStrength", &Light::shadowStrength);
    f.add("shadowDistance", &Light::shadowDistance);
    f.add("horizonColor", &Light::horizonColor);
    f.add("groundColor", &Light::groundColor);
});

}  // namespace

}  // namespace chuchu
