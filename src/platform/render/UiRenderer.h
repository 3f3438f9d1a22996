#pragma once
// Draws the user interface over the 3D view, in the layout's order: pictures from
// SVG and plain panels, labels, pressed buttons darker and a little smaller, masks
// as scissor rectangles. Pictures and labels are drawn once into textures at the
// pixel size they are shown at, cut to the part that is not transparent, and kept
// while they are in use (a label's until its text, size or style changes).
//
// With a software GL driver the cost is the pixels shaded, not the calls: plain
// panels take a shader that reads no texture, pictures with no transparent pixel are
// drawn without blending, and the frame's quads go up in one vertex buffer, drawn
// in runs that share a texture and a clip.
//
// Pictures and labels new in a frame are drawn by a worker while the 3D view is drawn
// (between prepare and render), unless one of them could cover the whole screen.

#include "platform/math/Math.h"
#include "platform/render/FontChain.h"
#include "platform/render/Gl.h"
#include "platform/render/Image.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiLayout.h"

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace chuchu {

class UiText;
struct TextLabel;

class UiRenderer {
public:
    struct Stats {
        int drawCalls = 0;
        int quads = 0;
        double pixels = 0;       // screen pixels the quads cover (shaded)
        int textureUploads = 0;  // textures made this frame
        std::size_t textureBytes = 0;  // held by all the UI's textures
        std::size_t uncutBytes = 0;    // what they would hold as whole pictures
    };

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void draw(const Scene& scene, int width, int height);
    // The same in two steps: what to draw (layout, textures made) ...
    void prepare(const Scene& scene, int width, int height);
    // ... whether an opaque picture then covers the whole screen (what lies under it,
    // the 3D view included, need not be drawn) ...
    bool coversScreen() const { return coversScreen_; }
    // ... where its opaque pixels will hide what is drawn before it (whole screen pixels
    // from the top left; the 3D view need not be shaded there) ...
    const std::vector<PixelRect>& opaqueRects() const { return opaque_; }
    // ... and drawing it.
    void render(int width, int height);
    // The scene is about to go: its labels' and pictures' textures go with it.
    void sceneUnloading();
    int lastDrawCalls() const { return stats_.drawCalls; }
    // Widens [a0, a1) within [0, limit) until its length is not a power of two, where it
    // can. A software driver (llvmpipe) makes one variant of a fragment shader's code for
    // textures whose sides are powers of two and one for those that are not; a picture
    // cut to its ink takes the clear texels beside it, so that all take the same variant.
    static void widenOffPowerOfTwo(int& a0, int& a1, int limit);
    // Where a picture hides what is under it: see Texture::solid.
    static std::vector<PixelRect> solidBands(const Image& img);
    const Stats& lastStats() const { return stats_; }

private:
    // A picture or a label on the GPU: only its part that is not transparent (with one
    // clear texel around it, so that filtering at its edge is as before), at
    // [x0, x1) x [y0, y1) of the whole picture of fullWidth x fullHeight.
    struct Texture {
        GLuint id = 0;
        int fullWidth = 0, fullHeight = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool opaque = false;  // no pixel less than fully covered
        // Boxes of the whole picture's texels (rows from the top) where the filter reads
        // only opaque texels, in bands of rows: what the picture hides of what is under it.
        std::vector<PixelRect> solid;
        std::int64_t lastUsed = 0;
        bool ok = false;  // something to draw
        bool drawing = false;  // its picture is still being drawn
        std::size_t bytes() const { return std::size_t(x1 - x0) * std::size_t(y1 - y0) * 4; }
        std::size_t uncutBytes() const { return std::size_t(fullWidth) * std::size_t(fullHeight) * 4; }
    };
    struct PictureKey {
        std::string name;
        int width = 0, height = 0;
    };
    // Looked up by the element's own name, with no string made per frame.
    struct PictureView {
        std::string_view name;
        int width = 0, height = 0;
    };
    struct PictureOrder {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const int c = std::string_view(a.name).compare(std::string_view(b.name));
            if (c != 0) return c < 0;
            return a.width != b.width ? a.width < b.width : a.height < b.height;
        }
    };
    // All that a label's picture depends on.
    struct TextKey {
        std::string text;
        int width = 0, height = 0, pad = 0;
        float pixelSize = 0;
        Color color, outline;
        std::string align, verticalAlign;
        bool bold = false, shrinkToFit = false;
        HanStyle han = HanStyle::simplified;
        // Whether the label of `text` as laid out in `label` would draw the same.
        bool matches(const UiText& text, const TextLabel& label) const;
        static TextKey of(const UiText& text, const TextLabel& label);
    };
    struct TextEntry {
        TextKey key;
        Texture texture;
    };
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    struct Run {
        GLuint texture = 0;  // 0: a plain panel
        bool blend = true;
        bool nearest = false;  // texels drawn one to one on whole pixels
        bool copy = false;     // untinted: the texture as it is
        GLint scissor[4] = {0, 0, 0, 0};
        int first = 0, count = 0;
    };

    // What the frame draws, in order: an element's picture or label, or a plain panel.
    struct Item {
        const UiNode* node = nullptr;
        Rect rect;
        float shrink = 1;
        Color tint;
        Texture* texture = nullptr;  // null: a plain panel
    };
    // A picture to draw into `texture`; false when it cannot be had.
    struct Job {
        Texture* texture = nullptr;
        std::function<bool(Image&)> draw;
        Image image;
        bool made = false;
    };

    Texture& pictureTexture(const std::string& name, int w, int h);
    Texture& textTexture(const UiText& text, const TextLabel& label);
    void addJob(Texture& t, std::function<bool(Image&)> draw);
    // Draws the pictures asked for this frame (here, or on a worker) ...
    void startJobs(int width, int height);
    // ... and uploads them, once they are all drawn.
    void finishJobs();
    void buildQuads(int width, int height);
    void upload(const Image& img, Texture& t);
    void release(Texture& t);
    void evictUnused();
    void addQuad(const UiNode& n, Rect r, float shrink, const Texture* tex, const Color& tint, int screenWidth,
                 int screenHeight);

    GLuint textured_ = 0, copy_ = 0, plain_ = 0, vao_ = 0, vbo_ = 0, nearest_ = 0;
    GLint texturedScreen_ = -1, copyScreen_ = -1, plainScreen_ = -1;
    std::map<PictureKey, Texture, PictureOrder> pictures_;
    std::unordered_map<const UiText*, TextEntry> texts_;
    std::vector<UiNode> nodes_;
    std::vector<Item> items_;
    std::vector<Job> jobs_;
    std::future<void> drawing_;
    std::vector<Vertex> vertices_;
    std::vector<Run> runs_;
    std::vector<PixelRect> opaque_;
    std::size_t bufferBytes_ = 0;
    std::int64_t frame_ = 0;
    bool coversScreen_ = false;
    Stats stats_;
};

}  // namespace chuchu
