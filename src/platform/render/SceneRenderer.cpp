#include "platform/render/SceneRenderer.h"

#include "platform/app/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/ui/Canvas.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <tuple>

namespace chuchu {

namespace {

const char* kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
// World to shadow map texture coordinates and depth (0..1).
uniform mat4 uShadowMatrix;
uniform vec3 uToSun;
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform vec3 uSunColor;
uniform float uShadowStrength;
uniform vec3 uCamPos;
uniform int uTwoSided;
uniform int uMode;
uniform vec3 uFogColor;
uniform vec2 uFog;
// All the lighting but the shadow test is smooth over a face, so it is worked out
// at the corners, the fog too: per pixel the colour is vBase + vSun * (share of the
// sun's light). Three varyings: each costs the software renderer's setup of every triangle.
out vec3 vBase;
out vec3 vSun;
out vec4 vShadow;  // xyz: where in the shadow map, less the bias; w: alpha
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    mat3 m = mat3(M);
    // Inverse transpose of rotation * scale, without shear: divide by the squared scales.
    vec3 inv = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vec3 n = normalize(m * (aNormal * inv));
    if (uTwoSided == 1 && dot(n, uCamPos - w.xyz) < 0.0) n = -n;
    float toSun = dot(n, uToSun);
    vec3 c = aColor.rgb * iColor.rgb;
    vec3 sun = c * uSunColor * max(toSun, 0.0);
    vec3 base;
    if (uMode == 0) {
        base = c * mix(uGround, uAmbient, n.y * 0.5 + 0.5) + sun * (1.0 - uShadowStrength);
        vSun = sun * uShadowStrength;
    } else {
        base = uMode == 2 ? c * 1.35 + vec3(0.08) : c;
        vSun = vec3(0.0);
    }
    vec3 s = (uShadowMatrix * w).xyz;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(toSun, 0.0, 1.0));
    vShadow = vec4(s.xy, s.z - bias, aColor.a * iColor.a);
    // Fog starts hundreds of metres away, where a triangle is small beside its distance:
    // worked out at the corners it is the same as per pixel, to well under a colour step.
    // What it takes of the colour it takes of the sun's share too.
    float fog = smoothstep(uFog.x, uFog.y, length(w.xyz - uCamPos)) * 0.85;
    vBase = mix(base, uFogColor, fog);
    vSun *= 1.0 - fog;
    gl_Position = uViewProj * w;
}
)";

// Outside the shadow map every texel reads as far (its border row is never drawn
// into), so what lies beyond it is in the sun. Built three times: with four taps for
// what is near, one for what is so far that the soft edge is narrower than a pixel or
// two, none for what no shadow can reach.
const char* kLitFs = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform float uZero;
in vec3 vBase;
in vec3 vSun;
in vec4 vShadow;
out vec4 fragColor;
void main() {
#if TAPS == 4
    // Four taps half a texel apart: their ramps overlap into a smooth 3 x 3 texel edge.
    vec2 o = vec2(uShadowTexel * 0.5);
    float sh = 0.25 * (texture(uShadow, vShadow.xyz + vec3(-o.x, -o.y, 0.0)) + texture(uShadow, vShadow.xyz + vec3(o.x, -o.y, 0.0)) +
                       texture(uShadow, vShadow.xyz + vec3(-o.x, o.y, 0.0)) + texture(uShadow, vShadow.xyz + vec3(o, 0.0)));
#elif TAPS == 1
    float sh = texture(uShadow, vShadow.xyz);
#else
    // Read as the programs with taps read it, so that all three share one triangle setup
    // in a software driver (made per layout of what a program reads): uZero is never set.
    float sh = 1.0 + uZero * (vShadow.x + vShadow.y + vShadow.z);
#endif
    fragColor = vec4(vBase + vSun * sh, vShadow.w);
}
)";

// The depth pass and the sky hand on and read one vec2, as the user interface's untinted
// pictures and labels do (UiRenderer's kCopyFs): a software driver (llvmpipe) makes the
// code that sets triangles up per layout of what the fragment shader reads, and per
// polygon offset, so the three share it: two setup variants fewer to make at start (a
// few milliseconds each). uZero is never set (0): what it multiplies is read and changes
// nothing. The depth pass's bias is the polygon offset it had (1.5 x the depth slope + 2
// steps), worked out per corner from the normal.
const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
// Columns: the light's x, y and depth axes (unit, world).
uniform mat3 uLightAxes;
// Depth (clip space) per unit of slope, and the fixed steps.
uniform vec2 uBias;
out vec2 vShared;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    mat3 m = mat3(M);
    vec3 inv = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    // A zero normal takes the fixed steps only.
    vec3 n = m * (aNormal * inv);
    n = (n * inversesqrt(max(dot(n, n), 1e-20))) * uLightAxes;
    // Depth over distance across the map; beyond 10 the lit side's own bias is the larger.
    float slope = min(max(abs(n.x), abs(n.y)) / max(abs(n.z), 1e-3), 10.0);
    vec4 p = uLightViewProj * M * vec4(aPos, 1.0);
    p.z += uBias.x * slope + uBias.y;
    vShared = aPos.xy;
    gl_Position = p;
}
)";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
uniform float uZero;
in vec2 vShared;
out vec4 fragColor;
void main() { fragColor = vec4(1.0) + uZero * vShared.xyxy; }
)";

const char* kSkyVs = R"(#version 300 es
out vec2 vCorner;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vCorner = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Built twice: with the sun's disc and glow, and without them for when the sun is so
// far outside the view that its glow would not reach it. Its one vec2 input is laid out
// as the depth pass's (see kDepthVs).
const char* kSkyFs = R"(
precision highp float;
// The view direction at a place on screen p (-1..1), not normalised: linear in p.
uniform vec3 uDirX;
uniform vec3 uDirY;
uniform vec3 uDir0;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uDirX * vCorner.x + uDirY * vCorner.y + uDir0);
    vec3 color;
    if (dir.y >= 0.0) color = mix(uHorizon, uZenith, pow(dir.y, 0.55));
    else color = mix(uHorizon, uGround, clamp(-dir.y * 12.0, 0.0, 1.0));
#if SUN
    // The sun's disc and glow from one logarithm.
    float l = log2(max(dot(dir, uToSun), 1e-6));
    color += vec3(1.0, 0.95, 0.8) * (exp2(400.0 * l) * 0.8 + exp2(12.0 * l) * 0.12) * step(0.0, dir.y);
#endif
    fragColor = vec4(color, 1.0);
}
)";

// What the view's cover hides: depth at the near plane, no colour.
const char* kHideVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, -1.0, 1.0); }
)";
const char* kHideFs = R"(#version 300 es
void main() {}
)";

void toFloats(const Mat4& m, float* out) { std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16); }

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

// A big mesh is cut into chunks of about this many metres across, when it has more triangles than this.
constexpr float kChunkMetres = 8.0f;
constexpr std::size_t kChunkTriangles = 4096;
// On a renderer that draws on the processor, the opaque pass is flushed after about
// this many triangles.
constexpr std::int64_t kFlushTriangles = 8192;
// A face whose plane the camera is behind by less than this (metres, in the mesh's frame)
// is sent all the same: nearly edge on, the rasteriser may still find it facing.
constexpr float kFacingTolerance = 1e-3f;

// Whether GL draws on the processor (Mesa's llvmpipe or softpipe). A tiled GPU would
// store its tiles and load them again at every flush instead.
bool drawsOnProcessor() {
    static const bool yes = [] {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string s = name ? name : "";
        return s.find("llvmpipe") != std::string::npos || s.find("softpipe") != std::string::npos;
    }();
    return yes;
}

// Frustum planes (ax + by + cz + d >= 0 inside) of a view-projection matrix.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        const glm::mat4 t = glm::transpose(m);
        for (int i = 0; i < 3; ++i) {
            planes[2 * i] = t[3] + t[i];
            planes[2 * i + 1] = t[3] - t[i];
        }
        for (Vec4& p : planes) p /= std::max(glm::length(Vec3(p)), 1e-12f);
    }
    bool overlaps(const Vec3& centre, const Vec3& extent) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -glm::dot(glm::abs(Vec3(p)), extent)) return false;
        return true;
    }
};

// The world box of a local box under a matrix: centre and half extents.
void worldBox(const Mat4& m, const Vec3& min, const Vec3& max, Vec3& centre, Vec3& extent) {
    const glm::mat3 r(m);
    centre = Vec3(m * Vec4((min + max) * 0.5f, 1));
    const Vec3 e = (max - min) * 0.5f;
    extent = glm::abs(r[0]) * e.x + glm::abs(r[1]) * e.y + glm::abs(r[2]) * e.z;
}

// The key of the cell of `cellSize` metres a point lies in, across x and z.
std::uint64_t cellOf(const Vec3& p, float cellSize) {
    const auto cx = std::uint32_t(std::int32_t(std::floor(p.x / cellSize)) + (1 << 30));
    const auto cz = std::uint32_t(std::int32_t(std::floor(p.z / cellSize)) + (1 << 30));
    return (std::uint64_t(cx) << 32) | cz;
}

std::uint64_t hashBytes(std::uint64_t h, const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Whether two rectangles of texels (x0..x1, y0..y1, the ends excluded) share one.
template <class Rect>
bool overlap(const Rect& a, const Rect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct Frame {
    Mat4 viewProj{1.0f}, lightViewProj{1.0f};
    Vec3 camPos{0}, toSun{0, 1, 0};
    float far = 800;
    const Light* light = nullptr;
    const Camera* camera = nullptr;
};

}  // namespace

SceneRenderer::SceneRenderer() {
    const char* names[3] = {"lit", "lit far", "lit in the sun"};
    for (int i = 0; i < 3; ++i) {
        const std::string taps = "#version 300 es\n#define TAPS " + std::to_string(i == 0 ? 4 : i == 1 ? 1 : 0) + "\n";
        litPrograms_[i] = gl::program((taps + kLitVs).c_str(), (taps + kLitFs).c_str(), names[i]);
    }
    depthProgram_ = gl::program(kDepthVs, kDepthFs, "depth");
    skyProgram_ = gl::program(kSkyVs, (std::string("#version 300 es\n#define SUN 1") + kSkyFs).c_str(), "sky");
    skyNoSunProgram_ = gl::program(kSkyVs, (std::string("#version 300 es\n#define SUN 0") + kSkyFs).c_str(), "sky without sun");
    glGenBuffers(1, &instanceVbo_);
    glGenBuffers(1, &finerIbo_);
    glGenVertexArrays(1, &skyVao_);
    hideProgram_ = gl::program(kHideVs, kHideFs, "hidden");
    glGenVertexArrays(1, &hideVao_);
    glGenBuffers(1, &hideVbo_);
    glBindVertexArray(hideVao_);
    glBindBuffer(GL_ARRAY_BUFFER, hideVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

// 16-bit depth: the light box is a few hundred metres deep, well inside its steps.
void SceneRenderer::makeShadowMap(GLuint& tex, GLuint& fbo, int width, int height) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::releaseShadowMaps() {
    for (GLuint* fbo : {&shadowFbo_, &underFbo_}) {
        if (*fbo) glDeleteFramebuffers(1, fbo);
        *fbo = 0;
    }
    for (GLuint* tex : {&shadowTex_, &underTex_}) {
        if (*tex) glDeleteTextures(1, tex);
        *tex = 0;
    }
    underWidth_ = underHeight_ = 0;
    patches_.clear();
    staticCasters_.clear();
    staticValid_ = false;
}

SceneRenderer::~SceneRenderer() {
    release([](const GpuMesh&) { return true; });
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteBuffers(1, &finerIbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteVertexArrays(1, &hideVao_);
    glDeleteBuffers(1, &hideVbo_);
    glDeleteProgram(hideProgram_);
    releaseShadowMaps();
    for (const GLuint p : litPrograms_) glDeleteProgram(p);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(skyNoSunProgram_);
}

const Camera* SceneRenderer::activeCameraOrNull(const Scene& scene) {
    const Camera* found = nullptr;
    scene.forEachObject([&](GameObject& o) {
        if (found) return;
        if (auto* c = o.componentOrNull<Camera>())
            if (o.activeInHierarchy()) found = c;
    });
    return found;
}

void SceneRenderer::release(const std::function<bool(const GpuMesh&)>& unwanted) {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        GpuMesh& g = it->second;
        if (!unwanted(g)) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        it = meshes_.erase(it);
    }
}

void SceneRenderer::sceneUnloading() {
    // The batches hold the scene's meshes until the next frame: let them go now.
    batches_.clear();
    movingBatches_.clear();
    dirtyBatches_.clear();
    items_.clear();
    still_.clear();
    // The maps stay for the next scene, which draws its still casters into them afresh:
    // maps made anew for each scene held 8 MiB more at a level's peak (the last scene's,
    // though deleted, was still held by the driver).
    patches_.clear();
    staticValid_ = false;
    release([](const GpuMesh& g) { return !g.primitive && !(g.onlyCopy && !g.source.expired()); });
}

SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const MeshData>& mesh, bool primitive, float cellSize,
                                              const MeshData* parent, bool keepIndices) {
    GpuMesh& g = meshes_[mesh.get()];
    // The address of a mesh that has gone may come back for a new one: same buffers, new contents.
    const bool sameMesh = !g.source.owner_before(mesh) && !mesh.owner_before(g.source) && !g.source.expired();
    if (g.vao && sameMesh && g.version == mesh->version) return g;
    // A copy sharing its mesh's vertices has a vertex array object of its own over that
    // mesh's vertex buffer (which it does not own) and its own index buffer.
    const bool shared = mesh->sharesVertices && parent && meshes_.count(parent);
    const MeshData& vertices = shared ? *parent : *mesh;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.ibo);
    }
    if (shared && g.vbo) glDeleteBuffers(1, &g.vbo);
    if (shared) g.vbo = 0;
    else if (!g.vbo) glGenBuffers(1, &g.vbo);
    g.version = mesh->version;
    g.source = mesh;
    g.primitive = primitive;
    g.onlyCopy = false;
    const std::size_t n = vertices.positions.size();
    // 20 bytes a vertex: position, normal in 10 bits a component (GL_INT_2_10_10_10_REV), colour in bytes.
    struct Vertex {
        float p[3];
        std::uint32_t n;
        std::uint8_t c[4];
    };
    std::vector<Vertex> v(shared ? 0 : n);
    auto unorm = [](float x) { return std::uint8_t(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); };
    auto snorm10 = [](float x) { return std::uint32_t(std::lround(std::clamp(x, -1.0f, 1.0f) * 511.0f)) & 0x3ffu; };
    g.min = Vec3(0);
    g.max = Vec3(0);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = vertices.positions[i];
        g.min = i ? glm::min(g.min, p) : p;
        g.max = i ? glm::max(g.max, p) : p;
        if (shared) continue;
        const Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color{};
        v[i] = Vertex{{p.x, p.y, p.z}, snorm10(nn.x) | snorm10(nn.y) << 10 | snorm10(nn.z) << 20,
                      {unorm(c.r), unorm(c.g), unorm(c.b), unorm(c.a)}};
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, shared ? meshes_[parent].vbo : g.vbo);
    if (!shared) glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(Vertex)), v.data(), GL_STATIC_DRAW);
    std::vector<Vertex>().swap(v);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, n)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, c)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Indices that point past the vertices would read outside the buffer: drop such triangles.
    std::vector<std::uint32_t> tris;
    tris.reserve(mesh->indices.size() / 3);
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3)
        if (mesh->indices[t] < n && mesh->indices[t + 1] < n && mesh->indices[t + 2] < n) tris.push_back(std::uint32_t(t));
    // A big mesh goes in chunks of nearby triangles, each with its own bounds.
    g.chunks.clear();
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order;  // cell, triangle
    order.reserve(tris.size());
    const bool chunked = tris.size() > kChunkTriangles || mesh->chunkSize > 0 || cellSize > 0;
    if (cellSize <= 0) cellSize = mesh->chunkSize > 0 ? mesh->chunkSize : kChunkMetres;
    for (std::uint32_t t : tris) {
        std::uint64_t cell = 0;
        if (chunked) {
            const Vec3 c = (vertices.positions[mesh->indices[t]] + vertices.positions[mesh->indices[t + 1]] +
                            vertices.positions[mesh->indices[t + 2]]) / 3.0f;
            cell = cellOf(c, cellSize);
        }
        order.push_back({cell, t});
    }
    if (chunked) std::stable_sort(order.begin(), order.end());
    std::vector<std::uint32_t> idx;
    idx.reserve(order.size() * 3);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::uint32_t t = order[k].second;
        if (chunked && (k == 0 || order[k].first != order[k - 1].first)) {
            Chunk c;
            c.first = GLsizei(idx.size());
            c.cell = order[k].first;
            c.min = c.max = vertices.positions[mesh->indices[t]];
            g.chunks.push_back(c);
        }
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t i = mesh->indices[t + std::size_t(j)];
            idx.push_back(i);
            if (!g.chunks.empty()) {
                g.chunks.back().min = glm::min(g.chunks.back().min, vertices.positions[i]);
                g.chunks.back().max = glm::max(g.chunks.back().max, vertices.positions[i]);
                g.chunks.back().count += 1;
            }
        }
    }
    // Seen from the sun a chunk's box can be far wider than what it holds (a track across
    // it aslant): its triangles' boxes, joined by eighths of its cell, tell more closely
    // where it may cast a shadow.
    g.parts.clear();
    for (Chunk& c : g.chunks) {
        if (c.count / 3 <= 8) continue;
        std::map<std::uint64_t, std::size_t> byPart;
        c.firstPart = int(g.parts.size());
        for (GLsizei k = c.first; k < c.first + c.count; k += 3) {
            const Vec3 &a = vertices.positions[idx[std::size_t(k)]], &b = vertices.positions[idx[std::size_t(k) + 1]],
                       &d = vertices.positions[idx[std::size_t(k) + 2]];
            const Vec3 lo = glm::min(a, glm::min(b, d)), hi = glm::max(a, glm::max(b, d));
            const auto [it, fresh] = byPart.try_emplace(cellOf((a + b + d) / 3.0f, cellSize / 8), g.parts.size());
            if (fresh) g.parts.push_back({lo, hi});
            else g.parts[it->second] = {glm::min(g.parts[it->second].first, lo), glm::max(g.parts[it->second].second, hi)};
        }
        c.parts = int(g.parts.size()) - c.firstPart;
    }
    // What a long track needs while it is uploaded is less with the sorting's lists gone.
    std::vector<std::pair<std::uint64_t, std::uint32_t>>().swap(order);
    std::vector<std::uint32_t>().swap(tris);
    // Indices in 16 bits where the vertices allow, below 65,535 (the browser's restart index).
    g.indexType = n < 65535 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    if (g.indexType == GL_UNSIGNED_SHORT) {
        const std::vector<std::uint16_t> narrow(idx.begin(), idx.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(narrow.size() * sizeof(std::uint16_t)), narrow.data(), GL_STATIC_DRAW);
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    }
    g.indexCount = GLsizei(idx.size());
    if (keepIndices && g.indexType == GL_UNSIGNED_SHORT) g.indices.assign(idx.begin(), idx.end());
    else std::vector<std::uint16_t>().swap(g.indices);
    // A big closed mesh (a track and its copies) leaves the faces turned away from the camera
    // out of what it sends to the view: its triangles' planes and indices stay on this side.
    g.planes.clear();
    std::vector<std::uint32_t>().swap(g.faceIndices);
    if (chunked && mesh->closed && !primitive) {
        g.planes.reserve(idx.size() / 3);
        for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
            const Vec3 &a = vertices.positions[idx[k]], &b = vertices.positions[idx[k + 1]], &c = vertices.positions[idx[k + 2]];
            const Vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            const Vec3 unit = len > 0 ? n / len : Vec3(0);
            g.planes.push_back(Vec4(unit, -glm::dot(unit, a)));
        }
        g.faceIndices = std::move(idx);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(GLuint(3 + a));
        glVertexAttribDivisor(GLuint(3 + a), 1);
    }
    glBindVertexArray(0);
    // The distant copy in the same cells, each chunk paired with its own (and its copy
    // with its own copy's, when it has one).
    g.distant = nullptr;
    if (mesh->distant && chunked) {
        // A copy on these vertices is uploaded again with them.
        if (mesh->distant->sharesVertices) meshes_[mesh->distant.get()].version = 0;
        const GpuMesh& d = upload(mesh->distant, primitive, cellSize, mesh.get());
        g.distant = mesh->distant.get();
        g.distantDetail = mesh->distantDetail;
        std::map<std::uint64_t, int> byCell;
        for (std::size_t i = 0; i < d.chunks.size(); ++i) byCell[d.chunks[i].cell] = int(i);
        for (Chunk& c : g.chunks) {
            const auto it = byCell.find(c.cell);
            c.distant = it == byCell.end() ? -1 : it->second;
        }
    }
    // Made non-const by its maker (primitives are never only drawn).
    if (mesh->onlyDrawn) {
        const_cast<MeshData&>(*mesh).releaseArrays();
        g.onlyCopy = true;
        for (const MeshData* d = mesh->distant.get(); d && meshes_.count(d); d = d->distant.get()) {
            const_cast<MeshData&>(*d).releaseArrays();
            meshes_[d].onlyCopy = true;
        }
    }
    return g;
}

void SceneRenderer::collect(const Scene& scene, const Vec3& camPos, float pixelsPerRadian, float shadowTexelsPerMetre) {
    // Last frame's lists let go of their meshes, so that a mesh no one draws now is released below.
    items_.clear();
    batches_.clear();
    movingBatches_.clear();
    dirtyBatches_.clear();
    ++frameNumber_;
    // Depth-first with the parent's matrix carried down: each world matrix is made once.
    std::function<void(const GameObject&, const Mat4&)> visit = [&](const GameObject& o, const Mat4& parent) {
        if (!o.activeSelf()) return;
        if (o.componentOrNull<Canvas>()) return;  // the user interface is drawn on its own
        const Mat4 world = parent * glm::translate(Mat4(1.0f), o.localPosition()) *
                           glm::mat4_cast(o.localRotation()) * glm::scale(Mat4(1.0f), o.localScale());
        if (o.rendererEnabled())
            for (const auto& c : o.components()) {
                const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
                if (!r) continue;
                std::shared_ptr<const MeshData> mesh = Primitives::meshOrNull(r->mesh);
                const bool library = !mesh;
                std::shared_ptr<const MeshData> shadowMesh;
                if (mesh) {
                    // A round body small on screen shows no facets: fewer triangles do. In the
                    // shadow map its size in texels decides, whatever the camera's distance.
                    const glm::mat3 m(world);
                    const float radius = 0.5f * std::max({glm::length(m[0]), glm::length(m[1]), glm::length(m[2])});
                    const float distance = std::max(glm::length(Vec3(world[3]) - camPos), 1e-3f);
                    auto lighter = [&](float pixels) {
                        auto copy = Primitives::lighterOrNull(r->mesh, pixels);
                        return copy ? copy : mesh;
                    };
                    // The coarsest copy only on screen: a shadow may fall near the camera,
                    // where a texel of the map is many pixels.
                    shadowMesh = lighter(std::max(radius * shadowTexelsPerMetre, Primitives::kSpeckRadiusPixels));
                    mesh = lighter(radius * pixelsPerRadian / distance);
                } else {
                    mesh = MeshLibrary::findOrNull(r->mesh);
                    shadowMesh = mesh;
                }
                if (!mesh) {
                    if (unknownMeshes_.insert(r->mesh).second)
                        Log::dataError("scene \"" + scene.name() + "\": object \"" + o.path() + "\": key \"mesh\": no mesh \"" +
                                       r->mesh + "\"");
                    continue;
                }
                GpuMesh& g = upload(mesh, !library);
                if (shadowMesh != mesh) upload(shadowMesh, true);
                if (!library && !g.finer)
                    if (auto finer = Primitives::finerOrNull(r->mesh)) {
                        // Each of the copy's chunks goes with the chunk of the cell its middle is in.
                        const GpuMesh& f = upload(finer, true, 0, nullptr, true);
                        std::map<std::uint64_t, int> byCell;
                        for (std::size_t i = 0; i < g.chunks.size(); ++i) byCell[g.chunks[i].cell] = int(i);
                        g.finerOf.assign(g.chunks.size(), {});
                        const float cellSize = mesh->chunkSize;
                        // Its squares are listed from its kept indices: without them none is.
                        for (std::size_t i = 0; i < f.chunks.size() && !f.indices.empty(); ++i) {
                            const auto it = byCell.find(cellOf((f.chunks[i].min + f.chunks[i].max) * 0.5f, cellSize));
                            if (it != byCell.end()) g.finerOf[std::size_t(it->second)].push_back(int(i));
                        }
                        g.finer = std::move(finer);
                    }
                const int material = r->material == "unlit" ? 1 : r->material == "glow" ? 2 : 0;
                Item item{BatchKey{mesh.get(), material, r->color.a < 0.999f, glm::determinant(Mat4(world)) < 0,
                                   library && !mesh->closed, r->castShadows && material == 0 && r->color.a >= 0.999f},
                          mesh, Instance{}, Vec3(0), Vec3(0), true, false, std::move(shadowMesh)};
                toFloats(world, item.instance.model);
                item.instance.color[0] = r->color.r;
                item.instance.color[1] = r->color.g;
                item.instance.color[2] = r->color.b;
                item.instance.color[3] = r->color.a;
                worldBox(world, g.min, g.max, item.centre, item.extent);
                item.chunked = !g.chunks.empty();
                if (item.key.castShadows) {
                    // What has stood still for a while (or has just appeared) is drawn into the static shadow map.
                    auto [it, fresh] = still_.try_emplace(r);
                    StillState& st = it->second;
                    if (fresh) st.frames = kStillFrames;
                    else if (std::memcmp(st.model, item.instance.model, sizeof st.model) != 0) st.frames = 0;
                    else st.frames = std::min(st.frames + 1, kStillFrames);
                    std::memcpy(st.model, item.instance.model, sizeof st.model);
                    st.seen = frameNumber_;
                    item.still = st.frames >= kStillFrames;
                }
                items_.push_back(std::move(item));
            }
        for (const auto& child : o.children()) visit(*child, world);
    };
    for (const auto& root : scene.roots()) visit(*root, Mat4(1.0f));
    for (auto it = still_.begin(); it != still_.end();)
        it = it->second.seen == frameNumber_ ? std::next(it) : still_.erase(it);
    // A mesh replaced or removed while its scene runs (a track plan built again) has no
    // one left to draw it: its buffers go.
    release([](const GpuMesh& g) { return g.source.expired(); });
}

void SceneRenderer::prepare(const Mat4& viewProj, const Vec3& camPos) {
    dirtyBatches_.resize(dirty_.size());
    const Frustum frustum(viewProj);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        auto add = [&](Batches& to, const BatchKey& key, const std::shared_ptr<const MeshData>& mesh) {
            Batch& b = to[key];
            const float order = glm::length(item.centre - camPos) + glm::length(item.extent);
            if (b.instances.empty()) b.firstItem = i;
            b.drawOrder = b.instances.empty() ? order : std::min(b.drawOrder, order);
            b.mesh = mesh;
            b.instances.push_back(item.instance);
        };
        if (frustum.overlaps(item.centre, item.extent)) {
            BatchKey key = item.key;
            // What is transparent keeps one batch a mesh: its instances blend in the order they come.
            key.sunlit = !item.chunked && !key.transparent && (key.material != 0 || inSun(item.centre, item.extent));
            key.far = !item.chunked && !key.sunlit && beyond(item.centre, item.extent, farFrom_);
            add(batches_, key, item.mesh);
        }
        if (!item.inLight) continue;
        BatchKey shadowKey = item.key;
        shadowKey.mesh = item.shadowMesh.get();
        if (!item.still) add(movingBatches_, shadowKey, item.shadowMesh);
        else
            for (std::size_t k = 0; k < dirty_.size(); ++k)
                if (overlap(item.footprint, dirty_[k])) add(dirtyBatches_[k], shadowKey, item.shadowMesh);
    }
    // All instances of the frame in one buffer.
    std::vector<Instance> all;
    auto gather = [&](Batches& list) {
        for (auto& [k, b] : list) {
            b.firstInstance = all.size();
            all.insert(all.end(), b.instances.begin(), b.instances.end());
        }
    };
    gather(batches_);
    gather(movingBatches_);
    for (Batches& list : dirtyBatches_) gather(list);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
}

namespace {
// The shadow map's grid of cells for telling where shadows may fall: about a metre in the levels.
constexpr int kFootprintCells = 128;
}  // namespace

bool SceneRenderer::footprintCells(const Mat4& toLight, const Vec3& min, const Vec3& max, float grow, int& x0, int& y0,
                                   int& x1, int& y1) {
    // Only the light's x and y matter: its rows 0 and 1.
    const Vec3 m = (min + max) * 0.5f, h = (max - min) * 0.5f;
    const Vec2 c(toLight[0][0] * m.x + toLight[1][0] * m.y + toLight[2][0] * m.z + toLight[3][0],
                 toLight[0][1] * m.x + toLight[1][1] * m.y + toLight[2][1] * m.z + toLight[3][1]);
    const Vec2 e(std::abs(toLight[0][0]) * h.x + std::abs(toLight[1][0]) * h.y + std::abs(toLight[2][0]) * h.z + grow,
                 std::abs(toLight[0][1]) * h.x + std::abs(toLight[1][1]) * h.y + std::abs(toLight[2][1]) * h.z + grow);
    if (c.x + e.x < -1 || c.x - e.x > 1 || c.y + e.y < -1 || c.y - e.y > 1) return false;
    auto cell = [](float ndc) {
        return std::clamp(int(std::floor((ndc * 0.5f + 0.5f) * float(kFootprintCells))), 0, kFootprintCells - 1);
    };
    x0 = cell(c.x - e.x);
    x1 = cell(c.x + e.x);
    y0 = cell(c.y - e.y);
    y1 = cell(c.y + e.y);
    return true;
}

void SceneRenderer::markFootprints(const Mat4& lightViewProj) {
    constexpr int n = kFootprintCells;
    constexpr std::size_t row = n + 1;
    lightViewProj_ = lightViewProj;
    // Each caster's cells as +1 and -1 at the corners of its rectangle, summed along the
    // rows and the columns into the casters over each cell.
    std::vector<int>& covered = footprintCover_;
    covered.assign(row * row, 0);
    // The taps reach a texel and a half beyond where they are centred.
    const float grow = 2 * 2.0f / float(shadowSize_);
    auto mark = [&](const Mat4& toLight, const Vec3& min, const Vec3& max) {
        int x0, y0, x1, y1;
        if (!footprintCells(toLight, min, max, grow, x0, y0, x1, y1)) return;
        covered[std::size_t(y0) * row + std::size_t(x0)] += 1;
        covered[std::size_t(y0) * row + std::size_t(x1 + 1)] -= 1;
        covered[std::size_t(y1 + 1) * row + std::size_t(x0)] -= 1;
        covered[std::size_t(y1 + 1) * row + std::size_t(x1 + 1)] += 1;
    };
    for (const Item& item : items_) {
        if (!item.inLight) continue;
        const auto found = meshes_.find(item.shadowMesh.get());
        if (found == meshes_.end()) continue;
        const GpuMesh& g = found->second;
        Mat4 model;
        std::memcpy(glm::value_ptr(model), item.instance.model, sizeof item.instance.model);
        const Mat4 toLight = lightViewProj * model;
        if (g.chunks.empty()) mark(toLight, g.min, g.max);
        else
            for (const Chunk& c : g.chunks) {
                int x0, y0, x1, y1;
                if (c.parts == 0) mark(toLight, c.min, c.max);
                else if (footprintCells(toLight, c.min, c.max, grow, x0, y0, x1, y1))
                    for (int k = c.firstPart; k < c.firstPart + c.parts; ++k)
                        mark(toLight, g.parts[std::size_t(k)].first, g.parts[std::size_t(k)].second);
            }
    }
    for (std::size_t y = 0; y < row; ++y)
        for (std::size_t x = 1; x < row; ++x) covered[y * row + x] += covered[y * row + x - 1];
    for (std::size_t y = 1; y < row; ++y)
        for (std::size_t x = 0; x < row; ++x) covered[y * row + x] += covered[(y - 1) * row + x];
    // Then the cells under some caster counted from the corner: a rectangle is four reads.
    std::vector<int>& summed = footprints_;
    summed.assign(row * row, 0);
    for (std::size_t y = 0; y < std::size_t(n); ++y)
        for (std::size_t x = 0; x < std::size_t(n); ++x)
            summed[(y + 1) * row + x + 1] = int(covered[y * row + x] > 0) + summed[y * row + x + 1] +
                                            summed[(y + 1) * row + x] - summed[y * row + x];
}

bool SceneRenderer::inSun(const Vec3& centre, const Vec3& extent) const {
    if (!shadows_) return true;
    int x0, y0, x1, y1;
    // Beyond the map every tap reads its border: in the sun.
    if (!footprintCells(lightViewProj_, centre - extent, centre + extent, 0, x0, y0, x1, y1)) return true;
    constexpr std::size_t row = kFootprintCells + 1;
    const auto at = [&](int x, int y) { return footprints_[std::size_t(y) * row + std::size_t(x)]; };
    return at(x1 + 1, y1 + 1) - at(x0, y1 + 1) - at(x1 + 1, y0) + at(x0, y0) == 0;
}

bool SceneRenderer::sortFiner(const GpuMesh& finer, const std::vector<int>& squares, const Mat4& model,
                              const Mat4& viewProj) {
    const Frustum frustum(viewProj);
    const std::size_t open = finerOpen_.size(), shaded = finerShaded_.size();
    for (const int k : squares) {
        const Chunk& square = finer.chunks[std::size_t(k)];
        Vec3 centre, extent;
        worldBox(model, square.min, square.max, centre, extent);
        if (!frustum.overlaps(centre, extent)) continue;
        auto& to = inSun(centre, extent) ? finerOpen_ : finerShaded_;
        const auto from = finer.indices.begin() + square.first;
        to.insert(to.end(), from, from + square.count);
    }
    if (finerOpen_.size() > open) return true;
    finerOpen_.resize(open);
    finerShaded_.resize(shaded);
    return false;
}

bool SceneRenderer::beyond(const Vec3& centre, const Vec3& extent, float distance) const {
    const Vec3 gap = glm::max(glm::abs(centre - camPos_) - extent, Vec3(0));
    return glm::dot(gap, gap) > distance * distance;
}

void SceneRenderer::drawBatches(Batches& batches, Pass pass, const Mat4* viewProj) {
    // The view's programs: four shadow taps near, one far, none where no shadow can fall.
    const GLuint* programs = litPrograms_;
    GLint modeLoc[3], twoLoc[3];
    for (int i = 0; i < 3; ++i) {
        modeLoc[i] = glGetUniformLocation(programs[i], "uMode");
        twoLoc[i] = glGetUniformLocation(programs[i], "uTwoSided");
    }
    // Uniforms set only when they change: each change is copied again by the driver.
    int current = -1;
    int mode[3] = {-1, -1, -1}, two[3] = {-1, -1, -1};
    auto use = [&](int i, const BatchKey& key) {
        if (i != current) glUseProgram(programs[i]);
        current = i;
        if (mode[i] != key.material) glUniform1i(modeLoc[i], mode[i] = key.material);
        if (two[i] != int(key.twoSided)) glUniform1i(twoLoc[i], two[i] = int(key.twoSided));
    };
    std::optional<Frustum> frustum;
    if (viewProj) frustum.emplace(*viewProj);
    std::vector<std::pair<const BatchKey*, Batch*>> order;
    order.reserve(batches.size());
    for (auto& [key, b] : batches) order.push_back({&key, &b});
    // The map's order is that of the meshes' addresses, which differ from run to run: what
    // overlaps (the smoke's translucent puffs, two faces in one plane) is drawn in the
    // scene's order instead, so that a seeded run draws every frame alike. What is
    // transparent blends over what is behind it: the farthest first.
    std::sort(order.begin(), order.end(), [pass](const auto& a, const auto& b) {
        if (pass == Pass::Opaque && a.second->drawOrder != b.second->drawOrder)
            return a.second->drawOrder < b.second->drawOrder;
        if (pass == Pass::Transparent && a.second->drawOrder != b.second->drawOrder)
            return a.second->drawOrder > b.second->drawOrder;
        return a.second->firstItem < b.second->firstItem;
    });
    // A software renderer sets up every triangle on this thread and fills pixels only
    // once what was sent is flushed: sent in pieces, the view's first triangles are
    // filled by its other threads while the rest are set up.
    const bool inPieces = pass == Pass::Opaque && drawsOnProcessor();
    std::int64_t flushedAt = stats_.triangles;
    auto flushNowAndThen = [&] {
        if (!inPieces || stats_.triangles - flushedAt < kFlushTriangles) return;
        glFlush();
        flushedAt = stats_.triangles;
    };
    for (auto [keyPtr, batchPtr] : order) {
        flushNowAndThen();
        const BatchKey& key = *keyPtr;
        Batch& b = *batchPtr;
        if (pass == Pass::Opaque && key.transparent) continue;
        if (pass == Pass::Transparent && !key.transparent) continue;
        // Every mesh drawn was uploaded when the frame's objects were collected.
        const auto found = meshes_.find(b.mesh.get());
        if (found == meshes_.end() || found->second.indexCount == 0) continue;
        const GpuMesh& g = found->second;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        auto pointAt = [&](std::size_t instance) {
            const std::size_t base = instance * sizeof(Instance);
            for (int a = 0; a < 4; ++a)
                glVertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                      reinterpret_cast<void*>(base + std::size_t(a) * 4 * sizeof(float)));
            glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + 16 * sizeof(float)));
        };
        // The view flips z, so front faces wind clockwise on screen; the sun's view does not.
        // A mirrored object turns them back. In the shadow map a closed mesh needs only its
        // faces towards the sun: along every ray of light one of them comes first.
        if (key.twoSided) glDisable(GL_CULL_FACE);
        else {
            glEnable(GL_CULL_FACE);
            glFrontFace((pass != Pass::Shadow) != key.mirrored ? GL_CW : GL_CCW);
        }
        const bool view = pass != Pass::Shadow;
        if (frustum && !g.chunks.empty()) {
            // Chunk by chunk, each instance on its own: runs of chunks in view in one draw,
            // the near ones with the near program, then the far ones with the far one; in
            // the view, a chunk where a copy's detail would be too small on screen is drawn
            // from that copy (each level near, then far), the lightest one that has its cell.
            // Where no shadow can fall, a run is drawn with the program without taps.
            std::vector<const GpuMesh*> levels{&g};  // the mesh, then its copies lighter and lighter
            std::vector<float> levelFrom{0};
            for (const GpuMesh* m = &g; view && m->distant;) {
                const auto found = meshes_.find(m->distant);
                if (found == meshes_.end()) break;
                levelFrom.push_back(m->distantDetail * pixelsPerRadian_ / kDetailPixels);
                m = &found->second;
                levels.push_back(m);
            }
            const auto finerFound = view && g.finer && !key.transparent ? meshes_.find(g.finer.get()) : meshes_.end();
            const GpuMesh* finer = finerFound == meshes_.end() ? nullptr : &finerFound->second;
            // -1 out of view, else 2 x level + 1 when far, or kFromFiner: near and drawn from
            // the finer copy; and the chunk drawn, of that level's mesh.
            constexpr signed char kFromFiner = 100;
            std::vector<signed char> state(g.chunks.size());
            std::vector<int> chunkAt(g.chunks.size());
            std::vector<bool> sunlit(g.chunks.size());  // where no shadow can fall
            for (std::size_t i = 0; i < b.instances.size(); ++i) {
                finerOpen_.clear();
                finerShaded_.clear();
                Mat4 m;
                std::memcpy(glm::value_ptr(m), b.instances[i].model, sizeof b.instances[i].model);
                for (std::size_t c = 0; c < g.chunks.size(); ++c) {
                    Vec3 centre, extent;
                    worldBox(m, g.chunks[c].min, g.chunks[c].max, centre, extent);
                    state[c] = -1;
                    sunlit[c] = false;
                    if (!frustum->overlaps(centre, extent)) continue;
                    std::size_t level = 0;
                    int at = int(c);
                    while (level + 1 < levels.size() && beyond(centre, extent, levelFrom[level + 1])) {
                        const int next = levels[level]->chunks[std::size_t(at)].distant;
                        if (next < 0) break;
                        at = next;
                        ++level;
                    }
                    state[c] = static_cast<signed char>(2 * level + (beyond(centre, extent, farFrom_) ? 1 : 0));
                    chunkAt[c] = at;
                    sunlit[c] = view && !key.transparent && (key.material != 0 || inSun(centre, extent));
                    // Near and partly where a shadow can fall: from the finer copy when some of its
                    // squares in view lie where none can.
                    if (finer && state[c] == 0 && !sunlit[c] && sortFiner(*finer, g.finerOf[c], m, *viewProj))
                        state[c] = kFromFiner;
                }
                auto programOf = [&](std::size_t k) { return sunlit[k] ? 2 : state[k] % 2 == 0 ? 0 : 1; };
                // Culled on this side, each level's triangles facing the camera go in one list
                // for the frame, its runs drawn from it: the camera in the mesh's frame is on
                // the outer side of a face it sees, mirrored or not. A face nearly edge on stays.
                const bool cull = view && !key.twoSided && std::all_of(levels.begin(), levels.end(), [](const GpuMesh* l) {
                    return !l->planes.empty();
                });
                const Vec4 eye = cull ? glm::inverse(m) * Vec4(camPos_, 1) : Vec4(0);
                struct Run {
                    int sweep, program;
                    GLsizei first, count;
                };
                std::vector<Run> runs;
                facing_.clear();
                for (int sweep = 0; sweep < int(2 * levels.size()); ++sweep) {
                    const GpuMesh& from = *levels[std::size_t(sweep / 2)];
                    std::size_t c = 0;
                    while (c < g.chunks.size()) {
                        if (state[c] != sweep) {
                            ++c;
                            continue;
                        }
                        // A run of chunks next to each other in the index buffer drawn from.
                        auto chunkOf = [&](std::size_t k) -> const Chunk& { return from.chunks[std::size_t(chunkAt[k])]; };
                        const GLsizei first = chunkOf(c).first;
                        const int program = programOf(c);
                        GLsizei count = 0;
                        for (; c < g.chunks.size() && state[c] == sweep && programOf(c) == program &&
                               chunkOf(c).first == first + count;
                             ++c)
                            count += chunkOf(c).count;
                        if (!cull) {
                            runs.push_back({sweep, program, first, count});
                            continue;
                        }
                        const auto listed = GLsizei(facing_.size());
                        for (GLsizei t = first; t < first + count; t += 3)
                            if (glm::dot(from.planes[std::size_t(t / 3)], eye) > -kFacingTolerance)
                                facing_.insert(facing_.end(), from.faceIndices.begin() + t, from.faceIndices.begin() + t + 3);
                        // Runs apart in the mesh's buffer may follow each other in the list: one draw.
                        const auto n = GLsizei(facing_.size()) - listed;
                        if (n == 0) continue;
                        if (!runs.empty() && runs.back().sweep == sweep && runs.back().program == program)
                            runs.back().count += n;
                        else
                            runs.push_back({sweep, program, listed, n});
                    }
                }
                if (cull && !facing_.empty()) {
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, finerIbo_);
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(facing_.size() * sizeof(std::uint32_t)), facing_.data(),
                                 GL_STREAM_DRAW);
                }
                int bound = -1;
                for (std::size_t r = 0; r < runs.size(); ++r) {
                    const auto [sweep, program, first, count] = runs[r];
                    const GpuMesh& from = *levels[std::size_t(sweep / 2)];
                    if (view) use(program, key);
                    if (bound != sweep / 2) {
                        glBindVertexArray(from.vao);
                        if (cull) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, finerIbo_);
                        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                        pointAt(b.firstInstance + i);
                        bound = sweep / 2;
                    }
                    flushNowAndThen();
                    // From the list of faces towards the camera, or the level's own indices.
                    glDrawElementsInstanced(GL_TRIANGLES, count, cull ? GL_UNSIGNED_INT : from.indexType,
                                            reinterpret_cast<void*>(std::size_t(first) *
                                                                    (cull ? sizeof(std::uint32_t) : from.indexBytes())),
                                            1);
                    ++stats_.drawCalls;
                    // Each level's vertex array gets its own index buffer back once drawn from the list.
                    if (cull && (r + 1 == runs.size() || runs[r + 1].sweep / 2 != bound))
                        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, from.ibo);
                    if (!view) {
                        stats_.shadowTriangles += count / 3;
                        continue;
                    }
                    stats_.triangles += count / 3;
                    if (program == 1) stats_.farTriangles += count / 3;
                    if (program == 2) stats_.sunlitTriangles += count / 3;
                    if (sweep / 2 == int(levels.size()) - 1 && sweep >= 2) stats_.distantTriangles += count / 3;
                    else if (sweep >= 2) stats_.middleTriangles += count / 3;
                }
                // The finer copy's squares listed for the near chunks marked for it: first
                // those where no shadow can fall, with no tap, then the rest with four, each
                // set from one list of indices made for this frame.
                if (finer) {
                    const auto open = GLsizei(finerOpen_.size()), shaded = GLsizei(finerShaded_.size());
                    if (open + shaded == 0) continue;
                    finerOpen_.insert(finerOpen_.end(), finerShaded_.begin(), finerShaded_.end());
                    glBindVertexArray(finer->vao);
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, finerIbo_);
                    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(finerOpen_.size() * sizeof(std::uint16_t)), finerOpen_.data(),
                                 GL_STREAM_DRAW);
                    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
                    pointAt(b.firstInstance + i);
                    for (const auto& [program, first, count] : {std::tuple{2, GLsizei(0), open}, std::tuple{0, open, shaded}}) {
                        if (count == 0) continue;
                        use(program, key);
                        flushNowAndThen();
                        glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                                                reinterpret_cast<void*>(std::size_t(first) * sizeof(std::uint16_t)), 1);
                        ++stats_.drawCalls;
                        stats_.triangles += count / 3;
                        if (program == 2) stats_.sunlitTriangles += count / 3;
                    }
                    // The copy's own indices back in its vertex array.
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, finer->ibo);
                }
            }
            if (view) stats_.instances += int(b.instances.size());
            continue;
        }
        if (view) use(key.sunlit ? 2 : key.far ? 1 : 0, key);
        pointAt(b.firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, g.indexType, nullptr, GLsizei(b.instances.size()));
        ++stats_.drawCalls;
        if (!view) stats_.shadowTriangles += std::int64_t(g.indexCount / 3) * std::int64_t(b.instances.size());
        if (view) {
            stats_.instances += int(b.instances.size());
            stats_.triangles += std::int64_t(g.indexCount / 3) * std::int64_t(b.instances.size());
            const std::int64_t triangles = std::int64_t(g.indexCount / 3) * std::int64_t(b.instances.size());
            if (key.sunlit) stats_.sunlitTriangles += triangles;
            else if (key.far) stats_.farTriangles += triangles;
        }
    }
    glBindVertexArray(0);
}

void SceneRenderer::shiftStaticMap(int shiftX, int shiftY) {
    // The new map's texel (x, y) is the old one's (x + shiftX, y + shiftY); what stays is
    // what was inside the old map's border and is inside the new one's.
    const int n = shadowSize_;
    const int x0 = std::max(1, 1 - shiftX), x1 = std::min(n - 1, n - 1 - shiftX);
    const int y0 = std::max(1, 1 - shiftY), y1 = std::min(n - 1, n - 1 - shiftY);
    if (x1 <= x0 || y1 <= y0) return;
    // Through a band of rows (a copy within one texture may not overlap itself), taken in
    // the order that reads every row before it is written over. Same-size copies, which a
    // software renderer makes as plain memory copies.
    constexpr int kBandRows = 128;
    GLuint bandTex = 0, bandFbo = 0;
    glDisable(GL_SCISSOR_TEST);
    makeShadowMap(bandTex, bandFbo, x1 - x0, kBandRows);
    const int bands = (y1 - y0 + kBandRows - 1) / kBandRows;
    for (int b = 0; b < bands; ++b) {
        const int k = shiftY > 0 ? b : bands - 1 - b;
        const int r0 = y0 + k * kBandRows, r1 = std::min(y1, r0 + kBandRows);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, bandFbo);
        glBlitFramebuffer(x0 + shiftX, r0 + shiftY, x1 + shiftX, r1 + shiftY, 0, 0, x1 - x0, r1 - r0, GL_DEPTH_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, bandFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(0, 0, x1 - x0, r1 - r0, x0, r0, x1, r1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glDeleteFramebuffers(1, &bandFbo);
    glDeleteTextures(1, &bandTex);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glEnable(GL_SCISSOR_TEST);
}

void SceneRenderer::shadowPass(const Mat4& lightViewProj, bool whole, int shiftX, int shiftY) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    {
        // The light's projection is orthographic: its rows are its axes, each scaled.
        const glm::mat4 rows = glm::transpose(lightViewProj);
        const Vec3 x(rows[0]), y(rows[1]), z(rows[2]);
        const glm::mat3 axes(glm::normalize(x), glm::normalize(y), glm::normalize(z));
        glUniformMatrix3fv(glGetUniformLocation(depthProgram_, "uLightAxes"), 1, GL_FALSE, glm::value_ptr(axes));
        // The offset of 1.5 x the slope in window depth per texel and 2 steps of the
        // 16-bit map, in clip space (twice window depth).
        const float perSlope = 2 * 1.5f * (glm::length(z) / glm::length(x)) / float(shadowSize_);
        glUniform2f(glGetUniformLocation(depthProgram_, "uBias"), perSlope, 2 * 2.0f / 65535.0f);
    }
    // The border row of texels stays clear (far): a tap outside the map reads it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, shadowSize_ - 2, shadowSize_ - 2);
    // A patch of the shadow map into `under` at its row, or back.
    auto copy = [&](bool back, const Patch& p) {
        const int w = p.x1 - p.x0, h = p.y1 - p.y0;
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back ? underFbo_ : shadowFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, back ? shadowFbo_ : underFbo_);
        if (back) glBlitFramebuffer(0, p.row, w, p.row + h, p.x0, p.y0, p.x1, p.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        else glBlitFramebuffer(p.x0, p.y0, p.x1, p.y1, 0, p.row, w, p.row + h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glEnable(GL_SCISSOR_TEST);
    };
    if (!shadowTex_) {
        glDisable(GL_SCISSOR_TEST);
        makeShadowMap(shadowTex_, shadowFbo_, shadowSize_, shadowSize_);
        glEnable(GL_SCISSOR_TEST);
    }
    if (whole) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    } else {
        // Where last frame's moving casters were, the still shadows come back; then what
        // stays in the box moves with it.
        for (const Patch& p : patches_) copy(true, p);
        if (shiftX != 0 || shiftY != 0) shiftStaticMap(shiftX, shiftY);
    }
    patches_.clear();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    for (std::size_t k = 0; k < dirty_.size(); ++k) {
        const Texels& t = dirty_[k];
        glScissor(t.x0, t.y0, t.x1 - t.x0, t.y1 - t.y0);
        if (!whole) glClear(GL_DEPTH_BUFFER_BIT);
        // The big casters' chunks culled to the rectangle, a texel wider (the light's
        // clip space scaled and moved so that the rectangle fills it).
        const float n = float(shadowSize_);
        const float ax = float(t.x0 - 1) / n * 2 - 1, bx = float(t.x1 + 1) / n * 2 - 1;
        const float ay = float(t.y0 - 1) / n * 2 - 1, by = float(t.y1 + 1) / n * 2 - 1;
        Mat4 toRect(1.0f);
        toRect[0][0] = 2 / (bx - ax);
        toRect[3][0] = -(bx + ax) / (bx - ax);
        toRect[1][1] = 2 / (by - ay);
        toRect[3][1] = -(by + ay) / (by - ay);
        const Mat4 cull = toRect * lightViewProj;
        drawBatches(dirtyBatches_[k], Pass::Shadow, &cull);
    }
    if (!dirty_.empty()) ++staticBuilds_;
    if (whole) ++wholeBuilds_;
    glScissor(1, 1, shadowSize_ - 2, shadowSize_ - 2);
    if (!movingBatches_.empty()) {
        // The texels each will cover, a little wider for the bilinear taps. Those close
        // together share a patch (patches may overlap: each keeps still shadows only);
        // one off the map needs none.
        constexpr int kNear = 16;
        auto grow = [](Patch& into, const Patch& p) {
            into.x0 = std::min(into.x0, p.x0);
            into.y0 = std::min(into.y0, p.y0);
            into.x1 = std::max(into.x1, p.x1);
            into.y1 = std::max(into.y1, p.y1);
        };
        for (const Item& item : items_) {
            if (!item.inLight || item.still) continue;
            ++stats_.movingCasters;
            const Texels& t = item.footprint;
            if (t.x1 <= t.x0 || t.y1 <= t.y0) continue;
            Patch q{t.x0, t.y0, t.x1, t.y1, 0};
            auto near = [&](const Patch& p) {
                return q.x0 <= p.x1 + kNear && p.x0 <= q.x1 + kNear && q.y0 <= p.y1 + kNear && p.y0 <= q.y1 + kNear;
            };
            auto it = std::find_if(patches_.begin(), patches_.end(), near);
            if (it == patches_.end()) patches_.push_back(q);
            else grow(*it, q);
        }
        // Stacked in `under`, which grows to the most asked for, in steps of 64 texels;
        // patches taller in all than the map become the one that holds them all.
        int w = 0, h = 0;
        for (Patch& p : patches_) {
            p.row = h;
            h += p.y1 - p.y0;
            w = std::max(w, p.x1 - p.x0);
        }
        if (h > shadowSize_) {
            Patch all = patches_.front();
            for (const Patch& p : patches_) grow(all, p);
            all.row = 0;
            patches_.assign(1, all);
            w = all.x1 - all.x0;
            h = all.y1 - all.y0;
        }
        if (w > underWidth_ || h > underHeight_) {
            const int uw = std::max(underWidth_, (w + 63) / 64 * 64), uh = std::max(underHeight_, (h + 63) / 64 * 64);
            if (underTex_) glDeleteTextures(1, &underTex_);
            if (underFbo_) glDeleteFramebuffers(1, &underFbo_);
            glDisable(GL_SCISSOR_TEST);
            makeShadowMap(underTex_, underFbo_, uw, uh);
            glEnable(GL_SCISSOR_TEST);
            underWidth_ = uw;
            underHeight_ = uh;
        }
        for (const Patch& p : patches_) copy(false, p);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        drawBatches(movingBatches_, Pass::Shadow, &lightViewProj);
    }
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool SceneRenderer::markDirty(bool whole, int shiftX, int shiftY) {
    // What stands still within the box, each by its mesh and place, in the order of the keys.
    std::vector<std::pair<std::uint64_t, Texels>> casters;
    for (const Item& item : items_)
        if (item.inLight && item.still) {
            std::uint64_t key = 1469598103934665603ull;
            const MeshData* caster = item.shadowMesh.get();
            key = hashBytes(key, &caster, sizeof caster);
            key = hashBytes(key, &caster->version, sizeof caster->version);
            key = hashBytes(key, item.instance.model, sizeof item.instance.model);
            casters.push_back({key, item.footprint});
        }
    std::sort(casters.begin(), casters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const int n = shadowSize_;
    dirty_.clear();
    auto area = [](const Texels& t) { return std::int64_t(t.x1 - t.x0) * std::int64_t(t.y1 - t.y0); };
    if (!whole) {
        // Within the border, which stays clear.
        auto mark = [&](const Texels& t) {
            const Texels in{std::max(t.x0, 1), std::max(t.y0, 1), std::min(t.x1, n - 1), std::min(t.y1, n - 1)};
            if (in.x1 > in.x0 && in.y1 > in.y0) dirty_.push_back(in);
        };
        // The strips the box's move brought in.
        if (shiftX > 0) mark({n - 1 - shiftX, 1, n - 1, n - 1});
        if (shiftX < 0) mark({1, 1, 1 - shiftX, n - 1});
        if (shiftY > 0) mark({1, n - 1 - shiftY, n - 1, n - 1});
        if (shiftY < 0) mark({1, 1, n - 1, 1 - shiftY});
        // Where a caster came or went (or started or stopped moving): the old map's
        // places moved with its texels.
        std::size_t i = 0, j = 0;
        while (i < staticCasters_.size() || j < casters.size()) {
            if (j == casters.size() || (i < staticCasters_.size() && staticCasters_[i].first < casters[j].first)) {
                const Texels& t = staticCasters_[i++].second;
                mark({t.x0 - shiftX, t.y0 - shiftY, t.x1 - shiftX, t.y1 - shiftY});
            } else if (i == staticCasters_.size() || casters[j].first < staticCasters_[i].first) {
                mark(casters[j++].second);
            } else {
                ++i;
                ++j;
            }
        }
        // Rectangles that one a little bigger would hold are drawn as one: each costs
        // its casters' triangles, and those over two of them are sent twice.
        for (bool merged = true; merged;) {
            merged = false;
            for (std::size_t a = 0; a < dirty_.size() && !merged; ++a)
                for (std::size_t b = a + 1; b < dirty_.size() && !merged; ++b) {
                    const Texels &p = dirty_[a], &q = dirty_[b];
                    const Texels both{std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1), std::max(p.y1, q.y1)};
                    if (area(both) > area(p) + area(q) + std::min(area(p), area(q)) + 64 * 64) continue;
                    dirty_[a] = both;
                    dirty_.erase(dirty_.begin() + std::ptrdiff_t(b));
                    merged = true;
                }
        }
        // Most of the map: drawn whole, without the copies.
        std::int64_t total = 0;
        for (const Texels& t : dirty_) total += area(t);
        whole = total > std::int64_t(n) * n / 2;
    }
    if (whole) dirty_.assign(1, Texels{1, 1, n - 1, n - 1});
    staticCasters_ = std::move(casters);
    return whole;
}

void SceneRenderer::hideUnder(const std::vector<PixelBox>& boxes, int width, int height) {
    hideVertices_.clear();
    const float sx = 2.0f / float(std::max(width, 1)), sy = 2.0f / float(std::max(height, 1));
    for (const PixelBox& b : boxes) {
        const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0), x1 = std::min(b.x1, width), y1 = std::min(b.y1, height);
        if (x1 <= x0 || y1 <= y0) continue;
        stats_.hiddenPixels += std::int64_t(x1 - x0) * std::int64_t(y1 - y0);
        // Rows counted from the top; GL's from the bottom.
        const float l = float(x0) * sx - 1, r = float(x1) * sx - 1, t = 1 - float(y0) * sy, d = 1 - float(y1) * sy;
        for (const float v : {l, d, r, d, r, t, l, d, r, t, l, t}) hideVertices_.push_back(v);
    }
    if (hideVertices_.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUseProgram(hideProgram_);
    glBindVertexArray(hideVao_);
    glBindBuffer(GL_ARRAY_BUFFER, hideVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(hideVertices_.size() * sizeof(float)), hideVertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(hideVertices_.size() / 2));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LEQUAL);
}

void SceneRenderer::draw(const Scene& scene, int width, int height, GLuint framebuffer) {
    stats_ = {};
    Frame f;
    f.camera = activeCameraOrNull(scene);
    scene.forEachObject([&](GameObject& o) {
        if (!f.light)
            if (auto* l = o.componentOrNull<Light>())
                if (o.activeInHierarchy()) {
                    f.light = l;
                    f.toSun = -glm::normalize(o.forward());
                }
    });
    const Light defaults;
    const Light& light = f.light ? *f.light : defaults;
    if (!f.light) f.toSun = glm::normalize(Vec3(0.35f, 0.8f, -0.45f));

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color sky = f.camera ? f.camera->clearColor : Color{0.55f, 0.78f, 0.98f, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_.staticShadowBuilds = staticBuilds_;
    stats_.wholeShadowBuilds = wholeBuilds_;
    std::vector<PixelBox> hidden = std::move(hidden_);
    hidden_.clear();
    if (!f.camera) return;
    // What the cover will hide is nearer than anything in the view: none of it is shaded
    // there, the sky neither. Drawn with the clear, before the shadow maps are bound,
    // the worker threads fill it while the rest of the frame is sent.
    hideUnder(hidden, width, height);

    const GameObject& co = f.camera->object();
    f.camPos = co.position();
    const Vec3 forward = co.forward();
    const Mat4 camWorld = glm::translate(Mat4(1.0f), f.camPos) * glm::mat4_cast(co.rotation());
    // Our +z forward becomes GL's -z.
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camWorld);
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    const float nearClip = std::max(0.01f, f.camera->nearClip);
    const float farClip = std::max(nearClip + 0.1f, f.camera->farClip);
    const float fov = glm::radians(std::clamp(f.camera->fov, 1.0f, 170.0f));
    const Mat4 proj = glm::perspective(fov, aspect, nearClip, farClip);
    f.viewProj = proj * view;

    // The static shadow map covers a box around what the camera looks at, wider than
    // the view needs; it moves, in whole texels so that shadows do not shimmer, only
    // when the camera has gone far enough for its edge to show.
    const bool shadows = light.shadows && light.shadowStrength > 0;
    const float radius = std::max(5.0f, light.shadowDistance * 0.6f);
    const float half = radius * 1.5f;
    const float pixelsPerRadian = float(std::max(height, 1)) / (2 * std::tan(fov / 2));
    collect(scene, f.camPos, pixelsPerRadian, float(shadowSize_) / (2 * half));

    bool whole = false;
    int shiftX = 0, shiftY = 0;
    if (shadows) {
        const Vec3 centre = f.camPos + forward * (radius * 0.7f);
        const Vec3 up = std::abs(f.toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 lightView = glm::lookAt(Vec3(0), -f.toSun, up);
        const Vec3 c = Vec3(lightView * Vec4(centre, 1));
        const Vec3 off = glm::abs(c - shadowCentre_);
        const float texel = 2 * half / float(shadowSize_);
        const int x = int(std::floor(c.x / texel)), y = int(std::floor(c.y / texel));
        // A move across the sun's rays keeps the depth range: the map's texels move with
        // the box, and only the strips it brings in are drawn. A move of more than half
        // the map is cheaper drawn whole.
        whole = !staticValid_ || f.toSun != shadowToSun_ || half != shadowHalf_ || off.z > radius ||
                (std::max(off.x, off.y) > radius * 0.5f &&
                 std::max(std::abs(x - shadowX_), std::abs(y - shadowY_)) > shadowSize_ / 2);
        if (whole || std::max(off.x, off.y) > radius * 0.5f) {
            shiftX = whole ? 0 : x - shadowX_;
            shiftY = whole ? 0 : y - shadowY_;
            shadowX_ = x;
            shadowY_ = y;
            shadowCentre_ = Vec3(float(x) * texel, float(y) * texel, whole ? c.z : shadowCentre_.z);
            shadowToSun_ = f.toSun;
            shadowHalf_ = half;
        }
        const Vec3 sc = shadowCentre_;
        const Mat4 lightProj = glm::ortho(sc.x - half, sc.x + half, sc.y - half, sc.y + half, -sc.z - half * 4,
                                          -sc.z + half * 4);
        f.lightViewProj = lightProj * lightView;
        // What lies outside the light's box casts nothing into the maps: it is not drawn
        // there, and its moving or standing still changes nothing.
        const Frustum lightBox(f.lightViewProj);
        for (Item& item : items_) item.inLight = item.key.castShadows && lightBox.overlaps(item.centre, item.extent);
        markFootprints(f.lightViewProj);
        // Each caster's texels: a little wider for the bilinear taps, none off the map.
        const glm::mat3 r(f.lightViewProj);
        const glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
        const float n = float(shadowSize_);
        auto at = [&](float ndc) { return int(std::clamp((ndc * 0.5f + 0.5f) * n, 0.0f, n)); };
        for (Item& item : items_) {
            if (!item.inLight) continue;
            const Vec3 p = Vec3(f.lightViewProj * Vec4(item.centre, 1));
            const Vec3 e = a * item.extent;
            if (p.x + e.x < -1 || p.x - e.x > 1 || p.y + e.y < -1 || p.y - e.y > 1) item.footprint = {};
            else
                item.footprint = {std::max(0, at(p.x - e.x) - 2), std::max(0, at(p.y - e.y) - 2),
                                  std::min(shadowSize_, at(p.x + e.x) + 3), std::min(shadowSize_, at(p.y + e.y) + 3)};
        }
        whole = markDirty(whole, shiftX, shiftY);
        staticValid_ = true;
    } else {
        dirty_.clear();
    }
    // Beyond this distance the four taps' soft edge, two texels wide, is narrower than
    // kSoftEdgePixels on screen. Without shadows no tap matters: everything is far.
    camPos_ = f.camPos;
    shadows_ = shadows;
    pixelsPerRadian_ = pixelsPerRadian;
    farFrom_ = shadows ? 2 * (2 * shadowHalf_ / float(shadowSize_)) * pixelsPerRadian / kSoftEdgePixels : 0;
    prepare(f.viewProj, f.camPos);
    if (shadows) {
        shadowPass(f.lightViewProj, whole, shiftX, shiftY);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, width, height);
    }
    stats_.staticShadowBuilds = staticBuilds_;
    stats_.wholeShadowBuilds = wholeBuilds_;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Light clip space to texture coordinates and depth.
    const Mat4 shadowMatrix = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f)) * f.lightViewProj;
    const Vec3 sun = rgb(light.color) * light.intensity;
    const Vec3 ambient = rgb(light.ambient);
    const Vec3 zenith = rgb(sky), horizon = rgb(light.horizonColor), ground = rgb(light.groundColor);
    const Vec3 bounce = ground * 0.6f;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    for (const GLuint p : litPrograms_) {
        glUseProgram(p);
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
        glUniformMatrix4fv(glGetUniformLocation(p, "uShadowMatrix"), 1, GL_FALSE, glm::value_ptr(shadowMatrix));
        glUniform1i(glGetUniformLocation(p, "uShadow"), 0);
        glUniform1f(glGetUniformLocation(p, "uShadowTexel"), 1.0f / float(shadowSize_));
        // Without shadows the sun reaches everything: none of its light depends on the map.
        glUniform1f(glGetUniformLocation(p, "uShadowStrength"), shadows ? std::clamp(light.shadowStrength, 0.0f, 1.0f) : 0.0f);
        glUniform3fv(glGetUniformLocation(p, "uToSun"), 1, glm::value_ptr(f.toSun));
        glUniform3fv(glGetUniformLocation(p, "uSunColor"), 1, glm::value_ptr(sun));
        glUniform3fv(glGetUniformLocation(p, "uAmbient"), 1, glm::value_ptr(ambient));
        glUniform3fv(glGetUniformLocation(p, "uGround"), 1, glm::value_ptr(bounce));
        glUniform3fv(glGetUniformLocation(p, "uCamPos"), 1, glm::value_ptr(f.camPos));
        glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(horizon));
        glUniform2f(glGetUniformLocation(p, "uFog"), farClip * 0.35f, farClip);
    }
    glDisable(GL_BLEND);
    // Not flushed here: the opaque pass's last piece, the sky, what is transparent and the
    // user interface go to the worker threads together at the swap. Each flush makes them
    // all finish its piece before any starts the next, and these are mostly pixels.
    drawBatches(batches_, Pass::Opaque, &f.viewProj);

    // The sky after what stands in front of it: only the pixels left open are shaded.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    // The glow is under half a colour step beyond 45 degrees from the sun: without the
    // sun when the view's corners are all further than 50 degrees from it.
    const float halfDiagonal = std::atan(std::tan(fov / 2) * std::sqrt(1 + aspect * aspect));
    const float fromSun = std::acos(std::clamp(glm::dot(glm::normalize(forward), f.toSun), -1.0f, 1.0f));
    const GLuint skyProg = fromSun - halfDiagonal > glm::radians(50.0f) ? skyNoSunProgram_ : skyProgram_;
    glUseProgram(skyProg);
    {
        // The far plane's point at p is F = inverse(viewProj) * (p.x, p.y, 1, 1), linear in
        // p, and the direction to it F.xyz / F.w - camPos. F.w is the same all over the far
        // plane: times |F.w|, the direction is linear in p too, and normalised the same.
        const Mat4 inv = glm::inverse(f.viewProj);
        const Vec4 fx = inv[0], fy = inv[1], f0 = inv[2] + inv[3];
        const float sign = f0.w < 0 ? -1.0f : 1.0f;
        auto toCamera = [&](const Vec4& v) { return (Vec3(v) - f.camPos * v.w) * sign; };
        glUniform3fv(glGetUniformLocation(skyProg, "uDirX"), 1, glm::value_ptr(toCamera(fx)));
        glUniform3fv(glGetUniformLocation(skyProg, "uDirY"), 1, glm::value_ptr(toCamera(fy)));
        glUniform3fv(glGetUniformLocation(skyProg, "uDir0"), 1, glm::value_ptr(toCamera(f0)));
    }
    glUniform3fv(glGetUniformLocation(skyProg, "uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(glGetUniformLocation(skyProg, "uHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(glGetUniformLocation(skyProg, "uGround"), 1, glm::value_ptr(ground));
    glUniform3fv(glGetUniformLocation(skyProg, "uToSun"), 1, glm::value_ptr(f.toSun));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats_.drawCalls;

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawBatches(batches_, Pass::Transparent, &f.viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace chuchu
