// What the player sees, checked on headless screenshots.
#include "platform/app/Engine.h"
#include "platform/app/ModuleRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiScreen.h"
#include "platform/scene/SceneLoader.h"
#include "platform/script/ScriptHooks.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>

using namespace chuchu;

namespace {

// Reads the header first for the size, then has libpng decode straight into an Image made to that
// size. A file that cannot be opened gives back the default Image, and no test failure is recorded
// here.
Image readPng(const std::string& file) {
    png_image png;
    // libpng's simplified API wants the struct zeroed and its version set before the first call,
    // or it refuses to read.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    Image out;
    if (!png_image_begin_read_from_file(&png, file.c_str())) return out;
    // Set between the two calls: the first fills in the file's own format, and this makes the
    // second convert to four bytes a pixel, which is what the buffer holds.
    png.format = PNG_FORMAT_RGBA;
    out = Image(int(png.width), int(png.height));
    png_image_finish_read(&png, nullptr, out.rgba.data(), 0, nullptr);
    return out;
}

struct Rgb {
    int r, g, b;
};
// Leaves alpha out. Nothing here checks the range, so x and y must lie inside the picture.
Rgb at(const Image& img, int x, int y) {
    const std::uint8_t* p = img.pixel(x, y);
    return {p[0], p[1], p[2]};
}
// Counts over x0..x1 and y0..y1, the ends excluded; both pictures must cover that rectangle.
int differingPixels(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = at(a, x, y), q = at(b, x, y);
            // The three channels' differences are added up: 10 + 10 + 10 = 30 still counts as
            // equal, 11 + 10 + 10 does not.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30) ++n;
        }
    return n;
}

Image screenshot(const char* name) {
    const auto file = std::filesystem::temp_directory_path() / name;
    std::string why;
    const auto* hook = ScriptHooks::screenshotOrNull();
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value; the
    // test below handles the null itself.
    EXPECT_NE(hook, nullptr);
    if (!hook || !(*hook)(file.string(), why)) {
        ADD_FAILURE() << why;
        return {};
    }
    return readPng(file.string());
}

// Two cameras, each before a box of its own colour; the second camera's box sits
// among 300 small grey boxes drawn in one instanced call.
const char* kCameras = R"({"objects": [
  {"name": "Sun", "rotation": [60, 20, 0], "components": [{"type": "Light"}]},
  {"name": "camaraFrontal", "position": [0, 1, -5], "components": [{"type": "Camera", "clearColor": "#4080ff"}]},
  {"name": "camaraTrasera", "position": [100, 1, -5], "components": [{"type": "Camera"}]},
  {"name": "red", "position": [0, 1, 0], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#ff2020"}]},
  {"name": "blue", "position": [100, 1, 0], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#2040ff", "material": "unlit"}]},
  {"name": "crowd", "position": [0, -50, 0], "children": []}
]})";

}  // namespace

TEST(Renderer, TheActiveCameraAndRendererFlagsDecideWhatIsSeen) {
    // This size outlives the test, so the last line sets 1280 x 720 again. The checks between are
    // all EXPECT, so a failed one still gets there.
    UiScreen::setSize({320, 240});
    Renderer renderer(true);
    auto scene = SceneLoader::loadText(kCameras, "cameras.json", "cameras");
    GameObject& crowd = scene->find("crowd");
    for (int i = 0; i < 300; ++i)
        crowd.addChild("b" + std::to_string(i)).addComponent(std::make_unique<MeshRenderer>(), "MeshRenderer");

    // Draws afresh at each call, so a change made to the scene shows in the next colour taken.
    auto centre = [&] {
        renderer.drawFrame(*scene);
        const Image img = renderer.readPixels();
        return at(img, img.width / 2, img.height / 2);
    };
    const Rgb front = centre();
    EXPECT_GT(front.r, 120);
    EXPECT_LT(front.b, 90);
    // The 300 crowd boxes share the red box's mesh and material: one shadow and one
    // colour call for all 301 of them, then the unlit box and the sky.
    EXPECT_LE(renderer.lastDrawCalls(), 4);

    // With this camera off, the one at x = 100 takes over, in front of the blue box.
    scene->find("camaraFrontal").setActive(false);
    const Rgb rear = centre();
    EXPECT_GT(rear.b, 200);  // unlit: its own colour, whatever the sun does
    EXPECT_LT(rear.r, 60);

    scene->find("blue").setRendererEnabled(false);
    const Rgb behind = centre();
    EXPECT_LT(std::abs(behind.b - rear.b) + std::abs(behind.r - rear.r), 400);
    // The box's #2040ff is (32, 64, 255), which meets all three conditions; whatever lies behind
    // it must miss at least one.
    EXPECT_FALSE(behind.b > 200 && behind.r < 60 && behind.g < 90) << "the hidden box is still drawn";
    UiScreen::setSize({1280, 720});
}

TEST(Renderer, SampleSceneInSunlightWithLabelsAButtonAndASlidingPanel) {
    EngineSettings settings;
    settings.headless = true;
    Engine engine(settings);
    ModuleRegistry::installAll(engine);
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("sample_ui", error)) << error;
    Scene& scene = engine.scene();
    const Vec3 panelStart = scene.find("panel").localPosition();
    engine.frame(1.0f / 30);
    // Taken after a single frame, before the panel has slid far. The later comparison covers 350 x
    // 180 = 63,000 pixels, of which over 20,000 must have changed.
    const Image first = screenshot("chuchu_sample_first.png");
    engine.runFor(1.5);
    EXPECT_GT(scene.find("panel").localPosition().y, panelStart.y + 200);
    const Image shown = screenshot("chuchu_sample.png");
    // ASSERT, because the pixels read below are at fixed places, as far as x = 1249 and y = 699.
    ASSERT_EQ(shown.width, 1280);
    ASSERT_EQ(shown.height, 720);

    // Sky at the top, brighter and bluer toward the zenith.
    const Rgb sky = at(shown, 640, 2);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sky.b, sky.r + 30);
    // The panel slid in over the bottom-right corner.
    EXPECT_GT(differingPixels(first, shown, 900, 520, 1250, 700), 20000);
    // Every label draws: clearing them changes their rows.
    for (const auto& child : scene.find("CANVAS").children())
        if (auto* t = child->componentOrNull<UiText>()) t->setText("");
    // No frame is run between clearing the labels and this picture, so the scene does not move on
    // in between.
    const Image bare = screenshot("chuchu_sample_bare.png");
    for (int row = 0; row < 11; ++row) {
        // Rows are 44 pixels apart and 42 high: row 0 covers y 14 to 55, row 10 covers 454 to 495.
        // They never overlap, so one missing label cannot hide behind its neighbour.
        const int y = 14 + row * 44;
        EXPECT_GT(differingPixels(shown, bare, 20, y, 560, y + 42), 300) << "label row " << row;
    }

    // The button takes a touch and whistles.
    std::string why;
    ASSERT_TRUE(UiInput::of(scene).touchControl(scene, "GUIsilbato", true, why)) << why;
    const auto* heard = ScriptHooks::functionOrNull("heard");
    ASSERT_NE(heard, nullptr);
    const auto times = (*heard)(scene, "silbato", why);
    ASSERT_TRUE(times.has_value()) << why;
    // Exactly one: a touch that sounded twice would fail as well as a silent one.
    EXPECT_EQ(times->num, 1);
}
