// The 3D view drawn at 0.7 of the window and scaled up is the same picture as at full
// size, but for the sharpness of its edges; the user interface over it is drawn at full
// size either way, pixel for pixel, and a screenshot has the window's size.
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace chuchu;

namespace {

// Toy shapes in the sun; a dark label on an opaque panel in the top left corner
// (20..320 x 20..100 pixels at 1280 x 720) and another over the sky.
const char* kScene = R"({"objects": [
  {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light", "shadowStrength": 0.55, "shadowDistance": 40}]},
  {"name": "cam", "position": [0, 4.5, -13], "rotation": [14, 0, 0], "components": [{"type": "Camera", "fov": 45, "clearColor": "#6fb6f0"}]},
  {"name": "ground", "scale": [400, 1, 400], "components": [{"type": "MeshRenderer", "mesh": "plane", "color": "#6fb552"}]},
  {"name": "box", "position": [-2, 0.75, 0], "rotation": [0, 25, 0], "scale": [1.5, 1.5, 1.5], "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#e63946"}]},
  {"name": "cylinder", "position": [0.7, 1, 1], "scale": [1.4, 2, 1.4], "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": "#ffb703"}]},
  {"name": "sphere", "position": [3.5, 0.8, 0], "scale": [1.6, 1.6, 1.6], "components": [{"type": "MeshRenderer", "mesh": "sphere", "color": "#8e7dff"}]},
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "panel", "position": [20, -20, 0], "components": [
      {"type": "UiElement", "size": [300, 80], "anchor": [0, 1], "pivot": [0, 1]},
      {"type": "UiImage", "color": "#fff3d0"}], "children": [
      {"name": "label", "components": [{"type": "UiElement", "size": [300, 80]},
        {"type": "UiText", "text": "Chuchu 1234", "fontSize": 40, "color": "#2b2d42"}]}]},
    {"name": "sky", "position": [-20, -20, 0], "components": [
      {"type": "UiElement", "size": [400, 60], "anchor": [1, 1], "pivot": [1, 1]},
      {"type": "UiText", "text": "Very good!", "fontSize": 40, "color": "#ffd166", "outline": "#2b2d42"}]}]}
]})";

// Each channel averaged over a (2r+1)² square: what is left of a picture once its
// edges' stair steps are smoothed away.
std::vector<float> blurred(const Image& img, int r) {
    std::vector<float> out(std::size_t(img.width * img.height * 3), 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c) {
                float sum = 0;
                int n = 0;
                for (int dy = -r; dy <= r; ++dy)
                    for (int dx = -r; dx <= r; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) continue;
                        sum += img.pixel(sx, sy)[c];
                        ++n;
                    }
                out[std::size_t((y * img.width + x) * 3 + c)] = sum / float(n);
            }
    return out;
}

}  // namespace

TEST(ScaledView, SeventyPercentLooksTheSameAndTheUserInterfaceStaysSharp) {
    Renderer renderer(true);
    auto scene = SceneLoader::loadText(kScene, "scaled.json", "scaled");
    // The shadows settle (the static map is drawn on the first frame) before the pictures.
    renderer.drawFrame(*scene);
    renderer.drawFrame(*scene);
    const Image full = renderer.readPixels();
    EXPECT_EQ(renderer.viewScale(), 1.0f);

    renderer.fixViewScale(0.7f);
    renderer.drawFrame(*scene);
    const Image scaled = renderer.readPixels();
    EXPECT_EQ(renderer.viewScale(), 0.7f);
    renderer.fixViewScale(std::nullopt);

    const Vec2 size = renderer.window().drawableSize();
    ASSERT_EQ(scaled.width, int(size.x));
    ASSERT_EQ(scaled.height, int(size.y));
    ASSERT_EQ(full.width, scaled.width);
    ASSERT_EQ(full.height, scaled.height);

    // The panel and its label: the same pixels, the glyphs' soft edges included.
    int panelDiffering = 0, ink = 0;
    for (int y = 22; y < 98; ++y)
        for (int x = 22; x < 318; ++x) {
            if (std::memcmp(full.pixel(x, y), scaled.pixel(x, y), 3) != 0) ++panelDiffering;
            if (full.pixel(x, y)[0] < 100) ++ink;
        }
    EXPECT_EQ(panelDiffering, 0);
    EXPECT_GT(ink, 200) << "no label on the panel";

    // The view: close once edges are smoothed, but drawn at fewer pixels (not the same).
    const std::vector<float> a = blurred(full, 2), b = blurred(scaled, 2);
    double sum = 0;
    int far = 0, exact = 0;
    const int pixels = full.width * full.height;
    for (int i = 0; i < pixels; ++i) {
        float d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[std::size_t(i * 3 + c)] - b[std::size_t(i * 3 + c)]));
        sum += d;
        if (d > 24) ++far;
        if (std::memcmp(full.rgba.data() + i * 4, scaled.rgba.data() + i * 4, 3) == 0) ++exact;
    }
    EXPECT_LT(sum / pixels, 0.6) << "mean difference after a blur";
    EXPECT_LT(far, pixels / 500) << "pixels that differ much after a blur";
    EXPECT_LT(exact, pixels * 98 / 100) << "the view was not drawn at fewer pixels";
}
