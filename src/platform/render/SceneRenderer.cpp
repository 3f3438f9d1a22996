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
#include <cstring>
#include <functional>

namespace chuchu {

namespace {

const char* kLitVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec4 vColor;
out vec3 vWorld;
out vec4 vShadow;
void main() {
    mat4 M = mat4(iM0, iM1, iM2, iM3);
    vec4 w = M * vec4(aPos, 1.0);
    mat3 m = mat3(M);
    // Inverse transpose of rotation * scale, without shear: divide by the squared scales.
    vec3 inv = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
    vNormal = m * (aNormal * inv);
    vColor = aColor * iColor;
    vWorld = w.xyz;
    vShadow = uLightViewProj * w;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFs = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
uniform sampler2DShadow uShadow;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGround;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform int uShadows;
uniform int uMode;
uniform int uTwoSided;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
in vec3 vNormal;
in vec4 vColor;
in vec3 vWorld;
in vec4 vShadow;
out vec4 fragColor;
float sunlight(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - clamp(dot(n, uToSun), 0.0, 1.0));
    float s = 0.0;
    // 4 x 4 percentage-closer filter over hardware-filtered taps: soft toy shadows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            s += texture(uShadow, vec3(p.xy + (vec2(x, y) - 1.5) * uShadowTexel, p.z - bias));
    return s / 16.0;
}
void main() {
    vec3 color = vColor.rgb;
    if (uMode == 0) {
        vec3 n = normalize(vNormal);
        if (uTwoSided == 1 && dot(n, uCamPos - vWorld) < 0.0) n = -n;
        float direct = max(dot(n, uToSun), 0.0);
        float lit = mix(1.0 - uShadowStrength, 1.0, sunlight(n));
        vec3 sky = mix(uGround, uAmbient, n.y * 0.5 + 0.5);
        color = vColor.rgb * (sky + uSunColor * direct * lit);
    } else if (uMode == 2) {
        color = vColor.rgb * 1.35 + vec3(0.08);
    }
    float d = length(vWorld - uCamPos);
    color = mix(color, uFogColor, smoothstep(uFog.x, uFog.y, d) * 0.85);
    fragColor = vec4(color, vColor.a);
}
)";

const char* kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVs = R"(#version 300 es
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* kSkyFs = R"(#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vec3 color;
    if (dir.y >= 0.0) color = mix(uHorizon, uZenith, pow(dir.y, 0.55));
    else color = mix(uHorizon, uGround, clamp(-dir.y * 12.0, 0.0, 1.0));
    float sun = max(dot(dir, uToSun), 0.0);
    color += vec3(1.0, 0.95, 0.8) * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12) * step(0.0, dir.y);
    fragColor = vec4(color, 1.0);
}
)";

void toFloats(const Mat4& m, float* out) { std::memcpy(out, glm::value_ptr(m), sizeof(float) * 16); }

Vec3 rgb(const Color& c) { return Vec3(c.r, c.g, c.b); }

struct Frame {
    Mat4 viewProj{1.0f}, lightViewProj{1.0f};
    Vec3 camPos{0}, toSun{0, 1, 0};
    float far = 800;
    const Light* light = nullptr;
    const Camera* camera = nullptr;
};

}  // namespace

SceneRenderer::SceneRenderer() {
    litProgram_ = gl::program(kLitVs, kLitFs, "lit");
    depthProgram_ = gl::program(kDepthVs, kDepthFs, "depth");
    skyProgram_ = gl::program(kSkyVs, kSkyFs, "sky");
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    release([](const GpuMesh&) { return true; });
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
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
    release([](const GpuMesh& g) { return !g.primitive; });
}

SceneRenderer::GpuMesh& SceneRenderer::upload(const std::shared_ptr<const MeshData>& mesh, bool primitive) {
    GpuMesh& g = meshes_[mesh.get()];
    // The address of a mesh that has gone may come back for a new one: same buffers, new contents.
    const bool sameMesh = !g.source.owner_before(mesh) && !mesh.owner_before(g.source) && !g.source.expired();
    if (g.vao && sameMesh && g.version == mesh->version) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.version = mesh->version;
    g.source = mesh;
    g.primitive = primitive;
    const std::size_t n = mesh->positions.size();
    std::vector<float> v;
    v.reserve(n * 10);
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh->positions[i];
        const Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3(0, 1, 0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color{};
        v.insert(v.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Indices that point past the vertices would read outside the buffer: drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(mesh->indices.size());
    for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3)
        if (mesh->indices[t] < n && mesh->indices[t + 1] < n && mesh->indices[t + 2] < n)
            idx.insert(idx.end(), {mesh->indices[t], mesh->indices[t + 1], mesh->indices[t + 2]});
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    g.indexCount = GLsizei(idx.size());
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(GLuint(3 + a));
        glVertexAttribDivisor(GLuint(3 + a), 1);
    }
    glBindVertexArray(0);
    return g;
}

void SceneRenderer::collect(const Scene& scene) {
    for (auto& [k, b] : batches_) b.instances.clear();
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
                if (!mesh) mesh = MeshLibrary::findOrNull(r->mesh);
                if (!mesh) {
                    if (unknownMeshes_.insert(r->mesh).second)
                        Log::dataError("scene \"" + scene.name() + "\": object \"" + o.path() + "\": key \"mesh\": no mesh \"" +
                                       r->mesh + "\"");
                    continue;
                }
                const int material = r->material == "unlit" ? 1 : r->material == "glow" ? 2 : 0;
                const BatchKey key{mesh.get(), material, r->color.a < 0.999f, glm::determinant(Mat4(world)) < 0,
                                   library, r->castShadows};
                Batch& b = batches_[key];
                b.mesh = mesh;
                Instance inst;
                toFloats(world, inst.model);
                inst.color[0] = r->color.r;
                inst.color[1] = r->color.g;
                inst.color[2] = r->color.b;
                inst.color[3] = r->color.a;
                b.instances.push_back(inst);
            }
        for (const auto& child : o.children()) visit(*child, world);
    };
    for (const auto& root : scene.roots()) visit(*root, Mat4(1.0f));
    // Forget batches of meshes no longer drawn, and upload all instances in one buffer.
    for (auto it = batches_.begin(); it != batches_.end();)
        it = it->second.instances.empty() ? batches_.erase(it) : std::next(it);
    std::vector<Instance> all;
    for (auto& [k, b] : batches_) {
        b.firstInstance = all.size();
        all.insert(all.end(), b.instances.begin(), b.instances.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(Instance)), all.data(), GL_STREAM_DRAW);
    // A mesh replaced or removed while its scene runs (a track plan built again) has no
    // one left to draw it: its buffers go.
    release([](const GpuMesh& g) { return g.source.expired(); });
}

void SceneRenderer::drawBatches(bool shadowPass, bool transparentPass) {
    const GLuint prog = shadowPass ? depthProgram_ : litProgram_;
    const GLint modeLoc = shadowPass ? -1 : glGetUniformLocation(prog, "uMode");
    const GLint twoLoc = shadowPass ? -1 : glGetUniformLocation(prog, "uTwoSided");
    for (auto& [key, b] : batches_) {
        if (shadowPass && (!key.castShadows || key.material != 0 || key.transparent)) continue;
        if (!shadowPass && key.transparent != transparentPass) continue;
        GpuMesh& g = upload(b.mesh, !key.library);
        if (g.indexCount == 0) continue;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const std::size_t base = b.firstInstance * sizeof(Instance);
        for (int a = 0; a < 4; ++a)
            glVertexAttribPointer(GLuint(3 + a), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + std::size_t(a) * 4 * sizeof(float)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + 16 * sizeof(float)));
        if (!shadowPass) {
            glUniform1i(modeLoc, key.material);
            glUniform1i(twoLoc, key.library ? 1 : 0);
            // The view flips z, so front faces wind clockwise on screen; a mirrored object turns them back.
            if (key.library) glDisable(GL_CULL_FACE);
            else {
                glEnable(GL_CULL_FACE);
                glFrontFace(key.mirrored ? GL_CCW : GL_CW);
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.instances.size()));
        ++stats_.drawCalls;
        stats_.instances += int(b.instances.size());
    }
    glBindVertexArray(0);
}

void SceneRenderer::draw(const Scene& scene, int width, int height) {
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

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const Color sky = f.camera ? f.camera->clearColor : Color{0.55f, 0.78f, 0.98f, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!f.camera) return;

    const GameObject& co = f.camera->object();
    f.camPos = co.position();
    const Vec3 forward = co.forward();
    const Mat4 camWorld = glm::translate(Mat4(1.0f), f.camPos) * glm::mat4_cast(co.rotation());
    // Our +z forward becomes GL's -z.
    const Mat4 view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(camWorld);
    const float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    const float nearClip = std::max(0.01f, f.camera->nearClip);
    const float farClip = std::max(nearClip + 0.1f, f.camera->farClip);
    const Mat4 proj = glm::perspective(glm::radians(std::clamp(f.camera->fov, 1.0f, 170.0f)), aspect, nearClip, farClip);
    f.viewProj = proj * view;

    collect(scene);

    // Shadow map around what the camera looks at, snapped to whole texels so that
    // shadows do not shimmer as the camera follows the train.
    const bool shadows = light.shadows && light.shadowStrength > 0;
    if (shadows) {
        const float radius = std::max(5.0f, light.shadowDistance * 0.6f);
        const Vec3 centre = f.camPos + forward * (radius * 0.7f);
        const Vec3 up = std::abs(f.toSun.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        Mat4 lightView = glm::lookAt(Vec3(0), -f.toSun, up);
        Vec3 c = Vec3(lightView * Vec4(centre, 1));
        const float texel = 2 * radius / float(shadowSize_);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const Mat4 lightProj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius * 4,
                                          -c.z + radius * 4);
        f.lightViewProj = lightProj * lightView;
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depthProgram_);
        glUniformMatrix4fv(glGetUniformLocation(depthProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
        drawBatches(true, false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }

    // Sky and ground first, behind everything.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(glGetUniformLocation(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(f.viewProj)));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uCamPos"), 1, glm::value_ptr(f.camPos));
    const Vec3 zenith = rgb(sky), horizon = rgb(light.horizonColor), ground = rgb(light.groundColor);
    glUniform3fv(glGetUniformLocation(skyProgram_, "uZenith"), 1, glm::value_ptr(zenith));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uHorizon"), 1, glm::value_ptr(horizon));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uGround"), 1, glm::value_ptr(ground));
    glUniform3fv(glGetUniformLocation(skyProgram_, "uToSun"), 1, glm::value_ptr(f.toSun));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(litProgram_);
    const GLuint p = litProgram_;
    glUniformMatrix4fv(glGetUniformLocation(p, "uViewProj"), 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glUniform1i(glGetUniformLocation(p, "uShadow"), 0);
    glUniform1i(glGetUniformLocation(p, "uShadows"), shadows ? 1 : 0);
    glUniform1f(glGetUniformLocation(p, "uShadowTexel"), 1.0f / float(shadowSize_));
    glUniform1f(glGetUniformLocation(p, "uShadowStrength"), std::clamp(light.shadowStrength, 0.0f, 1.0f));
    glUniform3fv(glGetUniformLocation(p, "uToSun"), 1, glm::value_ptr(f.toSun));
    const Vec3 sun = rgb(light.color) * light.intensity;
    glUniform3fv(glGetUniformLocation(p, "uSunColor"), 1, glm::value_ptr(sun));
    const Vec3 ambient = rgb(light.ambient);
    const Vec3 bounce = ground * 0.6f;
    glUniform3fv(glGetUniformLocation(p, "uAmbient"), 1, glm::value_ptr(ambient));
    glUniform3fv(glGetUniformLocation(p, "uGround"), 1, glm::value_ptr(bounce));
    glUniform3fv(glGetUniformLocation(p, "uCamPos"), 1, glm::value_ptr(f.camPos));
    glUniform3fv(glGetUniformLocation(p, "uFogColor"), 1, glm::value_ptr(horizon));
    glUniform2f(glGetUniformLocation(p, "uFog"), farClip * 0.35f, farClip);
    glDisable(GL_BLEND);
    drawBatches(false, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawBatches(false, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

}  // namespace chuchu
