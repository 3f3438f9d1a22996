// The grown-up corner on the shipped menu: what lies behind the check, the store
// link, and the level buttons as "open every level" and "start again" leave them.
#include "frontend/PuertaPadres.h"
#include "frontend/RinconAdultos.h"
#include "frontend/rateit.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/Preferences.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "state/d.h"

#include <gtest/gtest.h>

#include <memory>

using namespace chuchu;

namespace {

// Each test gets an engine of its own holding the shipped menu. The helpers reach objects by name
// and press buttons straight on their component, and time passes only when seconds() runs frames,
// so a check right after a press sees what the press alone did.
class Rincon : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, or it would undo the language and level set after it. With
        // nivelMax at 3, level 3 starts open and level 6 locked, as the level button test expects.
        d::resetToProgramStart();
        d::idiomaTipo = "English";
        d::nivelMax = 3;
        Preferences::openInMemory();
        App::setRecordUrls(true);
        App::clearOpenedUrls();
        engine_ = std::make_unique<Engine>();
        engine_->adoptScene(SceneLoader::load("menu"));
    }
    void TearDown() override { App::clearOpenedUrls(); }

    GameObject& obj(const std::string& name) { return engine_->scene().find(name); }
    void press(const std::string& name) { obj(name).component<UiButton>().press(); }
    void release(const std::string& name) { obj(name).component<UiButton>().release(); }
    // Turns seconds into whole frames of 1/30 s: 1.5 gives 45, 2.1 gives 63 and 0.1 gives 3.
    // Adding 0.5 rounds to the nearest frame, where plain truncation could lose one to a product
    // just under a whole number.
    void seconds(double s) {
        for (int i = 0; i < int(s * 30 + 0.5); ++i) engine_->frame(1.0f / 30.0f);
    }
    bool shown(const std::string& name) { return obj(name).activeInHierarchy(); }
    void hold(double s) {
        press("GUIrincon");
        seconds(s);
        release("GUIrincon");
    }
    // Types the number the current question asks for, digit by digit: 12 would press
    // GUIpuertaTecla1, then GUIpuertaTecla2. No confirming key follows, so the last digit has to
    // settle it.
    void answer() {
        const std::string n = std::to_string(obj("GUIpuerta").component<PuertaPadres>().preguntaActual().objetivo);
        for (char c : n) press(std::string("GUIpuertaTecla") + c);
    }
    const std::string& picture(const char* button) { return obj(button).component<UiImage>().picture; }

    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(Rincon, OnlyATwoSecondHoldAndTheRightAnswerOpenTheCornerAndItsStoreLink) {
    hold(1.5);
    // One more second after letting go: a hold that kept counting past its release would reach 2.5
    // s and show the check.
    seconds(1);
    EXPECT_FALSE(shown("GUIpuerta"));
    hold(2.1);
    EXPECT_TRUE(shown("GUIpuerta"));
    EXPECT_FALSE(shown("GUIrinconPanel"));
    answer();
    ASSERT_TRUE(shown("GUIrinconPanel"));
    EXPECT_TRUE(App::openedUrls().empty());
    press("GUIrinconValorar");
    ASSERT_EQ(App::openedUrls().size(), 1u);
    EXPECT_EQ(App::openedUrls().front(), rateit::enlacePropio());
    EXPECT_EQ(d::rateit, 1);
    EXPECT_EQ(Preferences::getInt("rateit"), 1);
    press("GUIrinconVolver");
    EXPECT_FALSE(shown("GUIrinconPanel"));
}

TEST_F(Rincon, LevelButtonsFollowOpenEveryLevelAndStartAgain) {
    hold(2.1);
    answer();
    EXPECT_EQ(picture("GUInivel03"), "candado1");
    EXPECT_EQ(picture("GUInivel06"), "bloqueado");
    press("GUIrinconAbrirNiveles");
    // No frame runs between the press and these checks, so the press itself has to repaint the
    // buttons.
    EXPECT_EQ(picture("GUInivel06"), "candado2");
    EXPECT_EQ(picture("GUInivel08"), "candado2");
    press("GUIrinconEmpezar");
    press("GUIrinconSi");
    // Asked a second time: nothing is lost yet.
    EXPECT_EQ(d::nivelMax, 8);
    EXPECT_EQ(picture("GUInivel06"), "candado2");
    press("GUIrinconSi");
    EXPECT_EQ(d::nivelMax, 1);
    EXPECT_EQ(Preferences::getInt("nivelMax"), 1);
    for (const char* b : {"GUInivel02", "GUInivel03", "GUInivel06", "GUInivel08"}) EXPECT_EQ(picture(b), "bloqueado") << b;
    EXPECT_EQ(picture("GUInivel01"), "candado1");
}

// F11 (or Escape in a browser) changes the screen without the corner: its switch shows the
// screen as it is, the other settings leave it alone, and the switch goes from what it shows.
TEST_F(Rincon, TheFullScreenSwitchFollowsTheScreenWhateverChangedIt) {
    App::setFullscreen(false);
    hold(2.1);
    answer();
    auto text = [&](const char* n) { return obj(n).component<UiText>().text; };
    ASSERT_EQ(text("GUIrinconPantalla"), "Off");
    App::setFullscreen(true);  // F11 with the card open
    seconds(0.1);
    EXPECT_EQ(text("GUIrinconPantalla"), "On");
    for (const char* b : {"GUIrinconMusicaMenos", "GUIrinconEfectosMas", "GUIrinconVoz", "GUIrinconPistas"}) {
        press(b);
        EXPECT_TRUE(App::fullscreen()) << b;
    }
    press("GUIrinconPantalla");
    EXPECT_FALSE(App::fullscreen());
    EXPECT_EQ(Preferences::getInt("pantallaCompleta"), 0);
    EXPECT_EQ(text("GUIrinconPantalla"), "Off");
    press("GUIrinconPantalla");
    EXPECT_TRUE(App::fullscreen());
    EXPECT_EQ(Preferences::getInt("pantallaCompleta"), 1);
    App::setFullscreen(false);  // Escape: left from outside
    seconds(0.1);
    EXPECT_EQ(text("GUIrinconPantalla"), "Off");
    // The switch last stored 1, yet the card now shows Off. Flipping the stored value instead of
    // the shown one would leave the screen windowed.
    press("GUIrinconPantalla");
    EXPECT_TRUE(App::fullscreen());
    // Full screen is App-wide state that TearDown does not touch, so the test puts it back.
    App::setFullscreen(false);
}
