#pragma once
// Meshes of a track plan: the rails, sleepers and ballast that the renderer draws,
// and the strips that rays read (plain track, markers, blade pieces).
//
// Heights above the track line (y 0 is the rail top, where cars ride 0.87 above):
//   rails -0.10 .. 0, sleepers -0.20 .. -0.10, ballast -0.50 .. -0.20 (ground layer),
//   plain-track strip +0.05 .. +0.12, blade pieces +0.13 .. +0.22, markers +0.14 .. +0.30
// so that a ray from a car's origin (0.87 above the rail, 0.8 long, reaching +0.07)
// reads a marker where there is one, else a blade piece, else the plain track.
// Faces are wound outwards: for a triangle (a, b, c) the normal (b - a) x (c - a)
// points out of the solid.

#include "platform/math/Math.h"
#include "platform/rail/TrackPlan.h"
#include "platform/render/MeshLibrary.h"

#include <memory>
#include <vector>

namespace chuchu {

namespace track_height {
constexpr float kRailTop = 0.0f, kRailBottom = -0.10f;
constexpr float kSleeperTop = -0.10f, kSleeperBottom = -0.20f;
constexpr float kBallastTop = -0.20f, kBallastBottom = -0.50f;
constexpr float kPlainBottom = 0.05f, kPlainTop = 0.12f;
constexpr float kBladeBottom = 0.13f, kBladeTop = 0.22f;
constexpr float kMarkerBottom = 0.14f, kMarkerTop = 0.30f;
}  // namespace track_height

class TrackMeshes {
public:
    // The drawn track is swept from frame to frame along each segment, its faces flat
    // between them: a frame at every piece's ends and where a vertical curve starts or
    // ends, and between them as few as keep each chord, at the ballast's edge, within
    // kChordError of the arc it stands for (under half a pixel from the nearest
    // camera), and no step longer than kLongestStep (so that the renderer's 8 m chunks
    // keep close boxes).
    static constexpr float kChordError = 0.0025f;
    static constexpr float kLongestStep = 4.0f;
    static constexpr float kBallastHalfWidth = 1.2f;
    // Distances along the segment of those frames, from 0 to its length.
    static std::vector<float> drawnStations(const TrackPlan& plan, int segment);
    // A band along a stretch of one segment: `width` across the track, between two
    // heights above it, in the frame given by `worldToLocal`. For rays and contacts:
    // positions and triangles, no normals or colours.
    static void addBand(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float width,
                        float bottom, float top, const Mat4& worldToLocal);
    // Rails, sleepers and ballast of every segment (world frame), for the renderer.
    // Blocks without the faces no camera sees (undersides on what is below them, ends
    // against the next segment's): their back faces are still never seen, and none of
    // the faces left out faces the sun, so drawn as closed they cast the same shadows.
    // Its lighter copy for the middle distance (indices into its vertices) has sleepers
    // without their ends, and that copy's own, for far away, no sleepers and no rails
    // (their colours blended into the ballast's).
    static std::shared_ptr<MeshData> visual(const TrackPlan& plan);
    // The ballast alone, for the ground collider (no normals or colours).
    static std::shared_ptr<MeshData> ballast(const TrackPlan& plan);
    // The plain-track strip of every segment, for rays (no normals or colours).
    static std::shared_ptr<MeshData> plainStrip(const TrackPlan& plan);
    // The rails of a stretch drawn in a bright colour just above the normal rails:
    // the look of a blade piece.
    static void addRails(MeshData& mesh, const TrackPlan& plan, int segment, float s0, float s1, float bottom,
                         float top, const Color& color, const Mat4& worldToLocal);
};

}  // namespace chuchu
