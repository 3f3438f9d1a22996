#include "platform/render/UiRenderer.h"

#include "platform/app/App.h"
#include "platform/render/Image.h"
#include "platform/render/SvgPictures.h"
#include "platform/render/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiMask.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace chuchu {

namespace {

// Two programs: pictures and labels read their texture; plain panels only take the
// vertices' colour (with a software driver a texture read is most of a pixel's cost).
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aTint;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vTint;
void main() {
    vUv = aUv;
    vTint = aTint;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kTexturedFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vTint;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vTint; }
)";

const char* kCopyFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); }
)";

const char* kPlainFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vTint;
out vec4 fragColor;
void main() { fragColor = vTint; }
)";

// Pixels per canvas unit along each of the element's axes.
Vec2 pixelScale(const UiNode& n) {
    return Vec2(glm::length(n.toScreen.m[0]), glm::length(n.toScreen.m[1]));
}

bool sameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The corners on screen of `r` drawn on `n`, shrunk about its middle: bottom left,
// bottom right, top right, top left.
std::array<Vec2, 4> cornersOf(const UiNode& n, const Rect& r, float shrink, const Rect& whole) {
    const Vec2 mid(whole.x + whole.width / 2, whole.y + whole.height / 2);
    auto corner = [&](float x, float y) { return n.toScreen.apply(mid + (Vec2(x, y) - mid) * shrink); };
    return {corner(r.x, r.y), corner(r.x + r.width, r.y), corner(r.x + r.width, r.y + r.height), corner(r.x, r.y + r.height)};
}

// Upright and over the whole screen, clip included.
bool overWholeScreen(const UiNode& n, const std::array<Vec2, 4>& p, int screenWidth, int screenHeight) {
    const PixelRect& c = n.clip;
    const float sw = float(screenWidth), sh = float(screenHeight);
    return p[1].y == p[0].y && p[3].x == p[0].x && c.x0 <= 0 && c.y0 <= 0 && c.x1 >= sw && c.y1 >= sh &&
           std::min(p[0].x, p[1].x) <= 0 && std::max(p[0].x, p[1].x) >= sw && std::min(p[0].y, p[3].y) <= 0 &&
           std::max(p[0].y, p[3].y) >= sh;
}

// Where the pictures and labels of a frame are drawn: on a worker while the 3D view is
// drawn; in the browser (no threads) and under AddressSanitizer (whose leak checker
// crashes at exit once a worker has used the fonts) where they are asked for.
#if !defined(__EMSCRIPTEN__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool kDrawOnWorker = true;
#else
constexpr bool kDrawOnWorker = false;
#endif

}  // namespace

bool UiRenderer::TextKey::matches(const UiText& t, const TextLabel& l) const {
    return text == t.text && width == l.width && height == l.height && pad == l.pad &&
           pixelSize == l.style.pixelSize && sameColor(color, t.color) && sameColor(outline, t.outline) &&
           align == t.align && verticalAlign == t.verticalAlign && bold == t.bold && shrinkToFit == t.shrinkToFit &&
           han == l.style.han;
}

UiRenderer::TextKey UiRenderer::TextKey::of(const UiText& t, const TextLabel& l) {
    return TextKey{t.text,  l.width, l.height,  l.pad,        l.style.pixelSize, t.color,
                   t.outline, t.align, t.verticalAlign, t.bold, t.shrinkToFit,  l.style.han};
}

UiRenderer::UiRenderer() {
    textured_ = gl::program(kVs, kTexturedFs, "ui");
    copy_ = gl::program(kVs, kCopyFs, "ui copy");
    copyScreen_ = glGetUniformLocation(copy_, "uScreen");
    glUseProgram(copy_);
    glUniform1i(glGetUniformLocation(copy_, "uTex"), 0);
    plain_ = gl::program(kVs, kPlainFs, "ui panel");
    texturedScreen_ = glGetUniformLocation(textured_, "uScreen");
    plainScreen_ = glGetUniformLocation(plain_, "uScreen");
    glUseProgram(textured_);
    glUniform1i(glGetUniformLocation(textured_, "uTex"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
    glGenSamplers(1, &nearest_);
    glSamplerParameteri(nearest_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(nearest_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

UiRenderer::~UiRenderer() {
    finishJobs();
    for (auto& [k, t] : pictures_) release(t);
    for (auto& [k, e] : texts_) release(e.texture);
    glDeleteSamplers(1, &nearest_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(textured_);
    glDeleteProgram(plain_);
    glDeleteProgram(copy_);
}

void UiRenderer::widenOffPowerOfTwo(int& a0, int& a1, int limit) {
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    while (powerOfTwo(a1 - a0)) {
        if (a1 < limit)
            ++a1;
        else if (a0 > 0)
            --a0;
        else
            return;
    }
}

std::vector<PixelRect> UiRenderer::solidBands(const Image& img) {
    // In each band of rows, the longest run of columns whose texels and their neighbours
    // (what a linear filter reads around a point on it) are all opaque.
    constexpr int kBand = 8, kLeast = 4;
    std::vector<PixelRect> bands;
    std::vector<char> column(std::size_t(img.width));
    for (int b0 = 0; b0 < img.height; b0 += kBand) {
        const int b1 = std::min(img.height, b0 + kBand);
        std::fill(column.begin(), column.end(), char(1));
        for (int y = std::max(0, b0 - 1); y < std::min(img.height, b1 + 1); ++y) {
            const std::uint8_t* row = img.pixel(0, y);
            for (int x = 0; x < img.width; ++x) column[std::size_t(x)] &= char(row[std::size_t(x) * 4 + 3] == 255);
        }
        int best0 = 0, best1 = 0;
        for (int x = 0; x < img.width;) {
            // A run's end columns border texels that are not opaque: they are left out,
            // but at the picture's edge, where the filter reads the edge column again.
            if (!column[std::size_t(x)]) {
                ++x;
                continue;
            }
            int e = x;
            while (e < img.width && column[std::size_t(e)]) ++e;
            const int r0 = x > 0 ? x + 1 : x, r1 = e < img.width ? e - 1 : e;
            if (r1 - r0 > best1 - best0) {
                best0 = r0;
                best1 = r1;
            }
            x = e;
        }
        if (best1 - best0 >= kLeast) bands.push_back(PixelRect{float(best0), float(b0), float(best1), float(b1)});
    }
    return bands;
}

void UiRenderer::upload(const Image& img, Texture& t) {
    t.fullWidth = img.width;
    t.fullHeight = img.height;
    // The box of the pixels that are not fully clear, and whether any is less than opaque.
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    bool opaque = true;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = img.pixel(0, y);
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = row + std::size_t(x) * 4;
            if (p[3] != 255) opaque = false;
            if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return;  // nothing to draw
    // One clear texel kept on every side: the filter at the edge reads the same zeros.
    t.x0 = std::max(0, x0 - 1);
    t.y0 = std::max(0, y0 - 1);
    t.x1 = std::min(img.width, x1 + 2);
    t.y1 = std::min(img.height, y1 + 2);
    widenOffPowerOfTwo(t.x0, t.x1, img.width);
    widenOffPowerOfTwo(t.y0, t.y1, img.height);
    t.opaque = opaque;
    t.solid = solidBands(img);
    // Made before the 3D view draws: on the unit the UI draws with, whatever it left active.
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, img.width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, t.x0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, t.y0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.x1 - t.x0, t.y1 - t.y0, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.rgba.data());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.ok = true;
    ++stats_.textureUploads;
}

void UiRenderer::release(Texture& t) {
    if (t.id) glDeleteTextures(1, &t.id);
    t = Texture{};
}

UiRenderer::Texture& UiRenderer::pictureTexture(const std::string& name, int w, int h) {
    auto it = pictures_.find(PictureView{name, w, h});
    if (it == pictures_.end()) {
        it = pictures_.emplace(PictureKey{name, w, h}, Texture{}).first;
        // A picture that cannot be drawn is remembered as such, not retried every frame.
        addJob(it->second, [name, w, h](Image& img) { return SvgPictures::shared().draw(name, w, h, img); });
    }
    it->second.lastUsed = frame_;
    return it->second;
}

UiRenderer::Texture& UiRenderer::textTexture(const UiText& text, const TextLabel& label) {
    auto [it, added] = texts_.try_emplace(&text);
    TextEntry& e = it->second;
    e.texture.lastUsed = frame_;
    if (!added && e.key.matches(text, label)) return e.texture;
    // New, or its text, size or style changed: drawn again, the old picture goes.
    release(e.texture);
    e.texture.lastUsed = frame_;
    e.key = TextKey::of(text, label);
    addJob(e.texture, [label, utf8 = text.text](Image& img) {
        // Drawn with room for the outline on every side of the label's box.
        img = TextLayouter::draw(label.layout(utf8), label.style, label.width, label.height, label.pad);
        return true;
    });
    return e.texture;
}

void UiRenderer::addJob(Texture& t, std::function<bool(Image&)> draw) {
    t.drawing = true;
    jobs_.push_back(Job{&t, std::move(draw), Image{}, false});
}

void UiRenderer::startJobs(int width, int height) {
    if (jobs_.empty()) return;
    auto drawAll = [this] {
        for (Job& j : jobs_) j.made = j.draw(j.image);
    };
    // One that might cover the whole screen decides whether the 3D view is drawn: all
    // are drawn now. (Its part that is not clear lies within its element's box.)
    bool now = !kDrawOnWorker;
    for (const Item& item : items_)
        if (item.texture && item.texture->drawing && item.tint.a >= 1.0f &&
            overWholeScreen(*item.node, cornersOf(*item.node, item.rect, item.shrink, item.rect), width, height))
            now = true;
    if (now) {
        drawAll();
        finishJobs();
    } else {
        drawing_ = std::async(std::launch::async, drawAll);
    }
}

void UiRenderer::finishJobs() {
    if (drawing_.valid()) drawing_.get();
    for (Job& j : jobs_) {
        j.texture->drawing = false;
        if (j.made) upload(j.image, *j.texture);
    }
    jobs_.clear();
}

void UiRenderer::evictUnused() {
    // A texture not drawn for two seconds goes: a menu page turned, a label hidden.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (frame_ - it->second.lastUsed > 60) {
            release(it->second);
            it = pictures_.erase(it);
        } else {
            stats_.textureBytes += it->second.bytes();
            stats_.uncutBytes += it->second.uncutBytes();
            ++it;
        }
    }
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.texture.lastUsed > 60) {
            release(it->second.texture);
            it = texts_.erase(it);
        } else {
            stats_.textureBytes += it->second.texture.bytes();
            stats_.uncutBytes += it->second.texture.uncutBytes();
            ++it;
        }
    }
}

void UiRenderer::sceneUnloading() {
    finishJobs();
    items_.clear();
    for (auto& [k, t] : pictures_) release(t);
    for (auto& [k, e] : texts_) release(e.texture);
    pictures_.clear();
    texts_.clear();
}

void UiRenderer::addQuad(const UiNode& n, Rect r, float shrink, const Texture* tex, const Color& tint,
                         int screenWidth, int screenHeight) {
    const PixelRect& c = n.clip;
    if (c.empty()) return;
    // A picture covers only its part that is not clear, at the same place on screen.
    Rect part = r;
    if (tex) {
        const float fw = float(tex->fullWidth), fh = float(tex->fullHeight);
        const float top = r.y + r.height;
        part.x = r.x + r.width * float(tex->x0) / fw;
        part.width = r.width * float(tex->x1 - tex->x0) / fw;
        part.y = top - r.height * float(tex->y1) / fh;
        part.height = r.height * float(tex->y1 - tex->y0) / fh;
    }
    const std::array<Vec2, 4> p = cornersOf(n, part, shrink, r);
    const Vec2 p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
    const Color pm{tint.r * tint.a, tint.g * tint.a, tint.b * tint.a, tint.a};
    // Texture rows run from the top: the element's top edge (y + height) takes v = 0.
    auto vertex = [&](Vec2 p, float u, float v) { return Vertex{p.x, p.y, u, v, pm.r, pm.g, pm.b, pm.a}; };
    Run run;
    run.texture = tex ? tex->id : 0;
    // Texels on whole pixels, one to one, upright: the nearest texel is what the filter
    // gives, and cheaper to read.
    if (tex && shrink == 1.0f) {
        const auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
        const Vec2 topLeft = p3;
        run.nearest = p1.y == p0.y && p3.x == p0.x && p1.x > p0.x && p3.y < p0.y && whole(topLeft.x) &&
                      whole(topLeft.y) && std::abs((p1.x - p0.x) - float(tex->x1 - tex->x0)) < 1e-3f &&
                      std::abs((p0.y - p3.y) - float(tex->y1 - tex->y0)) < 1e-3f;
    }
    run.blend = !(tint.a >= 1.0f && (!tex || tex->opaque));
    run.copy = tex && pm.r == 1.0f && pm.g == 1.0f && pm.b == 1.0f && pm.a == 1.0f;
    run.scissor[0] = GLint(std::floor(c.x0));
    run.scissor[1] = GLint(std::floor(float(screenHeight) - c.y1));
    run.scissor[2] = GLint(std::ceil(c.x1 - c.x0));
    run.scissor[3] = GLint(std::ceil(c.y1 - c.y0));
    // Opaque, upright and over the whole screen: nothing drawn before it shows.
    if (!run.blend && overWholeScreen(n, p, screenWidth, screenHeight)) {
        vertices_.clear();
        runs_.clear();
        opaque_.clear();
        stats_.quads = 0;
        stats_.pixels = 0;
        coversScreen_ = true;
    }
    // Upright and not see-through: the pixels wholly within its opaque part, and within
    // its clip, show nothing drawn before it.
    if (tint.a >= 1.0f && p1.y == p0.y && p3.x == p0.x && p1.x > p0.x && p3.y < p0.y) {
        auto hide = [&](float x0, float y0, float x1, float y1) {
            const PixelRect r{std::max(std::ceil(x0), std::ceil(c.x0)), std::max(std::ceil(y0), std::ceil(c.y0)),
                              std::min(std::floor(x1), std::floor(c.x1)), std::min(std::floor(y1), std::floor(c.y1))};
            if (!r.empty()) opaque_.push_back(r);
        };
        if (!tex) hide(p0.x, p3.y, p1.x, p0.y);
        else {
            const float kx = (p1.x - p0.x) / float(tex->x1 - tex->x0), ky = (p0.y - p3.y) / float(tex->y1 - tex->y0);
            for (const PixelRect& s : tex->solid)
                hide(p0.x + (s.x0 - float(tex->x0)) * kx, p3.y + (s.y0 - float(tex->y0)) * ky,
                     p0.x + (s.x1 - float(tex->x0)) * kx, p3.y + (s.y1 - float(tex->y0)) * ky);
        }
    }
    const int first = int(vertices_.size());
    for (const Vertex& v : {vertex(p0, 0, 1), vertex(p1, 1, 1), vertex(p2, 1, 0), vertex(p0, 0, 1), vertex(p2, 1, 0),
                            vertex(p3, 0, 0)})
        vertices_.push_back(v);
    ++stats_.quads;
    const Vec2 e1 = p1 - p0, e2 = p3 - p0;
    stats_.pixels += double(std::abs(e1.x * e2.y - e1.y * e2.x));
    // Drawn in one call with the quad before when nothing but the vertices differs.
    if (!runs_.empty()) {
        Run& last = runs_.back();
        if (last.texture == run.texture && last.blend == run.blend && last.nearest == run.nearest &&
            last.copy == run.copy &&
            std::equal(std::begin(last.scissor), std::end(last.scissor), std::begin(run.scissor))) {
            last.count += 6;
            return;
        }
    }
    run.first = first;
    run.count = 6;
    runs_.push_back(run);
}

void UiRenderer::draw(const Scene& scene, int width, int height) {
    prepare(scene, width, height);
    render(width, height);
}

void UiRenderer::prepare(const Scene& scene, int width, int height) {
    ++frame_;
    stats_ = Stats{};
    finishJobs();
    items_.clear();
    UiLayout::build(scene, nodes_);

    for (const UiNode& n : nodes_) {
        if (!n.drawn || n.clip.empty()) continue;
        const GameObject& o = *n.object;
        // A held button shows it: a shade darker and pushed in a little.
        float shrink = 1.0f;
        Color press{1, 1, 1, 1};
        for (const GameObject* p = &o; p; p = p->parent())
            if (const auto* b = p->componentOrNull<UiButton>()) {
                if (b->isPressed()) {
                    shrink = 0.94f;
                    if (p == &o) press = b->pressedColor;
                }
                break;
            }
        const Vec2 ps = pixelScale(n);
        if (const auto* img = o.componentOrNull<UiImage>()) {
            const auto* mask = o.componentOrNull<UiMask>();
            if (!(mask && !mask->showMaskGraphic) && img->color.a > 0) {
                Rect r = n.local;
                const Color tint{img->color.r * press.r, img->color.g * press.g, img->color.b * press.b,
                                 img->color.a * press.a};
                Vec2 own;
                if (!img->picture.empty() && img->preserveAspect &&
                    SvgPictures::shared().intrinsicSize(img->picture, own)) {
                    const float k = std::min(r.width / own.x, r.height / own.y);
                    const float w = own.x * k, h = own.y * k;
                    r = Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
                }
                if (img->picture.empty()) {
                    items_.push_back(Item{&n, r, shrink, tint, nullptr});
                } else {
                    const int pw = std::clamp(int(std::lround(std::abs(r.width) * ps.x)), 1, 4096);
                    const int ph = std::clamp(int(std::lround(std::abs(r.height) * ps.y)), 1, 4096);
                    Texture& t = pictureTexture(img->picture, pw, ph);
                    if (t.ok || t.drawing) items_.push_back(Item{&n, r, shrink, tint, &t});
                }
            }
        }
        if (const auto* text = o.componentOrNull<UiText>()) {
            if (text->text.empty() || text->fontSize <= 0) continue;
            const TextLabel label = TextLabel::of(*text, n, FontChain::hanStyleForLanguage(App::systemLanguage()));
            Texture& t = textTexture(*text, label);
            if (!t.ok && !t.drawing) continue;
            const int pad = label.pad;
            const float padX = float(pad) / std::max(ps.x, 1e-6f), padY = float(pad) / std::max(ps.y, 1e-6f);
            const Rect r{n.local.x - padX, n.local.y - padY, n.local.width + 2 * padX, n.local.height + 2 * padY};
            items_.push_back(Item{&n, r, shrink, Color{1, 1, 1, 1}, &t});
        }
    }
    startJobs(width, height);
    buildQuads(width, height);
}

void UiRenderer::buildQuads(int width, int height) {
    vertices_.clear();
    runs_.clear();
    opaque_.clear();
    stats_.quads = 0;
    stats_.pixels = 0;
    coversScreen_ = false;
    // Those still being drawn cannot cover the screen (see startJobs): their quads come in render.
    for (const Item& item : items_)
        if (!item.texture || item.texture->ok) addQuad(*item.node, item.rect, item.shrink, item.texture, item.tint, width, height);
}

void UiRenderer::render(int width, int height) {
    if (!jobs_.empty()) {
        finishJobs();
        buildQuads(width, height);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // textures hold premultiplied colour
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // One upload for the frame; the buffer grows and is reused.
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > bufferBytes_) {
        bufferBytes_ = std::max(bytes, bufferBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bufferBytes_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices_.data());
    GLuint program = 0, texture = 0;
    int blend = -1, nearest = -1;
    GLint scissor[4] = {-1, -1, -1, -1};
    for (const Run& run : runs_) {
        const GLuint want = !run.texture ? plain_ : run.copy ? copy_ : textured_;
        if (want != program) {
            program = want;
            glUseProgram(program);
            glUniform2f(program == textured_ ? texturedScreen_ : program == copy_ ? copyScreen_ : plainScreen_,
                        float(width), float(height));
        }
        if (run.texture && run.texture != texture) {
            texture = run.texture;
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        if (run.texture && int(run.nearest) != nearest) {
            nearest = int(run.nearest);
            glBindSampler(0, run.nearest ? nearest_ : 0);
        }
        if (int(run.blend) != blend) {
            blend = int(run.blend);
            if (run.blend)
                glEnable(GL_BLEND);
            else
                glDisable(GL_BLEND);
        }
        if (!std::equal(std::begin(scissor), std::end(scissor), std::begin(run.scissor))) {
            std::copy(std::begin(run.scissor), std::end(run.scissor), std::begin(scissor));
            glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
        }
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++stats_.drawCalls;
    }
    glBindSampler(0, 0);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    evictUnused();
}

}  // namespace chuchu
