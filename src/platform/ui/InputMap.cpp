/*
 * Holds the game's table of inputs and looks up the controls that an input stands for. The table
 * is built on the first call of rows() and kept from then on; both public lookups go through
 * controlsFor(), which differs between them only in the column it searches. The result keeps one
 * list per matching row, because the caller chooses one control from each list.
 */
#include "platform/ui/InputMap.h"

#include <algorithm>
#include <cctype>

namespace chuchu {

namespace {

// The sizes are compared first because std::equal reads as many characters from b as a has. The
// casts are needed since std::tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Builds the fixed rows, then one row per digit. Two rows may share an input; their order here is
// the order in which the lookups return them.
std::vector<InputRow> makeRows() {
    std::vector<InputRow> rows = {
        {"Power up (held)", {"GUIpotenciaMas"}, {"Up"}, {"righttrigger", "dpup", "lefty-"}},
        {"Power down (held)", {"GUIpotenciaMenos"}, {"Down"}, {"lefttrigger", "dpdown", "lefty+"}},
        {"Brake (held)", {"GUIfreno"}, {"Space"}, {"b"}},
        {"Start the level / leave it when it is over", {"GUIjugar"}, {"Return", "Keypad Enter"}, {"a", "start"}},
        {"Direction", {"GUIsentido"}, {"R"}, {"x"}},
        {"Switch left", {"GUIizquierda"}, {"Left"}, {"dpleft", "leftx-"}},
        {"Switch right", {"GUIderecha"}, {"Right"}, {"dpright", "leftx+"}},
        {"Uncouple the front car", {"GUIdesengancheF"}, {"F"}, {"leftshoulder"}},
        {"Uncouple the rear car", {"GUIdesengancheT"}, {"T"}, {"rightshoulder"}},
        {"Camera view", {"GUIcamara"}, {"C"}, {"y"}},
        {"Home: back to the level menu", {"GUImenu"}, {"Escape"}, {"back"}},
        {"Menu: previous page", {"GUIcambioMenos"}, {"Left"}, {"dpleft", "leftx-"}},
        {"Menu: next page", {"GUIcambioMas"}, {"Right"}, {"dpright", "leftx+"}},
        {"Menu: play the level shown",
         {"GUInivel01", "GUInivel02", "GUInivel03", "GUInivel04", "GUInivel05", "GUInivel06", "GUInivel07",
          "GUInivel08"},
         {"Return", "Keypad Enter"},
         {"a", "start"}},
        {"Rating: yes (a grown-up's check first)", {"GUIplaca"}, {"Return", "Keypad Enter"}, {"a", "start"}},
        {"Rating: no / close the grown-up's check", {"GUIplacaNO", "GUIpuertaNO"}, {"Escape"}, {"b", "back"}},
        {"Menu: the grown-up corner (held 2 s)", {"GUIrincon"}, {"G"}, {"back"}},
        {"Grown-ups: leave / no", {"GUIrinconNo", "GUIrinconTeclasVolver", "GUIrinconVolver"}, {"Escape"}, {"b", "back"}},
        {"Grown-ups: move up", {"@focus:up"}, {"Up"}, {"dpup", "lefty-"}},
        {"Grown-ups: move down", {"@focus:down"}, {"Down"}, {"dpdown", "lefty+"}},
        {"Grown-ups: move left", {"@focus:left"}, {"Left"}, {"dpleft", "leftx-"}},
        {"Grown-ups: move right", {"@focus:right"}, {"Right"}, {"dpright", "leftx+"}},
        {"Grown-ups: press", {"@focus:press"}, {"Return", "Keypad Enter"}, {"a"}},
    };
    // The grown-up check's keypad takes the digit keys, the number row's and the keypad's.
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kKeypad[] = {"Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4",
                                          "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9"};
    // The rows keep only string_views, so these strings must outlive the table; being static, they
    // do.
    static const std::string kKeys[] = {"GUIpuertaTecla0", "GUIpuertaTecla1", "GUIpuertaTecla2", "GUIpuertaTecla3",
                                        "GUIpuertaTecla4", "GUIpuertaTecla5", "GUIpuertaTecla6", "GUIpuertaTecla7",
                                        "GUIpuertaTecla8", "GUIpuertaTecla9"};
    // For i = 3 the row ties "GUIpuertaTecla3" to the keys "3" and "Keypad 3". The pad column is
    // empty, so no pad input types a digit.
    for (int i = 0; i < 10; ++i) rows.push_back({"Grown-up's check: a digit", {kKeys[i]}, {kDigits[i], kKeypad[i]}, {}});
    return rows;
}

// Takes the column as a pointer to member, so keys and pad inputs share one search. "Return" gives
// four lists: the start button, the eight levels, the rating's yes and the focus press. A name
// that no row holds gives an empty result.
std::vector<std::vector<std::string>> controlsFor(std::string_view input,
                                                  std::vector<std::string_view> InputRow::*column) {
    std::vector<std::vector<std::string>> out;
    for (const InputRow& row : InputMap::rows()) {
        const auto& names = row.*column;
        // A row is added once however many of its names match, and its names are copied into
        // strings that the caller owns.
        if (std::any_of(names.begin(), names.end(), [&](std::string_view n) { return sameName(n, input); }))
            out.emplace_back(row.controls.begin(), row.controls.end());
    }
    return out;
}

}  // namespace

// The local static is built once, on first use, so a call made during another file's static
// initialization also finds a complete table.
const std::vector<InputRow>& InputMap::rows() {
    static const std::vector<InputRow> table = makeRows();
    return table;
}

std::vector<std::vector<std::string>> InputMap::controlsForKey(std::string_view keyName) {
    return controlsFor(keyName, &InputRow::keys);
}

std::vector<std::vector<std::string>> InputMap::controlsForPad(std::string_view padInput) {
    return controlsFor(padInput, &InputRow::pad);
}

}  // namespace chuchu
