#include "engine/render/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"

namespace Engine {

namespace {

// The smallest turn from angle `from` to angle `to`, degrees in (-180, 180].
float TurnBetween(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

float Damp(float sharpness, float dt) {
    return 1 - std::exp(-std::max(sharpness, 0.0f) * dt);
}

}  // namespace

float ThirdPersonCamera::Heading() const {
    const Transform* t = target.get();
    if (!t) return heading_;
    const Vector3 forward = t->forward();
    if (forward.x * forward.x + forward.z * forward.z <= 1e-4f) return heading_;
    return std::atan2(forward.x, forward.z) * kRad2Deg;
}

float ThirdPersonCamera::Elevation() const {
    const float rest = std::atan2(height, std::max(distance, 1e-4f)) * kRad2Deg;
    return std::clamp(rest + orbitPitch_, minPitch, std::max(minPitch, maxPitch));
}

Vector3 ThirdPersonCamera::Boom(float yaw) const {
    const float length = std::sqrt(distance * distance + height * height);
    const float e = Elevation() * kDeg2Rad, y = yaw * kDeg2Rad;
    return Vector3{std::sin(y) * std::cos(e), std::sin(e), std::cos(y) * std::cos(e)} * length;
}

Vector3 ThirdPersonCamera::WantedPosition() const {
    const Transform* t = target.get();
    if (!t) return transform().position();
    return t->position() + Boom(Heading() + 180 + orbitYaw_);
}

void ThirdPersonCamera::Orbit(float yawDegrees, float pitchDegrees) {
    if (std::isfinite(yawDegrees)) orbitYaw_ = TurnBetween(0, orbitYaw_ + yawDegrees);
    if (std::isfinite(pitchDegrees)) {
        const float rest = std::atan2(height, std::max(distance, 1e-4f)) * kRad2Deg;
        orbitPitch_ = std::clamp(orbitPitch_ + pitchDegrees, minPitch - rest,
                                 std::max(minPitch, maxPitch) - rest);
    }
    sinceOrbit_ = 0;
}

bool ThirdPersonCamera::Inside(Vector3 p) const {
    return world().Service<Physics>().CheckSphere(p, std::max(collisionRadius, 0.05f), obstacleMask,
                                                  QueryTriggerInteraction::Ignore);
}

float ThirdPersonCamera::Allowed(Vector3 look, Vector3 place) const {
    const Vector3 ray = place - look;
    const float length = ray.magnitude();
    obstacle_.Reset();
    if (obstacleMask == 0 || length <= 1e-4f) return length;
    const Vector3 dir = ray / length;
    auto& physics = world().Service<Physics>();
    const auto hit =
        collisionRadius > 0
            ? physics.SphereCast(look, collisionRadius, dir, length, obstacleMask,
                                 QueryTriggerInteraction::Ignore)
            : physics.Raycast(look, dir, length, obstacleMask, QueryTriggerInteraction::Ignore);
    const float nearest = std::min(minDistance, length);
    float d = hit ? std::max(hit->distance - obstacleMargin, nearest) : length;
    obstacle_ = hit ? hit->collider : Ref<Collider>();
    // From inside an obstacle the sweep cannot tell where it ends: probe the boom instead.
    if (Inside(look)) {
        d = length;
        obstacle_.Reset();
    }
    // A sweep does not see what already surrounds its start: walk in until the sphere is clear.
    constexpr float kStep = 0.25f;
    while (d > nearest && Inside(look + dir * d)) {
        if (!obstacle_) {
            const auto around = physics.OverlapSphere(
                look + dir * d, std::max(collisionRadius, 0.05f), obstacleMask);
            if (!around.empty()) obstacle_ = around.front();
        }
        d = std::max(d - kStep, nearest);
    }
    return d;
}

void ThirdPersonCamera::LateUpdate() {
    const Transform* t = target.get();
    if (!t) return;
    const float dt = std::max(world().time().unscaledDeltaTime(), 0.0f);
    const Vector3 at = t->position();
    heading_ = Heading();

    if (!snap_ && dt > 0) {
        sinceOrbit_ += dt;
        Vector3 moved = at - lastTarget_;
        moved.y = 0;
        if (sinceOrbit_ >= recenterDelay && moved.magnitude() / dt > recenterSpeed) {
            const float k = Damp(recenterSharpness, dt);
            orbitYaw_ -= orbitYaw_ * k;
            orbitPitch_ -= orbitPitch_ * k;
        }
    }
    lastTarget_ = at;

    const float wantedYaw = heading_ + 180 + orbitYaw_;
    if (snap_) {
        pivot_ = at;
        yaw_ = wantedYaw;
    } else {
        pivot_ = Vector3::Lerp(pivot_, at, Damp(sharpness, dt));
        yaw_ = TurnBetween(0, yaw_ + TurnBetween(yaw_, wantedYaw) * Damp(turnSharpness, dt));
    }
    const Vector3 look = at + Vector3{0, lookHeight, 0};
    const Vector3 place = pivot_ + Boom(yaw_);
    const Vector3 ray = place - look;
    const float length = ray.magnitude();
    // How much the obstacles shorten the boom: at once when they need more, easing back when
    // they need less. (Kept as a shortening, so that the boom stretching and shrinking with the
    // follow's lag is not mistaken for an obstacle.)
    const float need = length - Allowed(look, place);
    if (snap_ || need > pull_)
        pull_ = need;  // never wait inside an obstacle
    else
        pull_ += (need - pull_) * Damp(returnSharpness, dt);
    current_ = std::max(length - pull_, 0.0f);
    const bool snap = snap_;
    snap_ = false;

    Vector3 eye = length > 1e-4f ? look + ray * (current_ / length) : place;
    // Still inside the ground at the nearest the pull may come: rise out of it instead.
    if (obstacleMask != 0 && Inside(eye)) {
        constexpr float kStep = 0.25f;
        for (float up = kStep; up <= std::max(length, kStep); up += kStep)
            if (!Inside(eye + Vector3{0, up, 0})) {
                eye.y += up;
                break;
            }
    }
    Transform& self = transform();
    self.SetPosition(eye);
    self.LookAt(look);
    Fade(look, eye, snap ? fadeSeconds : dt);
}

void ThirdPersonCamera::Fade(Vector3 look, Vector3 eye, float dt) {
    fading_.clear();
    // What each renderer should go to this frame: 1 unless something below asks for less.
    std::vector<std::pair<Renderer*, float>> wanted;
    auto want = [&](Collider& c, float opacity) {
        const Transform* t = target.get();
        if (t && c.transform().IsChildOf(*t)) return;  // the target's own body
        if (std::find(fading_.begin(), fading_.end(), Ref<Collider>(&c)) == fading_.end())
            fading_.emplace_back(&c);
        GameObject* group = &c.gameObject();
        // Only a volume of its own kind (its layer not its parent's) with nothing drawn below
        // it, not even hidden, speaks for its parent: a bare prop among others does not fade
        // them all.
        if (Transform* parent = group->transform().parent();
            parent && parent->gameObject().layer != group->layer &&
            group->GetComponentsInChildren<Renderer>(true).empty())
            group = &parent->gameObject();
        const std::vector<Renderer*> renderers = group->GetComponentsInChildren<Renderer>();
        for (Renderer* r : renderers) {
            auto it = std::find_if(wanted.begin(), wanted.end(),
                                   [r](const auto& w) { return w.first == r; });
            if (it == wanted.end())
                wanted.emplace_back(r, opacity);
            else
                it->second = std::min(it->second, opacity);
        }
    };
    if (fadeMask != 0) {
        auto& physics = world().Service<Physics>();
        const float radius = std::max(fadeRadius, 0.05f);
        const float faded = std::clamp(fadedOpacity, 0.0f, 1.0f);
        const float near = std::max(nearFadeDistance, 0.0f);
        // Spheres along the line from `to` (on the target) out to the camera.
        auto sweep = [&](Vector3 to) {
            const Vector3 sight = eye - to;
            const float length = sight.magnitude();
            if (length <= radius) return;
            const Vector3 dir = sight / length;
            for (float s = radius;; s = std::min(s + radius, length)) {
                // Nearer the lens than twice the near distance a surface takes up much of the
                // screen: the nearer, the fainter, down to nothing at the near distance.
                const float opacity =
                    near > 0 ? faded * std::clamp((length - s - near) / near, 0.0f, 1.0f) : faded;
                for (Collider* c : physics.OverlapSphere(to + dir * s, radius, fadeMask))
                    want(*c, opacity);
                if (s >= length) break;
            }
        };
        // To the point above the target and to the middle of its body, so that what hides only
        // its legs fades too.
        sweep(look);
        if (const Transform* t = target.get()) sweep(Vector3::Lerp(t->position(), look, 0.5f));
        if (near > 0)
            for (Collider* c : physics.OverlapSphere(eye, near, fadeMask))
                want(*c, 0);
    }

    // Ease every faded renderer towards what it should be; those back at 1 are let go.
    const float step = fadeSeconds > 0 ? dt / fadeSeconds : 1;
    for (const auto& w : wanted) {
        Renderer* r = w.first;
        if (std::none_of(faded_.begin(), faded_.end(),
                         [r](const Faded& f) { return f.renderer.get() == r; }))
            faded_.push_back({Ref<Renderer>(r), std::clamp(r->opacity, 0.0f, 1.0f)});
    }
    std::erase_if(faded_, [&](Faded& f) {
        Renderer* r = f.renderer.get();
        if (!r) return true;
        auto it =
            std::find_if(wanted.begin(), wanted.end(), [r](const auto& w) { return w.first == r; });
        const float goal = it == wanted.end() ? 1 : it->second;
        f.opacity =
            goal < f.opacity ? std::max(goal, f.opacity - step) : std::min(goal, f.opacity + step);
        r->opacity = f.opacity;
        return it == wanted.end() && f.opacity >= 1;
    });
}

void ThirdPersonCamera::OnDisable() {
    for (Faded& f : faded_)
        if (Renderer* r = f.renderer.get()) r->opacity = 1;
    faded_.clear();
    fading_.clear();
}

}  // namespace Engine
