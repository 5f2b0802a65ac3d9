#pragma once
// The input service: virtual axes, virtual buttons, raw keys, the mouse and touches.
//
//   auto& input = world.Service<Engine::Input>();
//   float h = input.GetAxisRaw("Horizontal");
//   if (input.GetButtonDown("Jump")) ...
//
// Sampling. Sources write into a pending state at any time (the window between frames, tests,
// the headless runner, UI handlers). The service's FramePhase::Input hook takes one snapshot of
// everything per frame; every Get* call reads that snapshot, so values are the same for the whole
// frame, and what is fed after the hook ran shows from the next frame on. Down and up flags are
// true in exactly one frame. A press and release that both happen between two samples still
// counts: the button is held (and down) in the next frame and up in the frame after. A release
// and a new press between two samples of a held button are not lost either: the button is up in
// the next frame and down again in the frame after.
//
// Sources, all combinable:
//  (a) keyboard and mouse, fed by the window: KeyDown/KeyUp, MouseMove, MouseButton, and touches
//      (TouchBegan/Moved/Ended);
//  (b) on-screen controls: OnScreenJoystick components (analogue axes) and on-screen buttons
//      (ScreenButtonDown/ScreenButtonUp by button name, or the OnScreenButton component);
//  (c) a scripted source for the headless runner and tests: SetAxis, PressButton, ReleaseButton,
//      TapButton;
//  (d) a gamepad, fed by the window from SDL's game controller events (see Gamepad below).
// A button is held while any source holds it. An axis reads the source with the largest
// magnitude (ties go to the first of: keys, joysticks in the order they were enabled, script).
//
// Default mapping (BindKey adds more):
//   "Horizontal"  A / Left arrow = -1, D / Right arrow = +1 (both held: 0)
//   "Vertical"    S / Down arrow = -1, W / Up arrow = +1 (both held: 0)
//   "Shift"       Left Shift (sprint)
//   "Pause"       Escape (the back key)
//   "Jump"        Space
//   "Fire1"       left mouse button, J, Left Ctrl, Right Ctrl
//   "Attack1"     left mouse button, J, Left Ctrl, Right Ctrl
//   "Flying"      F: a plain press; whoever reads it toggles flight on GetButtonDown, so every
//                 press of F is seen as one press.
//   Gamepad: "Horizontal"/"Vertical" the left stick, "Look Horizontal"/"Look Vertical" the right
//   stick, "Jump" A, "Fire1" and "Attack1" X, "Shift" the right trigger, "Pause" Start
//   (BindPadButton adds more).
//
// Gamepad. Stick values are -1..1 with up and right positive, after a dead zone of kPadDeadZone
// (the rest of the travel rescaled to 0..1). The triggers count as buttons once pulled past
// half. A stick deflection counts on an axis like a joystick's (the larger magnitude wins).
// Buttons are latched like keys, so a press and release between two samples is still seen.
//
// The device in use: the last of the keyboard and mouse (a key or a mouse button), the pad (a
// button, or a stick pushed past half way) and the touch screen (a finger down). Prompts follow
// it; DeviceChanged is raised from the sample in which it changed.
//
// Axis smoothing (GetAxis), like the usual engine input manager: the keys' value moves toward
// the keys' raw value at `sensitivity` units per real second (3 by default) and back to 0 at
// `gravity` units per real second (3) once no key is held; with `snap` (on), pressing the
// opposite direction restarts from 0. The clock is the unscaled frame time, so smoothing goes on
// while the game is paused. Analogue sources (joysticks, script) are not smoothed: GetAxis and
// GetAxisRaw give their value as it is.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace Engine {

class World;
class OnScreenJoystick;

/// The keys the service knows. Mouse0..Mouse2 are the mouse buttons (left, right, middle).
enum class Key : std::uint8_t {
    W,
    A,
    S,
    D,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    J,
    F,
    H,
    Escape,
    Return,
    Backspace,
    B,
    C,
    E,
    G,
    I,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    T,
    U,
    V,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Tab,
    LeftAlt,
    RightAlt,
    Mouse0,
    Mouse1,
    Mouse2,
    Count
};

/// A key's stable name, as stored in the settings ("w", "space", "leftshift", "mouse0"); empty
/// for Key::Count.
std::string_view KeyName(Key key);
/// The key of a stable name; Key::Count for a name that is none.
Key KeyFromName(std::string_view name);
/// What a person calls the key ("W", "Space", "Left Shift", "Left mouse button").
std::string_view KeyLabel(Key key);

/// The gamepad's buttons, in SDL's game controller layout (A at the bottom of the four face
/// buttons). The triggers are buttons here (pulled past half).
enum class PadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftTrigger,
    RightTrigger,
    Count
};
/// The sticks' axes, -1..1, right and up positive.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, Count };

/// The device a person is using now (see the header comment).
enum class InputDevice : std::uint8_t { KeyboardMouse, Pad, Touch };

enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One touch as sampled for this frame. Positions in screen pixels, origin lower left, y up.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    /// Screen pixels moved since the previous frame's sample.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    /// Registers the sampling hook in the World's Input phase.
    explicit Input(World& world);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Settings of the keys' axis smoothing (see the header comment).
    /// Units per real second toward the keys' raw value.
    float sensitivity = 3;
    /// Units per real second back toward 0 when no key of the axis is held.
    float gravity = 3;
    /// Pressing the opposite direction restarts from 0.
    bool snap = true;

    // Reading: this frame's snapshot.
    /// Smoothed value of a virtual axis in [-1, 1]; 0 for an unknown name (logged once).
    float GetAxis(std::string_view axis) const;
    /// Unsmoothed value: -1, 0 or 1 from keys, a joystick's or the script's analogue value.
    float GetAxisRaw(std::string_view axis) const;
    /// True while any source holds the virtual button; false for an unknown name (logged once).
    bool GetButton(std::string_view button) const;
    /// True in the one frame the button became held.
    bool GetButtonDown(std::string_view button) const;
    /// True in the one frame the button stopped being held.
    bool GetButtonUp(std::string_view button) const;
    /// True while `key` is held (this frame's sample).
    bool GetKey(Key key) const;
    /// True in the one frame `key` went down.
    bool GetKeyDown(Key key) const;
    /// True in the one frame `key` went up.
    bool GetKeyUp(Key key) const;
    /// True while mouse button 0 (left), 1 (right) or 2 (middle) is held; other numbers read
    /// false.
    bool GetMouseButton(int button) const;
    /// True in the one frame mouse button `button` went down.
    bool GetMouseButtonDown(int button) const;
    /// True in the one frame mouse button `button` went up.
    bool GetMouseButtonUp(int button) const;
    /// Screen pixels, origin lower left, y up.
    Vector2 mousePosition() const { return mousePosition_; }
    /// This frame's touches, in the order they began. Transient: do not store the reference.
    const std::vector<Touch>& touches() const { return touches_; }
    /// Number of touches this frame.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch `index` of this frame (0 <= index < touchCount()); a default Touch when out of range.
    Touch GetTouch(int index) const;

    // Source (a): the window's keyboard, mouse and touch events.
    /// A key went down (repeats while held are ignored).
    void KeyDown(Key key);
    /// A key went up.
    void KeyUp(Key key);
    /// Releases every key and mouse button (the window lost the focus).
    void ReleaseAllKeys();
    /// The mouse moved to `screenPosition` (pixels, origin lower left, y up).
    void MouseMove(Vector2 screenPosition);
    /// Mouse button 0, 1 or 2 went down or up; the same as KeyDown/KeyUp of Key::Mouse0 + button.
    void MouseButton(int button, bool down);
    /// Finger `id` touched the screen at `screenPosition` (pixels). A finger id already down
    /// starts a new touch.
    void TouchBegan(int id, Vector2 screenPosition);
    /// Finger `id` moved; unknown ids are ignored.
    void TouchMoved(int id, Vector2 screenPosition);
    /// Finger `id` left the screen; unknown ids are ignored.
    void TouchEnded(int id, Vector2 screenPosition);

    // Source (b): on-screen buttons (the joystick registers itself, see OnScreenJoystick.h).
    /// An on-screen button of virtual button `button` was pressed; held until ScreenButtonUp.
    void ScreenButtonDown(std::string_view button);
    /// An on-screen button of `button` was released; the button is let go when every
    /// on-screen button that pressed it was released.
    void ScreenButtonUp(std::string_view button);
    /// Called by OnScreenJoystick when it is enabled; its axes take part from the next sample
    /// while it is active and enabled. The service keeps a handle only.
    void AddJoystick(OnScreenJoystick& joystick);

    // Source (c): the script of the headless runner and tests. Values stay until changed.
    /// Sets the script's value of `axis` (clamped into [-1, 1]; not a number reads as 0).
    void SetAxis(std::string_view axis, float value);
    /// Holds `button` from the next sample until ReleaseButton.
    void PressButton(std::string_view button);
    /// Lets a scripted button go (seen from the next sample).
    void ReleaseButton(std::string_view button);
    /// Holds `button` for exactly one frame (down in the next sample, up in the one after).
    void TapButton(std::string_view button);
    /// Sets every scripted axis to 0 and releases every scripted button.
    void ClearScript();

    // Source (d): the gamepad. The window feeds every connected pad into one state.
    /// Stick travel below which a stick reads 0.
    static constexpr float kPadDeadZone = 0.2f;
    /// A pad button went down or up.
    void PadButtonChanged(PadButton button, bool down);
    /// A stick axis moved to `value` (-1..1, right and up positive, before the dead zone).
    void PadAxisChanged(PadAxis axis, float value);
    /// A pad was connected.
    void PadConnectedNow();
    /// A pad went away; `wasInUse`: it was the pad being played with. Every pad button is let
    /// go and the sticks read 0 until the pads report again.
    void PadDisconnectedNow(bool wasInUse, bool anyLeft);
    /// True while a pad button is held (this frame's sample).
    bool GetPadButton(PadButton button) const;
    /// True in the one frame the pad button went down.
    bool GetPadButtonDown(PadButton button) const;
    /// A stick axis after the dead zone, this frame.
    float GetPadAxis(PadAxis axis) const;
    /// Whether a pad is connected (this frame's sample).
    bool padConnected() const { return padConnected_; }
    /// Asks the pad in use to rumble: strengths 0..1 of its low and high motors for `seconds`
    /// real seconds. The window takes the request; without a pad nothing happens.
    void Rumble(float low, float high, float seconds);
    struct RumbleRequest {
        float low = 0, high = 0, seconds = 0;
    };
    /// The window: the rumble asked for since the last call, if any.
    bool TakeRumble(RumbleRequest& out);

    /// The device in use (see the header comment).
    InputDevice device() const { return device_; }
    /// The device taken to be in use until another is used (a phone starts with its touch
    /// screen); seen from the next sample.
    void AssumeDevice(InputDevice d) { pendingDevice_ = d; }
    /// Raised from the sample in which the device in use changed, with the new one.
    Event<InputDevice> DeviceChanged;
    /// Raised from the sample after a pad was connected.
    Event<> PadConnected;
    /// Raised from the sample after a pad went away; true when it was the pad in use.
    Event<bool> PadDisconnected;

    // Mapping.
    /// Adds `key` to the keys of virtual button `button`, declaring the button if it is new.
    void BindKey(std::string_view button, Key key);
    /// Declares virtual button `button` without keys (for on-screen or scripted use).
    void AddButton(std::string_view button);
    /// Replaces the keys of virtual button `button` (declaring it if it is new).
    void SetKeys(std::string_view button, std::vector<Key> keys);
    /// The keys of virtual button `button`; empty for an unknown one.
    std::vector<Key> KeysOf(std::string_view button) const;
    /// Replaces the keys of an axis's negative or positive direction.
    void SetAxisKeys(std::string_view axis, bool positive, std::vector<Key> keys);
    /// The keys of an axis's negative or positive direction; empty for an unknown axis.
    std::vector<Key> AxisKeysOf(std::string_view axis, bool positive) const;
    /// Adds a pad button to virtual button `button`, declaring the button if it is new.
    void BindPadButton(std::string_view button, PadButton pad);
    /// Replaces the pad buttons of virtual button `button` (declaring it if it is new).
    void SetPadButtons(std::string_view button, std::vector<PadButton> pads);
    /// The pad buttons of virtual button `button`; empty for an unknown one.
    std::vector<PadButton> PadButtonsOf(std::string_view button) const;

  private:
    // A digital channel fed by events: held now, and what happened since the last sample, so
    // that no press is lost: a press and release between two samples shows as one frame held,
    // and a release and a new press between two samples while held show as one frame up, then
    // the new press.
    struct Latch {
        bool held = false;
        bool pressedSinceSample = false;
        bool releasedSinceSample = false;
        // A press that began after the channel was last sampled held and then let go.
        bool pressedAfterRelease = false;
        bool lastTaken = false;
        void Press() {
            if (lastTaken && !held) pressedAfterRelease = true;
            held = true;
            pressedSinceSample = true;
        }
        void Release() {
            held = false;
            releasedSinceSample = true;
        }
        // The channel's state for the frame being sampled.
        bool Take() {
            if (lastTaken && (releasedSinceSample || pressedAfterRelease)) {
                // Show the release first; a press that followed it waits for the next sample.
                pressedSinceSample = pressedAfterRelease;
                releasedSinceSample = pressedAfterRelease = false;
                lastTaken = false;
                return false;
            }
            lastTaken = held || pressedSinceSample;
            pressedSinceSample = releasedSinceSample = pressedAfterRelease = false;
            return lastTaken;
        }
    };
    struct Digital {
        bool held = false, down = false, up = false;
        void Set(bool now) {
            down = now && !held;
            up = !now && held;
            held = now;
        }
    };
    struct Button {
        std::string name;
        std::vector<Key> keys;
        std::vector<PadButton> pads;
        Latch screen, script;
        int screenHolds = 0;  // on-screen buttons currently pressing it
        Digital state;
    };
    struct Axis {
        std::string name;
        std::vector<Key> negative, positive;
        PadAxis pad = PadAxis::Count;
        float script = 0;
        float keysSmoothed = 0;
        float raw = 0, smoothed = 0;
    };
    struct PendingTouch {
        int id;
        Vector2 position, sampledPosition;
        bool reported = false, ended = false;
    };

    void Sample();
    void SamplePad();
    void SetDevice(InputDevice d) { pendingDevice_ = d; }
    Button* FindButton(std::string_view name);
    const Button* FindButton(std::string_view name) const;
    Axis* FindAxis(std::string_view name);
    const Axis* FindAxis(std::string_view name) const;
    void WarnUnknown(std::string_view kind, std::string_view name) const;

    World& world_;
    int hook_ = 0;
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);
    std::array<Latch, kKeyCount> keyLatch_{};
    std::array<Digital, kKeyCount> keys_{};
    std::vector<Button> buttons_;
    std::vector<Axis> axes_;
    std::vector<Ref<OnScreenJoystick>> joysticks_;
    Vector2 pendingMouse_, mousePosition_;
    std::vector<PendingTouch> pendingTouches_;
    std::vector<Touch> touches_;
    mutable std::vector<std::string> warned_;

    static constexpr std::size_t kPadButtonCount = static_cast<std::size_t>(PadButton::Count);
    static constexpr std::size_t kPadAxisCount = static_cast<std::size_t>(PadAxis::Count);
    std::array<Latch, kPadButtonCount> padLatch_{};
    std::array<Digital, kPadButtonCount> padButtons_{};
    std::array<float, kPadAxisCount> pendingPadAxes_{}, padAxes_{};
    bool pendingPadConnected_ = false, padConnected_ = false;
    int padConnections_ = 0;
    std::vector<bool> padLosses_;
    bool rumbleAsked_ = false;
    RumbleRequest rumble_;
    InputDevice device_ = InputDevice::KeyboardMouse, pendingDevice_ = InputDevice::KeyboardMouse;
};

}  // namespace Engine
