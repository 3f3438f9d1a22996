#pragma once
// Maths of the engine: vectors, rotations and the rounding the game relies on.
// Axes: x right, y up, z forward (left-handed). Angles are degrees at every API.
// Euler angles are applied z, then x, then y: q = qY * qX * qZ. A positive yaw
// turns +z toward +x; a positive pitch tilts the forward axis (+z) down.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace chuchu {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll).
Quat eulerToQuat(const Vec3& eulerDegrees);

// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 quatToEuler(const Quat& q);

// An angle in degrees brought into [0, 360).
float wrap360(float degrees);

// Nearest integer, a half to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
float roundHalfEven(float value);

// Smallest angle between two headings in degrees, 0 to 180.
float headingDifference(float aDegrees, float bDegrees);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace chuchu
