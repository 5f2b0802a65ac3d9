/*
 * Copies a camera's matrix, side-plane slopes and cull distances once, then tests spheres against
 * those copies. Both public tests end in Inside and differ only in the distance they pass. Later
 * changes to the camera are not seen, so a new view is needed after them.
 */
#include "engine/render/CameraView.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"

namespace Engine {

CameraView::CameraView(const Camera& camera)
    : view_(camera.worldToCameraMatrix()),
      position_(camera.transform().position()),
      near_(camera.nearClipPlane),
      mask_(camera.cullingMask),
      defaultDistance_(camera.CullDistance(-1)) {
    tanY_ = std::tan(Mathf::Clamp(camera.fieldOfView, 1, 179) * kDeg2Rad * 0.5f);
    tanX_ = tanY_ * camera.aspect();
    // Lengths of the unnormalized side-plane normals; dividing by them makes the plane offsets
    // comparable with a radius in metres.
    lenX_ = std::sqrt(1 + tanX_ * tanX_);
    lenY_ = std::sqrt(1 + tanY_ * tanY_);
    maxDistance_ = 0;
    for (int l = 0; l < 32; ++l) {
        distances_[static_cast<std::size_t>(l)] = camera.CullDistance(l);
        // Layers the mask hides do not widen the group distance.
        if (mask_ & (1 << l))
            maxDistance_ = std::max(maxDistance_, distances_[static_cast<std::size_t>(l)]);
    }
}

bool CameraView::Inside(Vector3 center, float radius, float distance) const {
    const Vector3 c = view_.MultiplyPoint3x4(center);
    if (c.z + radius < near_ || c.z - radius > distance) return false;
    if ((std::fabs(c.x) - tanX_ * c.z) / lenX_ > radius) return false;
    return (std::fabs(c.y) - tanY_ * c.z) / lenY_ <= radius;
}

bool CameraView::Sees(Vector3 center, float radius, int layer) const {
    if (layer >= 0 && layer < 32 && !(mask_ & (1 << layer))) return false;
    const float distance =
        layer >= 0 && layer < 32 ? distances_[static_cast<std::size_t>(layer)] : defaultDistance_;
    return Inside(center, radius, distance);
}

bool CameraView::SeesAnyLayer(Vector3 center, float radius) const {
    // The default distance is included because Sees accepts layers outside 0..31 with it. Visible
    // layers reaching 50 and a default of 1000 give 1000, so this test is not tighter than Sees.
    return Inside(center, radius, std::max(maxDistance_, defaultDistance_));
}

}  // namespace Engine
