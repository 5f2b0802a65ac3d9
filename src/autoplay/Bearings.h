#pragma once
// Directions on the ground as the scripted players reckon them: yaw in degrees from +z towards
// +x (the way a positive yaw turns), and distances with the height left out.

#include <cmath>

#include "engine/math/Math.h"

namespace Quillomb::Autoplay {

inline constexpr float kRad2Deg = 57.2957795f;

/// The yaw, in degrees, that faces along `dir`.
inline float YawOf(Engine::Vector3 dir) {
    return std::atan2(dir.x, dir.z) * kRad2Deg;
}

/// The turn from yaw `from` to yaw `to`, in degrees within [-180, 180).
inline float DeltaAngle(float from, float to) {
    return std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
}

/// `v` on the ground: its height left out.
inline Engine::Vector3 Flat(Engine::Vector3 v) {
    return {v.x, 0, v.z};
}

/// The distance from `a` to `b` on the ground.
inline float FlatDistance(Engine::Vector3 a, Engine::Vector3 b) {
    return Flat(a - b).magnitude();
}

}  // namespace Quillomb::Autoplay
