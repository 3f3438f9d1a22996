#include "platform/rail/TrackMeshes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace chuchu {

namespace {

using namespace track_height;

constexpr float kFrameStep = 0.5f;
// The distant copy: the sleepers' and rails' colours blended into the ballast's (the
// sleepers cover about a quarter of its top, but seen from a camera riding low their long
// sides stack up; the rails, under half a pixel there, show as a grey sheen).
constexpr float kSleeperShare = 0.65f;
constexpr float kRailShare = 0.15f;
constexpr float kSleeperSpacing = 0.6f;
constexpr float kSleeperLength = 1.7f;
constexpr float kSleeperDepth = 0.22f;
constexpr float kRailWidth = 0.08f;
constexpr float kBallastWidth = 2 * TrackMeshes::kBallastHalfWidth;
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

// Frames at the given distances along a segment, in the frame given by `toLocal`.
std::vector<Frame> framesAt(const TrackPlan& plan, int segment, const std::vector<float>& stations,
                            const Mat4& toLocal = Mat4(1.0f)) {
    std::vector<Frame> out;
    out.reserve(stations.size());
    const glm::mat3 rot(toLocal);
    for (float s : stations) {
        const TrackPoint p = plan.at(segment, s);
        out.push_back({Vec3(toLocal * Vec4(p.position, 1)), glm::normalize(rot * headingRight(p.heading)),
                       glm::normalize(rot * p.tangent)});
    }
    return out;
}

// Frames in even steps of at most kFrameStep (the shapes for rays and contacts).
std::vector<Frame> framesAlong(const TrackPlan& plan, int segment, float s0, float s1, const Mat4& toLocal) {
    const int n = stepsAlong(s1 - s0, kFrameStep);
    std::vector<float> stations(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i) stations[std::size_t(i)] = s0 + (s1 - s0) * float(i) / float(n);
    return framesAt(plan, segment, stations, toLocal);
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

// Which faces of a swept solid are there: a shape for rays has them all; the drawn
// track leaves out those no camera sees (an underside lying on what is below it, an end
// against the next segment's).
struct SweptFaces {
    bool undersides = true;
    const std::vector<char>* raised = nullptr;  // when set: the undersides of only the steps set in it
    bool start = true, end = true;
};

// The quads of a solid swept along the frames, each with the way out: four sides a
// step, then the two ends.
template <class Quad>
void forEachSweptQuad(const std::vector<Frame>& frames, const Vec3& up, Quad quad, const SweptFaces& faces = {}) {
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        const Frame& f = frames[i];
        quad(Place{i, kLeftTop}, Place{i, kRightTop}, Place{i + 1, kRightTop}, Place{i + 1, kLeftTop}, up);
        if (faces.undersides && (!faces.raised || (*faces.raised)[i]))
            quad(Place{i, kLeftBottom}, Place{i + 1, kLeftBottom}, Place{i + 1, kRightBottom}, Place{i, kRightBottom}, -up);
        quad(Place{i, kLeftBottom}, Place{i, kLeftTop}, Place{i + 1, kLeftTop}, Place{i + 1, kLeftBottom}, -f.right);
        quad(Place{i, kRightBottom}, Place{i + 1, kRightBottom}, Place{i + 1, kRightTop}, Place{i, kRightTop}, f.right);
    }
    const std::size_t last = frames.size() - 1;
    if (faces.start)
        quad(Place{0, kLeftBottom}, Place{0, kRightBottom}, Place{0, kRightTop}, Place{0, kLeftTop}, -frames.front().forward);
    if (faces.end)
        quad(Place{last, kLeftBottom}, Place{last, kRightBottom}, Place{last, kRightTop}, Place{last, kLeftTop},
             frames.back().forward);
}

// How many quads a sweep with these faces has.
std::size_t sweptQuads(const std::vector<Frame>& frames, const SweptFaces& faces) {
    std::size_t n = 0;
    forEachSweptQuad(frames, Vec3(0, 1, 0), [&](const Place&, const Place&, const Place&, const Place&, const Vec3&) { ++n; },
                     faces);
    return n;
}

// Quads a sweep over `steps` steps adds: four sides a step and the two ends.
std::size_t sweepQuads(int steps) { return 4 * std::size_t(steps) + 2; }

// A solid of rectangular section swept along the frames: left..right across, bottom..top up.
// `color` null: a shape for rays and contacts only, with each corner once and no normals or colours.
void sweep(MeshData& m, const std::vector<Frame>& frames, float left, float right, float bottom, float top,
           const Color* color, const Vec3& up, const SweptFaces& faces = {}) {
    auto corner = [&](const Place& p) {
        const Frame& f = frames[p.frame];
        const bool rightSide = p.corner == kRightBottom || p.corner == kRightTop;
        const bool topSide = p.corner == kRightTop || p.corner == kLeftTop;
        return f.point + f.right * (rightSide ? right : left) + up * (topSide ? top : bottom);
    };
    if (color) {
        forEachSweptQuad(
            frames, up,
            [&](const Place& a, const Place& b, const Place& c, const Place& d, const Vec3& out) {
                addQuad(m, corner(a), corner(b), corner(c), corner(d), out, *color);
            },
            faces);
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

// A sleeper is a block lying on the ballast: its underside is never seen. Its quads: the
// top, the two ends (kSleeperDepth across, left out in the middle distance where they are
// under a pixel or two), the two long sides.
constexpr std::size_t kSleeperQuads = 5, kMiddleSleeperQuads = 3;
int sleepersAlong(float length) { return std::max(1, int(length / kSleeperSpacing)); }

void addSleeper(MeshData& m, const Vec3& centre, const Vec3& right, const Vec3& up, const Vec3& forward,
                const Vec3& half, const Color& color) {
    auto p = [&](float x, float y, float z) { return centre + right * (x * half.x) + up * (y * half.y) + forward * (z * half.z); };
    addQuad(m, p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), up, color);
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
    // The drawn track's frames within the stretch, and its ends.
    std::vector<float> stations{s0};
    for (float s : TrackMeshes::drawnStations(plan, segment))
        if (s > s0 && s < s1) stations.push_back(s);
    stations.push_back(s1);
    const auto frames = framesAt(plan, segment, stations, worldToLocal);
    // Sunk into the rails' tops, the underside is inside them.
    SweptFaces faces;
    faces.undersides = bottom >= kRailTop;
    const std::size_t quads = 2 * sweptQuads(frames, faces);
    reserve(mesh, 4 * quads, quads, true);
    for (float side : {-1.0f, 1.0f}) {
        const float at = side * plan.gauge / 2;
        sweep(mesh, frames, at - kRailWidth / 2, at + kRailWidth / 2, bottom, top, &color, up, faces);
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

std::vector<float> TrackMeshes::drawnStations(const TrackPlan& plan, int segment) {
    const TrackSegment& seg = plan.segments[std::size_t(segment)];
    std::vector<float> out{0.0f};
    // From the last station to `to` in even steps, none longer than `step`.
    auto stepTo = [&](float to, float step) {
        const float from = out.back();
        if (!(to > from)) return;
        const int n = std::max(1, int(std::ceil((to - from) / step)));
        for (int i = 1; i < n; ++i) out.push_back(from + (to - from) * float(i) / float(n));
        out.push_back(to);
    };
    for (const TrackPiece& p : seg.pieces) {
        // A chord of length h strays h^2 / 8 times the curvature from its arc: on a
        // curve of radius R the ballast's outer edge has curvature (R + w) / R^2 per
        // metre along the track line; a vertical curve bends by its change of grade
        // over its length. Straight and level: one step, as long as allowed.
        const float across = p.kind == TrackPiece::Kind::Curve && p.radius > 0
                                 ? (p.radius + kBallastHalfWidth) / (p.radius * p.radius)
                                 : 0.0f;
        auto step = [&](float bend) {
            const float curvature = across + bend;
            return curvature > 0 ? std::min(kLongestStep, std::sqrt(8 * kChordError / curvature)) : kLongestStep;
        };
        const float ease = p.rise != 0 ? std::clamp(p.ease, 0.0f, p.length / 2) : 0.0f;
        const float grade = ease > 0 ? std::abs(p.rise) / (p.length - ease) : 0.0f;
        if (ease > 0) {
            stepTo(p.startS + ease, step(grade / ease));
            stepTo(p.startS + p.length - ease, step(0));
            stepTo(p.startS + p.length, step(grade / ease));
        } else {
            stepTo(p.startS + p.length, step(0));
        }
    }
    // The segment's length is its pieces' (rounding aside): the last frame is its end.
    if (out.size() < 2) out.push_back(seg.length);
    out.back() = seg.length;
    return out;
}

std::shared_ptr<MeshData> TrackMeshes::visual(const TrackPlan& plan) {
    auto m = std::make_shared<MeshData>();
    // Three looks by distance, each the lighter copy of the one before: in the middle
    // distance the sleepers have no ends, far away they and the rails are under a pixel
    // and there are none, only the ballast. Every copy's rails and ballast, and the middle
    // copy's sleepers, are the mesh's own triangles, so that wherever the chunks of two of
    // them meet they join without a gap; the middle copy is only indices into the mesh's
    // vertices.
    auto middle = std::make_shared<MeshData>();
    auto distant = std::make_shared<MeshData>();
    middle->closed = distant->closed = true;
    middle->sharesVertices = true;
    const Vec3 up(0, 1, 0);
    auto blended = [](float ballast, float sleeper, float rail) {
        return (ballast + (sleeper - ballast) * kSleeperShare) * (1 - kRailShare) + rail * kRailShare;
    };
    const Color blend{blended(kBallastColor.r, kSleeperColor.r, kRailColor.r), blended(kBallastColor.g, kSleeperColor.g, kRailColor.g),
                      blended(kBallastColor.b, kSleeperColor.b, kRailColor.b), 1};
    struct Sweep {
        std::vector<Frame> frames;
        std::vector<char> raised;
        SweptFaces ballast, rails;
    };
    std::vector<Sweep> sweeps(plan.segments.size());
    for (std::size_t s = 0; s < plan.segments.size(); ++s)
        sweeps[s].frames = framesAt(plan, int(s), drawnStations(plan, int(s)));
    // Every camera rides with a train, metres above the lowest track: the undersides of
    // ballast and rails show only where the track is raised above that (a bridge, a climb).
    float lowest = std::numeric_limits<float>::max();
    for (const Sweep& w : sweeps)
        for (const Frame& f : w.frames) lowest = std::min(lowest, f.point.y);
    // An end that meets another segment's end face to face, the same section at the same
    // place, is inside the track.
    auto hiddenEnd = [&](int segment, int end) {
        const TrackSegment& seg = plan.segments[std::size_t(segment)];
        const Frame& f = end == 0 ? sweeps[std::size_t(segment)].frames.front() : sweeps[std::size_t(segment)].frames.back();
        const Vec3 inward = end == 0 ? f.forward : -f.forward;
        for (const SegmentEnd& e : plan.nodes[std::size_t(end == 0 ? seg.from : seg.to)].ends) {
            if (e.segment == segment && e.end == end) continue;
            const Sweep& other = sweeps[std::size_t(e.segment)];
            const Frame& g = e.end == 0 ? other.frames.front() : other.frames.back();
            const Vec3 otherInward = e.end == 0 ? g.forward : -g.forward;
            if (glm::length(g.point - f.point) < 1e-3f && glm::dot(inward, otherInward) < -0.999999f) return true;
        }
        return false;
    };
    // Every array allocated once at its size.
    std::size_t swept = 0, ballast = 0, sleepers = 0;
    for (std::size_t s = 0; s < plan.segments.size(); ++s) {
        Sweep& w = sweeps[s];
        w.raised.resize(w.frames.size() - 1);
        for (std::size_t i = 0; i + 1 < w.frames.size(); ++i)
            w.raised[i] = std::max(w.frames[i].point.y, w.frames[i + 1].point.y) > lowest + 0.01f;
        // A rail's underside lies on the sleepers; between them it shows only to a camera
        // below it (edge on, a sliver through the gap over the ballast's edge).
        w.ballast.raised = w.rails.raised = &w.raised;
        w.rails.start = w.ballast.start = !hiddenEnd(int(s), 0);
        w.rails.end = w.ballast.end = !hiddenEnd(int(s), 1);
        ballast += sweptQuads(w.frames, w.ballast);
        swept += sweptQuads(w.frames, w.ballast) + 2 * sweptQuads(w.frames, w.rails);
        sleepers += std::size_t(sleepersAlong(plan.segments[s].length));
    }
    reserve(*m, 4 * (swept + kSleeperQuads * sleepers), swept + kSleeperQuads * sleepers, true);
    middle->indices.reserve(6 * (swept + kMiddleSleeperQuads * sleepers));
    reserve(*distant, 4 * ballast, ballast, true);
    // The mesh's indices from `from` on, into the middle copy.
    auto keep = [&](std::size_t from, std::size_t to) {
        middle->indices.insert(middle->indices.end(), m->indices.begin() + std::ptrdiff_t(from),
                               m->indices.begin() + std::ptrdiff_t(to));
    };
    for (std::size_t s = 0; s < plan.segments.size(); ++s) {
        const Sweep& w = sweeps[s];
        const float L = plan.segments[s].length;
        const std::size_t before = m->indices.size();
        for (auto [mesh, ballastColor] : {std::pair{m.get(), &kBallastColor}, std::pair{distant.get(), &blend}})
            sweep(*mesh, w.frames, -kBallastWidth / 2, kBallastWidth / 2, kBallastBottom, kBallastTop, ballastColor, up,
                  w.ballast);
        for (float side : {-1.0f, 1.0f}) {
            const float at = side * plan.gauge / 2;
            sweep(*m, w.frames, at - kRailWidth / 2, at + kRailWidth / 2, kRailBottom, kRailTop, &kRailColor, up, w.rails);
        }
        keep(before, m->indices.size());
        const int count = sleepersAlong(L);
        for (int k = 0; k < count; ++k) {
            const TrackPoint p = plan.at(int(s), (float(k) + 0.5f) * L / float(count));
            const Vec3 centre = p.position + up * ((kSleeperTop + kSleeperBottom) / 2);
            const std::size_t first = m->indices.size();
            addSleeper(*m, centre, headingRight(p.heading), up, headingDirection(p.heading),
                       {kSleeperLength / 2, (kSleeperTop - kSleeperBottom) / 2, kSleeperDepth / 2}, kSleeperColor);
            // The top, then past the two ends the long sides.
            keep(first, first + 6);
            keep(first + 18, first + 30);
        }
    }
    m->distant = middle;
    m->distantDetail = kSleeperDepth;
    middle->distant = distant;
    middle->distantDetail = kSleeperSpacing;
    return m;
}

std::shared_ptr<MeshData> TrackMeshes::ballast(const TrackPlan& plan) {
    return shapeAlongTrack(plan, kBallastWidth, kBallastBottom, kBallastTop);
}

std::shared_ptr<MeshData> TrackMeshes::plainStrip(const TrackPlan& plan) {
    return shapeAlongTrack(plan, plan.markerWidth, kPlainBottom, kPlainTop);
}

}  // namespace chuchu
