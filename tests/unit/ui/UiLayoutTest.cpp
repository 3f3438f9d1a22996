// Where elements land on screens of every shape.
#include "platform/app/Engine.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiScreen.h"

#include <gtest/gtest.h>

using namespace chuchu;

namespace {

const char* kScene = R"({"objects": [
  {"name": "CANVAS", "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "match": 1}], "children": [
    {"name": "topLeft", "position": [20, -10, 0],
     "components": [{"type": "UiElement", "size": [100, 50], "anchor": [0, 1], "pivot": [0, 1]}]},
    {"name": "mask", "components": [{"type": "UiElement", "fill": true}]},
    {"name": "bubble", "position": [100, 0, 0], "scale": [-1, 1, 1],
     "components": [{"type": "UiElement", "size": [200, 100]}], "children": [
       {"name": "txt", "position": [30, 0, 0], "scale": [-1, 1, 1], "components": [{"type": "UiElement", "size": [160, 60]}]}
     ]},
    {"name": "needle", "rotation": [0, 0, -90],
     "components": [{"type": "UiElement", "size": [100, 10], "pivot": [0, 0.5]}]}
  ]}
]})";

struct Fixture {
    Fixture(Vec2 screen) {
        UiScreen::setSize(screen);
        engine.adoptScene(SceneLoader::loadText(kScene, "ui_layout.json", "ui"));
        nodes = UiLayout::build(engine.scene());
    }
    ~Fixture() { UiScreen::setSize({1280, 720}); }
    const UiNode& node(const char* name) {
        const UiNode* n = UiLayout::findOrNull(nodes, engine.scene().findOrNull(name));
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }
    Engine engine;
    std::vector<UiNode> nodes;
};

void expectNear(Vec2 a, Vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 0.01f) << what;
    EXPECT_NEAR(a.y, b.y, 0.01f) << what;
}

}  // namespace

TEST(UiLayout, CanvasScalesTheReferenceResolutionToAnyScreen) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
        Vec2 rectSize;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f, {1280, 720}},
        {{2560, 1440}, 0.5f, 2.0f, {1280, 720}},  // high-DPI phone: same layout, twice the pixels
        {{640, 360}, 0.0f, 0.5f, {1280, 720}},
        {{720, 1280}, 1.0f, 1280.0f / 720, {405, 720}},  // portrait matched on height
        {{720, 1280}, 0.0f, 720.0f / 1280, {1280, 2275.56f}},
        {{1024, 768}, 0.5f, std::sqrt(1024.0f / 1280 * 768.0f / 720), {0, 0}},
    };
    for (const Case& c : cases) {
        UiScreen::setSize(c.screen);
        Canvas canvas;
        canvas.match = c.match;
        EXPECT_NEAR(canvas.scale(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
        const Rect r = canvas.rect();
        EXPECT_NEAR(r.width * canvas.scale(), c.screen.x, 0.01f);
        EXPECT_NEAR(r.height * canvas.scale(), c.screen.y, 0.01f);
        EXPECT_NEAR(r.x, -r.width / 2, 1e-3f);
        EXPECT_NEAR(r.y, -r.height / 2, 1e-3f);
        if (c.rectSize.x > 0) {
            EXPECT_NEAR(r.width, c.rectSize.x, 0.05f);
        }
    }
    UiScreen::setSize({1280, 720});
}

TEST(UiLayout, AFittingCanvasKeepsTheWholeReferenceOnEveryScreenShape) {
    // [screen, the scale "match" 0.5 alone gives]: a fitting canvas takes that scale
    // where it keeps 1280 x 720 on screen, and otherwise the largest that does.
    const std::pair<Vec2, float> cases[] = {
        {{1280, 720}, 1.0f}, {{2560, 1440}, 2.0f}, {{1024, 768}, 0.8f},
        {{1280, 800}, 1.0f}, {{2400, 1080}, 1.5f}, {{720, 1280}, 720.0f / 1280},
    };
    for (const auto& [screen, scale] : cases) {
        UiScreen::setSize(screen);
        Canvas canvas;
        canvas.fit = true;
        EXPECT_NEAR(canvas.scale(), scale, 1e-4f) << screen.x << "x" << screen.y;
        const Rect r = canvas.rect();
        EXPECT_GE(r.width, 1280 - 0.05f) << screen.x << "x" << screen.y;
        EXPECT_GE(r.height, 720 - 0.05f) << screen.x << "x" << screen.y;
    }
    UiScreen::setSize({1280, 720});
}

TEST(UiLayout, AnchorsFollowTheScreenEdgesInLandscapeAndPortrait) {
    for (Vec2 screen : {Vec2(1280, 720), Vec2(720, 1280), Vec2(2400, 1080)}) {
        Fixture f(screen);
        const float s = screen.y / 720.0f;  // matched on height
        const UiNode& tl = f.node("topLeft");
        // Top-left corner of the element, 20 units in and 10 down from the screen's corner.
        expectNear(tl.toScreen.apply({tl.local.x, tl.local.y + tl.local.height}), {20 * s, 10 * s}, "corner");
        const PixelRect mask = f.node("mask").screenBounds();
        EXPECT_NEAR(mask.x0, 0, 0.01f);
        EXPECT_NEAR(mask.y1, screen.y, 0.01f);
        EXPECT_NEAR(mask.x1, screen.x, 0.01f);
    }
}

TEST(UiLayout, MirroredBubbleAndLabelAndATurnedNeedle) {
    Fixture f({1280, 720});
    // The bubble mirrors, its label mirrors back: the text reads the right way round,
    // and the label's offset is mirrored with the bubble.
    const UiNode& bubble = f.node("bubble");
    const UiNode& txt = f.node("txt");
    EXPECT_LT(bubble.toCanvas.determinant(), 0);
    EXPECT_GT(txt.toCanvas.determinant(), 0);
    expectNear(txt.centreOnScreen(), {640 + 100 - 30, 360}, "label centre");
    // Rotation (0, 0, -90) turns the needle clockwise on screen: from pointing right to pointing down.
    const UiNode& needle = f.node("needle");
    expectNear(needle.toScreen.apply({100, 0}), {640, 360 + 100}, "needle tip");
    EXPECT_TRUE(needle.covers({640, 400}));
    EXPECT_FALSE(needle.covers({700, 360}));
    // Setting a panel's size moves nothing but its edges.
    f.engine.scene().find("topLeft").component<UiElement>().setSize({300, 50});
    f.nodes = UiLayout::build(f.engine.scene());
    EXPECT_NEAR(f.node("topLeft").screenBounds().x1, 320, 0.01f);
}
