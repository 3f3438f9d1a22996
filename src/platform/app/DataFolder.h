#pragma once

#include <filesystem>

namespace chuchu {

// Where the game's data folder is, looked for in this order:
//   $CHUCHU_DATA when set;
//   data/ beside the executable (a folder unpacked anywhere);
//   the installed data, at the same place relative to the executable as at install time
//     (bin/../share/chuchu), so that a moved prefix or an unpacked package still works;
//   the source tree's data/ (runs from the build folder).
// A candidate counts only when it holds scenes/.
std::filesystem::path findDataFolder();

}  // namespace chuchu
