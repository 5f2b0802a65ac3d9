#pragma once
// A 4x4 single-precision matrix for the renderer: column vectors, stored column-major (the
// layout OpenGL takes), p' = M * p.

#include <array>

#include "engine/math/Math.h"

namespace Engine {

struct Matrix4 {
    /// m[column * 4 + row].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4 Identity() { return {}; }
    /// Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    /// The map from world space into the space of a viewer at `position` turned by `rotation`
    /// (x right, y up, z forward: the inverse of an unscaled TRS).
    static Matrix4 View(Vector3 position, Quaternion rotation);
    /// Perspective projection of view space (z forward) into clip space: x and y to -1..1 over
    /// the vertical field of view `fovDegrees` and `aspect` (width / height), z to -1 at `near`
    /// and 1 at `far`, w = view z.
    static Matrix4 Perspective(float fovDegrees, float aspect, float near, float far);

    Matrix4 operator*(const Matrix4& o) const;
    /// The point transformed with the perspective divide (w = 1 in).
    Vector3 MultiplyPoint(Vector3 p) const;
    /// The point transformed without the divide (affine matrices only).
    Vector3 MultiplyPoint3x4(Vector3 p) const;
    /// The direction transformed by the upper 3x3 block.
    Vector3 MultiplyVector(Vector3 v) const;
};

}  // namespace Engine
