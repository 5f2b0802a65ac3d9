#pragma once
// Plays animation clips onto a skeleton with cross-fades: the clip asked for last fades in over
// the given seconds while whatever was showing (one clip or a blend still fading) fades out, so
// a change of clip never jumps. Times and fades move only by Advance, in whatever clock the
// caller passes (game seconds stop while the game is paused, and then nothing moves).

#include <vector>

#include "engine/anim/SkinnedModel.h"

namespace Engine {

class ClipPlayer {
  public:
    /// Fades `clip` in over `fadeSeconds` (0: at once) from its start. Asking for the clip
    /// already fading in or playing changes nothing (it keeps its time), unless `restart`.
    /// A null clip is ignored.
    void CrossFade(const AnimationClipPtr& clip, float fadeSeconds, bool loop,
                   bool restart = false);
    /// Playback rate of the newest clip (1: as authored); negative rates count as 0.
    void SetSpeed(float speed);
    float speed() const;
    /// Moves the clips' times (each at its own rate) and the fade on by `seconds`.
    void Advance(float seconds);
    /// The blended pose (bone count of the clips; empty before the first clip).
    void Evaluate(std::vector<BonePose>& out) const;

    /// The newest clip, or nullptr.
    const AnimationClip* current() const;
    /// Seconds into the newest clip (not wrapped), and how far its fade-in is, 0..1.
    float time() const;
    float fade() const;
    /// The share of the pose clip `clip` gives now (0 when it is not playing).
    float WeightOf(const AnimationClip* clip) const;
    /// True when the newest clip plays once and has reached its end.
    bool finished() const;
    /// Forgets every clip.
    void Clear() { layers_.clear(); }

  private:
    struct Layer {
        AnimationClipPtr clip;
        bool loop = true;
        float time = 0;
        float speed = 1;
        // The layer's share of the pose when the newest fade began (older layers only).
        float from = 0;
    };
    float Weight(std::size_t i) const;

    std::vector<Layer> layers_;  // oldest first; the last is the newest
    float fade_ = 1;             // of the newest
    float fadeSeconds_ = 0;
    mutable std::vector<BonePose> scratch_;
};

}  // namespace Engine
