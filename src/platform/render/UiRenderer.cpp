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
#include <cmath>
#include <cstdio>

namespace chuchu {

struct TextRequest {
    const UiText* text;
    TextLabel label;
};

namespace {

const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
    vUv = aUv;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFs = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
uniform vec4 uTint;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * uTint; }
)";

GLuint makeTexture(const Image& img) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

// Pixels per canvas unit along each of the element's axes.
Vec2 pixelScale(const UiNode& n) {
    return Vec2(glm::length(n.toScreen.m[0]), glm::length(n.toScreen.m[1]));
}

std::string colorKey(const Color& c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f,%.3f,%.3f,%.3f", c.r, c.g, c.b, c.a);
    return buf;
}

}  // namespace

UiRenderer::UiRenderer() {
    program_ = gl::program(kVs, kFs, "ui");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    Image white(1, 1);
    for (int c = 0; c < 4; ++c) white.rgba[std::size_t(c)] = 255;
    white_ = makeTexture(white);
}

UiRenderer::~UiRenderer() {
    for (auto* cache : {&pictures_, &texts_})
        for (auto& [k, t] : *cache) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

UiRenderer::Texture& UiRenderer::pictureTexture(const std::string& name, int w, int h) {
    auto [it, added] = pictures_.try_emplace(name + "@" + std::to_string(w) + "x" + std::to_string(h));
    Texture& t = it->second;
    t.lastUsed = frame_;
    if (added) {
        // A picture that cannot be drawn is remembered as such, not retried every frame.
        Image img;
        if (SvgPictures::shared().draw(name, w, h, img)) {
            t.id = makeTexture(img);
            t.ok = true;
        }
        t.width = w;
        t.height = h;
    }
    return t;
}

UiRenderer::Texture& UiRenderer::textTexture(const std::string& key, const TextRequest& r) {
    auto [it, added] = texts_.try_emplace(key);
    Texture& t = it->second;
    t.lastUsed = frame_;
    if (!added) return t;
    const TextLayout layout = r.label.layout(r.text->text);
    // Drawn with room for the outline on every side of the label's box.
    const Image img = TextLayouter::draw(layout, r.label.style, r.label.width, r.label.height, r.label.pad);
    t.id = makeTexture(img);
    t.width = img.width;
    t.height = img.height;
    t.ok = true;
    return t;
}

void UiRenderer::evictUnused() {
    // A texture not drawn for two seconds goes: a menu page turned, a label rewritten.
    for (auto* cache : {&pictures_, &texts_})
        for (auto it = cache->begin(); it != cache->end();) {
            if (frame_ - it->second.lastUsed > 60) {
                if (it->second.id) glDeleteTextures(1, &it->second.id);
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
}

void UiRenderer::draw(const Scene& scene, int width, int height) {
    ++frame_;
    drawCalls_ = 0;
    const std::vector<UiNode> nodes = UiLayout::build(scene);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // textures hold premultiplied colour
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "uScreen"), float(width), float(height));
    glUniform1i(glGetUniformLocation(program_, "uTex"), 0);
    const GLint tintLoc = glGetUniformLocation(program_, "uTint");
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);

    auto quad = [&](const UiNode& n, Rect r, float shrink, GLuint tex, const Color& tint) {
        const PixelRect& c = n.clip;
        if (c.empty()) return;
        glScissor(GLint(std::floor(c.x0)), GLint(std::floor(float(height) - c.y1)), GLsizei(std::ceil(c.x1 - c.x0)),
                  GLsizei(std::ceil(c.y1 - c.y0)));
        const Vec2 mid(r.x + r.width / 2, r.y + r.height / 2);
        auto corner = [&](float x, float y) { return n.toScreen.apply(mid + (Vec2(x, y) - mid) * shrink); };
        const Vec2 p0 = corner(r.x, r.y), p1 = corner(r.x + r.width, r.y), p2 = corner(r.x + r.width, r.y + r.height),
                   p3 = corner(r.x, r.y + r.height);
        // Texture rows run from the top: the element's top edge (y + height) takes v = 0.
        const float v[] = {p0.x, p0.y, 0, 1, p1.x, p1.y, 1, 1, p2.x, p2.y, 1, 0,
                           p0.x, p0.y, 0, 1, p2.x, p2.y, 1, 0, p3.x, p3.y, 0, 0};
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, tex);
        glUniform4f(tintLoc, tint.r * tint.a, tint.g * tint.a, tint.b * tint.a, tint.a);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++drawCalls_;
    };

    for (const UiNode& n : nodes) {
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
                Color tint{img->color.r * press.r, img->color.g * press.g, img->color.b * press.b, img->color.a * press.a};
                GLuint tex = white_;
                Vec2 own;
                if (!img->picture.empty() && img->preserveAspect && SvgPictures::shared().intrinsicSize(img->picture, own)) {
                    const float k = std::min(r.width / own.x, r.height / own.y);
                    const float w = own.x * k, h = own.y * k;
                    r = Rect{r.x + (r.width - w) / 2, r.y + (r.height - h) / 2, w, h};
                }
                bool draw = true;
                if (!img->picture.empty()) {
                    const int pw = std::clamp(int(std::lround(std::abs(r.width) * ps.x)), 1, 4096);
                    const int ph = std::clamp(int(std::lround(std::abs(r.height) * ps.y)), 1, 4096);
                    Texture& t = pictureTexture(img->picture, pw, ph);
                    draw = t.ok;
                    tex = t.id;
                }
                if (draw) quad(n, r, shrink, tex, tint);
            }
        }
        if (const auto* text = o.componentOrNull<UiText>()) {
            if (text->text.empty() || text->fontSize <= 0) continue;
            const TextLabel label = TextLabel::of(*text, n, FontChain::hanStyleForLanguage(App::systemLanguage()));
            const std::string key = text->text + "|" + std::to_string(label.width) + "x" + std::to_string(label.height) +
                                    "|" + std::to_string(int(label.style.pixelSize * 4)) + "|" + colorKey(text->color) +
                                    colorKey(text->outline) + text->align + text->verticalAlign +
                                    (text->bold ? "b" : "") + (text->shrinkToFit ? "s" : "");
            Texture& t = textTexture(key, TextRequest{text, label});
            const int pad = label.pad;
            const float padX = float(pad) / std::max(ps.x, 1e-6f), padY = float(pad) / std::max(ps.y, 1e-6f);
            const Rect r{n.local.x - padX, n.local.y - padY, n.local.width + 2 * padX, n.local.height + 2 * padY};
            quad(n, r, shrink, t.id, Color{1, 1, 1, 1});
        }
    }
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    evictUnused();
}

}  // namespace chuchu
