#pragma once
// A track plan: the graph of a layout's track, read from data/layouts/NAME.json
// (format in docs/rails.md). Segments are chains of straight and curved pieces,
// each with an optional rise that follows a smooth vertical curve; they join at
// nodes. A node joins one segment end (a dead end), two (plain track) or three (a
// switch or junction: a trunk and two branches, each branch opened by a route
// piece, a scene object). Distances along a segment are measured on the ground
// plan (horizontal metres); heights follow from the rises.

#include "platform/math/Math.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace chuchu {

struct SegmentEnd {
    int segment = -1;
    int end = 0;  // 0: the segment's start, 1: its finish
    bool operator==(const SegmentEnd&) const = default;
};

struct TrackPiece {
    enum class Kind { Straight, Curve };
    Kind kind = Kind::Straight;
    float length = 0;  // on the ground plan
    float radius = 0;
    float turn = 0;    // +1 right (the heading grows), -1 left
    float rise = 0;
    float ease = 0;    // length of each vertical curve at the ends of a rise
    // Where the piece starts, worked out from the segment's start.
    float startS = 0;
    Vec3 start{0};
    float startHeading = 0;  // radians; 0 is +z, pi/2 is +x
};

struct TrackSegment {
    std::string id;
    int from = -1, to = -1;  // nodes
    std::vector<TrackPiece> pieces;
    float length = 0;
    // Closing a loop leaves a small gap (rounding in the data); it is spread over the segment.
    Vec3 closure{0};
    std::vector<Vec3> samples;  // every kSampleStep, for nearest-point searches and drawing
};

struct TrackSwitch {
    int node = -1;
    int number = 0;  // as the plan numbers it (0: none)
    SegmentEnd trunk;
    SegmentEnd branch[2];
    std::string route[2];  // scene objects whose active flag opens the branch
    bool buildRoute[2] = {true, true};
    float bladeLength = 4.0f;
};

struct TrackNode {
    std::string id;
    Vec3 position{0};
    float heading = 0;  // radians
    bool placed = false;
    std::vector<SegmentEnd> ends;
    int switchIndex = -1;
};

struct TrackMarker {
    std::string name;
    int segment = -1;
    float distance = 0;
    float length = 1;
    float width = 0;  // 0: the plan's marker width
};

struct TrackStop {
    int node = -1;
    std::string name;
    std::string prefab;
    float offset = 0;  // metres back from the dead end along the track
};

struct TrackPoint {
    Vec3 position{0};
    Vec3 tangent{0, 0, 1};  // unit, 3D, toward growing distance
    float heading = 0;      // radians, of the ground-plan direction
    float slope = 0;        // rise per horizontal metre
};

class TrackPlan {
public:
    static constexpr float kSampleStep = 0.25f;

    std::string name;
    std::string file;  // for messages: "data/layouts/escena01.json"
    std::string bedName = "via";
    std::string stopPrefab;
    float gauge = 1.0f;
    float markerWidth = 2.0f;
    std::vector<TrackNode> nodes;
    std::vector<TrackSegment> segments;
    std::vector<TrackSwitch> switches;
    std::vector<TrackMarker> markers;
    std::vector<TrackStop> stops;

    // Reads and checks a plan; positions are turned by `yawDegrees` about the
    // vertical and moved by `origin` (the pose of the object that holds the plan).
    // Throws DataError naming the file and the key.
    static TrackPlan parse(const nlohmann::json& doc, const std::string& fileLabel, const Vec3& origin = Vec3(0),
                           float yawDegrees = 0);

    TrackPoint at(int segment, float s) const;
    // The other end a bogie reaches through a plain node (nothing at a dead end or switch).
    const TrackNode& nodeAt(const SegmentEnd& e) const;
    int findSegment(const std::string& id) const;
};

// The ground-plan direction of a heading in radians: 0 is +z, pi/2 is +x.
inline Vec3 headingDirection(float heading) { return {std::sin(heading), 0.0f, std::cos(heading)}; }
// The right-hand side of that direction.
inline Vec3 headingRight(float heading) { return {std::cos(heading), 0.0f, -std::sin(heading)}; }

}  // namespace chuchu
