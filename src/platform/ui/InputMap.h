#pragma once
// Which keys and game-controller inputs press which on-screen controls: one table for
// the whole game, read by the input path, by the README's table of keys and by any
// page that lists them. A key or a pad input stands for a finger on each control of
// its row, so it presses only a control a finger could reach (shown, on screen, not
// covered), and of a row's controls only one: when several could be reached, the one
// nearest the middle of its window (the level in the middle of the menu's strip, not
// its neighbours peeping in at the sides). Rows sharing an input press whichever of
// their controls is there (Return starts a level on its panel and chooses the level
// shown in the menu). A control "@focus:up" (down, left, right, press) moves or
// presses the focus of the panel on show (UiInput::setFocusArea).
//
// Keys are SDL key names ("Up", "Space", "Keypad Enter"), matched without case.
// Pad inputs are SDL game-controller names: buttons ("a", "start", "dpleft",
// "leftshoulder") and axes, a trigger ("righttrigger") or one half of a stick
// ("leftx-", "lefty+": y grows downwards), pressed beyond kPressAt of their travel
// and released below kReleaseAt.

#include <string>
#include <string_view>
#include <vector>

namespace chuchu {

struct InputRow {
    std::string_view what;                  // in words, for people ("Power up")
    std::vector<std::string_view> controls;  // scene objects of the buttons it presses
    std::vector<std::string_view> keys;
    std::vector<std::string_view> pad;
};

class InputMap {
public:
    static constexpr float kPressAt = 0.5f;
    static constexpr float kReleaseAt = 0.3f;

    static const std::vector<InputRow>& rows();
    // The controls of every row that holds a key or a pad input, one list per row, in
    // table order.
    static std::vector<std::vector<std::string>> controlsForKey(std::string_view keyName);
    static std::vector<std::vector<std::string>> controlsForPad(std::string_view padInput);
};

}  // namespace chuchu
