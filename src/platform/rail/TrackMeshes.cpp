#include "platform/rail/TrackMeshes.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {

using namespace track_height;

constexpr float kFrameStep = 0.5f;
// The distant copy: longer steps, and the sleepers' colour blended into the ballast's
// (they cover about a quarter of its top).
constexpr float kDistantFrameStep = 2.0f;
constexpr float kSleeperShare = 0.65f;
constexpr float kSleeperSpacing = 0.6f;
constexpr float kSleeperLength = 1.7f;
constexpr float kSleeperDepth = 0.22f;
constexpr float kRailWidth = 0.08f;
constexpr float kBallastWidth = 2.4f;
const Color kRailColor{0.55f, 0.57f, 0.62f, 1};
const Color kSleeperColor{0.52f, 0.34f, 0.2f, 1};
const Color kBallastColor{0.62f, 0.58f, 0.52f, 1};

struct Frame {
    Vec3 point;
    Vec3 right;
    Vec3 forward;
};

// Steps of at most `step` along a stretch of `length`: one frame more than steps.
int stepsAlong(float length, float step) { return std::max(1, int(std::ceil(length / step))); }

std::vector<Frame> framesAlong(const TrackPlan& plan, int segment, float s0, float s1, const Mat4& toLocal,
                               float step = kFrameStep) {
    std::vector<Frame> out;
    const int n = stepsAlong(s1 - s0, step);
    out.reserve(std::size_t(n) + 1);
    const glm::mat3 rot(toLocal);
    for (int i = 0; i <= n; ++i) {
        const TrackPoint p = plan.at(segment, s0 + (s1 - s0) * float(i) / float(n));
        out.push_back({Vec3(toLocal * Vec4(p.position, 1)), glm::normalize(rot * headingRight(p.heading)),
                       glm::normalize(rot * p.tangent)});
    }
    return out;
}

// Room for what is added next, so that a long track's arrays are allocated once, at their size.
void reserve(MeshData& m, std::size_t vertices, std::size_t quads, bool drawn) {
    m.positions.reserve(m.positions.size() + vertices);
    m.indices.reserve(m.indices.size() + 6 * quads);
    if (!drawn) return;
    m.normals.reserve(m.normals.size() + vertices);
    m.colors.reserve(m.colors.size() + vertices);
}

void addQuad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, const Vec3& outward, const Color& color) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, outward) < 0) {
        std::swap(b, d);
        n = -n;
    }
    const float len = glm::length(n);
    n = len > 0 ? n / len : outward;
    const auto base = std::uint32_t(m.positions.size());
    for (const Vec3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(color);
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
}

// The same two triangles over vertices already there (a shape, which has no normals to tell apart).
void addQuad(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vec3& outward) {
    const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, d);
    for (std::uint32_t k : {a, b, c, a, c, d}) m.indices.push_back(k);
}

// The corners of a swept section.
enum Corner { kLeftBottom, kRightBottom, kRightTop, kLeftTop };
struct Place {
    std::size_t frame;
    Corner corner;
};

// The quads of a solid swept along the frames, each with the way out: four sides a
// step, then the two ends.
template <class Quad> void forEachSweptQuad(const std::vector<Frame>& frames, const Vec3& up, Quad quad) {
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const Frame& f = frames[i];
        quad(Place{i, kLeftTop}, Place{i, kRightTop}, Place{i + 1, kRightTop}, Place{i + 1, kLeftTop}, up);
        quad(Place{i, kLeftBottom}, Place{i + 1, kLeftBottom}, Place{i + 1, kRightBottom}, Place{i, kRightBottom}, -up);
        quad(Place{i, kLeftBottom}, Place{i, kLeftTop}, Place{i + 1, kLeftTop}, Place{i + 1, kLeftBottom}, -f.right);
        quad(Place{i, kRightBottom}, Place{i + 1, kRightBottom}, Place{i + 1, kRightTop}, Place{i, kRightTop}, f.right);
    }
    const std::size_t last = frames.size() - 1;
    quad(Place{0, kLeftBottom}, Place{0, kRightBottom}, Place{0, kRightTop}, Place{0, kLeftTop}, -frames.front().forward);
    quad(Place{last, kLeftBottom}, Place{last, kRightBottom}, Place{last, kRightTop}, Place{last, kLeftTop},
         frames.back().forward);
}

// Quads a sweep over `steps` steps adds: four sides a step and the two ends.
std::size_t sweepQuads(int steps) { return 4 * std::size_t(steps) + 2; }

// A solid of rectangular section swept along the frames: left..right across, bottom..top up.
// `color` null: a shape for rays and contacts only, with each corner once and no normals or colours.
void sweep(MeshData& m, const std::vector<Frame>& frames, float left, float right, float bottom, float top,
           const Color* color, const Vec3& up) {
    auto corner = [&](const Place& p) {
        const Frame& f = frames[p.frame];
        const bool rightSide = p.corner == kRightBottom || p.corner == kRightTop;
        const bool topSide = p.corner == kRightTop || p.corner == kLeftTop;
        return f.point + f.right * (rightSide ? right : left) + up * (topSide ? top : bottom);
    };
    if (color) {
        forEachSweptQuad(frames, up, [&](const Place& a, const Place& b, const Place& c, const Place& d, const Vec3& out) {
            addQuad(m, corner(a), corner(b), corner(c), corner(d), out, *color);
        });
        return;
    }
    const auto first = std::uint32_t(m.positions.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        for (Corner k : {kLeftBottom, kRightBottom, kRightTop, kLeftTop}) m.positions.push_back(corner(Place{i, k}));
    auto index = [&](const Place& p) { return first + std::uint32_t(p.frame * 4 + std::size_t(p.corner)); };
    forEachSweptQuad(frames, up, [&](const Place& a, const Place& b, const Place& c, const Place& d, const Vec3& out) {
        addQuad(m, index(a), index(b), index(c), index(d), out);
    });
}

constexpr std::size_t kBlockQuads = 6;
int sleepersAlong(float length) { return std::max(1, int(length / kSleeperSpacing)); }

void addBlock(MeshData& m, const Vec3& centre, const Vec3& right, const Vec3& up, const Vec3& forward,
              const Vec3& half, const Color& color) {
    auto p = [&](float x, float y, float z) { return centre + right * (x * half.x) + up * (y * half.y) + forward * (z * half.z); };
    addQuad(m, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), up, color);
    addQuad(m, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), -up, color);
    addQuad(m, p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), -right, color);
    addQuad(m, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), right, color);
    addQuad(m, p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), -forward, color);
    addQuad(m, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), forward, color);
}

void band(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float width, float bottom,
          float top, const Color* color, const Mat4& worldToLocal) {
    const Vec3 up = glm::normalize(glm::mat3(worldToLocal) * Vec3(0, 1, 0));
    const int steps = stepsAlong(s1 - s0, kFrameStep);
    const std::size_t quads = sweepQuads(steps);
    reserve(mesh, color ? 4 * quads : 4 * (std::size_t(steps) + 1), quads, color != nullptr);
    sweep(mesh, framesAlong(plan, segment, s0, s1, worldToLocal), -width / 2, width / 2, bottom, top, color, up);
}

void rails(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float bottom, float top,
           const Color& color, const Mat4& worldToLocal) {
    const Vec3 up = glm::normalize(glm::mat3(worldToLocal) * Vec3(0, 1, 0));
    const auto frames = framesAlong(plan, segment, s0, s1, worldToLocal);
    const std::size_t quads = 2 * sweepQuads(int(frames.size()) - 1);
    reserve(mesh, 4 * quads, quads, true);
    for (float side : {-1.0f, 1.0f}) {
        const float at = side * plan.gauge / 2;
        sweep(mesh, frames, at - kRailWidth / 2, at + kRailWidth / 2, bottom, top, &color, up);
    }
}

// A band of every segment for rays and contacts (world frame).
std::shared_ptr<MeshData> shapeAlongTrack(const TrackPlan& plan, float width, float bottom, float top) {
    auto m = std::make_shared<MeshData>();
    std::size_t corners = 0, quads = 0;
    for (const auto& segment : plan.segments) {
        const int steps = stepsAlong(segment.length, kFrameStep);
        corners += 4 * (std::size_t(steps) + 1);
        quads += sweepQuads(steps);
    }
    reserve(*m, corners, quads, false);
    for (std::size_t s = 0; s < plan.segments.size(); ++s)
        band(*m, plan, int(s), 0, plan.segments[s].length, width, bottom, top, nullptr, Mat4(1.0f));
    return m;
}

}  // namespace

void TrackMeshes::addBand(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float width,
                          float bottom, float top, const Mat4& worldToLocal) {
    band(mesh, plan, segment, s0, s1, width, bottom, top, nullptr, worldToLocal);
}

void TrackMeshes::addRails(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float bottom,
                           float top, const Color& color, const Mat4& worldToLocal) {
    rails(mesh, plan, segment, s0, s1, bottom, top, color, worldToLocal);
}

std::shared_ptr<MeshData> TrackMeshes::visual(const TrackPlan& plan) {
    auto m = std::make_shared<MeshData>();
    const Mat4 identity(1.0f);
    // Far away the sleepers are under a pixel: the distant copy has none, in a quarter
    // of the triangles.
    auto distant = std::make_shared<MeshData>();
    distant->closed = true;
    const Vec3 up(0, 1, 0);
    const Color blend{kBallastColor.r + (kSleeperColor.r - kBallastColor.r) * kSleeperShare,
                      kBallastColor.g + (kSleeperColor.g - kBallastColor.g) * kSleeperShare,
                      kBallastColor.b + (kSleeperColor.b - kBallastColor.b) * kSleeperShare, 1};
    // Every array allocated once at its size: three sweeps and the sleepers a segment.
    std::size_t quads = 0, distantQuads = 0;
    for (const auto& segment : plan.segments) {
        quads += 3 * sweepQuads(stepsAlong(segment.length, kFrameStep)) +
                 kBlockQuads * std::size_t(sleepersAlong(segment.length));
        distantQuads += 3 * sweepQuads(stepsAlong(segment.length, kDistantFrameStep));
    }
    reserve(*m, 4 * quads, quads, true);
    reserve(*distant, 4 * distantQuads, distantQuads, true);
    for (std::size_t s = 0; s < plan.segments.size(); ++s) {
        const float L = plan.segments[s].length;
        band(*m, plan, int(s), 0, L, kBallastWidth, kBallastBottom, kBallastTop, &kBallastColor, identity);
        rails(*m, plan, int(s), 0, L, kRailBottom, kRailTop, kRailColor, identity);
        const int sleepers = sleepersAlong(L);
        for (int k = 0; k < sleepers; ++k) {
            const TrackPoint p = plan.at(int(s), (float(k) + 0.5f) * L / float(sleepers));
            const Vec3 centre = p.position + up * ((kSleeperTop + kSleeperBottom) / 2);
            addBlock(*m, centre, headingRight(p.heading), up, headingDirection(p.heading),
                     {kSleeperLength / 2, (kSleeperTop - kSleeperBottom) / 2, kSleeperDepth / 2}, kSleeperColor);
        }
        const auto frames = framesAlong(plan, int(s), 0, L, identity, kDistantFrameStep);
        sweep(*distant, frames, -kBallastWidth / 2, kBallastWidth / 2, kBallastBottom, kBallastTop, &blend, up);
        for (float side : {-1.0f, 1.0f}) {
            const float at = side * plan.gauge / 2;
            sweep(*distant, frames, at - kRailWidth / 2, at + kRailWidth / 2, kRailBottom, kRailTop, &kRailColor, up);
        }
    }
    m->distant = distant;
    m->distantDetail = kSleeperSpacing;
    return m;
}

std::shared_ptr<MeshData> TrackMeshes::ballast(const TrackPlan& plan) {
    return shapeAlongTrack(plan, kBallastWidth, kBallastBottom, kBallastTop);
}

std::shared_ptr<MeshData> TrackMeshes::plainStrip(const TrackPlan& plan) {
    return shapeAlongTrack(plan, plan.markerWidth, kPlainBottom, kPlainTop);
}

}  // namespace chuchu
