#pragma once
// Tweens: values that move from where they are to a target over time.
//
//   auto& tweens = world.Service<Engine::Tweens>();
//   tweens.ScaleTo(rect.transform(), 1.0f, 0.5f).SetDelay(0.3f).SetUpdate(true);
//   auto seq = tweens.CreateSequence();
//   seq.Append(tweens.ScaleTo(t, 0.9f, 0.1f)).Join(tweens.LocalRotateTo(t, {0, 0, 10}, 0.1f));
//   seq.Append(tweens.ScaleTo(t, 1.0f, 0.2f).SetEase(Engine::Ease::OutElastic));
//   seq.SetUpdate(true);
//
// Clocks: a tween counts game seconds (deltaTime: it stands still at time scale 0) unless
// SetUpdate(true) makes it count unscaled seconds (unscaledDeltaTime), so that it runs while the
// game is paused.
//
// Timing: tweens advance in the frame's tween phase (after Updates and routines). A tween made
// during a frame (or between frames) is first advanced in the next frame, so it reaches its end
// when `delay + duration` seconds of its clock have passed since it was made. The start value is
// read when the delay is over (the first advance after it), so chained tweens of one property
// start where the previous one ended. At the end the target value is set exactly; loops restart
// from the start value (Restart loops); the delay is waited once. Eases apply per tween.
//
// Sequences: a sequence owns the tweens put into it (they no longer run on their own; their
// SetUpdate is ignored, their delay and loops count inside the sequence). Append places an item
// after the end of the sequence, Join at the start of the item appended or joined last, Insert at
// a given time; AppendInterval adds empty time; callbacks run when the sequence's time passes
// them. A looping sequence rewinds its tweens to their start values (last first) and plays again.
// Sequences run linearly (SetEase has no effect on them).
//
// Targets are held through weak handles: a tween (or the sequence holding it) whose target was
// destroyed is killed silently, without its completion callback. Kill(target) kills every tween
// animating the target, sequences containing one included. Transform and RectTransform tweens
// (scale, rotation, position, anchored position) share the object's Transform as their target.
//
// Callbacks (OnComplete, sequence callbacks) are collected during the tween phase and run after
// it, in order; they may start and kill tweens freely. A callback of a tween killed by an earlier
// callback of the same frame does not run. Exceptions from callbacks and setters are logged; a
// tween whose setter threw is killed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class World;
class Log;
class Transform;
class Component;
class GameObject;
class RectTransform;
class Graphic;
class Image;
class CanvasGroup;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    OutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic
};

/// The standard easing functions (Penner's, back overshoot 1.70158, elastic period 0.3 with
/// amplitude 1) at t in 0..1 (clamped); exactly 0 at t = 0 and exactly 1 at t = 1.
float EaseValue(Ease ease, float t);

namespace detail {
struct TweenRecord;
}

/// A handle to a tween or sequence. Copies refer to the same tween. Safe to keep and to use
/// after the tween ended (then every call does nothing).
class Tween {
  public:
    Tween() = default;

    /// True until the tween completes or is killed.
    bool IsActive() const;
    /// True once the tween has played to its end (not when killed).
    bool IsComplete() const;
    /// Stops the tween where it is, without its completion callback (also one not delivered
    /// yet in this frame). Nothing else once it has ended.
    void Kill();

    /// Ease of the tween; OutQuad by default. No effect on sequences.
    Tween& SetEase(Ease ease);
    /// Seconds (of the tween's clock) waited before it starts; waited once, not per loop.
    Tween& SetDelay(float seconds);
    /// Number of plays, each restarting from the start value; -1 = forever. 0 counts as 1.
    Tween& SetLoops(int count);
    /// true: counts unscaled seconds and runs at time scale 0; false (default): game seconds.
    Tween& SetUpdate(bool unscaledTime);
    /// Runs once when the tween has played all its loops (never for infinite loops or a kill).
    /// Replaces an earlier callback.
    Tween& OnComplete(std::function<void()> callback);
    /// Names the tween for Tweens::KillById.
    Tween& SetId(std::string id);
    /// Binds the tween to `target`: killed with it, and by Kill(target). For FloatTo tweens;
    /// the property tweens already have their target.
    Tween& SetTarget(const Object& target);
    Tween& SetTarget(const Transform& target);

    /// Delay + duration x loops, seconds (a single loop for infinite loops).
    float TotalDuration() const;

  protected:
    friend class Tweens;
    friend class Sequence;
    explicit Tween(std::shared_ptr<detail::TweenRecord> r) : rec_(std::move(r)) {}
    std::shared_ptr<detail::TweenRecord> rec_;
};

/// A timeline of tweens and callbacks, made by Tweens::CreateSequence. Items may be added only
/// before the sequence has started to play (that is, in the frame it was made); later additions
/// are logged and ignored, as are tweens already playing or already in a sequence.
class Sequence : public Tween {
  public:
    Sequence() = default;
    /// Places `tween` at the current end of the sequence.
    Sequence& Append(Tween tween);
    /// Places `tween` at the start of the item appended or joined last.
    Sequence& Join(Tween tween);
    /// Places `tween` at `atSeconds` from the sequence's start.
    Sequence& Insert(float atSeconds, Tween tween);
    /// Adds `seconds` of nothing at the end.
    Sequence& AppendInterval(float seconds);
    /// Runs `callback` when the sequence reaches its current end.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Runs `callback` when the sequence reaches `atSeconds`.
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  private:
    friend class Tweens;
    explicit Sequence(std::shared_ptr<detail::TweenRecord> r) : Tween(std::move(r)) {}
    bool Add(float at, const Tween& tween);
};

/// The World's tween service (world.Service<Tweens>()); advances every tween in the frame's
/// tween phase. Durations and delays are seconds of the tween's clock; negative ones count as 0.
class Tweens {
  public:
    explicit Tweens(World& world);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Transform tweens (target: the Transform).
    /// Local scale to `to`.
    Tween ScaleTo(Transform& target, Vector3 to, float duration);
    /// Local scale to (to, to, to).
    Tween ScaleTo(Transform& target, float to, float duration);
    /// Only the x (or y) of the local scale.
    Tween ScaleXTo(Transform& target, float to, float duration);
    Tween ScaleYTo(Transform& target, float to, float duration);
    /// World position.
    Tween MoveTo(Transform& target, Vector3 to, float duration);
    Tween LocalMoveTo(Transform& target, Vector3 to, float duration);
    /// World rotation to Euler degrees, each angle the short way round.
    Tween RotateTo(Transform& target, Vector3 eulerTo, float duration);
    Tween LocalRotateTo(Transform& target, Vector3 eulerTo, float duration);

    // UI tweens.
    /// RectTransform anchored position (canvas units); target: the object's Transform.
    Tween AnchorPosTo(RectTransform& target, Vector2 to, float duration);
    Tween AnchorPosXTo(RectTransform& target, float to, float duration);
    Tween AnchorPosYTo(RectTransform& target, float to, float duration);
    /// Colour of an Image, Text or RawImage (alpha included).
    Tween ColorTo(Graphic& target, Color to, float duration);
    /// Only the alpha of a graphic's colour.
    Tween FadeTo(Graphic& target, float alpha, float duration);
    Tween FadeTo(CanvasGroup& target, float alpha, float duration);
    /// Image fill amount (kept in 0..1).
    Tween FillTo(Image& target, float to, float duration);

    /// Calls `setter` with values from `from` to `to`. No target unless SetTarget binds one.
    Tween FloatTo(float from, float to, float duration, std::function<void(float)> setter);

    /// An empty sequence; fill it in the same frame.
    Sequence CreateSequence();

    /// Kills every tween animating `target` (see the header comment); returns how many.
    int Kill(const Transform& target);
    /// For a RectTransform, kills the tweens of its object's Transform as well.
    int Kill(const Component& target);
    int Kill(const GameObject& target);
    /// Kills every tween named `id` (SetId); returns how many.
    int KillById(std::string_view id);
    /// Kills every tween.
    void KillAll();
    /// Tweens that are neither finished nor killed (sequences count once).
    int ActiveCount() const;
    /// True when some active tween animates `target`.
    bool IsTweening(const Transform& target) const;
    bool IsTweening(const Component& target) const;

    /// The tween phase (called by the World's frame).
    void Update();

  private:
    std::shared_ptr<detail::TweenRecord> NewRecord(float duration);
    int KillKey(const void* key);
    void Advance(detail::TweenRecord& r, float dt);

    World& world_;
    std::shared_ptr<Log*> log_;  // records hold it weakly: no dangling log after the service
    int hook_ = 0;
    std::vector<std::shared_ptr<detail::TweenRecord>> tweens_;
    struct Pending {
        std::shared_ptr<detail::TweenRecord> owner;  // the top-level tween
        std::function<void()> callback;
    };
    std::vector<Pending> pending_;
};

}  // namespace Engine
