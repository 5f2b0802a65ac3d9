#pragma once
// Camera::Sees for many spheres at once: the camera's matrix, planes and cull distances taken a
// single time (Camera::Sees builds its matrix and asks the quality level on every call). Answers
// exactly as Camera::Sees does while the camera does not change; transient, one frame.

#include <array>

#include "engine/math/Math.h"
#include "engine/render/Matrix4.h"

namespace Engine {

class Camera;

class CameraView {
  public:
    explicit CameraView(const Camera& camera);

    bool Sees(Vector3 center, float radius, int layer) const;
    /// The same test with the largest cull distance of any layer in the culling mask (for a
    /// volume that may hold any layer).
    bool SeesAnyLayer(Vector3 center, float radius) const;
    /// The camera's world position.
    Vector3 position() const { return position_; }

  private:
    bool Inside(Vector3 center, float radius, float distance) const;

    Matrix4 view_;
    Vector3 position_;
    float near_ = 0, tanX_ = 0, tanY_ = 0, lenX_ = 1, lenY_ = 1, maxDistance_ = 0;
    int mask_ = -1;
    std::array<float, 32> distances_{};
    float defaultDistance_ = 0;
};

}  // namespace Engine
