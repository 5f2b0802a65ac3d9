#include "engine/render/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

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

void ThirdPersonCamera::LateUpdate() {
    const Transform* t = target.get();
    if (!t) return;
    back_ = Back();
    const Vector3 wanted = WantedPosition();
    Transform& self = transform();
    if (snap_) {
        self.SetPosition(wanted);
        snap_ = false;
    } else {
        const float dt = std::max(world().time().unscaledDeltaTime(), 0.0f);
        const float k = 1 - std::exp(-std::max(sharpness, 0.0f) * dt);
        self.SetPosition(Vector3::Lerp(self.position(), wanted, k));
    }
    self.LookAt(t->position() + Vector3{0, lookHeight, 0});
}

}  // namespace Engine
