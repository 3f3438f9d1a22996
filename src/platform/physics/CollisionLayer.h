#pragma once
// Collision layers of the physics world. Bodies of the first four layers collide
// with each other (a car held on its rails does not collide with the ground);
// ray-only objects (track markers, blade pieces) are hit by rays and passed
// through by every body; trigger volumes report the cars entering them.

#include <optional>
#include <string>

namespace chuchu {

enum class CollisionLayer {
    Cars,      // "cars": railed cars and anything that drives
    Stops,     // "stops": buffer stops
    Scenery,   // "scenery": figures, props, walls
    Ground,    // "ground": terrain and ballast, where derailed cars land
    RayOnly,   // "markers": track markers and blade pieces
};

// The layer named in scene data, or nothing for an unknown name.
std::optional<CollisionLayer> collisionLayerFromName(const std::string& name);

}  // namespace chuchu
