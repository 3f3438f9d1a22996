// What a child sees of the level scenes' scenery: the girl stands upright while she
// turns to the camera, the house roofs rise to a ridge, the driver's view ahead is
// clear of the locomotive's own chimney and smoke, and the sheep stay in their
// pastures.

#include "common/EscenaCargada.h"
#include "platform/render/MeshRenderer.h"
#include "scenery/ovejas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace chuchu;

namespace {

void recorre(GameObject& o, const std::function<void(GameObject&)>& f) {
    f(o);
    for (const auto& c : o.children()) recorre(*c, f);
}

Vec3 horizontal(Vec3 v) { return {v.x, 0, v.z}; }

const std::pair<const char*, int> kEscenas[] = {{"escena01", 1}, {"escena02", 5}};

}  // namespace

TEST(EscenasFiguras, TheGirlTurnsToTheCameraStandingUpright) {
    for (const auto& [escena, nivel] : kEscenas) {
        SCOPED_TRACE(escena);
        EscenaCargada n(escena, nivel);
        ASSERT_TRUE(n.cargada()) << n.error();
        n.engine().runFor(0.5);
        GameObject& nene = n.scene().find("nene");
        EXPECT_GT(nene.up().y, 0.9999f) << "leans";
        const Vec3 haciaCamara = glm::normalize(horizontal(n.scene().find("MainCamera").position() - nene.position()));
        EXPECT_GT(glm::dot(glm::normalize(horizontal(nene.forward())), haciaCamara), 0.999f) << "does not face the camera";
    }
}

TEST(EscenasFiguras, HouseRoofsSlopeDownFromTheRidge) {
    EscenaCargada n("escena02", 5);
    ASSERT_TRUE(n.cargada()) << n.error();
    int paneles = 0;
    for (const auto& raiz : n.scene().roots()) recorre(*raiz, [&](GameObject& o) {
        if (o.name().rfind("tejado", 0) != 0 || !o.parent()) return;
        ++paneles;
        // Going along the panel away from the middle of the house leads down.
        const Vec3 haciaFuera = horizontal(o.position() - o.parent()->position());
        EXPECT_LT(o.forward().y * glm::dot(horizontal(o.forward()), haciaFuera), 0.0f) << o.path();
    });
    EXPECT_GE(paneles, 2);
}

TEST(EscenasFiguras, TheDriversViewAheadIsNotFilledByTheLocomotive) {
    for (const auto& [escena, nivel] : kEscenas) {
        SCOPED_TRACE(escena);
        EscenaCargada n(escena, nivel);
        ASSERT_TRUE(n.cargada()) << n.error();
        GameObject& camara = n.scene().find("camaraFrontal");
        const float semiAngulo = glm::radians(40.0f);  // a little more than half the view, either way
        // The smoke loops over 1.8 s: look at every pose of it.
        for (int paso = 0; paso < 20; ++paso) {
            n.engine().runFor(0.1);
            recorre(n.scene().find("w00"), [&](GameObject& o) {
                if (!o.componentOrNull<MeshRenderer>() || !o.activeInHierarchy()) return;
                const Vec3 v = o.position() - camara.position();
                const float delante = glm::dot(v, camara.forward());
                const Mat4 m = o.localToWorld();
                const float radio = 0.5f * std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
                if (delante + radio <= 0.0f || delante > 4.0f) return;  // behind the camera, or far
                const float lado = glm::length(v - delante * camara.forward());
                EXPECT_GT(lado - radio, std::max(delante, 0.0f) * std::tan(semiAngulo)) << o.path() << " is in the view";
            });
        }
    }
}

TEST(EscenasFiguras, SheepHopAllLevelLongInsideTheirPastures) {
    for (const auto& [escena, nivel] : kEscenas) {
        SCOPED_TRACE(escena);
        EscenaCargada n(escena, nivel);
        ASSERT_TRUE(n.cargada()) << n.error();
        std::vector<GameObject*> ovejasEscena, prados;
        for (const auto& raiz : n.scene().roots()) {
            if (raiz->componentOrNull<ovejas>()) ovejasEscena.push_back(raiz.get());
            if (raiz->name().rfind("prado", 0) == 0) prados.push_back(raiz.get());
        }
        ASSERT_FALSE(ovejasEscena.empty());
        std::vector<Vec3> antes;
        for (GameObject* o : ovejasEscena) antes.push_back(o->position());
        g::juego = 1;  // a long level running, the train standing
        n.engine().runFor(240.0);
        float maximo = 0;
        for (std::size_t i = 0; i < ovejasEscena.size(); ++i) {
            GameObject* o = ovejasEscena[i];
            const Vec3 p = o->position();
            maximo = std::max(maximo, glm::length(horizontal(p - antes[i])));
            const bool dentro = std::any_of(prados.begin(), prados.end(), [&](GameObject* prado) {
                const Vec3 d = p - prado->position();  // pastures lie along x, 12 m by 3.6 m inside
                return std::abs(d.x) < 6.0f && std::abs(d.z) < 1.8f && d.y > 0.0f && d.y < 2.0f;
            });
            EXPECT_TRUE(dentro) << o->name() << " at " << p.x << ", " << p.y << ", " << p.z;
        }
        EXPECT_GT(maximo, 1.0f) << "no sheep hopped";
    }
}
