#include "engine/anim/QuadrupedRig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace Engine {

namespace {

constexpr float kTwoPi = 2 * kPi;
// Below this speed (metres per second) the animal counts as standing.
constexpr float kStanding = 0.05f;
// Real seconds to blend fully into or out of the swimming and death poses.
constexpr float kSwimBlend = 0.35f;
constexpr float kDeathBlend = 0.45f;
// A swimmer paddles at least this many stroke cycles per second, even drifting.
constexpr float kPaddleRate = 1.4f;

float Smooth(float t) {
    t = Mathf::Clamp01(t);
    return t * t * (3 - 2 * t);
}

// A stroke that is quick out and slower back: 0 at t = 0, 1 at `peak`, 0 again at t = 1.
float Stroke(float t, float peak) {
    if (t < 0 || t > 1) return 0;
    return t < peak ? Smooth(t / peak) : 1 - Smooth((t - peak) / (1 - peak));
}

}  // namespace

void QuadrupedRig::SetRestPose() {
    auto take = [](const Ref<Transform>& t, Rest& r) {
        if (t) r = {t->localPosition(), t->localRotation()};
    };
    take(body, bodyRest_);
    take(head, headRest_);
    take(tail, tailRest_);
    for (std::size_t i = 0; i < legs.size(); ++i)
        take(legs[i], legRest_[i]);
    rested_ = true;
}

void QuadrupedRig::Start() {
    if (!animator) animator = gameObject().GetComponentInParent<Animator>();
    if (!rested_) SetRestPose();
}

void QuadrupedRig::OnCloned(const CloneMap& map) {
    map.Remap(body);
    map.Remap(head);
    map.Remap(tail);
    for (Ref<Transform>& leg : legs)
        map.Remap(leg);
    map.Remap(animator);
}

void QuadrupedRig::OnEnable() {
    phase_ = amplitude_ = moving_ = death_ = swim_ = 0;
    if (rested_) Pose(0, 0);
}

QuadrupedRig::Inputs QuadrupedRig::Read() {
    Inputs in;
    const Animator* a = animator.get();
    if (!a) return in;
    static constexpr std::int32_t kSpeed = Animator::StringToHash("Speed");
    static constexpr std::int32_t kSwim = Animator::StringToHash("Swim");
    static constexpr std::int32_t kDeath = Animator::StringToHash("Death");
    if (a->HasParameter(kSpeed)) in.speed = std::abs(a->GetFloat(kSpeed));
    if (!std::isfinite(in.speed)) in.speed = 0;
    if (a->HasParameter(kSwim)) in.swim = a->GetBool(kSwim);
    in.dead = a->IsInState("Death") || (a->HasParameter(kDeath) && a->GetBool(kDeath));
    if (a->IsInState("Attack")) in.attack = Mathf::Clamp01(a->normalizedTime());
    if (a->IsInState("Hit")) in.hit = Mathf::Clamp01(a->normalizedTime());
    return in;
}

void QuadrupedRig::LateUpdate() {
    if (!rested_) return;
    Pose(world().time().deltaTime(), world().time().unscaledDeltaTime());
}

void QuadrupedRig::Place(const Ref<Transform>& joint, const Rest& rest, Vector3 offset,
                         Vector3 euler) {
    if (!joint) return;
    joint->SetLocalPosition(rest.position + offset);
    joint->SetLocalRotation(rest.rotation * Quaternion::Euler(euler));
}

void QuadrupedRig::Pose(float dt, float realDt) {
    const Inputs in = Read();
    dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0;
    realDt = std::isfinite(realDt) ? std::max(realDt, 0.0f) : 0;

    // Blend weights.
    death_ = Mathf::MoveTowards(death_, in.dead ? 1.0f : 0.0f, realDt / kDeathBlend);
    swim_ = Mathf::MoveTowards(swim_, in.swim && !in.dead ? 1.0f : 0.0f, realDt / kSwimBlend);
    const bool going = in.speed > kStanding && !in.dead;
    moving_ = Mathf::MoveTowards(moving_, going ? 1.0f : 0.0f, dt * 5);

    // The stride cycle runs with the distance covered; a swimmer always paddles.
    const float stride = std::max(strideLength, 0.05f);
    float rate = in.dead ? 0 : in.speed / stride;
    rate = Mathf::Lerp(rate, std::max(rate * 1.6f, kPaddleRate), swim_);
    phase_ = std::fmod(phase_ + rate * dt, 1.0f);
    const float walkSwing =
        legSwing * Mathf::Lerp(0.35f, 1.0f, Mathf::Clamp01(in.speed / std::max(runSpeed, 0.1f)));
    amplitude_ = Mathf::Lerp(walkSwing * moving_, legSwing * 0.75f, swim_) * (1 - death_);
    const float a = kTwoPi * phase_;

    // Going: the trot's diagonal pairs, the torso bobbing twice a cycle and pitching a little.
    const float bob = bobHeight * moving_ * (1 - swim_) * 0.5f * (1 - std::cos(2 * a));
    Vector3 bodyOffset{0, bob, 0};
    Vector3 bodyEuler{std::sin(2 * a) * 2.0f * moving_ * (1 - swim_), 0, 0};
    Vector3 headEuler{-std::sin(2 * a) * 3.0f * moving_, 0, 0};
    std::array<float, 4> legPitch{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Front left (0) with back right (3); front right (1) with back left (2).
        const float offset = (i == 0 || i == 3) ? 0.0f : 0.5f;
        // Paddling: the front legs stroke together, the back legs together, half a cycle apart.
        const float paddle = i < 2 ? 0.0f : 0.5f;
        const float p = kTwoPi * (phase_ + Mathf::Lerp(offset, paddle, swim_));
        legPitch[i] = std::sin(p) * amplitude_;
    }
    Vector3 tailEuler{-10.0f * moving_, std::sin(a) * 14.0f * moving_, 0};

    // Swimming: the front lifts, the head rises over the water, the tail trails.
    bodyEuler.x -= 9.0f * swim_;
    headEuler.x -= 18.0f * swim_;
    tailEuler.x += 12.0f * swim_;

    // The lunge: forward and down, the head driving, the front legs reaching.
    if (in.attack >= 0) {
        const float l = Stroke(in.attack, 0.3f);
        bodyOffset.z += lungeDistance * l;
        bodyOffset.y -= bobHeight * 0.8f * l;
        bodyEuler.x += 10.0f * l;
        headEuler.x += 22.0f * l;
        legPitch[0] -= 30.0f * l;
        legPitch[1] -= 30.0f * l;
        legPitch[2] += 12.0f * l;
        legPitch[3] += 12.0f * l;
    }
    // The flinch: back and up, the head tossed.
    if (in.hit >= 0) {
        const float f = Stroke(in.hit, 0.25f);
        bodyOffset.z -= lungeDistance * 0.5f * f;
        bodyOffset.y += bobHeight * 0.6f * f;
        bodyEuler.x -= 12.0f * f;
        bodyEuler.z += 6.0f * f;
        headEuler.x -= 25.0f * f;
        tailEuler.x -= 20.0f * f;
    }

    // Lying on the left side: rolled onto the flank, sunk to the ground, legs stiff and
    // splayed, head and tail resting.
    if (death_ > 0) {
        const float d = Smooth(death_);
        const float sink = (lyingHeight - bodyRest_.position.y) * d;
        bodyOffset = Vector3::Lerp(bodyOffset, Vector3{}, d) + Vector3{0, sink, 0};
        bodyEuler = Vector3::Lerp(bodyEuler, Vector3{0, 0, 90}, d);
        headEuler = Vector3::Lerp(headEuler, Vector3{-12, 0, 10}, d);
        tailEuler = Vector3::Lerp(tailEuler, Vector3{0, 15, 0}, d);
        for (std::size_t i = 0; i < 4; ++i) {
            const float splay = (i < 2 ? -18.0f : 18.0f) + (i % 2 == 0 ? 6.0f : -6.0f);
            legPitch[i] = Mathf::Lerp(legPitch[i], splay, d);
        }
    }

    Place(body, bodyRest_, bodyOffset, bodyEuler);
    Place(head, headRest_, {}, headEuler);
    Place(tail, tailRest_, {}, tailEuler);
    for (std::size_t i = 0; i < 4; ++i)
        Place(legs[i], legRest_[i], {}, {legPitch[i], 0, 0});
}

}  // namespace Engine
