// Buttons under fingers, the mouse, keys and play-script touches, without a window.
#include "platform/app/Engine.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

// The probe's methods each append one word here, and the tests compare the whole list, so a
// missing, repeated or misordered call shows up as well as a wrong one. The scene's buttons reach
// those methods by name, through the two registrations below. The list outlives a single test, so
// SetUp has to empty it.
std::vector<std::string> g_log;

class uiProbe : public Behaviour {
public:
    void up() { g_log.push_back("up"); }
    void brake() { g_log.push_back("brake"); }
    void pedalOff() { g_log.push_back("off"); }
    // The object switched off is the brake button, not the probe. "corner" calls this on press, so
    // the scene changes while another finger may still be holding the brake.
    void hideSelf() {
        g_log.push_back("hide");
        find("brake").setActive(false);
    }
};
// These two constants exist for their initialisers, which must run before SetUp loads kScene: the
// scene asks for the type "uiProbe" and for operations such as "SCRIPTS/uiProbe.up". A new handler
// needs an entry in the table, spelled as the scene spells it.
const bool registered = registerComponent<uiProbe>("uiProbe");
const bool registeredOps = registerOperations<uiProbe>(
    "uiProbe", {{"up", &uiProbe::up}, {"brake", &uiProbe::brake}, {"pedalOff", &uiProbe::pedalOff},
                {"hideSelf", &uiProbe::hideSelf}});

// 1280 x 720 canvas on a 1280 x 720 screen: canvas units are pixels, centre at (640, 360).
const char* kScene = R"({"objects": [
  {"name": "SCRIPTS", "components": [{"type": "uiProbe"}]},
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "up", "position": [-400, -200, 0],
     "components": [{"type": "UiElement", "size": [120, 120]}, {"type": "UiImage"},
                    {"type": "UiButton", "onPress": ["SCRIPTS/uiProbe.up"], "onRelease": ["SCRIPTS/uiProbe.pedalOff"],
                     "keys": ["Up"]}],
     "children": [{"name": "upLabel", "components": [{"type": "UiElement", "size": [100, 40]}, {"type": "UiText", "text": "+"}]}]},
    {"name": "brake", "position": [400, -200, 0],
     "components": [{"type": "UiElement", "size": [120, 120]}, {"type": "UiImage"},
                    {"type": "UiButton", "onPress": ["SCRIPTS/uiProbe.brake"], "onRelease": ["SCRIPTS/uiProbe.pedalOff"],
                     "keys": ["space"]}]},
    {"name": "corner",
     "components": [{"type": "UiElement", "size": [100, 100], "anchor": [1, 1], "pivot": [1, 1]},
                    {"type": "UiButton", "onPress": ["SCRIPTS/uiProbe.hideSelf"]}]},
    {"name": "offRight", "position": [900, 0, 0],
     "components": [{"type": "UiElement", "size": [100, 100]}, {"type": "UiButton", "keys": ["Right"]}]},
    {"name": "glass", "position": [400, -200, 0],
     "components": [{"type": "UiElement", "size": [60, 60]}, {"type": "UiImage", "color": "#ffffff00"}]},
    {"name": "window", "position": [0, 200, 0],
     "components": [{"type": "UiElement", "size": [200, 100]}, {"type": "UiMask"}], "children": [
       {"name": "strip", "components": [{"type": "UiElement", "size": [0, 0]}], "children": [
         {"name": "page1", "position": [0, 0, 0], "components": [{"type": "UiElement", "size": [150, 80]}, {"type": "UiImage"}, {"type": "UiButton"}]},
         {"name": "page2", "position": [270, 0, 0], "components": [{"type": "UiElement", "size": [150, 80]}, {"type": "UiImage"}, {"type": "UiButton"}]}
       ]}
    ]}
  ]}
]})";

class UiInputTest : public ::testing::Test {
protected:
    // The screen size belongs to UiScreen as a whole and not to the engine, so it is set for each
    // test before the scene loads. The pixel positions used below hold only at 1280 x 720.
    void SetUp() override {
        g_log.clear();
        UiScreen::setSize({1280, 720});
        engine.adoptScene(SceneLoader::loadText(kScene, "ui_input.json", "ui"));
    }
    Scene& scene() { return engine.scene(); }
    UiInput& input() { return UiInput::of(scene()); }
    // The last test asks this of the brake after hiding it, so the lookup must find inactive
    // objects too.
    bool pressed(const char* name) { return scene().find(name).component<UiButton>().isPressed(); }
    // googletest builds a new fixture for each test, so every test starts with its own engine and
    // a freshly loaded scene.
    Engine engine;
};

}  // namespace

TEST_F(UiInputTest, FingersPressOnTheWayDownAndReleaseWhenTheyLift) {
    // Power held with one finger while another finger brakes.
    EXPECT_NE(input().pointerDown(scene(), 1, {240, 560}), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"up"}));
    EXPECT_TRUE(pressed("up"));
    // The brake is centred at (1040, 560) and reaches 60 each way, the glass only 30. An offset of
    // 40 is therefore past the glass and still on the button.
    input().pointerDown(scene(), 2, {1040 + 40, 560 + 40});  // beside the glass, still on the brake
    EXPECT_TRUE(pressed("up"));
    EXPECT_TRUE(pressed("brake"));
    input().pointerUp(scene(), 2);
    EXPECT_TRUE(pressed("up"));
    EXPECT_FALSE(pressed("brake"));
    input().pointerUp(scene(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"up", "brake", "off", "off"}));
    // Finger 1 is already up, so this second lift must add no "off" to the four entries.
    input().pointerUp(scene(), 1);  // a lift never seen twice
    EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(UiInputTest, OneButtonUnderTwoFingersFiresOnceAndStaysDownUntilBothLift) {
    input().pointerDown(scene(), 1, {230, 550});
    input().pointerDown(scene(), UiInput::kMousePointer, {250, 570});
    // The mouse and the key join the finger as holders of the same button. The scene spells the
    // key "Up", so "UP" here and "up" below also check that case is ignored.
    input().keyDown(scene(), "UP");
    input().pointerUp(scene(), 1);
    input().keyUp(scene(), "up");
    EXPECT_TRUE(pressed("up"));
    // The mouse is the last of the three holders, so only this lift may log "off".
    input().pointerUp(scene(), UiInput::kMousePointer);
    EXPECT_EQ(g_log, (std::vector<std::string>{"up", "off"}));
}

TEST_F(UiInputTest, WhatLiesOnTopDecides) {
    // The label on the button presses the button; a transparent picture over the
    // brake catches the touch; an empty spot presses nothing.
    input().pointerDown(scene(), 1, {240, 560});
    EXPECT_TRUE(pressed("up"));
    EXPECT_EQ(input().pointerDown(scene(), 2, {1040, 560}), nullptr);
    EXPECT_FALSE(pressed("brake"));
    EXPECT_EQ(input().pointerDown(scene(), 3, {640, 360}), nullptr);
    // Hidden buttons take no touch, switched-off renderers neither.
    scene().find("up").setActive(false);
    EXPECT_EQ(input().pointerDown(scene(), 4, {240, 560}), nullptr);
    scene().find("up").setActive(true);
    scene().find("up").setRendererEnabled(false);
    // The label covers x 190 to 290 and y 540 to 580. At (200, 530) the finger is above it and on
    // the button alone, so the label cannot take part in the result.
    EXPECT_EQ(input().pointerDown(scene(), 5, {200, 530}), nullptr);
}

TEST_F(UiInputTest, AMaskCutsOffWhatLiesOutsideIt) {
    // page2 is 270 to the right of page1, outside the 200-wide window.
    EXPECT_EQ(input().pointerDown(scene(), 1, {640 + 270, 160}), nullptr);
    EXPECT_EQ(input().pointerDown(scene(), 2, {640 + 90, 160}), nullptr);  // inside page1, outside the window
    // The window spans x 540 to 740 and page1 spans 565 to 715, so 690 lands on the button.
    EXPECT_NE(input().pointerDown(scene(), 3, {640 + 50, 160}), nullptr);
    // Moving the strip by -270 puts page2 at 270 - 270 = 0, the middle of the window, and carries
    // page1 out to the left.
    scene().find("strip").setLocalPosition({-270, 0, 0});
    // Finger 3 still holds page1, so it is lifted before the next touch.
    input().releaseAll(scene());
    UiButton* b = input().pointerDown(scene(), 4, {640, 160});
    ASSERT_NE(b, nullptr);
    // page1 was at this very spot before the move, so a non-null result alone would not prove that
    // the strip's shift was followed.
    EXPECT_EQ(b->object().name(), "page2");
}

TEST_F(UiInputTest, KeysPressOnlyTheButtonsAFingerCouldReach) {
    input().keyDown(scene(), "Up");
    input().keyDown(scene(), "Up");  // a held key is one press
    input().keyUp(scene(), "UP");
    // The brake's rim is open to a finger, yet the key does nothing: the glass over its middle is
    // enough to block it.
    input().keyDown(scene(), "space");  // the brake is under the glass
    input().keyDown(scene(), "Right");  // off screen, like a panel slid away
    scene().find("up").setActive(false);
    input().keyDown(scene(), "up");
    input().keyDown(scene(), "Left");
    EXPECT_EQ(g_log, (std::vector<std::string>{"up", "off"}));
}

TEST_F(UiInputTest, LosingFocusLiftsEveryFingerAndKey) {
    input().pointerDown(scene(), 1, {1000, 530});  // the brake, beside the glass
    input().keyDown(scene(), "Up");
    // One call ends both the touch and the key press, and each button gets its own release, hence
    // two "off" entries after the two presses.
    input().releaseAll(scene());
    EXPECT_FALSE(pressed("up"));
    EXPECT_FALSE(pressed("brake"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"brake", "up", "off", "off"}));
}

TEST_F(UiInputTest, ScriptTouchesUseTheSameHitTestAndSayWhyTheyFail) {
    std::string why;
    EXPECT_TRUE(input().touchControl(scene(), "up", true, why)) << why;
    // The label on the button is a second finger on the same button: no second press.
    EXPECT_TRUE(input().touchControl(scene(), "upLabel", true, why)) << why;
    // A script touch is known by the control it names. "up" is already down under that name, so
    // this fails, while "upLabel" could be added as a separate touch on the same button.
    EXPECT_FALSE(input().touchControl(scene(), "up", true, why));
    EXPECT_NE(why.find("already pressed"), std::string::npos);
    EXPECT_TRUE(input().touchControl(scene(), "up", false, why));
    // The touch named "upLabel" still holds the button, so lifting "up" does not release it.
    EXPECT_TRUE(pressed("up"));
    EXPECT_TRUE(input().touchControl(scene(), "upLabel", false, why));
    EXPECT_EQ(g_log, (std::vector<std::string>{"up", "off"}));
    EXPECT_FALSE(input().touchControl(scene(), "up", false, why));
    EXPECT_NE(why.find("not being pressed"), std::string::npos);

    struct Case {
        const char* control;
        const char* reason;
    };
    const Case cases[] = {
        {"brake", "covered by \"glass\""},
        {"offRight", "off screen"},
        {"page2", "off screen"},  // outside its mask
        {"nothing", "no control"},
        {"window", "not a button"},
    };
    for (const Case& c : cases) {
        // Emptied so that a reason left by an earlier case cannot satisfy the search below.
        why.clear();
        EXPECT_FALSE(input().touchControl(scene(), c.control, true, why)) << c.control;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.control << ": " << why;
    }
    scene().find("up").setActive(false);
    EXPECT_FALSE(input().touchControl(scene(), "up", true, why));
    EXPECT_NE(why.find("hidden"), std::string::npos);
}

TEST_F(UiInputTest, AButtonHiddenWhileHeldIsStillReleased) {
    // The brake is held; "corner" (top-right corner) hides it; lifting the finger
    // must still let the pedal up.
    input().pointerDown(scene(), 1, {1040, 600});
    std::string why;
    ASSERT_TRUE(input().touchControl(scene(), "corner", true, why)) << why;
    // The brake is inactive by now, so the release has to go to the button that took the press and
    // not to whatever lies under the finger.
    input().pointerUp(scene(), 1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"brake", "hide", "off"}));
    EXPECT_FALSE(pressed("brake"));
}
