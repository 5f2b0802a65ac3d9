/*
 * Builds the renderer's matrices and applies them to points and directions. Each group of four
 * numbers in a literal is one column, and a product applies its right factor first, so a vertex
 * goes through Perspective * View * TRS.
 */
#include "engine/render/Matrix4.h"

#include <cmath>

namespace Engine {

Matrix4 Matrix4::TRS(Vector3 p, Quaternion q, Vector3 s) {
    Matrix4 r;
    // Each column is where a unit axis lands, scaled before it is turned, so non-uniform scale
    // follows the object's own axes.
    const Vector3 x = q * Vector3{1, 0, 0} * s.x;
    const Vector3 y = q * Vector3{0, 1, 0} * s.y;
    const Vector3 z = q * Vector3{0, 0, 1} * s.z;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, p.x, p.y, p.z, 1};
    return r;
}

Matrix4 Matrix4::View(Vector3 p, Quaternion q) {
    const Quaternion inv = q.Inverse();
    const Vector3 x = inv * Vector3{1, 0, 0};
    const Vector3 y = inv * Vector3{0, 1, 0};
    const Vector3 z = inv * Vector3{0, 0, 1};
    // Undoing "turn, then move by p" gives inv * (v - p), so the translation is -p turned by inv,
    // not -p itself.
    const Vector3 t = inv * -p;
    Matrix4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    return r;
}

Matrix4 Matrix4::Perspective(float fovDegrees, float aspect, float near, float far) {
    const float f = 1.0f / std::tan(fovDegrees * kDeg2Rad * 0.5f);
    Matrix4 r;
    r.m.fill(0);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (far + near) / (far - near);
    // With near 1 and far 3 the row is 2z - 3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1.
    r.at(2, 3) = -2 * far * near / (far - near);
    r.at(3, 2) = 1;
    return r;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            for (int k = 0; k < 4; ++k)
                v += at(row, k) * o.at(k, c);
            r.at(row, c) = v;
        }
    return r;
}

Vector3 Matrix4::MultiplyPoint(Vector3 p) const {
    const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    // A point in the viewer's plane has w = 0 under a perspective matrix; it comes back undivided
    // instead of infinite.
    if (std::fabs(w) < 1e-12f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vector3 Matrix4::MultiplyPoint3x4(Vector3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

Vector3 Matrix4::MultiplyVector(Vector3 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

}  // namespace Engine
