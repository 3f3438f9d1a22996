// Keys and game controllers on the on-screen controls, without a window: events as
// SDL hands them over, fed to the same path the window uses.
#include "platform/app/Engine.h"
#include "platform/behaviour/Behaviour.h"
#include "platform/render/Window.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/DeviceInput.h"
#include "platform/ui/InputMap.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiScreen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace chuchu;

namespace {

std::vector<std::string> g_log;

class padProbe : public Behaviour {
public:
    void on() { g_log.push_back("on"); }
    void off() { g_log.push_back("off"); }
};
const bool registered = registerComponent<padProbe>("padProbe");
const bool registeredOps = registerOperations<padProbe>("padProbe", {{"on", &padProbe::on}, {"off", &padProbe::off}});

std::string button(const char* name, int x, int y) {
    return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0], "components": [{"type": "UiElement", "size": [100, 100]}, {"type": "UiImage"},
        {"type": "UiButton", "onPress": ["SCRIPTS/padProbe.on"], "onRelease": ["SCRIPTS/padProbe.off"]}]})";
}

// Controls of the game's table on a 1280 x 720 canvas: the start button on a panel slid
// off screen, home under a sheet of glass.
const std::string kScene = R"({"objects": [
  {"name": "SCRIPTS", "components": [{"type": "padProbe"}]},
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [)" +
                           button("GUIpotenciaMas", 500, -200) + "," + button("GUIpotenciaMenos", 500, -320) + "," +
                           button("GUIizquierda", -500, -200) + "," + button("GUIderecha", -350, -200) + "," +
                           button("GUIfreno", 300, -250) + "," + button("GUIjugar", 2000, 0) + "," +
                           button("GUImenu", -560, 300) + R"(,
    {"name": "glass", "position": [-560, 300, 0],
     "components": [{"type": "UiElement", "size": [150, 150]}, {"type": "UiImage", "color": "#ffffff00"}]}
  ]}
]})";

SDL_Event padButton(std::int32_t pad, SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

SDL_Event padAxis(std::int32_t pad, SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(a);
    e.caxis.value = Sint16(value);
    return e;
}

SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event padRemoved(std::int32_t pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

class DeviceInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        UiScreen::setSize({1280, 720});
        engine.adoptScene(SceneLoader::loadText(kScene, "pads.json", "pads"));
    }
    Scene& scene() { return engine.scene(); }
    bool pressed(const char* name) { return scene().find(name).component<UiButton>().isPressed(); }
    void feed(const SDL_Event& e) { EXPECT_TRUE(devices.handle(e, scene())); }
    Engine engine;
    DeviceInput devices;
};

}  // namespace

// A player's window opens the keys and controllers once its first frame is shown (the
// joystick scan stays off the start): from the next events on a key reaches the controls.
TEST_F(DeviceInputTest, APlayersWindowReadsKeysOnceItsFirstFrameIsShown) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Window window(false);
    window.swap();
    SDL_Event space = key(SDLK_SPACE, true);
    ASSERT_EQ(SDL_PushEvent(&space), 1) << SDL_GetError();
    window.pumpEvents(engine, scene());
    EXPECT_TRUE(pressed("GUIfreno"));
}

TEST_F(DeviceInputTest, TriggersAndSticksPressBeyondAThresholdAndReleaseWellBelowIt) {
    struct Step {
        SDL_GameControllerAxis axis;
        int value;
        const char* control;  // the control the step is about
        bool held;             // whether it is held after the step
    };
    const Step steps[] = {
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000, "GUIpotenciaMas", false},  // resting a finger on it
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 17000, "GUIpotenciaMas", true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "GUIpotenciaMas", true},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 11000, "GUIpotenciaMas", true},  // easing off: still held
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 9000, "GUIpotenciaMas", false},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 15000, "GUIpotenciaMas", false},  // back up, not yet far enough
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000, "GUIpotenciaMenos", true},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "GUIpotenciaMenos", false},
        {SDL_CONTROLLER_AXIS_LEFTX, -20000, "GUIizquierda", true},
        {SDL_CONTROLLER_AXIS_LEFTX, -12000, "GUIizquierda", true},
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, "GUIizquierda", false},  // flicked across: left lets go...
        {SDL_CONTROLLER_AXIS_LEFTX, 20000, "GUIderecha", true},     // ...and right goes down
        {SDL_CONTROLLER_AXIS_LEFTX, 0, "GUIderecha", false},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "GUIpotenciaMas", true},  // stick up: power up
        {SDL_CONTROLLER_AXIS_LEFTY, 0, "GUIpotenciaMas", false},
    };
    for (const Step& s : steps) {
        feed(padAxis(3, s.axis, s.value));
        EXPECT_EQ(pressed(s.control), s.held) << s.control << " after axis " << s.axis << " at " << s.value;
    }
    // Each press fired once, each release once: no flicker on the way.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "on"), 5);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "off"), 5);
}

TEST_F(DeviceInputTest, PadsAndKeysHoldLikeFingersAndReachOnlyWhatAFingerCould) {
    // Brake held by pad 1's B, by pad 2's B and by the space bar: up only when all three let go.
    feed(padButton(1, SDL_CONTROLLER_BUTTON_B, true));
    feed(padButton(2, SDL_CONTROLLER_BUTTON_B, true));
    feed(key(SDLK_SPACE, true));
    feed(key(SDLK_SPACE, true, true));  // a repeat is no new press
    feed(padButton(1, SDL_CONTROLLER_BUTTON_B, false));
    feed(key(SDLK_SPACE, false));
    EXPECT_TRUE(pressed("GUIfreno"));
    feed(padButton(2, SDL_CONTROLLER_BUTTON_B, false));
    EXPECT_FALSE(pressed("GUIfreno"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"on", "off"}));

    // The start button is on a panel off screen and home is under glass: neither a pad
    // nor a key reaches them.
    g_log.clear();
    for (const SDL_Event& e : {padButton(1, SDL_CONTROLLER_BUTTON_A, true), padButton(1, SDL_CONTROLLER_BUTTON_BACK, true),
                               key(SDLK_RETURN, true), key(SDLK_ESCAPE, true)})
        feed(e);
    EXPECT_TRUE(g_log.empty());
    // Slid on screen, the panel's button takes the next press.
    feed(padButton(1, SDL_CONTROLLER_BUTTON_A, false));
    scene().find("GUIjugar").setLocalPosition({0, 0, 0});
    feed(padButton(1, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_TRUE(pressed("GUIjugar"));
    // A control hidden while the pad holds it still comes up when the pad lets go.
    scene().find("GUIjugar").setActive(false);
    feed(padButton(1, SDL_CONTROLLER_BUTTON_A, false));
    EXPECT_FALSE(pressed("GUIjugar"));
    feed(padButton(1, SDL_CONTROLLER_BUTTON_A, true));
    EXPECT_EQ(g_log, (std::vector<std::string>{"on", "off"}));
}

TEST_F(DeviceInputTest, APadPulledOutLetsGoOfWhatItHeldAndOfNothingElse) {
    feed(padAxis(4, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));  // pad 4 holds the power
    feed(padButton(4, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
    feed(padButton(5, SDL_CONTROLLER_BUTTON_B, true));           // pad 5 brakes
    feed(key(SDLK_LEFT, true));                                   // the keyboard holds the switch too
    feed(padRemoved(4));
    EXPECT_FALSE(pressed("GUIpotenciaMas"));
    EXPECT_TRUE(pressed("GUIizquierda"));
    EXPECT_TRUE(pressed("GUIfreno"));
    // Its trigger's last state went with it: the same id plugged back presses afresh.
    feed(padAxis(4, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
    EXPECT_TRUE(pressed("GUIpotenciaMas"));
    // Events of a pad never seen before are taken too (SDL may report its buttons first).
    feed(padButton(9, SDL_CONTROLLER_BUTTON_B, true));
    feed(padButton(5, SDL_CONTROLLER_BUTTON_B, false));
    EXPECT_TRUE(pressed("GUIfreno"));
    // Other events are not the input's.
    SDL_Event other{};
    other.type = SDL_MOUSEMOTION;
    EXPECT_FALSE(devices.handle(other, scene()));
}

TEST(InputMap, EveryRowIsInTheReadmeWithNamesSdlKnows) {
    std::ifstream in(std::string(CHUCHU_TEST_DIR) + "/../README.md");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string readme = ss.str();
    for (const InputRow& row : InputMap::rows()) {
        const std::size_t at = readme.find("| " + std::string(row.what) + " |");
        ASSERT_NE(at, std::string::npos) << "README has no row \"" << row.what << "\"";
        const std::string line = readme.substr(at, readme.find('\n', at) - at);
        for (const auto* column : {&row.keys, &row.pad})
            for (std::string_view input : *column)
                EXPECT_NE(line.find(std::string(1, '`').append(input).append(1, '`')), std::string::npos)
                    << "README's row \"" << row.what << "\" lacks " << input;
    }
    // Names as SDL spells them: a misspelt one would never match an event.
    for (const InputRow& row : InputMap::rows()) {
        for (std::string_view k : row.keys)
            EXPECT_NE(SDL_GetKeyFromName(std::string(k).c_str()), SDLK_UNKNOWN) << k;
        for (std::string_view p : row.pad) {
            std::string name(p);
            if (name.back() == '-' || name.back() == '+') {
                name.pop_back();
                EXPECT_NE(SDL_GameControllerGetAxisFromString(name.c_str()), SDL_CONTROLLER_AXIS_INVALID) << p;
            } else if (SDL_GameControllerGetAxisFromString(name.c_str()) == SDL_CONTROLLER_AXIS_INVALID) {
                EXPECT_NE(SDL_GameControllerGetButtonFromString(name.c_str()), SDL_CONTROLLER_BUTTON_INVALID) << p;
            }
        }
    }
}
