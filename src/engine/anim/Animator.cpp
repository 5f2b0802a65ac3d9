/*
 * Runs small state machines: named states with lengths, left either by a set trigger or by
 * reaching their end. Game code declares parameters, lengths and transitions, then writes
 * parameters; the writes only store values, and the state reacts when AnimatorSystem steps the
 * animators in the Render phase. Each animator joins the system in Awake and leaves it in
 * OnDestroy. Writes can also be kept in a bounded history, and faulty parameter use is warned
 * about once through the system.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace Engine {

namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

}  // namespace

// The registration with the system and the write history are not copied: a copy registers itself
// in its own Awake. The current state, its progress and pending triggers do carry over.
Animator::Animator(const Animator& other)
    : Component(other),
      speed(other.speed),
      updateMode(other.updateMode),
      defaultState(other.defaultState),
      historyCapacity(other.historyCapacity),
      parameters_(other.parameters_),
      transitions_(other.transitions_),
      lengths_(other.lengths_),
      exits_(other.exits_),
      state_(other.state_),
      stateLength_(other.stateLength_),
      normalizedTime_(other.normalizedTime_),
      triggersMaybeSet_(other.triggersMaybeSet_) {}

void Animator::Awake() {
    world().Service<AnimatorSystem>().Add(*this);
}

void Animator::OnDestroy() {
    // An animator that never registered has nothing to remove.
    if (system_) system_->Remove(*this);
}

// Enabling restarts the default state from 0 and drops triggers set earlier, so they cannot move
// it on in the next step. Without a default state, the state, its progress and the triggers stay
// as they were.
void Animator::OnEnable() {
    if (defaultState.empty()) return;
    Play(defaultState);
    for (Parameter& p : parameters_)
        if (p.type == AnimatorParameterType::Trigger) p.boolValue = false;
    triggersMaybeSet_ = false;
}

// The controller.

void Animator::AddParameter(std::string_view name, AnimatorParameterType type, float defaultValue) {
    std::int32_t id = StringToHash(name);
    Parameter* p = Find(id);
    // Declaring a known name again resets its values but keeps its first type.
    if (!p) {
        parameters_.push_back({id, std::string(name), type});
        p = &parameters_.back();
    }
    // All three representations are filled whatever the type: a default of 2.7 gives float 2.7,
    // int 2 and bool true.
    p->floatValue = defaultValue;
    p->intValue = static_cast<int>(defaultValue);
    p->boolValue = defaultValue != 0;
    if (p->type == AnimatorParameterType::Trigger && p->boolValue) triggersMaybeSet_ = true;
}

void Animator::SetStateLength(std::string_view state, float seconds) {
    // Written as a negation so that NaN is caught along with zero and negatives. StepStateMachine
    // divides by this length, so it must be positive.
    if (!(seconds > 0)) {
        world().log().Warning("Animator state " + std::string(state) +
                              " has no positive length; using 1 second");
        seconds = 1;
    }
    // The running state uses a cached length, which has to follow the change at once; its
    // normalized progress is kept.
    if (state == state_) stateLength_ = seconds;
    for (StateLength& l : lengths_)
        if (l.state == state) {
            l.seconds = seconds;
            return;
        }
    lengths_.push_back({std::string(state), seconds});
}

void Animator::AddTransition(std::string_view trigger, std::string_view toState,
                             std::string_view fromState) {
    // Rows are tried in the order they were added, so an earlier row wins over a later one. An
    // empty fromState matches any state.
    transitions_.push_back({StringToHash(trigger), std::string(toState), std::string(fromState)});
}

void Animator::AddExitTransition(std::string_view fromState, std::string_view toState) {
    // A state has at most one exit; adding another replaces its target.
    for (Exit& e : exits_)
        if (e.from == fromState) {
            e.to = std::string(toState);
            return;
        }
    exits_.push_back({std::string(fromState), std::string(toState)});
}

float Animator::LengthOf(std::string_view state) const {
    for (const StateLength& l : lengths_)
        if (l.state == state) return l.seconds;
    // A state without a set length lasts 1 second, so its normalized time equals its seconds at
    // speed 1.
    return 1;
}

// Parameters.

Animator::Parameter* Animator::Find(std::int32_t id) {
    return const_cast<Parameter*>(std::as_const(*this).Find(id));
}

const Animator::Parameter* Animator::Find(std::int32_t id) const {
    for (const Parameter& p : parameters_)
        if (p.id == id) return &p;
    return nullptr;
}

// The label is the name, or # and the id when only the hash is known. Label and problem together
// form the key, so a second kind of problem with the same parameter is still reported.
void Animator::Warn(std::int32_t id, std::string_view name, std::string_view problem) const {
    std::string label = name.empty() ? "#" + std::to_string(id) : std::string(name);
    world().Service<AnimatorSystem>().WarnOnce(
        label + ":" + std::string(problem),
        "Animator parameter " + label + " " + std::string(problem));
}

// Fills in the record's name and frame and returns the parameter to set, or null when it is
// undeclared or of another type. The callers record the write either way, so refused writes appear
// in the history too.
Animator::Parameter* Animator::BeginWrite(AnimatorWrite& w, std::string_view name) {
    Parameter* p = Find(w.id);
    w.name = p ? p->name : std::string(name);
    w.frame = world().time().frameCount();
    if (!p) {
        w.declared = false;
        w.applied = false;
        Warn(w.id, name, "does not exist");
        return nullptr;
    }
    if (p->type != w.type) {
        w.applied = false;
        Warn(w.id, p->name, std::string("is not a ") + TypeName(w.type));
        return nullptr;
    }
    return p;
}

// Only a missing parameter warns here; the Read methods answer a wrong type quietly with 0 or
// false.
const Animator::Parameter* Animator::BeginRead(std::int32_t id, std::string_view name) const {
    const Parameter* p = Find(id);
    if (!p) Warn(id, name, "does not exist");
    return p;
}

void Animator::Record(AnimatorWrite w) {
    if (historyCapacity == 0) {
        history_.clear();
        return;
    }
    history_.push_back(std::move(w));
    // With a capacity of 2, a third write drops the oldest. The loop also trims a history left too
    // long by a lowered capacity.
    while (history_.size() > historyCapacity)
        history_.pop_front();
}

Animator::Parameter* Animator::Unrecorded(std::int32_t id, AnimatorParameterType type) {
    // Nothing is recorded: a declared parameter of the written type is set directly; anything
    // else takes the full path for its warning.
    if (historyCapacity != 0) return nullptr;
    Parameter* p = Find(id);
    if (!p || p->type != type) return nullptr;
    // Entries from before the capacity became 0 are dropped on this path too, as Record does.
    if (!history_.empty()) history_.clear();
    return p;
}

void Animator::WriteFloat(std::int32_t id, std::string_view name, float value) {
    if (Parameter* p = Unrecorded(id, AnimatorParameterType::Float)) {
        p->floatValue = value;
        return;
    }
    AnimatorWrite w;
    w.id = id;
    w.type = AnimatorParameterType::Float;
    w.floatValue = value;
    if (Parameter* p = BeginWrite(w, name)) p->floatValue = value;
    Record(std::move(w));
}

void Animator::WriteInt(std::int32_t id, std::string_view name, int value) {
    if (Parameter* p = Unrecorded(id, AnimatorParameterType::Int)) {
        p->intValue = value;
        return;
    }
    AnimatorWrite w;
    w.id = id;
    w.type = AnimatorParameterType::Int;
    w.intValue = value;
    if (Parameter* p = BeginWrite(w, name)) p->intValue = value;
    Record(std::move(w));
}

void Animator::WriteBool(std::int32_t id, std::string_view name, AnimatorParameterType type,
                         bool value) {
    // Set before either write path, since the direct one returns early. It is only a hint: it may
    // be true with no trigger set, but a set trigger with a false hint would be overlooked by
    // StepStateMachine.
    if (type == AnimatorParameterType::Trigger && value) triggersMaybeSet_ = true;
    if (Parameter* p = Unrecorded(id, type)) {
        p->boolValue = value;
        return;
    }
    AnimatorWrite w;
    w.id = id;
    w.type = type;
    w.boolValue = value;
    if (Parameter* p = BeginWrite(w, name)) p->boolValue = value;
    Record(std::move(w));
}

float Animator::ReadFloat(std::int32_t id, std::string_view name) const {
    const Parameter* p = BeginRead(id, name);
    return p && p->type == AnimatorParameterType::Float ? p->floatValue : 0.0f;
}

int Animator::ReadInt(std::int32_t id, std::string_view name) const {
    const Parameter* p = BeginRead(id, name);
    return p && p->type == AnimatorParameterType::Int ? p->intValue : 0;
}

bool Animator::ReadBool(std::int32_t id, std::string_view name) const {
    const Parameter* p = BeginRead(id, name);
    return p && (p->type == AnimatorParameterType::Bool ||
                 p->type == AnimatorParameterType::Trigger)
               ? p->boolValue
               : false;
}

// Reports a set trigger once and clears it, so one write causes at most one transition.
bool Animator::ConsumeTrigger(std::int32_t id) {
    Parameter* p = Find(id);
    if (!p || p->type != AnimatorParameterType::Trigger || !p->boolValue) return false;
    p->boolValue = false;
    return true;
}

// State.

void Animator::Play(std::string_view state, float normalizedTime) {
    state_ = std::string(state);
    // Looked up once here, so that stepping needs no search by name each frame.
    stateLength_ = LengthOf(state_);
    normalizedTime_ = std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f;
}

// Time moves first, then triggers are checked. After an exit, the trigger rows are therefore
// matched against the state just entered, and one step can make both moves.
void Animator::StepStateMachine(float seconds) {
    if (!state_.empty()) {
        // For a 0.5 second state at speed 2, a frame of 0.1 seconds adds 0.4, so the third frame
        // reaches 1.2 and takes the exit. The next state starts at 0; the extra 0.2 is not carried
        // over. A negative speed stops at 0, and a result that is not finite leaves the progress
        // unchanged.
        float advanced = normalizedTime_ + seconds * speed / stateLength_;
        normalizedTime_ = std::isfinite(advanced) ? std::max(0.0f, advanced) : normalizedTime_;
        // A hair short of 1 counts: a length of three frames ends after three frames.
        if (normalizedTime_ >= 1 - 1e-5f)
            for (const Exit& e : exits_)
                if (e.from == state_) {
                    // Stops after one exit, so a chain of states advances by at most one exit per
                    // step. A state without an exit just keeps counting beyond 1.
                    Play(e.to);
                    break;
                }
    }
    // Most frames no trigger is set: then no row can be taken and nothing is consumed (and the
    // parameters need not be looked at).
    if (!triggersMaybeSet_) return;
    triggersMaybeSet_ = false;
    bool anySet = false;
    for (const Parameter& p : parameters_)
        anySet = anySet || (p.type == AnimatorParameterType::Trigger && p.boolValue);
    if (!anySet) return;
    for (const Transition& t : transitions_) {
        // A row for another state is skipped before its trigger is consumed, leaving the trigger
        // for later rows.
        if (!t.from.empty() && t.from != state_) continue;
        if (ConsumeTrigger(t.trigger)) {
            Play(t.to);
            break;
        }
    }
    // Triggers last for one step: those that matched no row, or came second to the row taken, are
    // dropped rather than kept for a later state.
    for (Parameter& p : parameters_)
        if (p.type == AnimatorParameterType::Trigger) p.boolValue = false;
}

// The service.

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    // The hook captures this, so it must be removed before the system is gone.
    hook_ = world_.AddFrameHook(FramePhase::Render, [this] { Step(); });
}

// The World destroys its objects (their OnDestroy leaving the list) before its services.
AnimatorSystem::~AnimatorSystem() {
    world_.RemoveFrameHook(hook_);
}

void AnimatorSystem::Add(Animator& animator) {
    // Awake runs once per component, so each animator arrives here once.
    animator.system_ = this;
    animator.slot_ = animators_.size();
    animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    // Leaves a hole instead of erasing, which keeps every other animator's slot valid. Removing
    // slot 1 of three leaves slot 2 in place until the next Step moves it to 1.
    animators_[animator.slot_] = nullptr;
    animator.system_ = nullptr;
    ++holes_;
}

// The keys are shared by all animators of the World, so the same mistake on many objects is logged
// once.
void AnimatorSystem::WarnOnce(const std::string& key, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
    warned_.push_back(key);
    world_.log().Warning(text);
}

void AnimatorSystem::Step() {
    // Must come before the loop below, which uses each pointer without a null check.
    if (holes_ > 0) {
        // Closed up in order; the animators that moved learn their new places.
        std::erase(animators_, nullptr);
        for (std::size_t i = 0; i < animators_.size(); ++i)
            animators_[i]->slot_ = i;
        holes_ = 0;
    }
    const Time& time = world_.time();
    for (Animator* a : animators_) {
        if (!a->isActiveAndEnabled()) continue;
        float seconds = a->updateMode == AnimatorUpdateMode::UnscaledTime ? time.unscaledDeltaTime()
                                                                          : time.deltaTime();
        a->StepStateMachine(seconds);
    }
}

}  // namespace Engine
