#pragma once
// The animator: named parameters that game code sets and the renderer reads, a current state
// with its normalized time, and a tiny optional state table.
//
// Parameters are declared (AddParameter: the animator's "controller", scene content) with a type
// and a default value, and addressed by name or by id (StringToHash(name)). Every write is
// appended to an ordered history (for tests and the renderer). Writing or reading a parameter
// that was never declared, or writing one with the wrong type, changes nothing, reads as 0 /
// false, is marked in the history entry (declared = false, or applied = false) and is logged as
// a warning once per name per World; it never fails.
//
// Triggers: SetTrigger sets the trigger; it stays set until it is consumed or reset. The state
// machine runs at the end of each frame (the AnimatorSystem service's Render-phase hook): it first
// advances the current state's time, then takes the first transition of the state table whose
// trigger is set (consuming that trigger), then consumes every trigger still set. So a trigger
// set during a frame is seen by the state table at that frame's end and is gone in the next
// frame; one set between frames (a test, a routine outside the frame) lives to the end of the
// next frame. ConsumeTrigger clears one by hand. A disabled animator, or one on an inactive
// object, does not run: its triggers stay set and its time stands still.
//
// Exit rows (AddExitTransition): a state that plays once (a strike, a flinch) goes on to another
// state when its normalized time reaches 1; the state machine checks them after the time has
// advanced and before the trigger rows, so a trigger row taken in the same frame wins when it
// may start from the state the exit row went to (a row from any state, or from that one); a
// row that starts only from the state that ended no longer matches, and its trigger is
// consumed with the others.
//
// Time: each frame the current state's normalized time grows by frame seconds x `speed` /
// the state's length (SetStateLength, 1 second by default). Frame seconds are game seconds
// (deltaTime: stop at time scale 0) in Normal mode and real seconds (unscaledDeltaTime) in
// UnscaledTime mode. Normalized time is not wrapped: 2.5 means two and a half times through.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class World;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

enum class AnimatorUpdateMode {
    /// Game seconds: frozen while the time scale is 0.
    Normal,
    /// Real seconds: runs while the game is paused (menus over a paused game).
    UnscaledTime
};

/// One parameter write, as recorded in the history.
struct AnimatorWrite {
    /// The parameter's id (StringToHash of its name).
    std::int32_t id = 0;
    /// The name when written by name or declared; empty for an undeclared id.
    std::string name;
    /// The setter used: SetFloat is Float, SetInteger Int, SetBool Bool, SetTrigger and
    /// ResetTrigger Trigger (boolValue true for set, false for reset).
    AnimatorParameterType type = AnimatorParameterType::Float;
    float floatValue = 0;
    int intValue = 0;
    bool boolValue = false;
    /// False when no parameter of that id was declared.
    bool declared = true;
    /// False when nothing changed: not declared, or declared with another type.
    bool applied = true;
    /// World::time().frameCount() when written.
    int frame = 0;
};

class AnimatorSystem;

class Animator : public Component {
  public:
    /// Stable 32-bit id of a parameter name: 32-bit FNV-1a over the name's bytes (offset basis
    /// 2166136261, prime 16777619), the bits read as a signed integer. The same in every run,
    /// build and platform; usable at compile time.
    static constexpr std::int32_t StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<std::int32_t>(h);
    }

    Animator() = default;
    /// A copy keeps the declared parameters and their values, the state table, the settings and
    /// the current state; its history starts empty.
    Animator(const Animator& other);

    /// Playback rate of the state's time (1 = as authored; 0 stops it).
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// The entry state: played from its start, with every trigger cleared, each time the
    /// animator is enabled (a pooled object handed out again starts afresh). Empty keeps the
    /// state it had.
    std::string defaultState;
    /// History entries kept; the oldest are dropped beyond this (long headless runs). A few
    /// frames' worth: thousands of animals each write a parameter or two every frame. 0 keeps
    /// none.
    std::size_t historyCapacity = 64;

    // The controller (scene content).
    /// Declares a parameter; a name already declared keeps its first type and gets this default.
    void AddParameter(std::string_view name, AnimatorParameterType type, float defaultValue = 0);
    /// True when a parameter of this name (or id) was declared.
    bool HasParameter(std::string_view name) const { return HasParameter(StringToHash(name)); }
    bool HasParameter(std::int32_t id) const { return Find(id) != nullptr; }
    /// Sets the length in seconds of state `state` (1 when not set; non-positive values are
    /// logged and taken as 1).
    void SetStateLength(std::string_view state, float seconds);
    /// Adds a row to the state table: when `trigger` is set at the end of a frame and the
    /// current state is `fromState` (any state when empty), play `toState` and consume the
    /// trigger. Rows are tried in the order added; at most one is taken per frame.
    void AddTransition(std::string_view trigger, std::string_view toState,
                       std::string_view fromState = {});
    /// Adds an exit row: when the current state is `fromState` and its normalized time has
    /// reached 1 at the end of a frame, play `toState` (from its start). One row per state;
    /// adding another for the same state replaces it.
    void AddExitTransition(std::string_view fromState, std::string_view toState);

    // Parameters, by name or by id.
    /// Sets a float parameter (recorded in the history).
    void SetFloat(std::string_view name, float value) {
        WriteFloat(StringToHash(name), name, value);
    }
    void SetFloat(std::int32_t id, float value) { WriteFloat(id, {}, value); }
    /// A float parameter's value; 0 when undeclared or of another type.
    float GetFloat(std::string_view name) const { return ReadFloat(StringToHash(name), name); }
    float GetFloat(std::int32_t id) const { return ReadFloat(id, {}); }
    /// Sets an integer parameter (recorded in the history).
    void SetInteger(std::string_view name, int value) { WriteInt(StringToHash(name), name, value); }
    void SetInteger(std::int32_t id, int value) { WriteInt(id, {}, value); }
    /// An integer parameter's value; 0 when undeclared or of another type.
    int GetInteger(std::string_view name) const { return ReadInt(StringToHash(name), name); }
    int GetInteger(std::int32_t id) const { return ReadInt(id, {}); }
    /// Sets a bool parameter (recorded in the history).
    void SetBool(std::string_view name, bool value) {
        WriteBool(StringToHash(name), name, AnimatorParameterType::Bool, value);
    }
    void SetBool(std::int32_t id, bool value) {
        WriteBool(id, {}, AnimatorParameterType::Bool, value);
    }
    /// A bool or trigger parameter's value (a trigger reads true while set).
    bool GetBool(std::string_view name) const { return ReadBool(StringToHash(name), name); }
    bool GetBool(std::int32_t id) const { return ReadBool(id, {}); }
    /// Sets a trigger until it is consumed (see the header comment) or reset.
    void SetTrigger(std::string_view name) {
        WriteBool(StringToHash(name), name, AnimatorParameterType::Trigger, true);
    }
    void SetTrigger(std::int32_t id) { WriteBool(id, {}, AnimatorParameterType::Trigger, true); }
    /// Clears a trigger without the state machine seeing it (recorded in the history).
    void ResetTrigger(std::string_view name) {
        WriteBool(StringToHash(name), name, AnimatorParameterType::Trigger, false);
    }
    void ResetTrigger(std::int32_t id) { WriteBool(id, {}, AnimatorParameterType::Trigger, false); }
    /// Consumes a set trigger (as the state machine does); true when it was set. Not recorded
    /// in the history.
    bool ConsumeTrigger(std::string_view name) { return ConsumeTrigger(StringToHash(name)); }
    bool ConsumeTrigger(std::int32_t id);

    // State.
    /// Enters `state` at once at `normalizedTime` (0 = its start); the same state restarts.
    void Play(std::string_view state, float normalizedTime = 0);
    /// The current state's name; empty before the first Play.
    const std::string& currentState() const { return state_; }
    /// True when the current state is `state`.
    bool IsInState(std::string_view state) const { return state_ == state; }
    /// Progress through the current state: 0 at its start, 1 after one length.
    float normalizedTime() const { return normalizedTime_; }
    /// Seconds of one length of the current state (SetStateLength).
    float stateLength() const { return LengthOf(state_); }

    // History.
    /// Every parameter write since the last ClearHistory, oldest first (at most
    /// historyCapacity). Transient: do not store the reference.
    const std::deque<AnimatorWrite>& history() const { return history_; }
    /// Forgets the recorded writes; parameter values stay.
    void ClearHistory() { history_.clear(); }

    /// Runs the end-of-frame step: advance time by `seconds` of this animator's clock, take a
    /// state-table row, consume triggers. Called by the AnimatorSystem service; public for it only.
    void StepStateMachine(float seconds);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    struct Parameter {
        std::int32_t id;
        std::string name;
        AnimatorParameterType type;
        float floatValue = 0;
        int intValue = 0;
        bool boolValue = false;
    };
    struct Transition {
        std::int32_t trigger;
        std::string to, from;
    };
    struct StateLength {
        std::string state;
        float seconds;
    };
    struct Exit {
        std::string from, to;
    };

    Parameter* Find(std::int32_t id);
    const Parameter* Find(std::int32_t id) const;
    // Returns the parameter to write, or nullptr (recorded as not applied).
    Parameter* BeginWrite(AnimatorWrite& w, std::string_view name);
    const Parameter* BeginRead(std::int32_t id, std::string_view name) const;
    void Record(AnimatorWrite w);
    void WriteFloat(std::int32_t id, std::string_view name, float value);
    void WriteInt(std::int32_t id, std::string_view name, int value);
    void WriteBool(std::int32_t id, std::string_view name, AnimatorParameterType type, bool value);
    float ReadFloat(std::int32_t id, std::string_view name) const;
    int ReadInt(std::int32_t id, std::string_view name) const;
    bool ReadBool(std::int32_t id, std::string_view name) const;
    void Warn(std::int32_t id, std::string_view name, std::string_view problem) const;
    float LengthOf(std::string_view state) const;
    Parameter* Unrecorded(std::int32_t id, AnimatorParameterType type);

    std::vector<Parameter> parameters_;
    std::vector<Transition> transitions_;
    std::vector<StateLength> lengths_;
    std::vector<Exit> exits_;
    std::string state_;
    float stateLength_ = 1;  // LengthOf(state_), kept by Play and SetStateLength
    float normalizedTime_ = 0;
    std::deque<AnimatorWrite> history_;
    // A trigger may be set (written true since the state machine last consumed them all).
    bool triggersMaybeSet_ = false;
    // The service that steps this animator and the animator's place in its list.
    friend class AnimatorSystem;
    AnimatorSystem* system_ = nullptr;
    std::size_t slot_ = 0;
};

/// The service that runs every animator's state machine at the end of each frame (Render phase).
/// Animators join it when they awake and leave it when destroyed.
class AnimatorSystem {
  public:
    explicit AnimatorSystem(World& world);
    ~AnimatorSystem();
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    /// Called by Animator::Awake (once per animator).
    void Add(Animator& animator);
    /// Called by Animator::OnDestroy: the animator is stepped no more.
    void Remove(Animator& animator);
    /// Logs a warning for parameter `key` the first time it is reported in this World.
    void WarnOnce(const std::string& key, const std::string& text);

  private:
    void Step();

    World& world_;
    int hook_ = 0;
    // Every awoken animator not yet destroyed, in the order they awoke; a destroyed one leaves a
    // hole (nullptr) until the next step closes it up.
    std::vector<Animator*> animators_;
    std::size_t holes_ = 0;
    std::vector<std::string> warned_;
};

}  // namespace Engine
