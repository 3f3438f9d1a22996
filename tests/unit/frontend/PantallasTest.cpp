// The game's screens on the shapes of real screens (16:9 and wider phones, 16:10 and
// 4:3 tablets): every button, the grown-up corner's and its check's included, lies whole
// on the screen, and the backgrounds and the veil cover it.
#include "common/EscenaCargada.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace chuchu;

namespace {

struct Pantalla {
    Vec2 size;
    const char* name;
};

const Pantalla kPantallas[] = {
    {{1280, 720}, "16:9"},       {{2400, 1080}, "phone 20:9"}, {{2560, 1080}, "21:9"},
    {{1280, 800}, "16:10 tablet"}, {{1024, 768}, "4:3 tablet"},  {{2732, 2048}, "4:3 tablet, high DPI"},
};

// Buttons of a scrolling strip (under a mask smaller than the screen) are meant to go
// out of sight: only the others are checked.
void expectButtonsOnScreen(Scene& scene, const Pantalla& p, const std::string& where) {
    int checked = 0;
    for (const UiNode& n : UiLayout::build(scene)) {
        if (!n.object->componentOrNull<UiButton>() || !n.object->activeInHierarchy()) continue;
        if (n.clip.x0 > 0.5f || n.clip.y0 > 0.5f || n.clip.x1 < p.size.x - 0.5f || n.clip.y1 < p.size.y - 0.5f)
            continue;
        const PixelRect b = n.screenBounds();
        EXPECT_TRUE(b.x0 >= -0.5f && b.y0 >= -0.5f && b.x1 <= p.size.x + 0.5f && b.y1 <= p.size.y + 0.5f)
            << where << ", " << p.name << ": " << n.object->name() << " at " << b.x0 << ".." << b.x1 << " x "
            << b.y0 << ".." << b.y1;
        ++checked;
    }
    EXPECT_GT(checked, 0) << where << ", " << p.name;
}

void expectCovers(Scene& scene, const std::string& name, const Pantalla& p) {
    for (const UiNode& n : UiLayout::build(scene)) {
        if (n.object->name() != name) continue;
        const PixelRect b = n.screenBounds();
        EXPECT_TRUE(b.x0 <= 0.5f && b.y0 <= 0.5f && b.x1 >= p.size.x - 0.5f && b.y1 >= p.size.y - 0.5f)
            << name << ", " << p.name << ": " << b.x0 << ".." << b.x1 << " x " << b.y0 << ".." << b.y1;
        return;
    }
    ADD_FAILURE() << name << " not laid out";
}

void PrintTo(const Pantalla& p, std::ostream* os) { *os << p.name; }

// The screen's shape is set once the scene has started (a headless engine starts at
// 1280 x 720).
class Pantallas : public ::testing::TestWithParam<Pantalla> {
protected:
    void TearDown() override { UiScreen::setSize({1280, 720}); }
};

TEST_P(Pantallas, TheMenuItsGrownUpCornerAndItsCheckAreWholeOnScreen) {
    const Pantalla& p = GetParam();
    EscenaCargada menu("menu");
    ASSERT_TRUE(menu.cargada()) << menu.error();
    menu.engine().runFor(0.5f);
    UiScreen::setSize(p.size);
    expectButtonsOnScreen(menu.scene(), p, "menu");
    expectCovers(menu.scene(), "fondo", p);
    // The grown-up check, then the corner itself (both built by the menu at its start).
    GameObject& puerta = menu.scene().find("GUIpuerta");
    puerta.setActive(true);
    expectButtonsOnScreen(menu.scene(), p, "the grown-up check");
    puerta.setActive(false);
    menu.scene().find("GUIrinconPanel").setActive(true);
    expectButtonsOnScreen(menu.scene(), p, "the grown-up corner");
}

TEST_P(Pantallas, TheLevelsButtonsAreWholeOnScreenAndTheVeilCoversIt) {
    const Pantalla& p = GetParam();
    for (const auto& [escena, nivel] : {std::pair{"escena01", 1}, std::pair{"escena02", 5}}) {
        EscenaCargada nivelCargado(escena, nivel);
        ASSERT_TRUE(nivelCargado.cargada()) << nivelCargado.error();
        nivelCargado.engine().runFor(0.5f);
        UiScreen::setSize(p.size);
        expectButtonsOnScreen(nivelCargado.scene(), p, escena);
        expectCovers(nivelCargado.scene(), "mascaraMenu", p);
    }
}

TEST_P(Pantallas, TheRatingScreenIsWholeOnScreen) {
    const Pantalla& p = GetParam();
    EscenaCargada rate("zrate");
    ASSERT_TRUE(rate.cargada()) << rate.error();
    rate.engine().runFor(0.5f);
    UiScreen::setSize(p.size);
    expectButtonsOnScreen(rate.scene(), p, "zrate");
    expectCovers(rate.scene(), "fondo", p);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Pantallas, ::testing::ValuesIn(kPantallas),
                         [](const ::testing::TestParamInfo<Pantalla>& i) { return std::to_string(i.index); });

}  // namespace
