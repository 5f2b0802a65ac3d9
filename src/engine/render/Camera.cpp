/*
 * Maps between world, viewport and screen space for a perspective camera and tests which spheres
 * it can see. The size, matrix and projection helpers compute from the transform, the public
 * fields and the target on each call, so a changed field counts from the next call on. Points go
 * forward through the view matrix and a divide by depth; ViewDirection undoes that divide for the
 * two screen-to-world methods. Drawing itself is handed to the Rendering service.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Rendering.h"

namespace Engine {

int Camera::pixelWidth() const {
    if (targetTexture) return targetTexture->width();
    return world().Service<Application>().screenWidth();
}

int Camera::pixelHeight() const {
    if (targetTexture) return targetTexture->height();
    return world().Service<Application>().screenHeight();
}

float Camera::aspect() const {
    // A target of height 0 counts as 1 pixel high, which keeps this division finite.
    return static_cast<float>(pixelWidth()) / static_cast<float>(std::max(pixelHeight(), 1));
}

float Camera::CullDistance(int layer) const {
    // A layer outside 0..31 has no entry and takes farClipPlane; CameraView passes -1 to get this
    // default. With a layer distance of 50 and a draw distance of 300 the result is 50; with an
    // entry of 0 and a far plane of 1000 it is 300.
    const float own =
        layer >= 0 && layer < 32 && layerCullDistances[static_cast<std::size_t>(layer)] > 0
            ? layerCullDistances[static_cast<std::size_t>(layer)]
            : farClipPlane;
    if (!boundedByQuality) return own;
    return std::min(own, world().Service<QualitySettings>().current().drawDistance);
}

Matrix4 Camera::worldToCameraMatrix() const {
    return Matrix4::View(transform().position(), transform().rotation());
}

Matrix4 Camera::projectionMatrix() const {
    const float fov = Mathf::Clamp(fieldOfView, 1, 179);
    // Near must stay above 0 and far beyond near for the perspective divide; both planes at 0
    // become 0.001 and 0.011.
    const float near = std::max(nearClipPlane, 0.001f);
    const float far = std::max(farClipPlane, near + 0.01f);
    return Matrix4::Perspective(fov, aspect(), near, far);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    // Cotangent of half the vertical angle: at 90 degrees it is 1, so a point with y equal to z
    // lands on the top edge, viewport y = 1.
    const float f = 1.0f / std::tan(Mathf::Clamp(fieldOfView, 1, 179) * kDeg2Rad * 0.5f);
    // Depths near 0 are replaced to avoid dividing by zero. Negative depths keep their sign, so
    // points behind the camera come out mirrored; the unmodified c.z is returned for callers to
    // tell them apart.
    const float z = std::fabs(c.z) < 1e-6f ? 1e-6f : c.z;
    const float x = c.x * f / aspect() / z;
    const float y = c.y * f / z;
    return {(x + 1) * 0.5f, (y + 1) * 0.5f, c.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

namespace {
// The camera-space direction (z = 1) through a screen point.
Vector3 ViewDirection(const Camera& cam, Vector3 screen) {
    // Inverse of the projection in WorldToViewportPoint. At 90 degrees on a 200 x 100 target,
    // screen point (200, 50) gives x = 1, y = 0 and so the direction (2, 0, 1).
    const float f = 1.0f / std::tan(Mathf::Clamp(cam.fieldOfView, 1, 179) * kDeg2Rad * 0.5f);
    const float x = screen.x / static_cast<float>(cam.pixelWidth()) * 2 - 1;
    const float y = screen.y / static_cast<float>(cam.pixelHeight()) * 2 - 1;
    return {x * cam.aspect() / f, y / f, 1};
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // The direction has z = 1, so scaling it by screen.z gives a depth along the forward axis, not
    // a length along the slanted ray.
    const Vector3 d = ViewDirection(*this, screen) * screen.z;
    return transform().position() + transform().rotation() * d;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    const Vector3 d = ViewDirection(*this, screen);
    const Quaternion q = transform().rotation();
    Ray r;
    // Uses d before it is normalized: only with z = 1 does this product land on the near plane.
    r.origin = transform().position() + q * (d * nearClipPlane);
    r.direction = (q * d).normalized();
    return r;
}

bool Camera::Sees(Vector3 center, float radius, int layer) const {
    // Layers outside 0..31 have no mask bit and skip this test.
    if (layer >= 0 && layer < 32 && !(cullingMask & (1 << layer))) return false;
    const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(center);
    if (c.z + radius < nearClipPlane || c.z - radius > CullDistance(layer)) return false;
    // Side planes of the view volume, through the camera's position.
    const float tanY = std::tan(Mathf::Clamp(fieldOfView, 1, 179) * kDeg2Rad * 0.5f);
    const float tanX = tanY * aspect();
    // fabs folds the left and right (or lower and upper) planes into one test. With tan = 1 and
    // depth 10, a coord of 12 lies 2 / 1.414 = 1.41 outside, so radius 1 is rejected and radius 2
    // kept. A sphere just beyond a corner may still pass.
    auto outside = [&](float coord, float tan) {
        // Distance from the point to the plane coord = tan * z, measured along its normal.
        const float len = std::sqrt(1 + tan * tan);
        return (std::fabs(coord) - tan * c.z) / len > radius;
    };
    return !outside(c.x, tanX) && !outside(c.y, tanY);
}

void Camera::Render() {
    world().Service<Rendering>().RenderCamera(*this);
}

Camera* Camera::main(World& world) {
    // When several cameras qualify, the order of FindObjectsOfType decides.
    for (Camera* c : world.FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace Engine
