#include "platform/math/Math.h"

namespace chuchu {

Quat eulerToQuat(const Vec3& e) {
    const Quat qx = glm::angleAxis(e.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(e.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(e.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 quatToEuler(const Quat& q) {
    // R = Ry * Rx * Rz; with r[row][col]: r12 = -sin x, r02 / r22 give y, r10 / r11 give z.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto r = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    const float s = glm::clamp(-r(1, 2), -1.0f, 1.0f);
    float x = std::asin(s);
    float y, z;
    if (std::abs(s) < 0.99999f) {
        y = std::atan2(r(0, 2), r(2, 2));
        z = std::atan2(r(1, 0), r(1, 1));
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-r(2, 0), r(0, 0));
        z = 0;
    }
    return {wrap360(x * kRadToDeg), wrap360(y * kRadToDeg), wrap360(z * kRadToDeg)};
}

float wrap360(float d) {
    float w = std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    // fmod of a tiny negative can round up to exactly 360.
    if (w >= 360.0f) w = 0;
    return w;
}

float roundHalfEven(float v) { return std::nearbyint(v); }

float headingDifference(float a, float b) {
    float diff = std::fabs(wrap360(a) - wrap360(b));
    return diff > 180.0f ? 360.0f - diff : diff;
}

}  // namespace chuchu
