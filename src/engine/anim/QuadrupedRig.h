#pragma once
// Poses a four-legged body from its animator: a component on the body's look whose joints are
// child transforms (the torso, and under it the head, four legs and the tail, each turning at
// its joint). Every LateUpdate it reads the Animator found on its own object or its parents and
// writes the joints' local positions and rotations over the rest pose they had on the first
// frame (or at SetRestPose). It never writes the animator.
//
// What it reads (a parameter that was not declared reads as absent, and no warning is logged):
//  - "Speed" (float, metres per second; its magnitude): the legs swing back and forth as the
//    animal goes, one full stride cycle per `strideLength` metres, so the cycle runs with the
//    gait; front left with back right, front right with back left. The swing grows with the
//    speed up to `legSwing` degrees at `runSpeed` and beyond, and the torso bobs twice a cycle
//    (up to `bobHeight` metres). Standing still the legs come back to rest.
//  - "Swim" (bool): the swimming pose: the legs paddle in short quick strokes, the torso's front
//    lifts and the head rises above the water line.
//  - The state "Attack" (its normalized time 0..1): a lunge: the torso shoots forward by
//    `lungeDistance` and dips, the head drives down and the front legs reach, then all return.
//  - The state "Hit": a flinch: the torso jerks back and up, the head tosses, then all return.
//  - The state "Death", or a bool or trigger "Death" that reads true: the death pose, lying on
//    the left side: the torso rolls 90 degrees onto its flank and sinks to `lyingHeight`, the
//    legs stretch stiffly, the head and tail rest on the ground. The pose is held for as long as
//    the animal is dead.
// Clocks: the stride cycle and the swing follow game seconds (they stop while paused, as the
// animal does); the weights that blend into and out of the swimming and death poses follow real
// seconds, so an animal that dies as the game pauses still lies down. Enabling the rig again (a
// pooled animal handed out anew) starts it from the rest pose, alive.

#include <array>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

class Animator;
class Transform;

class QuadrupedRig : public Behaviour {
  public:
    /// The joints; any may be absent. Head, legs and tail are expected under the torso.
    Ref<Transform> body;
    Ref<Transform> head;
    /// Front left, front right, back left, back right.
    std::array<Ref<Transform>, 4> legs;
    Ref<Transform> tail;
    /// The animator read; taken from the object or its parents on the first frame when empty.
    Ref<Animator> animator;

    /// Metres covered by one full stride cycle.
    float strideLength = 1.4f;
    /// Largest leg swing, degrees either way, reached at `runSpeed` (metres per second).
    float legSwing = 38;
    float runSpeed = 6;
    /// Largest rise of the torso while going, metres.
    float bobHeight = 0.06f;
    /// How far the torso shoots forward in a lunge, metres.
    float lungeDistance = 0.3f;
    /// Height of the torso's joint above the look's origin when lying on the side, metres.
    float lyingHeight = 0.25f;

    /// Takes the joints' present local positions and rotations as the rest pose.
    void SetRestPose();

    /// Where the stride cycle is, 0..1 (transient state, for tests and tools).
    float stridePhase() const { return phase_; }
    /// How far into the death pose (0 alive .. 1 lying) and the swimming pose.
    float deathWeight() const { return death_; }
    float swimWeight() const { return swim_; }
    /// The leg swing of the last pose, degrees (0 standing).
    float swingAmplitude() const { return amplitude_; }

  protected:
    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;
    /// A copy's joints and animator are the copy's own.
    void OnCloned(const CloneMap& map) override;

  private:
    struct Rest {
        Vector3 position;
        Quaternion rotation;
    };
    struct Inputs {
        float speed = 0;
        bool swim = false, dead = false;
        float attack = -1, hit = -1;
    };
    Inputs Read();
    void Pose(float gameSeconds, float realSeconds);
    void Place(const Ref<Transform>& joint, const Rest& rest, Vector3 offset, Vector3 euler);

    bool rested_ = false;
    Rest bodyRest_, headRest_, tailRest_;
    std::array<Rest, 4> legRest_;
    float phase_ = 0, amplitude_ = 0, moving_ = 0, death_ = 0, swim_ = 0;
};

}  // namespace Engine
