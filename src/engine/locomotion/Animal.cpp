/*
 * Turns one frame's movement request and the held inputs into a position, a rotation, strikes and
 * animator values. Update runs the chain: the drivers write the request, Move turns the animal,
 * trims a horizontal step and then places it vertically, UpdateAttack times the strikes, and
 * DriveAnimator publishes the result. The order matters, because each stage reads state left by
 * the one before, and the request is cleared at the end. Ground and water come from downward rays
 * taken afresh each frame, while grounded_, swimming_, inAir_ and verticalSpeed_ carry the
 * vertical state from one frame to the next.
 */
#include "engine/locomotion/Animal.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/locomotion/AnimalAI.h"
#include "engine/locomotion/AnimalAttackTrigger.h"
#include "engine/locomotion/AnimalInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Engine {

namespace {
// Height above the animal's feet from which the ground and water rays start, and how far down
// they look.
constexpr float kProbeUp = 2.0f;
constexpr float kProbeDown = 200.0f;

// Degrees about the up axis: 0 faces +z and 90 faces +x, the same convention Move uses for the
// wanted heading.
float YawOf(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

// Shortest signed turn in degrees. From 170 to -170: -340 + 540 = 200, less 180 gives 20, so it
// turns on through 180 rather than back by 340. Both angles come from atan2, so the sum stays
// positive, which fmod needs here because it keeps the sign of its first argument.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
}

// Start declares these and DriveAnimator and UpdateAttack write them by the same spelling. A name
// added here becomes a Float unless Start also picks another type for it.
constexpr std::string_view kParamNames[] = {"Vertical",    "Horizontal", "Speed", "Gait",
                                            "Grounded",    "Swim",       "Fly",   "Death",
                                            "AttackIndex", "Attack",     "Jump"};
}  // namespace

// A NaN or infinite axis counts as 0, since std::clamp would pass NaN on into the transform.
// Clearing directional_ makes the last call of the frame win over an earlier SetMoveDirection.
void Animal::SetMovement(float h, float v) {
    h_ = std::isfinite(h) ? std::clamp(h, -1.0f, 1.0f) : 0;
    v_ = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0;
    directional_ = false;
}

void Animal::SetMoveDirection(Vector3 direction, float amount, bool sprint) {
    direction.y = 0;
    direction_ = direction.normalized();
    v_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0;
    h_ = 0;
    // Without a horizontal part there is no heading to turn to; Move then goes straight ahead by
    // `amount`, as h_ is 0.
    directional_ = direction_.sqrMagnitude() > 0;
    sprintRequest_ = sprint;
}

void Animal::SetInput(std::string_view name, bool value) {
    if (name == "Shift")
        shift_ = value;
    else if (name == "Attack1")
        attack1_ = value;
    else if (name == "Attack2")
        attack2_ = value;
    else if (name == "Jump")
        jump_ = value;
    else if (name == "Fly") {
        // A toggle, not a held state: each call with true flips it, and false does nothing.
        if (value && canFly) fly = !fly;
    } else if (!warnedInput_) {
        // One flag serves all unknown names, so after the first warning a different wrong name is
        // not logged either.
        warnedInput_ = true;
        world().log().Warning("Animal: unknown input \"" + std::string(name) + "\" on " +
                              gameObject().name);
    }
}

bool Animal::GetInput(std::string_view name) const {
    if (name == "Shift") return shift_;
    if (name == "Attack1") return attack1_;
    if (name == "Attack2") return attack2_;
    if (name == "Jump") return jump_;
    if (name == "Fly") return isFlying();
    return false;
}

void Animal::Start() {
    if (Animator* a = GetComponent<Animator>()) {
        for (std::string_view n : kParamNames) {
            // A parameter the animator already has is left as it is, with its own type.
            if (a->HasParameter(n)) continue;
            AnimatorParameterType type = AnimatorParameterType::Float;
            if (n == "Gait" || n == "AttackIndex") type = AnimatorParameterType::Int;
            if (n == "Grounded" || n == "Swim" || n == "Fly" || n == "Death")
                type = AnimatorParameterType::Bool;
            if (n == "Attack" || n == "Jump") type = AnimatorParameterType::Trigger;
            a->AddParameter(n, type);
        }
        // Set here only, so an Animator added after Start is not driven.
        animatorReady_ = true;
    }
    // Volumes begin switched off. The owner check leaves alone those in the hierarchy that belong
    // to another animal.
    for (AnimalAttackTrigger* t : gameObject().GetComponentsInChildren<AnimalAttackTrigger>(true))
        if (t->animal() == this) t->SwitchOff();
    // Settle on the ground under the start position.
    const Probe p = ProbeAt(transform().position());
    // Being grounded from the start lets the first Move apply its slope check, which needs
    // grounded_.
    if (p.ground) {
        Vector3 pos = transform().position();
        pos.y = p.groundY;
        transform().SetPosition(pos);
        grounded_ = true;
    }
}

// Update no longer counts the strike down once disabled, so its volumes would otherwise stay on. A
// pending attack request and the turn in nextAttack_ are kept.
void Animal::OnDisable() {
    if (attackIndex_ != 0) SwitchVolumes(attackIndex_, false);
    attackIndex_ = 0;
    attackTime_ = 0;
}

// Heights in the result mean something only when their flag is set; they stay 0 on a miss. Ground
// ignores trigger colliders, while water accepts them, so a water volume may be a trigger.
Animal::Probe Animal::ProbeAt(Vector3 position) const {
    Probe p;
    Physics& physics = world().Service<Physics>();
    // Starting above the feet lets the ray find ground that rises ahead of the animal.
    const Vector3 from{position.x, position.y + std::max(kProbeUp, height * 2), position.z};
    if (auto hit = physics.Raycast(from, {0, -1, 0}, kProbeDown, groundMask,
                                   QueryTriggerInteraction::Ignore)) {
        p.ground = true;
        p.groundY = hit->point.y;
    }
    if (waterMask != 0) {
        // Water surfaces are looked for from well above: the animal may be under one.
        const Vector3 high{position.x, position.y + 50, position.z};
        if (auto hit = physics.Raycast(high, {0, -1, 0}, kProbeDown, waterMask,
                                       QueryTriggerInteraction::Collide)) {
            p.water = true;
            p.waterY = hit->point.y;
        }
    }
    return p;
}

// Precondition: an area is set (HasWalkArea), as the unset default has min above max.
Vector3 Animal::KeepInsideArea(Vector3 position, Vector3 step) const {
    // Per axis: a coordinate beyond a side may not grow farther beyond it.
    auto limit = [](float from, float by, float low, float high) {
        const float to = from + by;
        // With the side at 10, a step of 3 from 9 is cut to 1. From 12, already outside, a step of
        // 1 outwards becomes 0, while a step of -1 passes unchanged.
        if (to > high && by > 0) return std::max(from, high) - from;
        if (to < low && by < 0) return std::min(from, low) - from;
        return by;
    };
    step.x = limit(position.x, step.x, areaMin.x, areaMax.x);
    step.z = limit(position.z, step.z, areaMin.y, areaMax.y);
    return step;
}

// Bodies are handled one after another, each correcting the step left by the previous one. Gaps
// are measured from `position`, before the step.
Vector3 Animal::KeepOutOfBodies(Vector3 position, Vector3 step) const {
    Physics& physics = world().Service<Physics>();
    const Vector3 middle = position + step + Vector3{0, height * 0.5f, 0};
    // A sphere that reaches the whole height of the body finds the candidates; the gaps are
    // measured across the ground.
    const float reach = std::max(radius, height * 0.5f) + 0.05f;
    for (Collider* c : physics.OverlapSphere(middle, reach, bodyMask)) {
        const Transform& other = c->transform();
        // The animal's own colliders, on itself or its children, would otherwise push it away.
        if (&other == &transform() || other.IsChildOf(transform())) continue;
        float r = 0;
        if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c))
            r = capsule->radius();
        else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c))
            r = sphere->radius();
        else if (const auto* box = dynamic_cast<const BoxCollider*>(c))
            r = std::max(box->size().x, box->size().z) * 0.5f;
        else
            continue;
        Vector3 away = position - other.TransformPoint(c->center());
        away.y = 0;
        const float distance = away.magnitude();
        // Right on top of each other: out the way it came.
        const Vector3 out = distance > 1e-4f ? away / distance : -transform().forward();
        const float gap = distance - (radius + r);
        // Walking into it: only as far as touching (it slides along the rest).
        const float closing = -Vector3::Dot(step, out);
        // With both radii 0.4 and centres 1.0 apart the gap is 0.2; a step of 0.3 straight at the
        // body gets 0.1 back and ends at touching. At 0.6 apart the gap is -0.2: all closing
        // motion is removed, and the next line adds 0.1 outwards.
        if (closing > std::max(gap, 0.0f)) step += out * (closing - std::max(gap, 0.0f));
        // Overlapping already: out by half of it.
        if (gap < 0) step += out * (-gap * 0.5f);
    }
    return step;
}

void Animal::Update() {
    const float dt = world().time().deltaTime();
    // Also guards the division by dt in Move. Requests are not cleared on such a frame, so they
    // wait for the next one that has time.
    if (!(dt > 0)) return;
    AnimalInput* input = GetComponent<AnimalInput>();
    if (input && !input->enabled()) input = nullptr;
    if (!isDead()) {
        // Input goes first so that a movement request from the AI overrides it.
        if (input) input->RunInputStep(*this);
        if (AnimalAI* ai = GetComponent<AnimalAI>(); ai && ai->enabled() && ai->GetTarget())
            ai->Steer(*this);
    }
    Move(dt);
    UpdateAttack(dt);
    // Comes after Move and UpdateAttack: a named input set here is first acted on in the next
    // Update, and a movement request set here is cleared just below.
    if (input && !isDead()) input->PassInputs(*this);
    if (animatorReady_)
        if (Animator* a = GetComponent<Animator>()) DriveAnimator(*a);
    h_ = v_ = 0;
    jumpedThisFrame_ = false;
    directional_ = sprintRequest_ = false;
}

// Works on a local `pos` and writes the transform's position once at the end. The horizontal step
// is settled first because the vertical part needs the probe at the final spot.
void Animal::Move(float dt) {
    Transform& tr = transform();
    Vector3 pos = tr.position();
    const bool dead = isDead();
    // A dead animal gets no input but still runs through here, so it brakes to a halt and falls or
    // settles.
    const float h = dead ? 0 : h_, v = dead ? 0 : v_;
    lastH_ = h;
    lastV_ = v;
    const bool sprint = shift_ || sprintRequest_;
    const bool flying = isFlying() && !dead;

    // Heading.
    float yaw = YawOf(tr);
    float forwardInput = v;
    if (directional_ && !dead) {
        const float want = std::atan2(direction_.x, direction_.z) * kRad2Deg;
        const float diff = DeltaAngle(yaw, want);
        const float step = turnSpeed * dt;
        // Clamped so that the turn ends on the wanted heading instead of swinging past it. At 180
        // degrees per second and a dt of 0.02 it turns at most 3.6 degrees.
        yaw += std::clamp(diff, -step, step);
        // Slow down while facing away; turn on the spot beyond 90 degrees.
        forwardInput = v * std::max(0.0f, std::cos(std::min(std::abs(diff), 90.0f) * kDeg2Rad));
    } else {
        yaw += h * turnSpeed * dt;
    }
    // Built from yaw alone, so any pitch or roll on the transform is dropped.
    const Quaternion rotation = Quaternion::Euler(0, yaw, 0);
    tr.SetRotation(rotation);
    const Vector3 forward = rotation * Vector3::forward();

    // Speed of this frame's gait.
    float target = 0;
    AnimalGaitKind gait = AnimalGaitKind::Idle;
    if (flying) {
        target = flySpeed * forwardInput;
        gait = AnimalGaitKind::Fly;
    } else if (swimming_) {
        target = swimSpeed * forwardInput;
        gait = AnimalGaitKind::Swim;
    } else if (forwardInput > 0) {
        // The gait follows the input after the facing slowdown: full input while 70 degrees off
        // gives about 0.34, a walk. Sprinting stays a run, at 0.34 of its speed.
        const AnimalGait& g = sprint ? runSpeed : (forwardInput > 0.5f ? trotSpeed : walkSpeed);
        gait = sprint ? AnimalGaitKind::Run
                      : (forwardInput > 0.5f ? AnimalGaitKind::Trot : AnimalGaitKind::Walk);
        target = g.total() * forwardInput;
    } else if (forwardInput < 0) {
        // The negative input makes the speed negative, which moves it against `forward`; sprint
        // has no effect backwards.
        target = walkSpeed.total() * forwardInput;
        gait = AnimalGaitKind::Walk;
    }
    // At 20 m/s^2 and a dt of 0.02 the speed changes by 0.4 a frame, so reaching a 4 m/s trot
    // takes ten frames.
    speed_ = Mathf::MoveTowards(speed_, target, acceleration * dt);
    // Still coasting after the input ended: keep a moving gait until it has nearly stopped.
    if (gait == AnimalGaitKind::Idle && std::abs(speed_) > 0.05f)
        gait = swimming_ ? AnimalGaitKind::Swim : AnimalGaitKind::Walk;

    // Horizontal step, stopped by obstacles (sliding along them), the edge of the ground and
    // slopes too steep to climb.
    Vector3 step = forward * (speed_ * dt);
    // Done before the obstacle, area and ground checks so that a push from another body has to
    // pass them too.
    if (bodyMask != 0 && !dead && !flying) step = KeepOutOfBodies(pos, step);
    Physics& physics = world().Service<Physics>();
    if (obstacleMask != 0 && step.sqrMagnitude() > 0) {
        const Vector3 origin = pos + Vector3{0, height * 0.5f, 0};
        const float len = step.magnitude();
        // The extra `radius` stops the body's side, not its centre, at the wall.
        if (auto hit = physics.Raycast(origin, step, len + radius, obstacleMask,
                                       QueryTriggerInteraction::Ignore)) {
            Vector3 n = hit->normal;
            n.y = 0;
            n = n.normalized();
            // Removes the part that goes into the wall. A step of (0.1, 0, 0.1) against normal
            // (-1, 0, 0) becomes (0, 0, 0.1). If the slide is blocked as well, as in a corner, it
            // stays put.
            step = step - n * Vector3::Dot(step, n);
            if (physics.Raycast(origin, step, step.magnitude() + radius, obstacleMask,
                                QueryTriggerInteraction::Ignore))
                step = {};
        }
    }
    if (HasWalkArea()) step = KeepInsideArea(pos, step);
    Probe here = ProbeAt(pos);
    Probe there = here;
    if (step.sqrMagnitude() > 0) {
        there = ProbeAt(pos + step);
        bool refuse = !there.ground && !flying;
        if (!refuse && there.ground && here.ground && grounded_ && !flying && !swimming_) {
            const float rise = there.groundY - here.groundY;
            const bool intoWater =
                there.water && there.waterY - there.groundY > shoulderHeight * kSwimDepth;
            // At 45 degrees a step of 0.1 may rise 0.12, of which 0.02 is tolerance. Descents are
            // not refused here, and water deep enough to float in is exempt because the bottom's
            // slope does not matter there.
            if (!intoWater && rise > std::tan(maxSlope * kDeg2Rad) * step.magnitude() + 0.02f)
                refuse = true;
        }
        // Out of the water only onto a bank it can reach: up to its shoulders above its feet.
        if (!refuse && swimming_ && there.ground && !flying &&
            there.groundY - pos.y > shoulderHeight &&
            !(there.water && there.waterY - there.groundY > shoulderHeight * kSwimDepth))
            refuse = true;
        if (refuse) {
            step = {};
            // The vertical part must use the ground under the spot where it really stays.
            there = here;
            speed_ = 0;
        }
    }
    pos += step;

    // Jump.
    if (jump_) {
        // Consumed even when the jump is not allowed, so a press in mid-air is dropped rather than
        // kept for the landing.
        jump_ = false;
        if (!dead && !flying && !inAir_ && (grounded_ || swimming_)) {
            inAir_ = true;
            grounded_ = false;
            swimming_ = false;
            verticalSpeed_ = jumpSpeed;
            jumpedThisFrame_ = true;
            // Handlers run before the position is written, so a move they make to this transform
            // is overwritten at the end of Move.
            Jumped.Raise();
        }
    }

    // Vertical placement.
    // Deeper than the shoulders to start swimming; deeper than the floating feet to go on.
    const float swimDepth = shoulderHeight * kSwimDepth;
    // Two thresholds prevent flicker at the shore: with shoulders at 0.75, swimming starts beyond
    // 0.75 of water and goes on until 0.6.
    const bool deepWater = canSwim && there.water && there.ground &&
                           there.waterY - there.groundY > (swimming_ ? swimDepth : shoulderHeight);
    const float swimY = there.waterY - swimDepth;
    const Vector3 before = tr.position();
    if (flying) {
        // Without ground the target equals the present height, so it flies level unless water lies
        // higher than that floor.
        float floor = there.ground ? there.groundY : pos.y - flyHeight;
        if (there.water) floor = std::max(floor, there.waterY);
        pos.y = Mathf::MoveTowards(pos.y, floor + flyHeight, 4 * dt);
        inAir_ = false;
        grounded_ = false;
        swimming_ = false;
        verticalSpeed_ = 0;
    } else if (inAir_) {
        verticalSpeed_ -= gravity * dt;
        pos.y += verticalSpeed_ * dt;
        // Landing needs a downward speed; otherwise a jump could end on the frame it starts.
        if (deepWater && verticalSpeed_ <= 0 && pos.y <= swimY) {
            pos.y = swimY;
            inAir_ = false;
            swimming_ = true;
        } else if (there.ground && verticalSpeed_ <= 0 && pos.y <= there.groundY) {
            pos.y = there.groundY;
            inAir_ = false;
            grounded_ = true;
        }
    } else if (deepWater) {
        // Float up or sink down to the swimming depth.
        pos.y = std::max(there.groundY, Mathf::MoveTowards(pos.y, swimY, 3 * dt));
        swimming_ = true;
        grounded_ = false;
    } else if (there.ground) {
        // Drops up to this are followed by snapping down, which keeps it grounded downhill. At 45
        // degrees and a step of 0.1 that is 0.6; a deeper drop starts a fall from rest.
        const float snap = 0.5f + std::tan(maxSlope * kDeg2Rad) * step.magnitude();
        if (pos.y - there.groundY > snap && !swimming_) {
            inAir_ = true;  // walked off a ledge
            grounded_ = false;
            verticalSpeed_ = 0;
        } else {
            pos.y = there.groundY;
            grounded_ = true;
        }
        swimming_ = false;
    } else {
        inAir_ = true;
        grounded_ = false;
        swimming_ = false;
    }
    if (swimming_) {
        swimTime_ += dt;
        // The time runs on until swimming stops, so a flag cleared in mid-swim is set again on the
        // next frame.
        if (swimTime_ > swimWorkaroundSeconds) swimWorkaround = true;
    } else {
        swimTime_ = 0;
        if (grounded_) swimWorkaround = false;
    }
    if (flying)
        gait = AnimalGaitKind::Fly;
    else if (inAir_)
        gait = AnimalGaitKind::Air;
    else if (swimming_)
        gait = AnimalGaitKind::Swim;
    gait_ = gait;
    tr.SetPosition(pos);
    // Taken from the real displacement, so it includes slides, pushes and vertical motion, unlike
    // speed_.
    velocity_ = (pos - before) / dt;
}

// A strike that runs out falls through to the request check, so a waiting one starts in the same
// frame. Death stops new strikes, but a running one still ends by its timer and switches its
// volumes off.
void Animal::UpdateAttack(float dt) {
    if (attackIndex_ != 0) {
        attackTime_ -= dt;
        if (attackTime_ > 0) return;
        SwitchVolumes(attackIndex_, false);
        attackIndex_ = 0;
    }
    if (isDead() || (!attack1_ && !attack2_)) return;
    int index;
    if (attack1_) {
        attack1_ = false;
        index = nextAttack_;
        // Steps 1 to 2, 2 to 3, and 3 back to 1 (3 % 3 + 1). "Attack2" does not advance the turn;
        // when both are requested it waits until this strike is over.
        nextAttack_ = nextAttack_ % 3 + 1;
    } else {
        attack2_ = false;
        index = 3;
    }
    attackIndex_ = index;
    attackTime_ = attackDuration;
    SwitchVolumes(index, true);
    if (animatorReady_)
        if (Animator* a = GetComponent<Animator>()) {
            // The index is set before the trigger so that a transition fired by "Attack" can
            // already read it.
            a->SetInteger("AttackIndex", index);
            a->SetTrigger("Attack");
        }
    AttackStarted.Raise(index);
}

void Animal::SwitchVolumes(int index, bool on) {
    for (AnimalAttackTrigger* t : gameObject().GetComponentsInChildren<AnimalAttackTrigger>(true)) {
        if (t->index != index || t->animal() != this) continue;
        if (on)
            t->SwitchOn();
        else
            t->SwitchOff();
    }
}

// Each value is compared with what the animator holds and written only if it differs. "Jump" is a
// trigger, so it is fired just in the frame of the take-off.
void Animal::DriveAnimator(Animator& a) {
    auto setF = [&](std::string_view n, float value) {
        if (a.GetFloat(n) != value) a.SetFloat(n, value);
    };
    auto setI = [&](std::string_view n, int value) {
        if (a.GetInteger(n) != value) a.SetInteger(n, value);
    };
    auto setB = [&](std::string_view n, bool value) {
        if (a.GetBool(n) != value) a.SetBool(n, value);
    };
    setF("Vertical", lastV_);
    setF("Horizontal", lastH_);
    setF("Speed", std::abs(speed_) < 0.01f ? 0.0f : speed_);
    setI("Gait", static_cast<int>(gait_));
    setB("Grounded", grounded_);
    setB("Swim", swimming_);
    setB("Fly", isFlying());
    setB("Death", isDead());
    if (jumpedThisFrame_) a.SetTrigger("Jump");
}

}  // namespace Engine
