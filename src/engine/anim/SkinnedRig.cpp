#include "engine/anim/SkinnedRig.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SkinnedModelRenderer.h"

namespace Engine {

namespace {

// A gait's rate stays within these factors of the clip as authored: beyond them the legs
// would blur or crawl.
constexpr float kSlowest = 0.4f;
constexpr float kFastest = 2.2f;

}  // namespace

const AnimationClipPtr& SkinnedRig::ClipOr(Clip clip) const {
    const AnimationClipPtr& own = clips[static_cast<std::size_t>(clip)];
    return own ? own : clips[Idle];
}

void SkinnedRig::Start() {
    if (!body) body = GetComponent<SkinnedModelRenderer>();
    if (!animator) animator = gameObject().GetComponentInParent<Animator>();
}

void SkinnedRig::OnCloned(const CloneMap& map) {
    map.Remap(body);
    map.Remap(animator);
    for (Attachment& a : attachments)
        map.Remap(a.target);
}

void SkinnedRig::OnEnable() {
    player_.Clear();
    playing_ = Idle;
    wasDead_ = grazing_ = false;
    standing_ = 0;
    Show(Idle, true, 1);
}

void SkinnedRig::Show(Clip clip, bool loop, float rate, bool restart) {
    const AnimationClipPtr& c = ClipOr(clip);
    if (!c) return;
    player_.CrossFade(c, fadeSeconds, loop, restart);
    player_.SetSpeed(rate);
    playing_ = clip;
}

void SkinnedRig::LateUpdate() {
    Step(world().time().deltaTime(), world().time().unscaledDeltaTime());
}

void SkinnedRig::Step(float dt, float realDt) {
    dt = std::isfinite(dt) ? std::max(dt, 0.0f) : 0;
    realDt = std::isfinite(realDt) ? std::max(realDt, 0.0f) : 0;
    const Animator* a = animator.get();
    static constexpr std::int32_t kSpeed = Animator::StringToHash("Speed");
    static constexpr std::int32_t kSwim = Animator::StringToHash("Swim");
    static constexpr std::int32_t kDeath = Animator::StringToHash("Death");
    float speed = 0;
    bool swim = false, dead = false, attack = false, hit = false;
    if (a) {
        if (a->HasParameter(kSpeed)) speed = std::abs(a->GetFloat(kSpeed));
        if (!std::isfinite(speed)) speed = 0;
        if (a->HasParameter(kSwim)) swim = a->GetBool(kSwim);
        dead = a->IsInState("Death") || (a->HasParameter(kDeath) && a->GetBool(kDeath));
        attack = !dead && a->IsInState("Attack");
        hit = !dead && a->IsInState("Hit");
    }
    const float length = std::max(bodyLength, 0.05f);
    auto gaitRate = [&](Clip clip) {
        const AnimationClipPtr& c = ClipOr(clip);
        if (!c || !(c->stride > 0) || !(c->length() > 0)) return 1.0f;
        const float authored = c->stride * length / c->length();  // metres per second
        return std::clamp(speed / authored, kSlowest, kFastest);
    };

    float clock = dt;
    if (dead) {
        clock = realDt;
        if (!wasDead_) Show(Death, false, 1, true);
    } else if (attack || hit) {
        const Clip clip = attack ? Attack : Hit;
        const AnimationClipPtr& c = ClipOr(clip);
        // The clip fitted into the animator's state, so both end together; a state entered
        // again (a second strike) starts the clip again.
        const float nt = a->normalizedTime();
        const float rate = c && a->stateLength() > 0 ? c->length() / a->stateLength() : 1;
        if (playing_ != clip || nt < lastStateTime_) Show(clip, false, rate, true);
        lastStateTime_ = nt;
    } else if (swim) {
        Show(Walk, true, kSlowest);
    } else if (speed < kStanding) {
        if (playing_ != Idle && playing_ != Eat) {
            standing_ = 0;
            grazing_ = false;
        }
        // Now and then a standing animal lowers its head to graze, and looks up again.
        standing_ += dt;
        if (clips[Eat] && standing_ > grazeAfter) {
            grazing_ = !grazing_;
            standing_ = 0;
        }
        Show(grazing_ ? Eat : Idle, true, 1);
    } else {
        grazing_ = false;
        standing_ = 0;
        const Clip gait = speed >= runFrom && clips[Run] ? Run : Walk;
        Show(gait, true, gaitRate(gait));
    }
    wasDead_ = dead;
    player_.Advance(clock);
    SkinnedModelRenderer* r = body.get();
    if (!r) return;
    player_.Evaluate(pose_);
    r->SetPose(pose_);
    const SkinnedModel* model = r->model.get();
    for (const Attachment& at : attachments) {
        Transform* t = at.target.get();
        if (!t || !model || at.bone < 0 || static_cast<std::size_t>(at.bone) >= model->bones.size())
            continue;
        const auto bone = static_cast<std::size_t>(at.bone);
        const Quaternion now =
            bone < pose_.size() ? pose_[bone].rotation : model->bones[bone].rest.rotation;
        t->SetPosition(r->SkinnedPointToWorld(at.bone, at.bindPoint));
        t->SetRotation(r->transform().rotation() *
                       (now * model->bones[bone].rest.rotation.Inverse()));
    }
}

}  // namespace Engine
