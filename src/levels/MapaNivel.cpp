// `chuchu --map SCENE FILE --level N` draws a level scene after that level's set-up:
// the set-ups read the level number from d, so the map tool sets it before loading.
#include "platform/rail/MapTool.h"
#include "state/d.h"

namespace {
const bool registered = [] {
    chuchu::MapTool::setLevelChooser([](int nivel) { d::nivel = nivel; });
    return true;
}();
}  // namespace
