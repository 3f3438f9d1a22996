// The user interface as drawn: labels kept as textures are drawn again when what they
// show changes, a label's picture (cut to its ink) stands where its element is, and
// an opaque panel over the whole screen leaves nothing under it to draw, and pictures
// and labels drawn while the 3D view is drawn show in their first frame as in the next.
#include "platform/render/Camera.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiRenderer.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiScreen.h"
#include "platform/ui/UiText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

using namespace chuchu;

namespace {

// One label in a box of 400 x 120 canvas units whose centre is 0.5 units
// off the pixel grid, and a plain panel at the left.
const char* kLabel = R"({"objects": [
  {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera", "clearColor": "#000000"}]},
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
    {"name": "label", "position": [20.5, -10.5, 0], "components": [
      {"type": "UiElement", "size": [400, 120]},
      {"type": "UiText", "text": "Hello", "fontSize": 40, "color": [1, 1, 1, 1], "outline": [0, 0, 0, 0]},
      {"type": "UiButton"}]},
    {"name": "panel", "position": [-280, 0, 0], "components": [
      {"type": "UiElement", "size": [40, 100]}, {"type": "UiImage", "color": [0.2, 0.9, 0.3, 1]}]}
  ]}
]})";

// The bounding box of the screen pixels that differ from the 3D view alone.
struct Ink {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool any() const { return x1 >= 0; }
    float cx() const { return (float(x0) + float(x1) + 1) / 2; }
    float cy() const { return (float(y0) + float(y1) + 1) / 2; }
};
Ink inkIn(const Image& img, const Image& bare, int left, int top, int right, int bottom) {
    Ink ink;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint8_t* p = img.pixel(x, y);
            const std::uint8_t* q = bare.pixel(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) < 60) continue;
            ink.x0 = std::min(ink.x0, x);
            ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y);
            ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

bool samePixels(const Image& a, const Image& b) { return a.width == b.width && a.rgba == b.rgba; }

struct Fixture {
    Fixture() {
        // A small screen: the headless window takes its size from here.
        setenv("CHUCHU_WINDOW_SIZE", "320x180", 1);
        renderer = std::make_unique<Renderer>(true);
        unsetenv("CHUCHU_WINDOW_SIZE");
        scene = SceneLoader::loadText(kLabel, "label.json", "label");
        text = &scene->find("label").component<UiText>();
        element = &scene->find("label").component<UiElement>();
        scene->find("CANVAS").setActive(false);
        bare = draw();
        scene->find("CANVAS").setActive(true);
    }
    ~Fixture() { UiScreen::setSize({1280, 720}); }
    Image draw() {
        renderer->drawFrame(*scene);
        return renderer->readPixels();
    }
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<Scene> scene;
    UiText* text = nullptr;
    UiElement* element = nullptr;
    Image bare;
    Ink ink(const Image& img, int left, int top, int right, int bottom) const {
        return inkIn(img, bare, left, top, right, bottom);
    }
};

}  // namespace

TEST(UiRenderer, AKeptLabelIsDrawnAgainWhenWhatItShowsChanges) {
    Fixture f;
    const Image first = f.draw();
    ASSERT_TRUE(f.ink(first, 100, 0, 320, 180).any()) << "the label is not drawn";
    EXPECT_TRUE(samePixels(f.draw(), first)) << "a label that did not change looks different";

    struct Change {
        const char* what;
        std::function<void(Fixture&)> apply, undo;
    };
    const Change changes[] = {
        {"text", [](Fixture& x) { x.text->setText("Hallo"); }, [](Fixture& x) { x.text->setText("Hello"); }},
        {"font size", [](Fixture& x) { x.text->fontSize = 30; }, [](Fixture& x) { x.text->fontSize = 40; }},
        {"box size (wraps the words)",
         [](Fixture& x) {
             x.text->setText("Hello there");
             x.element->setSize({120, 120});
         },
         [](Fixture& x) {
             x.text->setText("Hello");
             x.element->setSize({400, 120});
         }},
        {"colour", [](Fixture& x) { x.text->color = Color{1, 0.2f, 0.2f, 1}; },
         [](Fixture& x) { x.text->color = Color{1, 1, 1, 1}; }},
        {"alignment", [](Fixture& x) { x.text->align = "left"; }, [](Fixture& x) { x.text->align = "center"; }},
        {"weight", [](Fixture& x) { x.text->bold = false; }, [](Fixture& x) { x.text->bold = true; }},
    };
    for (const Change& c : changes) {
        c.apply(f);
        const Image changed = f.draw();
        EXPECT_FALSE(samePixels(changed, first)) << c.what << ": the old picture is still drawn";
        c.undo(f);
        EXPECT_TRUE(samePixels(f.draw(), first)) << c.what << ": changed back, it looks different";
    }
    // Emptied, the label draws nothing; given its text again, it is back.
    f.text->setText("");
    EXPECT_FALSE(f.ink(f.draw(), 100, 0, 320, 180).any());
    f.text->setText("Hello");
    EXPECT_TRUE(samePixels(f.draw(), first));
}

TEST(UiRenderer, ALabelCutToItsInkStandsWhereItsElementIsAligned) {
    Fixture f;
    // At half scale (640 x 360 canvas on 320 x 180 pixels): the box is 200 x 60 pixels,
    // its centre at (170.25, 95.25).
    const float left = 70.25f, right = 270.25f, top = 65.25f, bottom = 125.25f;
    const float midX = (left + right) / 2, midY = (top + bottom) / 2;
    struct Case {
        const char* align;
        const char* verticalAlign;
    };
    const Case cases[] = {{"center", "middle"}, {"left", "top"}, {"right", "bottom"}, {"left", "bottom"},
                          {"right", "top"}};
    for (const Case& c : cases) {
        f.text->align = c.align;
        f.text->verticalAlign = c.verticalAlign;
        const Ink ink = f.ink(f.draw(), 100 - 40, 0, 320, 180);
        ASSERT_TRUE(ink.any()) << c.align << " " << c.verticalAlign;
        const std::string a = c.align, v = c.verticalAlign;
        EXPECT_GE(ink.x0, int(left) - 1) << a;
        EXPECT_LE(ink.x1, int(right) + 1) << a;
        EXPECT_GE(ink.y0, int(top) - 1) << v;
        EXPECT_LE(ink.y1, int(bottom) + 1) << v;
        if (a == "center") {
            EXPECT_NEAR(ink.cx(), midX, 2.0f);
        }
        if (a == "left") {
            EXPECT_LT(ink.x0, int(left) + 6);
        }
        if (a == "right") {
            EXPECT_GT(ink.x1, int(right) - 6);
        }
        if (v == "middle") {
            EXPECT_NEAR(ink.cy(), midY, 4.0f);
        }
        if (v == "top") {
            EXPECT_LT(ink.y0, int(top) + 12);
        }
        if (v == "bottom") {
            EXPECT_GT(ink.y1, int(bottom) - 12);
        }
    }

    // Held, the button's label is drawn a little smaller about the box's own centre.
    f.text->align = "left";
    f.text->verticalAlign = "top";
    const Ink up = f.ink(f.draw(), 60, 0, 320, 180);
    f.scene->find("label").component<UiButton>().press();
    const Ink down = f.ink(f.draw(), 60, 0, 320, 180);
    f.scene->find("label").component<UiButton>().release();
    ASSERT_TRUE(down.any());
    EXPECT_GT(down.x0, up.x0);
    EXPECT_GT(down.y0, up.y0);
    EXPECT_LT(down.x1 - down.x0, up.x1 - up.x0);
    // Pushed toward the box's centre by 6 % of the way from it.
    EXPECT_NEAR(float(down.x0), midX + (float(up.x0) - midX) * 0.94f, 1.5f);
    EXPECT_NEAR(float(down.y0), midY + (float(up.y0) - midY) * 0.94f, 1.5f);

    // The plain panel fills its rectangle, 20 x 50 pixels at (10, 65), and no more.
    const Image img = f.draw();
    const Ink panel = f.ink(img, 0, 0, 60, 180);
    EXPECT_EQ(panel.x0, 10);
    EXPECT_EQ(panel.x1, 29);
    EXPECT_EQ(panel.y0, 65);
    EXPECT_EQ(panel.y1, 114);
    const std::uint8_t* p = img.pixel(20, 90);
    EXPECT_NEAR(p[0], 51, 3);
    EXPECT_NEAR(p[1], 230, 3);
}

TEST(UiRenderer, UnderAnOpaquePanelOverTheWholeScreenNothingElseIsDrawn) {
    Fixture f;
    GameObject& panel = f.scene->find("panel");
    auto& element = panel.component<UiElement>();
    auto& image = panel.component<UiImage>();
    // Drawn last, over the label.
    panel.setLocalPosition({0, 0, 0});
    struct Case {
        const char* what;
        Vec2 size;
        float alpha;
        bool covers;
        const char* picture = "";
    };
    const Case cases[] = {
        {"the whole screen, opaque", {640, 360}, 1, true},
        {"beyond the screen, opaque", {700, 400}, 1, true},
        {"short of the screen's sides", {600, 360}, 1, false},
        {"the whole screen, see-through", {640, 360}, 0.5f, false},
        // In the frame its picture is first drawn, as in every later one.
        {"the whole screen, an opaque picture", {640, 360}, 1, true, "fondoMenu"},
    };
    for (const Case& c : cases) {
        element.setSize(c.size);
        image.color.a = c.alpha;
        image.picture = c.picture;
        const Image img = f.draw();
        const std::uint8_t* corner = img.pixel(0, 0);
        const std::uint8_t* middle = img.pixel(160, 90);
        if (c.covers) {
            EXPECT_EQ(f.renderer->lastDrawCalls(), 1) << c.what << ": what lies under it is still drawn";
            if (*c.picture) continue;
            for (const std::uint8_t* p : {corner, middle}) {
                EXPECT_NEAR(p[0], 51, 2) << c.what;
                EXPECT_NEAR(p[1], 230, 2) << c.what;
            }
        } else {
            EXPECT_GT(f.renderer->lastDrawCalls(), 2) << c.what;
            EXPECT_FALSE(std::abs(corner[0] - 51) <= 2 && std::abs(corner[1] - 230) <= 2)
                << c.what << ": the 3D view does not show";
        }
    }
}

// A scene's first frame: the 3D view with a picture, a label and a panel over them,
// all new to the renderer (drawn on a worker while the view is drawn).
TEST(UiRenderer, PicturesAndLabelsNewInAFrameShowInItAsInTheNext) {
    setenv("CHUCHU_WINDOW_SIZE", "320x180", 1);
    Renderer renderer(true);
    unsetenv("CHUCHU_WINDOW_SIZE");
    auto scene = SceneLoader::loadText(R"({"objects": [
      {"name": "sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}]},
      {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera"}]},
      {"name": "box", "position": [0, 1, 0], "components": [{"type": "MeshRenderer", "mesh": "box", "color": "#ff2020"}]},
      {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
        {"name": "logo", "position": [-160, 60, 0], "components": [
          {"type": "UiElement", "size": [300, 200]}, {"type": "UiImage", "picture": "titulo", "preserveAspect": true}]},
        {"name": "label", "position": [120, -80, 0], "components": [
          {"type": "UiElement", "size": [360, 100]},
          {"type": "UiText", "text": "chuchu", "fontSize": 60, "bold": true, "color": [1, 1, 1, 1], "outline": [0.9, 0.3, 0.1, 1]}]},
        {"name": "panel", "position": [-100, 20, 0], "components": [
          {"type": "UiElement", "size": [80, 80]}, {"type": "UiImage", "color": [0.2, 0.4, 0.9, 1]}]}
      ]}
    ]})", "first.json", "first");
    auto draw = [&] {
        renderer.drawFrame(*scene);
        return renderer.readPixels();
    };
    while (glGetError() != GL_NO_ERROR) {
    }
    scene->find("CANVAS").setActive(false);
    const Image bare = draw();
    scene->find("CANVAS").setActive(true);
    const Image first = draw();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const Image next = draw();
    EXPECT_TRUE(samePixels(first, next)) << "the first frame of new pictures and labels differs from the next";
    // Each is there, the panel over the picture.
    EXPECT_TRUE(inkIn(first, bare, 0, 0, 160, 90).any()) << "no picture";
    EXPECT_TRUE(inkIn(first, bare, 160, 90, 320, 180).any()) << "no label";
    const std::uint8_t* panel = first.pixel(110, 80);
    EXPECT_NEAR(panel[0], 51, 2);
    EXPECT_NEAR(panel[2], 230, 2);
    // A scene after it starts with them all new again.
    renderer.sceneUnloading();
    EXPECT_TRUE(samePixels(draw(), first));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    UiScreen::setSize({1280, 720});
}

// A picture's texture takes clear texels beside its ink until no side is a power of
// two, within the picture; one that fills a side of a power of two keeps it.
TEST(UiRenderer, TextureSidesAreWidenedOffPowersOfTwoWithinThePicture) {
    struct Case {
        int a0, a1, limit, want0, want1;
    };
    const Case cases[] = {
        {3, 19, 32, 3, 20},   // 16 wide: one more on the far side
        {16, 32, 32, 15, 32}, // at the far edge: one more on the near side
        {0, 16, 16, 0, 16},   // the whole picture: nothing beside it
        {4, 5, 8, 4, 7},      // 1, then 2: three
        {5, 7, 7, 4, 7},
        {2, 12, 40, 2, 12},   // 10 wide: as it is
    };
    for (const Case& c : cases) {
        int a0 = c.a0, a1 = c.a1;
        UiRenderer::widenOffPowerOfTwo(a0, a1, c.limit);
        EXPECT_EQ(a0, c.want0) << c.a0 << ".." << c.a1 << " in " << c.limit;
        EXPECT_EQ(a1, c.want1) << c.a0 << ".." << c.a1 << " in " << c.limit;
    }
}

namespace {

// A wall of one unshaded colour fills the 3D view: the camera's clear colour shows only
// where the view is not drawn. Over it pictures, pressed or not, plain panels opaque or
// see-through, and a label.
const char* kCover = R"({"objects": [
  {"name": "cam", "position": [0, 1, -5], "components": [{"type": "Camera", "clearColor": "#000000"}]},
  {"name": "wall", "position": [0, 1, 5], "scale": [100, 100, 1], "components": [
    {"type": "MeshRenderer", "mesh": "box", "material": "unlit", "color": "#3a86ff"}]},
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [640, 360]}], "children": [
    {"name": "picture", "position": [-200, 60, 0], "components": [
      {"type": "UiElement", "size": [140, 140]}, {"type": "UiImage", "picture": "sentido", "preserveAspect": true}]},
    {"name": "pressed", "position": [0, 60, 0], "components": [
      {"type": "UiElement", "size": [140, 140]}, {"type": "UiImage", "picture": "freno", "preserveAspect": true},
      {"type": "UiButton"}]},
    {"name": "plain", "position": [190, 70, 0], "components": [
      {"type": "UiElement", "size": [100, 60]}, {"type": "UiImage", "color": [0.9, 0.8, 0.2, 1]}]},
    {"name": "seeThrough", "position": [-200, -100, 0], "components": [
      {"type": "UiElement", "size": [100, 60]}, {"type": "UiImage", "color": [1, 0.97, 0.9, 0.85]}]},
    {"name": "label", "position": [100, -100, 0], "components": [
      {"type": "UiElement", "size": [300, 100]},
      {"type": "UiText", "text": "Hello", "fontSize": 60, "color": [1, 1, 1, 1], "outline": [0, 0, 0, 1]}]}
  ]}
]})";

}  // namespace

TEST(UiRenderer, WhatItsOpaquePixelsHideOfTheViewNeverShows) {
    setenv("CHUCHU_WINDOW_SIZE", "320x180", 1);
    Renderer renderer(true);
    unsetenv("CHUCHU_WINDOW_SIZE");
    auto scene = SceneLoader::loadText(kCover, "cover.json", "cover");
    scene->find("pressed").component<UiButton>().press();
    Camera& camera = scene->find("cam").component<Camera>();
    const char* names[] = {"picture", "pressed", "plain", "seeThrough", "label"};
    struct Case {
        const char* shown;
        // Pixels of the view hidden, at least, at full size and at 0.7 (where a pixel next
        // to one hidden reads it as the view is scaled up: a pixel less on every side), and
        // at most.
        std::int64_t atFull, atScaled, most;
    };
    // The picture is a disc of about 3,800 pixels. The plain panel covers pixels 230..279 x
    // 40..69, whose edges fall on whole pixels of the view at 0.7 too (161..195 x 28..48),
    // where the pixels beside it would read the view's hidden ones. A label's letters may
    // hide some.
    const Case cases[] = {
        {"picture", 2000, 400, 3800},
        {"pressed", 1500, 200, 3800},
        {"plain", 50 * 30, 33 * 19, 50 * 30},
        {"seeThrough", 0, 0, 0},
        {"label", 0, 0, 3800},
    };
    for (const float scale : {1.0f, 0.7f}) {
        renderer.fixViewScale(scale);
        for (const Case& c : cases) {
            for (const char* n : names) scene->find(n).setActive(std::string(n) == c.shown);
            // Each drawn over a view cleared black and over one cleared white: where the view
            // is hidden the clear colour stays, and must never show through.
            Image over[2];
            for (int i = 0; i < 2; ++i) {
                camera.clearColor = i == 0 ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
                renderer.drawFrame(*scene);  // pictures new in the scene drawn
                renderer.drawFrame(*scene);
                over[i] = renderer.readPixels();
            }
            const std::int64_t hidden = renderer.sceneRenderer().lastStats().hiddenPixels;
            EXPECT_TRUE(samePixels(over[0], over[1])) << c.shown << " at " << scale << ": the clear colour shows";
            EXPECT_GE(hidden, scale == 1.0f ? c.atFull : c.atScaled) << c.shown << " at " << scale;
            EXPECT_LE(hidden, c.most) << c.shown << " at " << scale;
        }
    }
    UiScreen::setSize({1280, 720});
}
