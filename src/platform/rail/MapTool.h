#pragma once
// `chuchu --map SCENE FILE.svg [--level N]`: draws the scene's track plans from
// above (segments shaded by height, switch numbers and route pieces, markers,
// stops, and the cars where they stand) for designing and reviewing layouts.

#include <functional>
#include <string>

namespace chuchu {

class Scene;

class MapTool {
public:
    // The game tells the tool how to choose a level before the scene loads (it sets
    // its level number); without it --level is ignored with a note.
    static void setLevelChooser(std::function<void(int level)> choose);
    // Loads the scene headless with physics, runs one frame, writes the SVG.
    // Returns 0; 2 with one line on stderr for a scene that cannot be loaded; 1 for
    // a file that cannot be written (what was at the path stays).
    static int run(const std::string& sceneName, const std::string& svgFile, int level);
    // The drawing of a loaded scene.
    static std::string svgOf(Scene& scene, const std::string& title);
};

}  // namespace chuchu
