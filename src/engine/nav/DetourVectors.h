#pragma once
// Detour takes and gives points as three floats; the engine's vectors are laid out the same way.

#include "engine/math/Math.h"

namespace Engine::detail {

/// `v` as Detour's three floats (valid while `v` is).
inline const float* F(const Vector3& v) {
    return &v.x;
}
/// Detour's three floats at `f` as a vector.
inline Vector3 V(const float* f) {
    return {f[0], f[1], f[2]};
}

}  // namespace Engine::detail
