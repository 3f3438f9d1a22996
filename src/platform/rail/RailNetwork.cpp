/*
 * Keeps cars on the track by correcting the physics engine's result: beforeStep notes where each
 * seated body is, and afterStep turns its displacement into bogie travel, reseats the body between
 * the bogies and drops the velocity that points off the track. Placement comes in through
 * bodyPlaced and seat, which find the nearest track and set the bogies out from the centre. Both
 * ways rely on applySeat to compute the pose and to refuse bogies too close together or too far
 * apart. Until attach has run, every switch branch counts as closed.
 */
#include "platform/rail/RailNetwork.h"

#include "platform/physics/RigidBody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace chuchu {

namespace {
// Near a switch both branches start at the same place: a car placed there goes on
// the open one.
constexpr float kClosedBranchPenalty = 0.02f;
// The two bogies of a car drift apart only when something went wrong (a car split
// across two routes): it comes off the rails.
constexpr float kSpacingSlack = 0.5f;
}  // namespace

// Only the first call takes effect, so cars and layouts can each call it without adding the hook
// twice.
void RailNetwork::attach(Scene& scene) {
    if (scene_) return;
    scene_ = &scene;
    scene.service<PhysicsWorld>().addHook(this);
}

// The index returned is what a bogie stores as its plan. Plans are only appended, so it stays
// valid, but a reference into plans() may not survive the next call.
int RailNetwork::addPlan(TrackPlan plan) {
    plans_.push_back(std::move(plan));
    return int(plans_.size() - 1);
}

void RailNetwork::addCar(RailCar& car) {
    if (std::find(cars_.begin(), cars_.end(), &car) == cars_.end()) cars_.push_back(&car);
}

void RailNetwork::removeCar(RailCar& car) { cars_.erase(std::remove(cars_.begin(), cars_.end(), &car), cars_.end()); }

RailCar* RailNetwork::carOf(const RigidBody& body) const {
    for (RailCar* c : cars_)
        if (c->body_ == &body) return c;
    return nullptr;
}

// A route name with no object in the scene counts as closed, the same as an inactive piece.
bool RailNetwork::routeOpen(const TrackPlan&, const TrackSwitch& sw, int branch) const {
    if (!scene_) return false;
    const GameObject* piece = scene_->findOrNull(sw.route[branch]);
    return piece && piece->activeInHierarchy();
}

// Takes the segment end a bogie runs out of and gives the end by which it enters the next segment.
std::optional<SegmentEnd> RailNetwork::exitThrough(const TrackPlan& plan, const SegmentEnd& from,
                                                   const RailCar::Bogie* other) const {
    const TrackNode& node = plan.nodeAt(from);
    if (node.switchIndex < 0) {
        if (node.ends.size() != 2) return std::nullopt;  // a dead end
        return node.ends[0] == from ? node.ends[1] : node.ends[0];
    }
    const TrackSwitch& sw = plan.switches[node.switchIndex];
    if (!(from == sw.trunk)) return sw.trunk;  // from a branch, always onto the trunk
    // A car already straddling the switch keeps to the branch its other bogie is on.
    if (other && other->segment >= 0) {
        for (int b = 0; b < 2; ++b) {
            const SegmentEnd& e = sw.branch[b];
            if (other->segment != e.segment) continue;
            // Distance of the other bogie from the switch node, whichever end of the branch
            // touches it: on a 20 m branch, s 3 is 3 m away through end 0 but 17 m through end 1,
            // too far to count as straddling.
            const float fromNode = e.end == 0 ? other->s : plan.segments[e.segment].length - other->s;
            if (fromNode < 10.0f) return e;
        }
    }
    // With both branches open the first wins; with neither, branch 0 is taken, so a switch is
    // never a dead end.
    for (int b = 0; b < 2; ++b)
        if (routeOpen(plan, sw, b)) return sw.branch[b];
    return sw.branch[0];
}

bool RailNetwork::advance(RailCar::Bogie& b, float distance, const RailCar::Bogie* other) const {
    const TrackPlan& plan = plans_[b.plan];
    // The distance is measured along the (sloping) track; segments are measured on the plan.
    const float slope = plan.at(b.segment, b.s).slope;
    // On a slope of 0.75 the divisor is 1.25, so 1 m of travel changes s by 0.8 m. The slope is
    // read once, at the starting point.
    b.s += distance * float(b.dir) / std::sqrt(1.0f + slope * slope);
    // Each pass crosses one node, since a long step may run over several short segments; the bound
    // keeps a loop of tiny ones from holding up the physics step.
    for (int guard = 0; guard < 64; ++guard) {
        const float length = plan.segments[b.segment].length;
        int end;
        float over;
        if (b.s > length) {
            end = 1;
            over = b.s - length;
        } else if (b.s < 0) {
            end = 0;
            over = -b.s;
        } else {
            return true;
        }
        const auto next = exitThrough(plan, {b.segment, end}, other);
        if (!next) {
            // The bogie is left standing at the very end of the track. seat accepts that place,
            // while afterStep takes the false as a reason to derail.
            b.s = std::clamp(b.s, 0.0f, length);
            return false;
        }
        // Neighbouring segments may run in opposite directions. Leaving by end 1 (+1) and entering
        // by end 1 (-1) flips dir, and with 0.3 m left over on a 12 m segment s becomes 11.7.
        const int movingBefore = end == 1 ? 1 : -1;
        const int movingAfter = next->end == 0 ? 1 : -1;
        b.dir *= movingBefore * movingAfter;
        b.segment = next->segment;
        b.s = next->end == 0 ? over : plans_[b.plan].segments[next->segment].length - over;
    }
    return true;
}

Vec3 RailNetwork::bogiePosition(const RailCar::Bogie& b) const { return plans_[b.plan].at(b.segment, b.s).position; }

// Tries the chords of all segments and keeps the lowest score, which is the distance plus the
// closed-branch penalty. The comparison is strict: a point exactly at the radius is not found, and
// among equal scores the first one stays.
std::optional<RailNetwork::TrackPosition> RailNetwork::nearestOrNone(const Vec3& point, float radius) const {
    std::optional<TrackPosition> best;
    float bestScore = radius;
    for (std::size_t p = 0; p < plans_.size(); ++p) {
        const TrackPlan& plan = plans_[p];
        std::vector<char> closed(plan.segments.size(), 0);
        for (const TrackSwitch& sw : plan.switches)
            for (int b = 0; b < 2; ++b)
                if (!routeOpen(plan, sw, b)) closed[sw.branch[b].segment] = 1;
        for (std::size_t s = 0; s < plan.segments.size(); ++s) {
            const TrackSegment& seg = plan.segments[s];
            const float penalty = closed[s] ? kClosedBranchPenalty : 0.0f;
            const std::size_t n = seg.samples.size();
            for (std::size_t k = 0; k + 1 < n; ++k) {
                // Nearest point of the chord between two samples.
                const Vec3 a = seg.samples[k], c = seg.samples[k + 1];
                const Vec3 ac = c - a;
                const float len2 = glm::dot(ac, ac);
                const float u = len2 > 0 ? std::clamp(glm::dot(point - a, ac) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = glm::length(point - (a + ac * u));
                if (d + penalty < bestScore) {
                    bestScore = d + penalty;
                    // Samples are taken as evenly spaced in s: 5 samples on an 8 m segment give a
                    // step of 2 m, so u 0.25 on chord 1 is s 2.5.
                    const float step = seg.length / float(n - 1);
                    best = TrackPosition{int(p), int(s), (float(k) + u) * step, d};
                }
            }
        }
    }
    return best;
}

// With a spacing of 2 m, bogies 1 to 3 m apart are accepted. On false the car and its body are
// untouched, and the caller decides what becomes of it.
bool RailNetwork::applySeat(RailCar& car) {
    const Vec3 f = bogiePosition(car.front_);
    const Vec3 r = bogiePosition(car.rear_);
    const Vec3 line = f - r;
    const float len = glm::length(line);
    if (len < car.bogieSpacing * (1 - kSpacingSlack) || len > car.bogieSpacing * (1 + kSpacingSlack)) return false;
    const Vec3 fwd = line / len;
    // Taking out the part of world up that lies along the bogie line leaves an up square to the
    // track and without roll.
    const Vec3 up = glm::normalize(Vec3(0, 1, 0) - fwd * fwd.y);
    const Vec3 right = glm::normalize(glm::cross(up, fwd));
    const Quat rot = glm::normalize(glm::quat_cast(glm::mat3(right, up, fwd)));
    car.line_ = fwd;
    car.up_ = up;
    car.body_->setBodyPose((f + r) * 0.5f + up * car.rideHeight, rot);
    return true;
}

bool RailNetwork::seat(RailCar& car, const Vec3& position, const Vec3& forward) {
    // The position given is the car's own, rideHeight above the rails, so the search starts from
    // the point below it.
    const auto at = nearestOrNone(position - Vec3(0, car.rideHeight, 0), kPlaceRadius);
    if (!at) return false;
    const TrackPoint pt = plans_[at->plan].at(at->segment, at->s);
    const Vec3 along = headingDirection(pt.heading);
    RailCar::Bogie centre{at->plan, at->segment, at->s, glm::dot(forward, along) >= 0 ? 1 : -1};
    RailCar::Bogie front = centre, rear = centre;
    // A car placed against a dead end overhangs it until it moves.
    advance(front, car.bogieSpacing / 2, nullptr);
    advance(rear, -car.bogieSpacing / 2, &front);
    // applySeat reads the bogies from the car, so the new ones go in first and the old ones come
    // back if it refuses.
    const RailCar::Bogie oldFront = car.front_, oldRear = car.rear_;
    car.front_ = front;
    car.rear_ = rear;
    if (!applySeat(car)) {
        car.front_ = oldFront;
        car.rear_ = oldRear;
        return false;
    }
    car.seated_ = true;
    RigidBody& body = *car.body_;
    body.setRailGuided(true);
    body.setAngularVelocity(Vec3(0));
    // Only the speed along the track is kept, so a car placed while rolling goes on rolling.
    const Vec3 v = body.velocity();
    body.setVelocity(car.line_ * glm::dot(v, car.line_));
    return true;
}

// The car stays in cars_ and keeps its velocity; a later placement can seat it again.
void RailNetwork::derail(RailCar& car) {
    car.seated_ = false;
    car.body_->setRailGuided(false);
}

void RailNetwork::beforeStep(PhysicsWorld&, float) {
    for (RailCar* car : cars_) {
        if (!car->seated_ || !car->body_->inWorld()) continue;
        car->before_ = car->body_->bodyPosition();
    }
}

void RailNetwork::afterStep(PhysicsWorld&, float) {
    for (RailCar* car : cars_) {
        RigidBody& body = *car->body_;
        // A sleeping car has not moved: it stays seated as it is.
        if (!car->seated_ || !body.awake() || body.isKinematic()) continue;
        const Vec3 moved = body.bodyPosition() - car->before_;
        const Vec3 v = body.velocity();
        // How high the car would rise: what it rose this step, and what its upward speed carries it.
        const float vUp = glm::dot(v, car->up_);
        // A body thrown up at v rises v²/2g: under a gravity of 9.8, 1 m/s gives about 0.051 m,
        // just past kDerailLift even if the car has not risen yet.
        const float lift = glm::dot(moved, car->up_) + (vUp > 0 ? vUp * vUp / (2 * PhysicsWorld::kGravity) : 0.0f);
        if (lift > kDerailLift) {
            derail(*car);
            continue;
        }
        const float along = glm::dot(moved, car->line_);
        // Copies, so that a failed move leaves the car's own bogies at their last good place.
        RailCar::Bogie front = car->front_, rear = car->rear_;
        // The leading bogie goes first: the trailing one follows it through a switch.
        bool ok;
        if (along >= 0) ok = advance(front, along, &rear) && advance(rear, along, &front);
        else ok = advance(rear, along, &front) && advance(front, along, &rear);
        if (!ok) {
            derail(*car);
            continue;
        }
        car->front_ = front;
        car->rear_ = rear;
        if (!applySeat(*car)) {
            derail(*car);
            continue;
        }
        // v dates from before the reseating, while line_ is already the new direction, so the
        // velocity turns with the curve.
        body.setVelocity(car->line_ * glm::dot(v, car->line_));
        body.setAngularVelocity(Vec3(0));
    }
}

// A car off the rails is tried again on a turn as well as on a move, which is how a derailed one
// gets back.
void RailNetwork::bodyPlaced(RigidBody& body, bool moved) {
    RailCar* car = carOf(body);
    if (!car || plans_.empty()) return;
    GameObject& o = body.object();
    if (moved || !car->seated_) {
        // A failed seat changes nothing, so a car still marked as seated must be let go here, or
        // the next step would pull it back to its old track.
        if (!seat(*car, o.position(), o.forward()) && car->seated_) derail(*car);
        return;
    }
    // Turned where it stands: about-face turns the bogies, any turn keeps it on the track.
    if (glm::dot(o.forward(), car->line_) < 0) {
        // The swap keeps front_ at the car's nose, and the flipped dir keeps a positive distance
        // meaning forward.
        std::swap(car->front_, car->rear_);
        car->front_.dir = -car->front_.dir;
        car->rear_.dir = -car->rear_.dir;
    }
    if (!applySeat(*car)) derail(*car);
}

// Only the seat is given up: the car stays listed until removeCar.
void RailNetwork::bodyRemoved(RigidBody& body) {
    if (RailCar* car = carOf(body)) car->seated_ = false;
}

}  // namespace chuchu
