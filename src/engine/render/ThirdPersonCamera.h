#pragma once
// A third-person camera rig: the object it sits on (usually the one with the Camera) keeps
// behind and above `target` and looks at a point just above it.
//
// Each LateUpdate (so after everything moved the target this frame), the wanted place is
// `distance` metres behind the target along its horizontal forward axis and `height` metres up;
// the rig moves there by the fraction 1 - exp(-sharpness * dt) of the way, dt being the frame's
// unscaled time (the rig keeps settling while the game is paused), then looks at the target's
// position raised by `lookHeight`. On its first frame, and after Snap(), it jumps straight to
// the wanted place. A target facing straight up or down keeps the last horizontal direction.
// Without a target it does nothing.
//
// With an `obstacleMask`, a ray from the look point to that place is cast against those layers
// (triggers ignored); when it hits, the camera stands `obstacleMargin` metres short of the hit
// (but no closer than `minDistance` to the look point), so a tree or a rock between the camera
// and the target does not hide it. The damped place itself is kept, so the camera returns
// smoothly once the view is clear.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class Transform;

class ThirdPersonCamera : public Behaviour {
  public:
    Ref<Transform> target;
    float distance = 8.5f;
    float height = 4.5f;
    float lookHeight = 1.2f;
    /// Per second; 0 never moves, large values follow rigidly.
    float sharpness = 4;
    /// Physics layers that block the view (0: none).
    int obstacleMask = 0;
    float obstacleMargin = 0.3f;
    float minDistance = 1;

    /// The place the rig is heading for now (where it is once settled).
    Vector3 WantedPosition() const;
    /// Jumps to the wanted place on the next LateUpdate.
    void Snap() { snap_ = true; }

  protected:
    void LateUpdate() override;

  private:
    /// The target's horizontal backward direction, or the last one when it has none.
    Vector3 Back() const;
    /// `place`, or the point short of the first obstacle on the way there from `look`.
    Vector3 Unblocked(Vector3 look, Vector3 place) const;
    Vector3 back_{0, 0, -1};
    /// Where the damping has brought the camera, before obstacles pull it in.
    Vector3 free_;
    bool snap_ = true;
};

}  // namespace Engine
