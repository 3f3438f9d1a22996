/*
 * Ties a car's life to the scene's rail network: initialize checks the settings, readies the body
 * and joins the network's list of cars, and shutdown leaves it. The riding itself is done by
 * RailNetwork, a friend that writes the car's private seat state.
 */
#include "platform/rail/RailCar.h"

#include "platform/physics/RigidBody.h"
#include "platform/rail/RailNetwork.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace chuchu {

void RailCar::initialize() {
    if (registered_) return;
    body_ = object().componentOrNull<RigidBody>();
    if (!body_) throw DataError("object \"" + object().path() + "\": RailCar needs a RigidBody on the same object");
    // Negated comparisons, so that a NaN is refused too.
    if (!(bogieSpacing > 0.1f) || !(rideHeight >= 0))
        throw DataError("object \"" + object().path() + "\": key \"RailCar.bogieSpacing\": out of range");
    // Physics first, so that the body exists when the rails seat the car.
    body_->initialize();
    RailNetwork& net = scene().service<RailNetwork>();
    net.attach(scene());
    net.addCar(*this);
    registered_ = true;
}

void RailCar::shutdown() {
    if (!registered_) return;
    // The network holds a plain pointer to this car, which must go before the car does.
    if (auto* net = scene().serviceOrNull<RailNetwork>()) net->removeCar(*this);
    registered_ = false;
}

namespace {
const bool registered = registerComponent<RailCar>("RailCar", [](FieldTable<RailCar>& f) {
    f.add("bogieSpacing", &RailCar::bogieSpacing);
    f.add("rideHeight", &RailCar::rideHeight);
});
}  // namespace

}  // namespace chuchu
