// The track plans of the two level scenes against the level records: track under
// every car placement, running along the car's heading, and under every destination
// the records move, at a height the locomotive's ray reaches.

#include "levels/NivelesTabla.h"
#include "platform/rail/TrackPlan.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace chuchu;

namespace {

constexpr float kAlturaCoche = 0.87f;  // car origin above the rail top

struct Cercano {
    float distancia = 1e9f;
    TrackPoint punto;
};

// The nearest point of the plan's track to p, on the ground plan.
Cercano masCercano(const TrackPlan& plan, const Vec3& p) {
    Cercano mejor;
    for (int seg = 0; seg < static_cast<int>(plan.segments.size()); ++seg) {
        const float largo = plan.segments[static_cast<std::size_t>(seg)].length;
        for (float s = 0; s <= largo; s += TrackPlan::kSampleStep) {
            const TrackPoint t = plan.at(seg, s);
            const float dist = glm::length(Vec2(t.position.x - p.x, t.position.z - p.z));
            if (dist < mejor.distancia) mejor = {dist, t};
        }
    }
    return mejor;
}

std::optional<TrackPlan> leePlan(const std::string& nombre) {
    const std::filesystem::path file = dataRoot() / "layouts" / (nombre + ".json");
    if (!std::filesystem::exists(file)) return std::nullopt;
    std::ifstream in(file);
    return TrackPlan::parse(nlohmann::json::parse(in), file.string());
}

float yawDe(const NivelRegistro& r, const std::string& coche) {
    for (const CocheValor& v : r.giros)
        if (v.coche == coche) return v.valor;
    return 0;
}

}  // namespace

TEST(Trazados, TrackUnderEveryCarAndDestinationOfTheRecords) {
    struct NivelEnPlano {
        int nivel;
        const char* plano;
        NivelRegistro registro;
    };
    const std::vector<NivelEnPlano> niveles = {
        {1, "escena01", niveles::nivel1("")}, {2, "escena01", niveles::nivel2("")},
        {3, "escena01", niveles::nivel3("")}, {4, "escena01", niveles::nivel4("")},
        {5, "escena02", niveles::nivel5("")}, {6, "escena02", niveles::nivel6("")},
        {7, "escena02", niveles::nivel7("")}};
    for (const NivelEnPlano& n : niveles) {
        const std::optional<TrackPlan> plan = leePlan(n.plano);
        if (!plan) {
            ADD_FAILURE() << n.plano << ": no track plan in the data folder";
            continue;
        }
        for (const CocheColocado& c : n.registro.colocaciones) {
            SCOPED_TRACE(std::string(n.plano) + " level " + std::to_string(n.nivel) + " " + c.coche);
            const Cercano t = masCercano(*plan, c.posicion);
            EXPECT_LT(t.distancia, 0.3f) << "no track under the car";
            EXPECT_NEAR(t.punto.position.y, c.posicion.y - kAlturaCoche, 0.3f) << "track at the wrong height";
            // The car faces along the track, one way or the other.
            const float rumbo = std::fmod(t.punto.heading * kRadToDeg + 360.0f, 180.0f);
            const float yaw = std::fmod(yawDe(n.registro, c.coche), 180.0f);
            const float diferencia = std::fabs(rumbo - yaw);
            EXPECT_LT(std::min(diferencia, 180.0f - diferencia), 5.0f) << "track heading " << rumbo;
        }
        if (n.registro.meta) {
            SCOPED_TRACE(std::string(n.plano) + " level " + std::to_string(n.nivel) + " destination");
            const Vec3 meta = *n.registro.meta;
            const Cercano t = masCercano(*plan, meta);
            EXPECT_LT(t.distancia, 0.3f) << "no track under the destination";
            // A locomotive standing there reads the marker with its 0.8 m ray.
            EXPECT_GE(meta.y, t.punto.position.y + kAlturaCoche - 0.8f);
            EXPECT_LE(meta.y, t.punto.position.y + kAlturaCoche);
        }
    }
}
