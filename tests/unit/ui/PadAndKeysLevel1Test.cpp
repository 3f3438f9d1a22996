// Level 1 won from the start-up scene with a game controller and the keyboard only:
// a virtual pad (SDL's virtual joystick, opened as a game controller) and key events
// pushed onto SDL's queue, read by the same input path as a window's, headless.
#include "frontend/Ajustes.h"
#include "frontend/PuertaPadres.h"
#include "platform/app/App.h"
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/app/Preferences.h"
#include "platform/ui/DeviceInput.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"
#include "state/d.h"
#include "state/g.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace chuchu;

namespace {

// Reads SDL's queue at the start of every frame, as the window does.
class EventPump : public EngineModule {
public:
    explicit EventPump(DeviceInput& devices) : devices_(devices) {}
    void input(Scene& scene, float) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) devices_.handle(e, scene);
    }

private:
    DeviceInput& devices_;
};

// A pad that is plugged in while it lives: buttons and axes as SDL names them.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "chuchu test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick_ = SDL_JoystickOpen(index);
        id_ = joystick_ ? SDL_JoystickInstanceID(joystick_) : -1;
    }
    ~VirtualPad() { unplug(); }
    bool plugged() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0); }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, a, value); }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

void pushKey(SDL_Keycode sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    SDL_PushEvent(&e);
}

class PadAndKeys : public ::testing::Test {
protected:
    void SetUp() override {
        g::resetToProgramStart();
        d::resetToProgramStart();
        Preferences::openInMemory();
        App::setLanguageOverride("English");
        EngineSettings settings;
        settings.headless = true;
        engine = std::make_unique<Engine>(settings);
        ModuleRegistry::installAll(*engine);
        devices = std::make_unique<DeviceInput>();
        engine->addModule(std::make_unique<EventPump>(*devices));
    }
    void TearDown() override {
        engine.reset();
        devices.reset();
        App::clearLanguageOverride();
    }
    Scene& scene() { return engine->scene(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 30);
    }
    // Runs frames until `done` holds; false after `seconds` of game time.
    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < int(seconds * 30); ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool held(const char* control) { return scene().find(control).component<UiButton>().isPressed(); }
    void tap(VirtualPad& pad, SDL_GameControllerButton b) {
        pad.button(b, true);
        frames(1);
        pad.button(b, false);
        frames(1);
    }

    std::unique_ptr<DeviceInput> devices;
    std::unique_ptr<Engine> engine;
};

}  // namespace

TEST_F(PadAndKeys, Level1IsWonWithAPadAndTheKeyboardAndAPadPluggedMidLevelChangesNothing) {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("startup", error)) << error;
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    ASSERT_TRUE(until([&] { return scene().name() == "menu"; }, 30));
    frames(30);
    EXPECT_EQ(devices->padCount(), 1);

    // The D-pad pages the menu; the start button chooses only an open level, the one shown.
    GameObject& strip = scene().find("desplazante");
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_FLOAT_EQ(strip.position().x, -270);
    tap(pad, SDL_CONTROLLER_BUTTON_START);
    frames(10);
    EXPECT_EQ(scene().name(), "menu");  // level 2 is locked
    tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_FLOAT_EQ(strip.position().x, 0);
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(until([&] { return scene().name() == "escena01"; }, 10));
    EXPECT_EQ(d::nivel, 1);

    // A pressed before the task panel is on screen starts nothing; once it is, A starts.
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(g::juego, 0);
    frames(30);
    tap(pad, SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(g::juego, 1);

    // Power held on the right trigger; a second pad plugged in meanwhile changes
    // nothing; the first pulled out lets the power go.
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frames(30);
    ASSERT_TRUE(held("GUIpotenciaMas"));
    VirtualPad second;
    ASSERT_TRUE(second.plugged()) << SDL_GetError();
    frames(30);
    EXPECT_EQ(devices->padCount(), 2);
    EXPECT_TRUE(held("GUIpotenciaMas"));
    EXPECT_EQ(g::juego, 1);
    const float power = g::potencia;
    pad.unplug();
    frames(1);
    EXPECT_FALSE(held("GUIpotenciaMas"));
    EXPECT_EQ(devices->padCount(), 1);
    frames(5);
    EXPECT_EQ(g::potencia, power) << "power stays where the pedal let go";

    // The space bar brakes as the star passes under the cab, held until the train stands.
    ASSERT_TRUE(until([&] { return scene().find("w00").position().x > 41.6f; }, 120));
    EXPECT_GT(g::moveSpeed, 3.7f);
    pushKey(SDLK_SPACE, true);
    frames(1);
    EXPECT_TRUE(held("GUIfreno"));
    ASSERT_TRUE(until([&] { return g::juego == 9; }, 15));
    pushKey(SDLK_SPACE, false);
    frames(1);
    EXPECT_FALSE(held("GUIfreno"));
    EXPECT_EQ(g::miError, 99);
    EXPECT_EQ(d::nivelMax, 2);

    // The won panel's start button, on the second pad, goes back to the menu.
    ASSERT_TRUE(until([&] { return scene().find("mensaje1I").component<UiText>().text == "Very good!"; }, 5));
    frames(30);
    tap(second, SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(until([&] { return scene().name() == "menu"; }, 5));
}

namespace {

// The check's keypad as it is laid out: 1 to 5 on the top row, 6 to 9 and 0 below.
std::pair<int, int> keypadCell(int digit) {
    const int i = (digit + 9) % 10;
    return {i / 5, i % 5};
}

}  // namespace

TEST_F(PadAndKeys, TheGrownUpCornerOpensWithAPadOnlyThroughTheCheckAndItsSettingsChangeWithTheKeys) {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow("menu", error)) << error;
    VirtualPad pad;
    ASSERT_TRUE(pad.plugged()) << SDL_GetError();
    frames(30);
    GameObject& check = scene().find("GUIpuerta");
    GameObject& corner = scene().find("GUIrinconPanel");
    auto* gate = check.componentOrNull<PuertaPadres>();
    ASSERT_NE(gate, nullptr);

    // Held 2 s, the pad's back button opens the check (and only the check).
    auto holdBack = [&] {
        pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
        EXPECT_TRUE(until([&] { return check.activeSelf(); }, 3));
        pad.button(SDL_CONTROLLER_BUTTON_BACK, false);
        frames(2);
        EXPECT_FALSE(corner.activeSelf());
    };
    // The D-pad walks the keypad, A presses the framed key; the first move shows the frame on 1.
    auto typeWithPad = [&](const std::string& digits) {
        tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        std::pair<int, int> at{0, 0};
        for (char c : digits) {
            const auto to = keypadCell(c - '0');
            for (; at.first < to.first; ++at.first) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
            for (; at.first > to.first; --at.first) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
            for (; at.second < to.second; ++at.second) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            for (; at.second > to.second; --at.second) tap(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
            GameObject* framed = UiInput::of(scene()).focusedOrNull(scene());
            ASSERT_NE(framed, nullptr);
            EXPECT_EQ(framed->name(), std::string("GUIpuertaTecla") + c);
            ASSERT_NE(framed->findChildOrNull("GUIfoco"), nullptr);
            EXPECT_TRUE(framed->findChildOrNull("GUIfoco")->activeSelf()) << "the framed key shows its frame";
            tap(pad, SDL_CONTROLLER_BUTTON_A);
        }
    };

    // A wrong answer leaves the corner shut.
    holdBack();
    const int asked = gate->preguntaActual().objetivo;
    typeWithPad(std::to_string(asked == 99 ? 98 : asked + 1));
    frames(2);
    EXPECT_FALSE(check.activeSelf());
    EXPECT_FALSE(corner.activeSelf());

    // The right one opens it.
    holdBack();
    typeWithPad(std::to_string(gate->preguntaActual().objetivo));
    frames(2);
    ASSERT_TRUE(corner.activeSelf());

    // The keys walk the card (the menu's paging under it is covered) and Return flips
    // the spoken messages; Escape goes back to the menu on the page it was.
    GameObject& strip = scene().find("desplazante");
    const float page = strip.position().x;
    const int voice = ajustes::lee(ajustes::kVoz);
    for (SDL_Keycode k : {SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT, SDLK_DOWN, SDLK_DOWN}) {
        pushKey(k, true);
        frames(1);
        pushKey(k, false);
        frames(1);
    }
    GameObject* framed = UiInput::of(scene()).focusedOrNull(scene());
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->name(), "GUIrinconVoz");
    pushKey(SDLK_RETURN, true);
    frames(1);
    pushKey(SDLK_RETURN, false);
    frames(1);
    EXPECT_EQ(ajustes::lee(ajustes::kVoz), 1 - voice);
    EXPECT_EQ(Preferences::getInt(ajustes::kVoz), 1 - voice);

    // Over the page of keys, Escape leaves the page first, then the corner.
    auto escape = [&] {
        pushKey(SDLK_ESCAPE, true);
        frames(1);
        pushKey(SDLK_ESCAPE, false);
        frames(1);
    };
    std::string why;
    ASSERT_TRUE(UiInput::of(scene()).touchControl(scene(), "GUIrinconTeclasBoton", true, why)) << why;
    ASSERT_TRUE(UiInput::of(scene()).touchControl(scene(), "GUIrinconTeclasBoton", false, why)) << why;
    GameObject& keysPage = scene().find("GUIrinconTeclasCarta");
    ASSERT_TRUE(keysPage.activeSelf());
    escape();
    EXPECT_FALSE(keysPage.activeSelf());
    EXPECT_TRUE(corner.activeSelf());
    escape();
    EXPECT_FALSE(corner.activeSelf());
    EXPECT_FLOAT_EQ(strip.position().x, page);
    EXPECT_EQ(UiInput::of(scene()).focusedOrNull(scene()), nullptr);
}
