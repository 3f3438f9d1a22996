/*
 * Turns a JSON description of a railway into a TrackPlan and answers where the track lies at a
 * given distance along a segment. Parsing reads nodes and segments first, then lays the segments
 * out from nodes that have a place, and only then handles switches, markers and stops, which need
 * finished lengths and node ends. The helpers on top read fields and throw a DataError naming the
 * file and the key path. Layout and later lookups share the same piece geometry: pieceEnd chains
 * the pieces, profile gives heights, and TrackPlan::at combines both with the closing correction.
 */
#include "platform/rail/TrackPlan.h"

#include "platform/scene/ComponentRegistry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace chuchu {

namespace {

using nlohmann::json;

constexpr float kPi = 3.14159265358979323846f;
// A segment that closes on a node already placed may miss it by this much
// (rounding in hand-written data); the gap is spread along the segment.
constexpr float kClosureTolerance = 0.05f;
// Compared with the dot product of two heading directions. Where either sense will do, the
// absolute value must reach it; where two ends must leave a node on opposite sides, the product
// must be at or below its negative.
constexpr float kDirectionTolerance = 0.9995f;  // cosine of about 1.8 degrees
// Upper bound on what readPositive accepts, whether a length, a radius, an angle or a width.
constexpr float kLongest = 100000.0f;

// Being noreturn, it lets callers such as read end in a failing branch without returning a value.
[[noreturn]] void fail(const std::string& file, const std::string& key, const std::string& what) {
    throw DataError(file + ": key \"" + key + "\": " + what);
}

// A misspelled optional key would otherwise be passed over and its default used without a word.
// The object check comes first because the callers go on to look up keys in the same value.
void onlyKeys(const json& o, const std::set<std::string>& keys, const std::string& file, const std::string& where) {
    if (!o.is_object()) fail(file, where, "expected an object");
    for (const auto& [k, v] : o.items())
        if (!keys.count(k)) fail(file, where + "." + k, "unknown key");
}

// Adds the path to whatever goes wrong while a field is read. A DataError from the reader is
// thrown again with file and key in front; a json exception, such as the one at() throws for an
// absent key, is reported as a missing key.
template <class F> auto read(const json& o, const char* key, const std::string& file, const std::string& where, F reader)
    -> decltype(reader(o)) {
    try {
        return reader(o.at(key));
    } catch (const DataError& e) {
        fail(file, where + "." + key, e.what());
    } catch (const json::exception&) {
        fail(file, where + "." + key, "missing");
    }
}

float readPositive(const json& o, const char* key, const std::string& file, const std::string& where, float least) {
    const float v = read(o, key, file, where, field_read::number);
    // Both limits are allowed values. Written as a negated comparison, the first test also turns
    // away NaN, which would pass a plain v < least.
    if (!(v >= least) || v > kLongest) fail(file, where + "." + key, "out of range");
    return v;
}

// The fallback stands in only for an absent key; a value that is there goes through read and its
// errors.
float optionalNumber(const json& o, const char* key, float fallback, const std::string& file,
                     const std::string& where) {
    return o.contains(key) ? read(o, key, file, where, field_read::number) : fallback;
}

// Height gained after u metres of a piece of length L rising by `rise` with
// vertical curves of length e at both ends (the grade ramps up, holds, ramps down).
void profile(const TrackPiece& p, float u, float& height, float& slope) {
    // Level pieces leave here, so the ease of 0 that parse gives them is not used below.
    if (p.rise == 0) {
        height = slope = 0;
        return;
    }
    const float L = p.length, e = p.ease;
    // The grade ramps over e at each end and holds for L - 2e between, so the height gained is G *
    // (L - e), which must equal the rise. With L 20, e 3 and rise 1.7, G is 0.1. Parse keeps e
    // within half the piece, so the divisor is at least L / 2.
    const float G = p.rise / (L - e);
    if (e <= 0) {
        height = G * u;
        slope = G;
    } else if (u < e) {
        // The integral of a slope growing evenly from 0 to G. In the example above, the height at
        // u = 3 is 0.1 * 9 / 6 = 0.15, the same as the middle branch gives there, so the parts
        // join without a step.
        height = G * u * u / (2 * e);
        slope = G * u / e;
    } else if (u <= L - e) {
        height = G * (e / 2 + (u - e));
        slope = G;
    } else {
        // The closing curve mirrors the opening one, measured back from the end: at r = 0 the
        // height is exactly the rise and the slope is 0, ready to join the next piece.
        const float r = L - u;
        height = p.rise - G * r * r / (2 * e);
        slope = G * r / e;
    }
}

// Gives the end point and, through `heading`, the direction there; the value passed in is
// overwritten without being read. It must use the same geometry as TrackPlan::at, or the start of
// the next piece would not meet the end of this one.
Vec3 pieceEnd(const TrackPiece& p, float& heading) {
    Vec3 end;
    if (p.kind == TrackPiece::Kind::Straight) {
        end = p.start + headingDirection(p.startHeading) * p.length;
        heading = p.startHeading;
    } else {
        // The centre lies to the right for turn +1 and to the left for -1. The heading changes by
        // length / radius: a right turn of radius 10 through 90 degrees is 15.71 long and adds
        // 1.571, ending 10 ahead and 10 to the right.
        const Vec3 centre = p.start + headingRight(p.startHeading) * (p.turn * p.radius);
        heading = p.startHeading + p.turn * p.length / p.radius;
        end = centre - headingRight(heading) * (p.turn * p.radius);
    }
    end.y = p.start.y + p.rise;
    return end;
}

// Direction in which the track leaves the node by this end. A segment's heading runs from start to
// finish, so it is reversed at the finish. Two ends that continue each other therefore give a dot
// product near -1. Grade plays no part.
Vec3 outwardAt(const TrackPlan& plan, const SegmentEnd& e) {
    const TrackSegment& seg = plan.segments[e.segment];
    const TrackPoint pt = plan.at(e.segment, e.end == 0 ? 0.0f : seg.length);
    return headingDirection(pt.heading) * (e.end == 0 ? 1.0f : -1.0f);
}

std::string endName(const TrackPlan& plan, const SegmentEnd& e) {
    return "\"" + plan.segments[e.segment].id + (e.end == 0 ? "\" (start)" : "\" (finish)");
}

}  // namespace

// The index is not checked, and the segment must have been laid out with at least one piece.
// Distances beyond the ends are clamped, so they give the end points.
TrackPoint TrackPlan::at(int segment, float s) const {
    const TrackSegment& seg = segments[segment];
    s = std::clamp(s, 0.0f, seg.length);
    // Takes the last piece starting at or before s, so exactly on a joint the later piece answers.
    // The min below keeps rounding in the summed distances from running past a piece's end.
    std::size_t i = 0;
    while (i + 1 < seg.pieces.size() && seg.pieces[i + 1].startS <= s) ++i;
    const TrackPiece& p = seg.pieces[i];
    const float u = std::min(s - p.startS, p.length);
    TrackPoint out;
    if (p.kind == TrackPiece::Kind::Straight) {
        out.heading = p.startHeading;
        out.position = p.start + headingDirection(p.startHeading) * u;
    } else {
        const Vec3 centre = p.start + headingRight(p.startHeading) * (p.turn * p.radius);
        out.heading = p.startHeading + p.turn * u / p.radius;
        out.position = centre - headingRight(out.heading) * (p.turn * p.radius);
    }
    float h = 0;
    profile(p, u, h, out.slope);
    out.position.y = p.start.y + h;
    if (seg.length > 0) {
        // The closing gap comes in by the share of the length covered: with a gap of 0.04 over 20
        // m, a point at s = 5 moves by 0.01. The start stays put and the finish lands on the node.
        // The slope takes the vertical part; the heading is left as it is.
        out.position += seg.closure * (s / seg.length);
        out.slope += seg.closure.y / seg.length;
    }
    out.tangent = glm::normalize(headingDirection(out.heading) + Vec3(0, out.slope, 0));
    return out;
}

const TrackNode& TrackPlan::nodeAt(const SegmentEnd& e) const {
    const TrackSegment& seg = segments[e.segment];
    return nodes[e.end == 0 ? seg.from : seg.to];
}

// A linear search, giving -1 for an unknown id; callers here test for that before indexing.
int TrackPlan::findSegment(const std::string& id) const {
    for (std::size_t i = 0; i < segments.size(); ++i)
        if (segments[i].id == id) return int(i);
    return -1;
}

// Stops at the first error by throwing, so a returned plan has passed the checks below. The order
// of the sections matters, as each relies on indices or geometry settled by the ones before.
TrackPlan TrackPlan::parse(const json& doc, const std::string& file, const Vec3& origin, float yawDegrees) {
    TrackPlan plan;
    plan.file = file;
    // JSON has no comments of its own, so this object and the nested ones accept a "comment" key
    // that is not read.
    onlyKeys(doc, {"comment", "bed", "gauge", "markerWidth", "stopPrefab", "nodes", "segments", "switches", "markers", "stops"},
             file, "plan");
    if (doc.contains("bed")) plan.bedName = read(doc, "bed", file, "plan", field_read::string);
    if (doc.contains("stopPrefab")) plan.stopPrefab = read(doc, "stopPrefab", file, "plan", field_read::string);
    if (doc.contains("gauge")) plan.gauge = readPositive(doc, "gauge", file, "plan", 0.1f);
    if (doc.contains("markerWidth")) plan.markerWidth = readPositive(doc, "markerWidth", file, "plan", 0.1f);
    const Quat yaw = eulerToQuat({0, yawDegrees, 0});

    std::map<std::string, int> nodeIndex;
    // Finds a node or adds one, so segments may name nodes that the "nodes" list does not have.
    // Such a node gets its place when the layout reaches it. Adding may move the vector's storage,
    // so references into plan.nodes must not be held across a call.
    auto nodeNamed = [&](const std::string& id) {
        auto it = nodeIndex.find(id);
        if (it != nodeIndex.end()) return it->second;
        plan.nodes.push_back({});
        plan.nodes.back().id = id;
        return nodeIndex[id] = int(plan.nodes.size() - 1);
    };

    if (doc.contains("nodes")) {
        const json& list = doc["nodes"];
        if (!list.is_array()) fail(file, "nodes", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "nodes[" + std::to_string(i) + "]";
            onlyKeys(list[i], {"id", "position", "heading", "comment"}, file, where);
            const std::string id = read(list[i], "id", file, where, field_read::string);
            if (nodeIndex.count(id)) fail(file, where + ".id", "node \"" + id + "\" listed twice");
            TrackNode& n = plan.nodes[nodeNamed(id)];
            // The position is turned about the plan's own zero and then moved to the origin. The
            // heading gets the same yaw, so the plan turns as one piece: heading 90 with yaw 90
            // becomes 180 degrees, stored in radians.
            n.position = origin + yaw * read(list[i], "position", file, where, field_read::vec3);
            n.heading = (optionalNumber(list[i], "heading", 0, file, where) + yawDegrees) * kDegToRad;
            n.placed = true;
        }
    }

    // Presence is tested before the lookup because operator[] on a const json object must not be
    // given a key it lacks.
    const json* segList = doc.contains("segments") ? &doc["segments"] : nullptr;
    if (!segList || !segList->is_array() || segList->empty()) fail(file, "segments", "expected a list of segments");
    // Runs parallel to plan.segments: one entry is pushed for each segment read, and the layout
    // looks it up by the same index.
    std::vector<bool> fromBack;
    for (std::size_t i = 0; i < segList->size(); ++i) {
        const json& sj = (*segList)[i];
        const std::string where = "segments[" + std::to_string(i) + "]";
        onlyKeys(sj, {"id", "from", "to", "fromBack", "pieces", "comment"}, file, where);
        TrackSegment seg;
        seg.id = read(sj, "id", file, where, field_read::string);
        if (plan.findSegment(seg.id) >= 0) fail(file, where + ".id", "segment \"" + seg.id + "\" listed twice");
        seg.from = nodeNamed(read(sj, "from", file, where, field_read::string));
        seg.to = nodeNamed(read(sj, "to", file, where, field_read::string));
        fromBack.push_back(sj.contains("fromBack") && read(sj, "fromBack", file, where, field_read::boolean));
        if (!sj.contains("pieces") || !sj["pieces"].is_array() || sj["pieces"].empty())
            fail(file, where + ".pieces", "expected a list of pieces");
        for (std::size_t k = 0; k < sj["pieces"].size(); ++k) {
            const json& pj = sj["pieces"][k];
            const std::string pw = where + ".pieces[" + std::to_string(k) + "]";
            onlyKeys(pj, {"straight", "curve", "angle", "turn", "rise", "ease", "comment"}, file, pw);
            TrackPiece p;
            // Equal means both keys or neither, and each is an error.
            if (pj.contains("straight") == pj.contains("curve"))
                fail(file, pw, "a piece is either {\"straight\": LENGTH} or {\"curve\": RADIUS, \"angle\": DEGREES, \"turn\": ...}");
            if (pj.contains("straight")) {
                p.kind = TrackPiece::Kind::Straight;
                p.length = readPositive(pj, "straight", file, pw, 0.01f);
            } else {
                p.kind = TrackPiece::Kind::Curve;
                p.radius = readPositive(pj, "curve", file, pw, 1.0f);
                const float angle = readPositive(pj, "angle", file, pw, 0.01f);
                if (angle > 360) fail(file, pw + ".angle", "out of range");
                const std::string turn = read(pj, "turn", file, pw, field_read::string);
                if (turn != "left" && turn != "right") fail(file, pw + ".turn", "expected \"left\" or \"right\"");
                p.turn = turn == "right" ? 1.0f : -1.0f;
                // Arc length is radius times the angle in radians: radius 50 through 90 degrees
                // gives 78.54. Everything later measures curves by this length.
                p.length = p.radius * angle * kDegToRad;
            }
            p.rise = optionalNumber(pj, "rise", 0, file, pw);
            // The default is 3, or half of a piece shorter than 6, so that the two vertical curves
            // fit: a piece of length 4 gets 2. The bound below is the one profile relies on for
            // its division.
            const float ease = optionalNumber(pj, "ease", std::min(3.0f, p.length / 2), file, pw);
            if (ease < 0 || ease > p.length / 2) fail(file, pw + ".ease", "must lie between 0 and half the piece");
            p.ease = p.rise == 0 ? 0 : ease;
            if (std::abs(p.rise) > p.length) fail(file, pw + ".rise", "steeper than 45 degrees");
            seg.pieces.push_back(p);
        }
        plan.segments.push_back(std::move(seg));
    }

    // Lay the segments out from placed nodes, placing the nodes they reach.
    std::vector<bool> laid(plan.segments.size(), false);
    // Passes repeat until one lays nothing, so segments may be listed in any order. If B reaches
    // the node that A starts from but A is listed first, B is laid in the first pass and A in the
    // second. Segments are followed only from their "from" node.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::size_t i = 0; i < plan.segments.size(); ++i) {
            if (laid[i]) continue;
            TrackSegment& seg = plan.segments[i];
            TrackNode& from = plan.nodes[seg.from];
            if (!from.placed) continue;
            Vec3 at = from.position;
            // A node has one heading; a segment marked fromBack leaves it the other way, half a
            // turn round.
            float heading = from.heading + (fromBack[i] ? kPi : 0.0f);
            float s = 0;
            for (TrackPiece& p : seg.pieces) {
                p.start = at;
                p.startHeading = heading;
                p.startS = s;
                // Also moves `heading` on to the piece's end, so the next piece starts in the same
                // place and direction, without a kink.
                at = pieceEnd(p, heading);
                s += p.length;
            }
            seg.length = s;
            TrackNode& to = plan.nodes[seg.to];
            const std::string where = "segments[" + std::to_string(i) + "]";
            // The first segment to arrive fixes the node's place and heading; later ones have to
            // fit it. A segment that returns to its own start node takes the other branch, since
            // that node is already placed.
            if (!to.placed) {
                to.position = at;
                to.heading = heading;
                to.placed = true;
            } else {
                const Vec3 gap = to.position - at;
                if (glm::length(gap) > kClosureTolerance)
                    fail(file, where + ".to",
                         "segment \"" + seg.id + "\" ends " + std::to_string(glm::length(gap)) + " m away from node \"" +
                             to.id + "\" (off by " + std::to_string(gap.x) + ", " + std::to_string(gap.y) + ", " +
                             std::to_string(gap.z) + ")");
                // Track may meet the node's heading from either side, hence the absolute value.
                // Whether two ends leave on the same side is checked later, once the ends are
                // known.
                const float c = std::abs(glm::dot(headingDirection(heading), headingDirection(to.heading)));
                if (c < kDirectionTolerance)
                    fail(file, where + ".to", "segment \"" + seg.id + "\" reaches node \"" + to.id +
                                                  "\" at an angle to the track there");
                // Within the tolerance, the gap is kept for TrackPlan::at to spread, so the
                // segment's finish falls on the node.
                seg.closure = gap;
            }
            laid[i] = true;
            progress = true;
        }
    }
    for (std::size_t i = 0; i < plan.segments.size(); ++i)
        if (!laid[i])
            fail(file, "segments[" + std::to_string(i) + "].from",
                 "node \"" + plan.nodes[plan.segments[i].from].id +
                     "\" has no place: give it a position in \"nodes\" or list first a segment that reaches it");

    // Waits until the layout is done, as at() needs the lengths, piece starts and closure. A
    // segment that loops back adds both its ends to one node. The n + 1 samples include both end
    // points, spaced at most kSampleStep apart.
    for (std::size_t i = 0; i < plan.segments.size(); ++i) {
        TrackSegment& seg = plan.segments[i];
        plan.nodes[seg.from].ends.push_back({int(i), 0});
        plan.nodes[seg.to].ends.push_back({int(i), 1});
        const int n = std::max(1, int(std::ceil(seg.length / kSampleStep)));
        for (int k = 0; k <= n; ++k) seg.samples.push_back(plan.at(int(i), seg.length * float(k) / float(n)).position);
    }

    if (doc.contains("switches")) {
        const json& list = doc["switches"];
        if (!list.is_array()) fail(file, "switches", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "switches[" + std::to_string(i) + "]";
            onlyKeys(list[i], {"node", "number", "trunk", "branches", "bladeLength", "comment"}, file, where);
            TrackSwitch sw;
            const std::string nodeId = read(list[i], "node", file, where, field_read::string);
            if (!nodeIndex.count(nodeId)) fail(file, where + ".node", "no node \"" + nodeId + "\"");
            sw.node = nodeIndex[nodeId];
            TrackNode& node = plan.nodes[sw.node];
            // A negative switchIndex means no switch yet; a node takes one at most.
            if (node.switchIndex >= 0) fail(file, where + ".node", "node \"" + nodeId + "\" has a switch already");
            if (list[i].contains("number")) sw.number = read(list[i], "number", file, where, field_read::integer);
            sw.bladeLength = optionalNumber(list[i], "bladeLength", 4.0f, file, where);
            // A segment end at this node, named by segment id (and "end" when a segment
            // has both ends here).
            auto endAtNode = [&](const json& j, const std::string& key) {
                std::string id, which;
                if (j.is_string()) {
                    id = j.get<std::string>();
                } else {
                    onlyKeys(j, {"segment", "end", "route", "build", "comment"}, file, key);
                    id = read(j, "segment", file, key, field_read::string);
                    if (j.contains("end")) which = read(j, "end", file, key, field_read::string);
                }
                const int seg = plan.findSegment(id);
                if (seg < 0) fail(file, key, "no segment \"" + id + "\"");
                std::vector<SegmentEnd> found;
                // Without "end", either end matches, so a loop with both ends here is found twice
                // and refused below until the data says which is meant.
                for (const SegmentEnd& e : node.ends)
                    if (e.segment == seg && (which.empty() || (which == "start") == (e.end == 0))) found.push_back(e);
                if (found.empty()) fail(file, key, "segment \"" + id + "\" does not end at node \"" + nodeId + "\"");
                if (found.size() > 1) fail(file, key, "segment \"" + id + "\" ends twice here: say \"end\": \"start\" or \"finish\"");
                return found.front();
            };
            if (!list[i].contains("trunk")) fail(file, where + ".trunk", "missing");
            sw.trunk = endAtNode(list[i]["trunk"], where + ".trunk");
            const json* branches = list[i].contains("branches") ? &list[i]["branches"] : nullptr;
            if (!branches || !branches->is_array() || branches->size() != 2)
                fail(file, where + ".branches", "expected two branches");
            for (int b = 0; b < 2; ++b) {
                const std::string bw = where + ".branches[" + std::to_string(b) + "]";
                const json& bj = (*branches)[b];
                // endAtNode would accept a bare id, but a branch also needs its route, so a plain
                // string is refused here with a clearer message than a missing key.
                if (!bj.is_object()) fail(file, bw, "expected {\"segment\": ID, \"route\": NAME}");
                sw.branch[b] = endAtNode(bj, bw);
                sw.route[b] = read(bj, "route", file, bw, field_read::string);
                if (bj.contains("build")) sw.buildRoute[b] = read(bj, "build", file, bw, field_read::boolean);
            }
            if (sw.branch[0] == sw.branch[1] || sw.branch[0] == sw.trunk || sw.branch[1] == sw.trunk)
                fail(file, where, "trunk and branches must be three different segment ends");
            // A train passes between trunk and either branch without a kink, so each branch must
            // point away from the trunk. Exactly opposite gives -1 and passes; a branch 5 degrees
            // off gives -0.996, which is above -0.9995, and fails.
            const Vec3 t = outwardAt(plan, sw.trunk);
            for (int b = 0; b < 2; ++b)
                if (glm::dot(t, outwardAt(plan, sw.branch[b])) > -kDirectionTolerance)
                    fail(file, where + ".branches[" + std::to_string(b) + "]",
                         "the branch " + endName(plan, sw.branch[b]) + " must leave the node opposite the trunk");
            // Taken before the push, the size is the index the switch is about to get.
            node.switchIndex = int(plan.switches.size());
            plan.switches.push_back(sw);
        }
    }

    // Runs after the switches are read, since three ends are allowed only with one. A single end
    // passes as a dead end, two must continue each other, and a switch on a node with any other
    // number of ends than three is refused.
    for (const TrackNode& n : plan.nodes) {
        if (n.ends.size() == 2) {
            if (glm::dot(outwardAt(plan, n.ends[0]), outwardAt(plan, n.ends[1])) > -kDirectionTolerance)
                fail(file, "nodes", "node \"" + n.id + "\" joins " + endName(plan, n.ends[0]) + " and " +
                                        endName(plan, n.ends[1]) + " on the same side");
        } else if (n.ends.size() == 3) {
            if (n.switchIndex < 0) fail(file, "switches", "node \"" + n.id + "\" joins three segment ends but has no switch");
        } else if (n.ends.size() > 3) {
            fail(file, "nodes", "node \"" + n.id + "\" joins more than three segment ends");
        }
        if (n.switchIndex >= 0 && n.ends.size() != 3)
            fail(file, "switches", "the switch at node \"" + n.id + "\" needs exactly three segment ends there");
    }

    if (doc.contains("markers")) {
        const json& list = doc["markers"];
        if (!list.is_array()) fail(file, "markers", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "markers[" + std::to_string(i) + "]";
            onlyKeys(list[i], {"name", "segment", "distance", "length", "width", "comment"}, file, where);
            TrackMarker m;
            m.name = read(list[i], "name", file, where, field_read::string);
            const std::string id = read(list[i], "segment", file, where, field_read::string);
            m.segment = plan.findSegment(id);
            if (m.segment < 0) fail(file, where + ".segment", "no segment \"" + id + "\"");
            // Read without readPositive because 0, the segment's very start, is a valid distance;
            // negative values are caught below.
            m.distance = read(list[i], "distance", file, where, field_read::number);
            m.length = readPositive(list[i], "length", file, where, 0.05f);
            if (list[i].contains("width")) m.width = readPositive(list[i], "width", file, where, 0.1f);
            // The marker must fit from its distance to its far edge, with 0.01 allowed for
            // rounding: on a 20 m segment, distance 18 with length 2 fits and length 2.1 does not.
            const float L = plan.segments[m.segment].length;
            if (m.distance < 0 || m.distance + m.length > L + 0.01f)
                fail(file, where + ".distance",
                     "marker \"" + m.name + "\" runs off segment \"" + id + "\" (" + std::to_string(L) + " m long)");
            plan.markers.push_back(m);
        }
    }

    if (doc.contains("stops")) {
        const json& list = doc["stops"];
        if (!list.is_array()) fail(file, "stops", "expected a list");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string where = "stops[" + std::to_string(i) + "]";
            onlyKeys(list[i], {"node", "name", "prefab", "offset", "comment"}, file, where);
            TrackStop st;
            const std::string nodeId = read(list[i], "node", file, where, field_read::string);
            if (!nodeIndex.count(nodeId)) fail(file, where + ".node", "no node \"" + nodeId + "\"");
            st.node = nodeIndex[nodeId];
            // Exactly one segment end makes a dead end, so a node that track runs through cannot
            // carry a stop.
            if (plan.nodes[st.node].ends.size() != 1)
                fail(file, where + ".node", "node \"" + nodeId + "\" is not a dead end");
            st.name = read(list[i], "name", file, where, field_read::string);
            // The stop's own prefab comes before the plan's; if the chosen one is empty, the plan
            // is refused.
            st.prefab = list[i].contains("prefab") ? read(list[i], "prefab", file, where, field_read::string) : plan.stopPrefab;
            if (st.prefab.empty()) fail(file, where + ".prefab", "missing (or give the plan a \"stopPrefab\")");
            st.offset = optionalNumber(list[i], "offset", 0, file, where);
            plan.stops.push_back(st);
        }
    }
    return plan;
}

}  // namespace chuchu
