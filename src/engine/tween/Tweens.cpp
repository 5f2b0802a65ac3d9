/*
 * Animates values over time. Each factory method makes one shared record, most with closures that
 * read a start value and write an interpolated one; the returned handle and any sequence it joins
 * point at that same record. Once per frame Update moves the eligible top-level records to a new
 * absolute time on their own timelines, and sequences pass that time down to their items.
 * Completion callbacks are collected during the pass and run after it, when no record is being
 * walked. Kills only set flags; the next Update drops the record.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// ---- eases ---------------------------------------------------------------------------------

float EaseValue(Ease ease, float t) {
    // Both ends are returned exactly, so the formulas below see only 0 < t < 1.
    if (!(t > 0)) return 0;  // NaN as well
    if (t >= 1) return 1;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1, c4 = 2 * kPi / 3;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2;
        case Ease::OutCubic:
            return 1 - (1 - t) * (1 - t) * (1 - t);
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        // The back eases leave the 0 to 1 range: OutBack at t = 0.5 gives 1 - 0.338 + 0.425, about
        // 1.088, so setters receive values past the target.
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (t < 0.5f) return u * u * ((c2 + 1) * u - c2) / 2;
            float v = u - 2;
            return (v * v * ((c2 + 1) * v + c2) + 2) / 2;
        }
        case Ease::OutElastic:
            return std::exp2(-10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
    }
    return t;
}

// ---- records -------------------------------------------------------------------------------

namespace detail {

// The state behind a handle. elapsed is a position on the record's own timeline, counted from the
// start of the delay; for a nested record the sequence sets it, so nothing else may advance it.
struct TweenRecord {
    // Settings.
    bool isSequence = false;
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1 = forever
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    std::function<void()> onComplete;
    std::string id;
    // Target.
    const void* key = nullptr;
    std::shared_ptr<Life> life;
    std::function<void()> capture;     // reads the start value
    std::function<void(float)> apply;  // sets the value for an eased fraction
    // State.
    std::weak_ptr<Log*> log;  // the service's log while the service exists
    // Update skips a record in the frame that made it, which leaves that frame for the handle's
    // setters.
    int createdFrame = 0;
    float elapsed = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    // Driven by a sequence: Update, kills and counts skip it as a top-level record.
    bool nested = false;
    // Sequences.
    struct Item {
        float at = 0;
        std::shared_ptr<TweenRecord> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    float lastStart = 0;
    float minLength = 0;
    int loopsDone = 0;
};

}  // namespace detail

using detail::TweenRecord;

namespace {

float NonNegative(float v) {
    return v > 0 ? v : 0;  // NaN as well
}

float Span(const TweenRecord& r);

// Computed afresh on every call, so giving a child more loops later lengthens the sequence, while
// items already placed keep their start times. A child that loops forever counts as one loop.
float SequenceLength(const TweenRecord& s) {
    float length = s.minLength;
    for (const auto& item : s.items)
        length = std::max(length, item.at + (item.tween ? Span(*item.tween) : 0.0f));
    return length;
}

// One loop's length.
float LoopLength(const TweenRecord& r) {
    return r.isSequence ? SequenceLength(r) : r.duration;
}

// The delay counts once, not per loop: delay 1, duration 2 and 3 loops give 7. An endless tween
// counts one loop, which keeps the result finite.
float Span(const TweenRecord& r) {
    return r.delay + LoopLength(r) * static_cast<float>(r.loops < 0 ? 1 : r.loops);
}

bool TargetGone(const TweenRecord& r) {
    return r.life && !r.life->alive;
}

// Whether `r` or something nested in it animates `key`.
bool Animates(const TweenRecord& r, const void* key) {
    // Searching the items as well means that killing a child's target ends the whole sequence.
    if (r.key == key) return true;
    for (const auto& item : r.items)
        if (item.tween && Animates(*item.tween, key)) return true;
    return false;
}

struct Sink {
    const std::shared_ptr<TweenRecord>& top;
    std::vector<std::function<void()>>& callbacks;
};

bool GoTo(TweenRecord& r, float t, Sink& sink);

// The callback is only queued. Rewind clears completed, so a nested tween's callback is queued
// again in each loop of its sequence.
void Finish(TweenRecord& r, Sink& sink) {
    r.completed = true;
    if (r.onComplete) sink.callbacks.push_back(r.onComplete);
}

bool GoToTweener(TweenRecord& r, float t) {
    r.elapsed = t;
    if (t < r.delay) return true;
    if (TargetGone(r)) return false;
    // The start value is read once, after the delay, so a tween continues from wherever its target
    // is by then. Rewind leaves started set, so later loops begin from the same value.
    if (!r.started) {
        r.started = true;
        if (r.capture) r.capture();
    }
    const float active = t - r.delay;
    // The end is written as fraction 1, not as an ease result. A zero duration takes this way too,
    // which keeps it out of the divisions below.
    if (r.duration <= 0 || (r.loops >= 0 && active >= r.duration * static_cast<float>(r.loops))) {
        if (r.apply) r.apply(1);
        return true;  // the caller finishes it
    }
    // A frame that lands exactly on a loop's end shows that end; the next loop starts after it.
    float within = std::fmod(active, r.duration);
    if (within == 0 && active > 0) within = r.duration;
    if (r.apply) r.apply(EaseValue(r.ease, within / r.duration));
    return true;
}

// Puts every started item back to its start, last first, for the next loop.
void Rewind(TweenRecord& s) {
    // Backwards, so that when two items animate one property, the earlier item's start value is
    // written last and stands.
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        it->fired = false;
        TweenRecord* c = it->tween.get();
        if (!c) continue;
        if (c->isSequence) {
            Rewind(*c);
            c->loopsDone = 0;
        } else if (c->started && c->apply) {
            c->apply(0);
        }
        c->elapsed = 0;
        c->completed = false;
    }
}

// Items run in order of insertion, not of start time. Each child gets its own local time: an item
// at 2 with local 2.5 is moved to 0.5. Finished or killed children are passed over. A lost target
// stops the walk, and Update then kills the whole top-level record.
bool PlayItems(TweenRecord& s, float local, Sink& sink) {
    for (auto& item : s.items) {
        if (local < item.at) continue;
        if (item.callback) {
            if (!item.fired) {
                item.fired = true;
                sink.callbacks.push_back(item.callback);
            }
            continue;
        }
        TweenRecord& c = *item.tween;
        if (c.completed || c.killed) continue;
        if (!GoTo(c, local - item.at, sink)) return false;
    }
    return true;
}

bool GoToSequence(TweenRecord& s, float t, Sink& sink) {
    s.elapsed = t;
    if (t < s.delay) return true;
    s.started = true;
    const float active = t - s.delay;
    const float length = SequenceLength(s);
    // With no length there is nothing to divide by: the items play once at time 0 and all loops
    // count as done.
    if (length <= 0) {
        if (!PlayItems(s, 0, sink)) return false;
        s.loopsDone = s.loops < 0 ? 0 : s.loops;
        return true;
    }
    // A time exactly at a loop's end belongs to that loop (its end is shown, then it rewinds).
    int loop = static_cast<int>(std::ceil(active / length)) - 1;
    // For length 2, active 4 gives ceil(2) - 1 = 1 and local time 2, the end of the second loop;
    // active 4.5 gives loop 2 and local time 0.5. Active 0 gives -1 and is raised to 0.
    if (loop < 0) loop = 0;
    const bool done = s.loops >= 0 && active >= length * static_cast<float>(s.loops);
    if (done) loop = s.loops;
    // A long frame plays each skipped loop to its end, so its callbacks are still queued: length
    // 1, 3 loops and a jump from 0 to 3.5 queue an item's callback three times. The last pass
    // returns before Rewind, so the final values stay.
    while (s.loopsDone < loop) {
        if (!PlayItems(s, length, sink)) return false;
        ++s.loopsDone;
        if (done && s.loopsDone == loop) return true;
        Rewind(s);
    }
    return PlayItems(s, active - static_cast<float>(loop) * length, sink);
}

// Moves `r` to time `t` of its own timeline (delay included). False when a target is gone.
bool GoTo(TweenRecord& r, float t, Sink& sink) {
    if (r.isSequence) {
        if (!GoToSequence(r, t, sink)) return false;
        const float length = SequenceLength(r);
        if (r.loops >= 0 && t >= r.delay && (length <= 0 || r.loopsDone >= r.loops))
            Finish(r, sink);
        return true;
    }
    if (!GoToTweener(r, t)) return false;
    const float active = t - r.delay;
    if (t >= r.delay && r.loops >= 0 &&
        (r.duration <= 0 || active >= r.duration * static_cast<float>(r.loops)))
        Finish(r, sink);
    return true;
}

// The Lerp overloads return the target itself at the end, since a + (b - a) can round to something
// else.
Vector3 Lerp(Vector3 a, Vector3 b, float e) {
    return e == 1 ? b : a + (b - a) * e;
}
Vector2 Lerp(Vector2 a, Vector2 b, float e) {
    return e == 1 ? b : a + (b - a) * e;
}
float Lerp(float a, float b, float e) {
    return e == 1 ? b : a + (b - a) * e;
}
Color Lerp(Color a, Color b, float e) {
    return e == 1 ? b : Color::Lerp(a, b, e);
}
float ShortAngle(float degrees) {
    // fmod keeps the sign, and the two corrections bring the result within -180 to 180: 350
    // becomes -10 and -270 becomes 90.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// A tween of one property of `target`, read by `get` and written by `set`.
template <class T, class V, class Get, class Set>
void Bind(TweenRecord& r, T& target, const void* key, V to, Get get, Set set) {
    r.key = key;
    r.life = target.LifeBlock();
    Ref<T> ref(target);
    // Shared, since capture and apply are separate closures: one writes the start value, the other
    // reads it.
    auto from = std::make_shared<V>();
    r.capture = [ref, from, get] {
        if (T* t = ref.get()) *from = get(*t);
    };
    r.apply = [ref, from, to, set](float e) {
        if (T* t = ref.get()) set(*t, Lerp(*from, to, e));
    };
}

// A rotation tween through Euler angles, each the short way round.
void BindRotation(TweenRecord& r, Transform& target, Vector3 to, bool local) {
    r.key = &target;
    r.life = target.LifeBlock();
    Ref<Transform> ref(target);
    struct Path {
        Vector3 from, delta;
    };
    auto path = std::make_shared<Path>();
    r.capture = [ref, path, to, local] {
        Transform* t = ref.get();
        if (!t) return;
        path->from = local ? t->localEulerAngles() : t->eulerAngles();
        Vector3 d = to - path->from;
        // From 350 to 10 the difference -340 becomes 20, so the turn passes through 360. A
        // difference of exactly 360 becomes 0 and shows no motion.
        path->delta = {ShortAngle(d.x), ShortAngle(d.y), ShortAngle(d.z)};
    };
    r.apply = [ref, path, to, local](float e) {
        Transform* t = ref.get();
        if (!t) return;
        Quaternion q = Quaternion::Euler(e == 1 ? to : path->from + path->delta * e);
        if (local)
            t->SetLocalRotation(q);
        else
            t->SetRotation(q);
    };
}

}  // namespace

// ---- handles -------------------------------------------------------------------------------

bool Tween::IsActive() const {
    return rec_ && !rec_->completed && !rec_->killed;
}

bool Tween::IsComplete() const {
    return rec_ && rec_->completed;
}

void Tween::Kill() {
    if (rec_) rec_->killed = true;  // after completion: drops a callback not yet delivered
}

Tween& Tween::SetEase(Ease ease) {
    // Only single tweens read it: an ease set on a sequence has no effect, and its items keep
    // their own.
    if (rec_) rec_->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (rec_) rec_->delay = NonNegative(seconds);
    return *this;
}

Tween& Tween::SetLoops(int count) {
    // Every negative count means forever; 0 becomes 1.
    if (rec_) rec_->loops = count < 0 ? -1 : std::max(count, 1);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    // Update reads this on top-level records only; a nested tween runs on its sequence's clock.
    if (rec_) rec_->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (rec_) rec_->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetId(std::string id) {
    if (rec_) rec_->id = std::move(id);
    return *this;
}

// Changes what kills match and whose life is watched; the closures still write the object they
// were bound to. A FloatTo tween can be given a target this way and then ends when that target is
// gone.
Tween& Tween::SetTarget(const Object& target) {
    if (rec_) {
        rec_->key = &target;
        rec_->life = target.LifeBlock();
    }
    return *this;
}

Tween& Tween::SetTarget(const Transform& target) {
    if (rec_) {
        rec_->key = &target;
        rec_->life = target.LifeBlock();
    }
    return *this;
}

float Tween::TotalDuration() const {
    return rec_ ? Span(*rec_) : 0;
}

bool Sequence::Add(float at, const Tween& tween) {
    TweenRecord* s = rec_.get();
    TweenRecord* c = tween.rec_.get();
    if (!s || !c) return false;
    // Once a sequence has begun, a new item could lie in its past. The child must be untouched and
    // free, because one owner drives its time. Adding a sequence to itself would make the length
    // recursion endless.
    bool bad = s->started || s->completed || s->killed || c->nested || c->started || c->killed ||
               c->completed || c == s;
    if (bad) {
        if (auto log = s->log.lock())
            (*log)->Error("Sequence: a tween can join a sequence only once, before either plays");
        return false;
    }
    // From here on Update drops the child from its list, and the item below keeps it alive.
    c->nested = true;
    s->items.push_back(TweenRecord::Item{NonNegative(at), tween.rec_, {}, false});
    s->lastStart = NonNegative(at);
    return true;
}

Sequence& Sequence::Append(Tween tween) {
    // An Append of 2 s on an empty sequence starts at 0, a Join of 3 s also starts at 0, and the
    // next Append starts at 3.
    if (rec_) Add(SequenceLength(*rec_), tween);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (rec_) Add(rec_->lastStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    Add(atSeconds, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // A 2 s tween followed by an interval of 1 s sets minLength to 3, so the next Append starts at
    // 3 and a looping sequence pauses before it repeats.
    if (rec_ && !rec_->started) rec_->minLength = SequenceLength(*rec_) + NonNegative(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (rec_) InsertCallback(SequenceLength(*rec_), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (!rec_ || rec_->started) return *this;
    float at = NonNegative(atSeconds);
    rec_->items.push_back(TweenRecord::Item{at, nullptr, std::move(callback), false});
    rec_->lastStart = at;
    return *this;
}

// ---- the service ---------------------------------------------------------------------------

Tweens::Tweens(World& world) : world_(world), log_(std::make_shared<Log*>(&world.log())) {
    // The hook holds this, so the destructor must remove it and the service must stay at its
    // address.
    hook_ = world_.AddFrameHook(FramePhase::Tweens, [this] { Update(); });
}

Tweens::~Tweens() {
    world_.RemoveFrameHook(hook_);
}

std::shared_ptr<TweenRecord> Tweens::NewRecord(float duration) {
    auto r = std::make_shared<TweenRecord>();
    r->duration = NonNegative(duration);
    r->createdFrame = world_.time().frameCount();
    r->log = log_;
    tweens_.push_back(r);
    return r;
}

Tween Tweens::ScaleTo(Transform& target, Vector3 to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Transform& t) { return t.localScale(); },
        [](Transform& t, Vector3 v) { t.SetLocalScale(v); });
    return Tween(r);
}

Tween Tweens::ScaleTo(Transform& target, float to, float duration) {
    return ScaleTo(target, Vector3{to, to, to}, duration);
}

Tween Tweens::ScaleXTo(Transform& target, float to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Transform& t) { return t.localScale().x; },
        [](Transform& t, float v) {
            // The other axes are read again on every write, so X and Y tweens can run together on
            // one transform.
            Vector3 s = t.localScale();
            t.SetLocalScale({v, s.y, s.z});
        });
    return Tween(r);
}

Tween Tweens::ScaleYTo(Transform& target, float to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Transform& t) { return t.localScale().y; },
        [](Transform& t, float v) {
            Vector3 s = t.localScale();
            t.SetLocalScale({s.x, v, s.z});
        });
    return Tween(r);
}

Tween Tweens::MoveTo(Transform& target, Vector3 to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Transform& t) { return t.position(); },
        [](Transform& t, Vector3 v) { t.SetPosition(v); });
    return Tween(r);
}

Tween Tweens::LocalMoveTo(Transform& target, Vector3 to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Transform& t) { return t.localPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); });
    return Tween(r);
}

Tween Tweens::RotateTo(Transform& target, Vector3 eulerTo, float duration) {
    auto r = NewRecord(duration);
    BindRotation(*r, target, eulerTo, false);
    return Tween(r);
}

Tween Tweens::LocalRotateTo(Transform& target, Vector3 eulerTo, float duration) {
    auto r = NewRecord(duration);
    BindRotation(*r, target, eulerTo, true);
    return Tween(r);
}

Tween Tweens::AnchorPosTo(RectTransform& target, Vector2 to, float duration) {
    auto r = NewRecord(duration);
    // Filed under the transform rather than the component, so Kill(const Transform&) finds it.
    Bind(
        *r, target, &target.transform(), to, [](RectTransform& t) { return t.anchoredPosition; },
        [](RectTransform& t, Vector2 v) { t.anchoredPosition = v; });
    return Tween(r);
}

Tween Tweens::AnchorPosXTo(RectTransform& target, float to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target.transform(), to, [](RectTransform& t) { return t.anchoredPosition.x; },
        [](RectTransform& t, float v) { t.anchoredPosition.x = v; });
    return Tween(r);
}

Tween Tweens::AnchorPosYTo(RectTransform& target, float to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target.transform(), to, [](RectTransform& t) { return t.anchoredPosition.y; },
        [](RectTransform& t, float v) { t.anchoredPosition.y = v; });
    return Tween(r);
}

Tween Tweens::ColorTo(Graphic& target, Color to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Graphic& g) { return g.color; },
        [](Graphic& g, Color c) { g.color = c; });
    return Tween(r);
}

Tween Tweens::FadeTo(Graphic& target, float alpha, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, alpha, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float a) { g.color.a = a; });
    return Tween(r);
}

Tween Tweens::FadeTo(CanvasGroup& target, float alpha, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, alpha, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float a) { g.alpha = a; });
    return Tween(r);
}

Tween Tweens::FillTo(Image& target, float to, float duration) {
    auto r = NewRecord(duration);
    Bind(
        *r, target, &target, to, [](Image& i) { return i.fillAmount(); },
        [](Image& i, float v) { i.SetFillAmount(v); });
    return Tween(r);
}

Tween Tweens::FloatTo(float from, float to, float duration, std::function<void(float)> setter) {
    // No key, life or capture: the start value is given, and until SetTarget is called, kills by
    // target do not match this tween.
    auto r = NewRecord(duration);
    r->apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(Lerp(from, to, e));
    };
    return Tween(r);
}

Sequence Tweens::CreateSequence() {
    // The length comes from the items. Left empty and without a delay, the sequence finishes at
    // its first update and then accepts no more items.
    auto r = NewRecord(0);
    r->isSequence = true;
    return Sequence(r);
}

int Tweens::KillKey(const void* key) {
    int n = 0;
    for (auto& r : tweens_) {
        // A nested match counts through its sequence, so the result is a number of top-level
        // tweens.
        if (r->nested || r->completed || r->killed || !Animates(*r, key)) continue;
        r->killed = true;
        ++n;
    }
    // Tweens that completed this frame lose the callbacks not yet delivered.
    for (auto& p : pending_)
        if (Animates(*p.owner, key)) p.owner->killed = true;
    return n;
}

int Tweens::Kill(const Transform& target) {
    return KillKey(&target);
}

int Tweens::Kill(const Component& target) {
    int n = KillKey(&target);
    // Tweens of a RectTransform may be filed under the component or its transform. The second pass
    // skips what the first one killed, so nothing is counted twice.
    if (dynamic_cast<const RectTransform*>(&target)) n += KillKey(&target.transform());
    return n;
}

int Tweens::Kill(const GameObject& target) {
    return KillKey(&target);
}

int Tweens::KillById(std::string_view id) {
    int n = 0;
    for (auto& r : tweens_) {
        // Ids of tweens inside a sequence are not looked at, unlike their targets.
        if (r->nested || r->completed || r->killed || r->id != id) continue;
        r->killed = true;
        ++n;
    }
    for (auto& p : pending_)
        if (p.owner->id == id) p.owner->killed = true;
    return n;
}

void Tweens::KillAll() {
    for (auto& r : tweens_)
        r->killed = true;
    for (auto& p : pending_)
        p.owner->killed = true;
}

int Tweens::ActiveCount() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& r) {
        return !r->nested && !r->completed && !r->killed;
    }));
}

bool Tweens::IsTweening(const Transform& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->nested && !r->completed && !r->killed && Animates(*r, &target);
    });
}

bool Tweens::IsTweening(const Component& target) const {
    const bool rect = dynamic_cast<const RectTransform*>(&target) != nullptr;
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const auto& r) {
        return !r->nested && !r->completed && !r->killed &&
               (Animates(*r, &target) || (rect && Animates(*r, &target.transform())));
    });
}

void Tweens::Update() {
    const Time& time = world_.time();
    const int frame = time.frameCount();
    // Tweens made during the pass (by setters) join next frame: iterate over a snapshot.
    std::vector<std::shared_ptr<TweenRecord>> batch = tweens_;
    for (auto& r : batch) {
        // State is tested here and not when copying, because a setter earlier in this pass may
        // have killed a later tween of the batch.
        if (r->nested || r->completed || r->killed || r->createdFrame >= frame) continue;
        const float dt = r->unscaled ? time.unscaledDeltaTime() : time.deltaTime();
        if (dt <= 0) continue;
        std::vector<std::function<void()>> callbacks;
        Sink sink{r, callbacks};
        bool ok = false;
        world_.Guard("tween", [&] { ok = GoTo(*r, r->elapsed + dt, sink); });
        // ok also stays false when Guard stops an exception. Callbacks gathered before the failure
        // are dropped with the record.
        if (!ok) {
            r->killed = true;  // a target is gone (or a setter threw): silently
            continue;
        }
        for (auto& cb : callbacks)
            pending_.push_back(Pending{r, std::move(cb)});
    }
    std::erase_if(tweens_, [](const auto& r) { return r->nested || r->completed || r->killed; });

    // pending_ stays visible to kills made by the callbacks; new tweens add none this frame.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // Tested just before each call, because an earlier callback may have killed this tween.
        if (pending_[i].owner->killed) continue;
        std::function<void()> callback = pending_[i].callback;
        world_.Guard("tween callback", callback);
    }
    pending_.clear();
}

}  // namespace Engine
