#pragma once
// Touches, the mouse, keys and game controllers on the buttons of a scene. Each
// pointer (a finger, the mouse, a play script's touch) presses at most one button,
// the topmost one under it, on the way down; the button is released when that
// pointer lifts, wherever it is then. Several pointers can hold several buttons at
// once (power held while another button is pressed); a button held by two fingers
// stays pressed until both lift. A key or a pad's button holds the buttons the
// game's table gives it (InputMap) as a finger would, from its down to its up.
// Works without a window: the window feeds it events, tests and play scripts call
// it directly.

#include "platform/math/Math.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace chuchu {

class UiButton;
struct UiNode;

class UiInput : public SceneService {
public:
    static constexpr std::int64_t kMousePointer = -1;

    static UiInput& of(Scene& scene) { return scene.service<UiInput>(); }

    // A pointer goes down at a screen point (pixels, y down). Returns the button
    // it pressed, or null when it fell on no button (or on something covering one).
    UiButton* pointerDown(Scene& scene, std::int64_t pointer, Vec2 screenPoint);
    void pointerUp(Scene& scene, std::int64_t pointer);

    // Keys by SDL name ("Up", "Space"), matched without case against the game's table
    // (InputMap) and the "keys" of every button. Key repeats are the caller's to drop.
    void keyDown(Scene& scene, const std::string& keyName);
    void keyUp(Scene& scene, const std::string& keyName);
    // A game controller's button or axis by its SDL name ("a", "righttrigger",
    // "leftx-"), on the pad `pad` (its instance id); the caller turns axes into
    // down and up.
    void padDown(Scene& scene, std::int32_t pad, const std::string& padInput);
    void padUp(Scene& scene, std::int32_t pad, const std::string& padInput);
    // The pad went away: whatever it held comes up.
    void padGone(Scene& scene, std::int32_t pad);

    // Pointers and keys that went down so far, on a button or not: a child touching the
    // screen anywhere (game code waits for a pause in these).
    std::uint64_t touches() const { return touches_; }

    // Lifts every pointer and key (the window lost focus: no finger stays down).
    void releaseAll(Scene& scene);

    // Keys and pads on a panel of many buttons (the grown-up check, the grown-up
    // corner): while `area` is shown, the table's focus rows (controls "@focus:up",
    // "@focus:down", "@focus:left", "@focus:right", "@focus:press") move a focus over
    // the buttons under it that a finger could reach, and press the focused one as a
    // finger would. Null: no focus, the focus rows do nothing.
    void setFocusArea(Scene& scene, GameObject* area);
    // The focused button's object, or null (none yet, or its area is gone).
    GameObject* focusedOrNull(Scene& scene);

    // Presses the named control at its centre through the same hit test as a real
    // touch; false with `why` when it is missing, hidden, covered or off screen.
    bool touchControl(Scene& scene, const std::string& control, bool down, std::string& why);

private:
    // Whether a touch at the centre of `o` (the button `wanted` or a part of it) would
    // press that button: shown, on screen, inside its mask, not covered.
    static bool reachable(const std::vector<UiNode>& nodes, GameObject& o, const UiButton& wanted, std::string& why);
    // An input other than a pointer (`source`: "key:up", "pad3:a") goes down: of each list
    // of `controls`, it holds the reachable button nearest the middle of its window, and
    // every reachable button whose own "keys" hold `ownKey`.
    void inputDown(Scene& scene, const std::string& source, const std::vector<std::vector<std::string>>& controls,
                   const std::string& ownKey);
    void inputUp(Scene& scene, const std::string& source);
    // A focus row's action ("up", ..., "press") as the input goes down: the button
    // object to hold for "press", 0 otherwise.
    std::uint64_t focusAction(Scene& scene, const std::vector<UiNode>& nodes, const std::string& action);
    void hold(Scene& scene, std::uint64_t buttonObject);
    void letGo(Scene& scene, std::uint64_t buttonObject);

    std::map<std::int64_t, std::uint64_t> pointers_;          // pointer -> button object id
    std::map<std::string, std::vector<std::uint64_t>> inputs_;  // key or pad input -> button object ids
    std::map<std::uint64_t, int> holds_;                      // button object id -> pointers and keys on it
    std::map<std::string, std::int64_t> scriptTouches_;       // control -> pointer
    std::int64_t nextScriptPointer_ = -1000;
    std::uint64_t touches_ = 0;
    std::uint64_t focusArea_ = 0;  // object id, 0 for none
    std::uint64_t focused_ = 0;
};

}  // namespace chuchu
