#pragma once
// Animates a skinned model (Engine::SkinnedModelRenderer on the same object) from its animator,
// the way Engine::QuadrupedRig poses a jointed body: every LateUpdate it reads the Animator on
// its own object or its parents, picks the clip that fits and cross-fades to it, and hands the
// blended pose to the renderer. It never writes the animator.
//
// What it reads (absent parameters read as absent):
//  - "Speed" (float, metres per second, its magnitude): standing below kStanding plays "idle"
//    (after a while of standing, "eat" now and then: the animal grazes), up to `runFrom` plays
//    "walk", beyond it "run". A gait's rate follows the speed: one cycle covers the clip's
//    stride (body lengths) times `bodyLength`, so the feet keep pace with the ground.
//  - "Swim" (bool): the walk, slowly, whatever the speed.
//  - The state "Attack": "attack" from its start, fitted into the state's length; "Hit": "hit"
//    likewise.
//  - The state "Death", or a bool or trigger "Death" that reads true: "death", played once and
//    held on its last frame (the carcass lies as the clip ends).
// Clocks: clips and fades run in game seconds (they stop while paused), except dying, which
// runs in real seconds so that an animal that dies as the game pauses still falls. Enabling
// the rig again (a pooled animal handed out anew) starts it standing, alive.

#include <array>
#include <vector>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"

namespace Engine {

class Animator;
class SkinnedModelRenderer;
class Transform;

class SkinnedRig : public Behaviour {
  public:
    enum Clip { Idle, Walk, Run, Attack, Hit, Death, Eat, kClipCount };
    /// The clips, by Clip; a missing one falls back to idle (and idle to the rest pose).
    std::array<AnimationClipPtr, kClipCount> clips;
    /// The renderer posed; taken from the object on the first frame when empty.
    Ref<SkinnedModelRenderer> body;
    /// The animator read; taken from the object or its parents on the first frame when empty.
    Ref<Animator> animator;
    /// The animal's length in metres (what a clip's stride is measured in).
    float bodyLength = 1;
    /// Speeds (metres per second) where the walk begins and the run takes over.
    float runFrom = 3.2f;
    /// Seconds of a cross-fade between clips.
    float fadeSeconds = 0.25f;
    /// Seconds of standing before the animal may graze, and how long a bout lasts.
    float grazeAfter = 6;

    static constexpr float kStanding = 0.1f;

    /// Something that rides on a bone (a hat on the head): every frame `target` is placed where
    /// the bone carries `bindPoint` (a point of the model's bind pose), turned as the bone has
    /// turned from its rest.
    struct Attachment {
        Ref<Transform> target;
        int bone = -1;
        Vector3 bindPoint;
    };
    std::vector<Attachment> attachments;

    /// The clip showing most now, for tests and tools.
    Clip playing() const { return playing_; }
    const ClipPlayer& player() const { return player_; }

  protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    void OnCloned(const CloneMap& map) override;

  private:
    void Step(float gameSeconds, float realSeconds);
    void Show(Clip clip, bool loop, float rate, bool restart = false);
    const AnimationClipPtr& ClipOr(Clip clip) const;

    ClipPlayer player_;
    Clip playing_ = Idle;
    bool wasDead_ = false;
    float standing_ = 0;
    bool grazing_ = false;
    float lastStateTime_ = 0;
    std::vector<BonePose> pose_;
};

}  // namespace Engine
