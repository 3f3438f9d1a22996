#pragma once
// A car held on the rails: its rigid body rides on two bogies at a fixed spacing,
// `rideHeight` above the track (a car at y 0.87 stands on a track at y 0). After
// each Bullet step the bogies advance by the car's displacement along the track,
// the car is seated between them (heading and pitch from the bogie line, no roll)
// and its velocity is projected on the track. A switch entered from its trunk
// sends a bogie along the branch whose route piece is active.
//
// Placing the car (game code sets its position or heading) seats it on the nearest
// track within 2 m, facing the track direction nearest to its heading; turning it
// by 180 degrees turns its bogies. With no track within 2 m it is a free body.
// Running off a dead end, or an upward kick that would lift it more than 5 cm,
// derails it: from then on it is a free rigid body until it is placed again.
//
// Scene data: { "type": "RailCar", "bogieSpacing": 2.0, "rideHeight": 0.87 },
// on an object that has a RigidBody.

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace chuchu {

class RigidBody;

class RailCar : public Component {
public:
    float bogieSpacing = 2.0f;
    float rideHeight = 0.87f;

    // Where a bogie stands: a distance along a segment of a plan, and which way
    // along the segment the car's forward (+z) points.
    struct Bogie {
        int plan = -1;
        int segment = -1;
        float s = 0;
        int dir = 1;
    };

    bool onRails() const { return seated_; }
    const Bogie& frontBogie() const { return front_; }
    const Bogie& rearBogie() const { return rear_; }
    RigidBody* body() const { return body_; }

    void initialize() override;
    void shutdown() override;

private:
    friend class RailNetwork;
    RigidBody* body_ = nullptr;
    bool seated_ = false;
    Bogie front_, rear_;
    Vec3 line_{0, 0, 1};  // unit, rear bogie to front bogie
    Vec3 up_{0, 1, 0};    // the car's up when seated
    Vec3 before_{0};      // body position before the Bullet step
    bool registered_ = false;
};

}  // namespace chuchu
