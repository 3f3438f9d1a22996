// The shipped level scenes against the level records: every car a level places
// stands on track, facing along it, and stays there while the level waits; the
// pilot point reads the track; the destination lies where the locomotive's ray
// finds it.

#include "levels/NivelesTabla.h"
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneLoader.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

struct NivelEnEscena {
    int nivel;
    const char* escena;
    NivelRegistro registro;
};

std::vector<NivelEnEscena> nivelesEnvio() {
    return {{1, "escena01", niveles::nivel1("")}, {2, "escena01", niveles::nivel2("")},
            {3, "escena01", niveles::nivel3("")}, {4, "escena01", niveles::nivel4("")},
            {5, "escena02", niveles::nivel5("")}, {6, "escena02", niveles::nivel6("")},
            {7, "escena02", niveles::nivel7("")}};
}

float yawDe(const NivelRegistro& r, const std::string& coche) {
    for (const CocheValor& v : r.giros)
        if (v.coche == coche) return v.valor;
    return -1;
}

}  // namespace

TEST(EscenasNiveles, EveryPlacedCarStandsOnTrackFacingAlongIt) {
    for (const NivelEnEscena& n : nivelesEnvio()) {
        SCOPED_TRACE(std::string(n.escena) + " level " + std::to_string(n.nivel));
        g::resetToProgramStart();
        d::resetToProgramStart();
        {
            d catalogo;
            catalogo.leeDatosEnglish();
        }
        d::nivel = n.nivel;
        d::nivelMax = 8;
        EngineSettings ajustes;
        ajustes.headless = true;
        Engine engine(ajustes);
        ModuleRegistry::installAll(engine);
        std::string error;
        ASSERT_TRUE(engine.loadSceneNow(n.escena, error)) << error;
        engine.runFor(1.0);  // the level waits; the rails have seated the cars
        Scene& s = engine.scene();

        for (const CocheColocado& c : n.registro.colocaciones) {
            SCOPED_TRACE(c.coche);
            GameObject& coche = s.find(c.coche);
            const Vec3 p = coche.position();
            EXPECT_NEAR(p.x, c.posicion.x, 0.5f);
            EXPECT_NEAR(p.z, c.posicion.z, 0.5f);
            EXPECT_NEAR(p.y, c.posicion.y, 0.5f);
            EXPECT_LT(headingDifference(coche.eulerAngles().y, yawDe(n.registro, c.coche)), 5.0f);
            for (const char* extremo : {"/pilotoF", "/pilotoT"}) {
                const std::string punto = c.coche + extremo;
                EXPECT_TRUE(Physics::raycastDownName(s, s.find(punto).position(), 0.8f)) << punto << " reads no track";
            }
            EXPECT_NE(Physics::raycastDownName(s, p, 0.8f).value_or(""), "Metafinal") << "starts on the destination";
        }
        if (n.registro.meta) {
            // Where the locomotive stops on the destination, its ray meets the marker.
            const Vec3 meta = s.find("Metafinal").position();
            const Vec3 encima(meta.x, meta.y + (0.87f - 0.3f), meta.z);
            EXPECT_EQ(Physics::raycastDownName(s, encima, 0.8f).value_or(""), "Metafinal");
        }
        EXPECT_EQ(g::juego, 0);
        EXPECT_EQ(g::miError, 0);
    }
}
