#pragma once
// The rails of a scene (a scene service): the track plans its TrackLayout
// components loaded, and the railed cars riding on them. It steers the cars around
// each Bullet step (see RailCar.h) as a hook of the scene's physics world.

#include "platform/physics/PhysicsWorld.h"
#include "platform/rail/RailCar.h"
#include "platform/rail/TrackPlan.h"

#include <optional>
#include <vector>

namespace chuchu {

class RailNetwork : public SceneService, public PhysicsStepHook {
public:
    // Cars placed farther than this from every track are free bodies.
    static constexpr float kPlaceRadius = 2.0f;
    // An upward kick that would lift a car more than this derails it.
    static constexpr float kDerailLift = 0.05f;

    // Joins the scene's physics world (once).
    void attach(Scene& scene);
    int addPlan(TrackPlan plan);
    const std::vector<TrackPlan>& plans() const { return plans_; }
    void addCar(RailCar& car);
    void removeCar(RailCar& car);
    const std::vector<RailCar*>& cars() const { return cars_; }

    struct TrackPosition {
        int plan = -1;
        int segment = -1;
        float s = 0;
        float distance = 0;
    };
    // The nearest point of any track to `point`, within `radius`.
    std::optional<TrackPosition> nearestOrNone(const Vec3& point, float radius) const;
    // Whether the route piece of a switch's branch is active in the scene.
    bool routeOpen(const TrackPlan& plan, const TrackSwitch& sw, int branch) const;
    // Moves a bogie `distance` metres along the track toward the car's forward (negative:
    // backward), through nodes and switches; `other` is the car's other bogie. False at a dead end.
    bool advance(RailCar::Bogie& bogie, float distance, const RailCar::Bogie* other) const;
    Vec3 bogiePosition(const RailCar::Bogie& b) const;

    // Seats a car at the track nearest to `position`, facing the track direction nearest
    // to `forward`. False (and the car left as it is) when no track is near enough.
    bool seat(RailCar& car, const Vec3& position, const Vec3& forward);
    void derail(RailCar& car);

    void beforeStep(PhysicsWorld&, float dt) override;
    void afterStep(PhysicsWorld&, float dt) override;
    void bodyPlaced(RigidBody& body, bool moved) override;
    void bodyRemoved(RigidBody& body) override;

private:
    bool applySeat(RailCar& car);
    std::optional<SegmentEnd> exitThrough(const TrackPlan& plan, const SegmentEnd& from,
                                          const RailCar::Bogie* other) const;
    RailCar* carOf(const RigidBody& body) const;

    Scene* scene_ = nullptr;
    std::vector<TrackPlan> plans_;
    std::vector<RailCar*> cars_;
};

}  // namespace chuchu
