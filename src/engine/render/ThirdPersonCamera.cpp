/*
 * Damps an unobstructed position toward the place behind the target, then lets obstacles shorten
 * only the position actually applied. LateUpdate refreshes the stored backward direction, snaps or
 * damps, casts the ray and aims last, since the aim depends on where the camera ended up.
 */
#include "engine/render/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace Engine {

Vector3 ThirdPersonCamera::Back() const {
    const Transform* t = target.get();
    if (!t) return back_;
    Vector3 forward = t->forward();
    forward.y = 0;
    return forward.sqrMagnitude() > 1e-4f ? -forward.normalized() : back_;
}

Vector3 ThirdPersonCamera::WantedPosition() const {
    const Transform* t = target.get();
    if (!t) return transform().position();
    return t->position() + Back() * distance + Vector3{0, height, 0};
}

Vector3 ThirdPersonCamera::Unblocked(Vector3 look, Vector3 place) const {
    if (obstacleMask == 0) return place;
    const Vector3 ray = place - look;
    const float length = ray.magnitude();
    if (length <= 1e-4f) return place;
    const auto hit = world().Service<Physics>().Raycast(look, ray, length, obstacleMask,
                                                        QueryTriggerInteraction::Ignore);
    if (!hit) return place;
    // With the default margin and minimum, a hit at 5 gives 4.7 and a hit at 1.1 gives 1, not 0.8.
    // Capping the minimum at length keeps it from pushing the camera beyond place.
    const float d = std::max(hit->distance - obstacleMargin, std::min(minDistance, length));
    return look + ray * (d / length);
}

void ThirdPersonCamera::LateUpdate() {
    const Transform* t = target.get();
    if (!t) return;
    back_ = Back();
    const Vector3 wanted = t->position() + back_ * distance + Vector3{0, height, 0};
    if (snap_) {
        free_ = wanted;
        snap_ = false;
    } else {
        const float dt = std::max(world().time().unscaledDeltaTime(), 0.0f);
        // For a still target, two steps of dt / 2 cover the same share as one of dt, so settling
        // does not depend on frame rate.
        const float k = 1 - std::exp(-std::max(sharpness, 0.0f) * dt);
        free_ = Vector3::Lerp(free_, wanted, k);
    }
    const Vector3 look = t->position() + Vector3{0, lookHeight, 0};
    Transform& self = transform();
    self.SetPosition(Unblocked(look, free_));
    self.LookAt(look);
}

}  // namespace Engine
