// The level menu at several stages of a child's progress: which buttons look
// open, where the strip opens, what presses on open and locked levels do, and the
// paging limits.
#include "frontend/opcion.h"
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"

#include <gtest/gtest.h>

#include <memory>

using namespace chuchu;

namespace {

const std::filesystem::path kMenu = std::filesystem::path(CHUCHU_TEST_DIR) / "fixtures/frontend/scenes/menu.json";

class Menu : public ::testing::Test {
protected:
    void open(int nivelMax) {
        d::resetToProgramStart();
        d::nivelMax = nivelMax;
        d::texto02 = "loading";
        freshEngine();
        engine().adoptScene(SceneLoader::loadFile(kMenu, "menu"));
    }
    GameObject& obj(const std::string& name) { return engine().scene().find(name); }
    void press(const std::string& name) { obj(name).component<UiButton>().press(); }
    float stripX() { return obj("desplazante").position().x; }
    std::string picture(int k) { return obj("GUInivel0" + std::to_string(k)).component<UiImage>().getPicture(); }

    Engine& engine() { return *engine_; }
    // A fresh engine for each scene, so no scene request of an earlier case is left over.
    void freshEngine() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
    }
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(Menu, OpenLevelsShowTheirPicturesAndTheStripOpensOnTheHighest) {
    struct Case {
        int nivelMax;
        const char* pictures[8];
    };
    const Case cases[] = {
        {1, {"nivel01cerrado", "nivel02cerrado", "nivel03cerrado", "nivel04cerrado", "nivel05cerrado",
             "nivel06cerrado", "nivel07cerrado", "nivel08cerrado"}},
        {3, {"nivel01cerrado", "abierto1", "abierto1", "nivel04cerrado", "nivel05cerrado", "nivel06cerrado",
             "nivel07cerrado", "nivel08cerrado"}},
        {6, {"nivel01cerrado", "abierto1", "abierto1", "abierto1", "abierto1", "abierto2", "nivel07cerrado",
             "nivel08cerrado"}},
        {8, {"nivel01cerrado", "abierto1", "abierto1", "abierto1", "abierto1", "abierto2", "abierto2", "abierto2"}},
    };
    for (const Case& c : cases) {
        open(c.nivelMax);
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(picture(k), c.pictures[k - 1]) << "nivelMax " << c.nivelMax << " button " << k;
        EXPECT_FLOAT_EQ(stripX(), 270.0f - 270.0f * c.nivelMax) << "nivelMax " << c.nivelMax;
        EXPECT_EQ(obj("mensajeCarga").component<UiText>().getText(), "");
        EXPECT_EQ(obj("mensajeFinal").component<UiText>().getText(), "");
    }
}

TEST_F(Menu, LockedLevelsAndTheEighthButtonIgnorePresses) {
    struct Case {
        int nivelMax;
        int pressed;
    };
    const Case cases[] = {{1, 2}, {3, 4}, {3, 7}, {6, 7}, {8, 8}, {1, 8}};
    for (const Case& c : cases) {
        open(c.nivelMax);
        press("GUInivel0" + std::to_string(c.pressed));
        EXPECT_EQ(d::nivel, 0) << "nivelMax " << c.nivelMax << " pressed " << c.pressed;
        EXPECT_TRUE(obj("desplazante").activeSelf());
        EXPECT_EQ(obj("mensajeCarga").component<UiText>().getText(), "");
        EXPECT_EQ(engine().pendingScene(), "");
    }
}

TEST_F(Menu, AnOpenLevelStartsInItsScene) {
    struct Case {
        int nivelMax;
        int pressed;
        const char* scene;
    };
    const Case cases[] = {{1, 1, "escena01"}, {3, 3, "escena01"}, {6, 4, "escena01"},
                          {6, 5, "escena02"}, {6, 6, "escena02"}, {8, 7, "escena02"}};
    for (const Case& c : cases) {
        open(c.nivelMax);
        press("GUInivel0" + std::to_string(c.pressed));
        EXPECT_EQ(d::nivel, c.pressed);
        // The strip goes away, so no second level can be chosen while the scene loads.
        EXPECT_FALSE(obj("desplazante").activeSelf());
        EXPECT_EQ(obj("mensajeCarga").component<UiText>().getText(), "loading");
        EXPECT_EQ(engine().pendingScene(), c.scene) << "level " << c.pressed;
    }
}

TEST_F(Menu, ArrowsPageWithinTheFirstAndLastPage) {
    open(1);
    press("GUIcambioMenos");  // already on the first page
    EXPECT_FLOAT_EQ(stripX(), 0.0f);
    for (int i = 0; i < 10; ++i) press("GUIcambioMas");
    EXPECT_FLOAT_EQ(stripX(), opcion::kPaginaUltima);
    press("GUIcambioMenos");
    EXPECT_FLOAT_EQ(stripX(), -1620.0f);

    // From the page of the highest level the arrows still reach both ends.
    open(8);
    press("GUIcambioMas");
    EXPECT_FLOAT_EQ(stripX(), -1890.0f);
    for (int i = 0; i < 10; ++i) press("GUIcambioMenos");
    EXPECT_FLOAT_EQ(stripX(), 0.0f);
    // Paging chooses nothing.
    EXPECT_EQ(d::nivel, 0);
    EXPECT_EQ(engine().pendingScene(), "");
}

TEST_F(Menu, HomeButtonGoesToTheMenuAndDropsTheAbandonedTrainsPower) {
    open(3);
    // A level left under power and in the middle of an uncoupling pause.
    g::potencia = 17000;
    g::retardo = 1.2f;
    press("GUImenu");
    EXPECT_EQ(engine().pendingScene(), "menu");
    EXPECT_EQ(d::nivel, 0);
    EXPECT_EQ(g::potencia, 0);
    EXPECT_EQ(g::retardo, 0);
}
