// The Input service's gamepad source and the keys' names (see Input.h).

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace Engine {

namespace {

// The array below fills these from string literals, so the views stay valid for the whole run.
// `name` is what KeyFromName matches, so changing one makes a setting stored under the old
// spelling resolve to Key::Count; `label` is display text and can change freely.
struct KeyNames {
    Key key;
    std::string_view name;
    std::string_view label;
};

constexpr KeyNames kKeyNames[] = {
    {Key::W, "w", "W"},
    {Key::A, "a", "A"},
    {Key::S, "s", "S"},
    {Key::D, "d", "D"},
    {Key::UpArrow, "up", "Up"},
    {Key::DownArrow, "down", "Down"},
    {Key::LeftArrow, "left", "Left"},
    {Key::RightArrow, "right", "Right"},
    {Key::Space, "space", "Space"},
    {Key::LeftShift, "leftshift", "Left Shift"},
    {Key::RightShift, "rightshift", "Right Shift"},
    {Key::LeftControl, "leftctrl", "Left Ctrl"},
    {Key::RightControl, "rightctrl", "Right Ctrl"},
    {Key::J, "j", "J"},
    {Key::F, "f", "F"},
    {Key::H, "h", "H"},
    {Key::Escape, "escape", "Esc"},
    {Key::Return, "return", "Enter"},
    {Key::Backspace, "backspace", "Backspace"},
    {Key::B, "b", "B"},
    {Key::C, "c", "C"},
    {Key::E, "e", "E"},
    {Key::G, "g", "G"},
    {Key::I, "i", "I"},
    {Key::K, "k", "K"},
    {Key::L, "l", "L"},
    {Key::M, "m", "M"},
    {Key::N, "n", "N"},
    {Key::O, "o", "O"},
    {Key::P, "p", "P"},
    {Key::Q, "q", "Q"},
    {Key::R, "r", "R"},
    {Key::T, "t", "T"},
    {Key::U, "u", "U"},
    {Key::V, "v", "V"},
    {Key::X, "x", "X"},
    {Key::Y, "y", "Y"},
    {Key::Z, "z", "Z"},
    {Key::Alpha0, "0", "0"},
    {Key::Alpha1, "1", "1"},
    {Key::Alpha2, "2", "2"},
    {Key::Alpha3, "3", "3"},
    {Key::Alpha4, "4", "4"},
    {Key::Alpha5, "5", "5"},
    {Key::Alpha6, "6", "6"},
    {Key::Alpha7, "7", "7"},
    {Key::Alpha8, "8", "8"},
    {Key::Alpha9, "9", "9"},
    {Key::Tab, "tab", "Tab"},
    {Key::LeftAlt, "leftalt", "Left Alt"},
    {Key::RightAlt, "rightalt", "Right Alt"},
    {Key::Mouse0, "mouse0", "Left mouse button"},
    {Key::Mouse1, "mouse1", "Right mouse button"},
    {Key::Mouse2, "mouse2", "Middle mouse button"},
};
// Compares the number of rows with Key::Count, so a key added to the enum stops the build until it
// gets a row here.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count), "every key has a name");

// The stick's travel past the dead zone, rescaled to 0..1.
float PadDeadZone(float v) {
    // std::clamp passes not-a-number through, so it has to be caught before the clamp.
    if (std::isnan(v)) return 0;
    v = std::clamp(v, -1.0f, 1.0f);
    const float m = std::fabs(v);
    if (m <= Input::kPadDeadZone) return 0;
    // Subtracting the dead zone first makes the value start from 0 at its edge instead of jumping
    // to 0.2. With a dead zone of 0.2, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, -0.6 gives -0.5, and
    // full travel still gives 1.
    return std::copysign((m - Input::kPadDeadZone) / (1 - Input::kPadDeadZone), v);
}

}  // namespace

std::string_view KeyName(Key key) {
    for (const KeyNames& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

// The match is exact and case-sensitive: "w" finds Key::W, while "W" gives Key::Count. Callers can
// hand that result on, since KeyDown, GetKey and BindKey reject it.
Key KeyFromName(std::string_view name) {
    for (const KeyNames& k : kKeyNames)
        if (k.name == name) return k.key;
    return Key::Count;
}

std::string_view KeyLabel(Key key) {
    for (const KeyNames& k : kKeyNames)
        if (k.key == key) return k.label;
    return {};
}

void Input::PadButtonChanged(PadButton button, bool down) {
    if (button >= PadButton::Count) return;
    Latch& l = padLatch_[static_cast<std::size_t>(button)];
    if (down) {
        // Only a press claims the device; letting a button go leaves the device in use as it was.
        SetDevice(InputDevice::Pad);
        if (!l.held) l.Press();
    } else {
        l.Release();
    }
}

// Keeps only the latest value per axis; the dead zone is applied later, in SamplePad.
void Input::PadAxisChanged(PadAxis axis, float value) {
    if (axis >= PadAxis::Count) return;
    if (std::isnan(value)) value = 0;
    pendingPadAxes_[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
    // Tested on the value before the dead zone. A stick at 0.4 already moves its axis (to 0.25
    // after rescaling) but does not switch the device.
    if (std::fabs(value) > 0.5f) SetDevice(InputDevice::Pad);
}

void Input::PadConnectedNow() {
    pendingPadConnected_ = true;
    // Counted rather than flagged, so two pads connected between samples raise PadConnected twice.
    ++padConnections_;
}

void Input::PadDisconnectedNow(bool wasInUse, bool anyLeft) {
    padLosses_.push_back(wasInUse);
    pendingPadConnected_ = anyLeft;
    // What the pad that went held is let go; a pad still there reports its buttons again on
    // their next press, and its sticks with its next state.
    for (Latch& l : padLatch_)
        l.Release();
    pendingPadAxes_.fill(0);
}

// Called by Sample before the virtual buttons and axes are worked out, because both read
// padButtons_ and padAxes_.
void Input::SamplePad() {
    for (std::size_t i = 0; i < kPadButtonCount; ++i)
        padButtons_[i].Set(padLatch_[i].Take());
    for (std::size_t i = 0; i < kPadAxisCount; ++i)
        padAxes_[i] = PadDeadZone(pendingPadAxes_[i]);
    padConnected_ = pendingPadConnected_;
    // Raised after the state is taken, so that handlers read this frame's values.
    const int connections = std::exchange(padConnections_, 0);
    // The pending lists are emptied before any handler runs, so a connection or loss reported from
    // inside a handler is kept for the next sample.
    const std::vector<bool> losses = std::exchange(padLosses_, {});
    // Only the device at sample time counts: a switch to the pad and back to the keyboard between
    // two samples raises nothing.
    const bool changed = pendingDevice_ != device_;
    device_ = pendingDevice_;
    for (int i = 0; i < connections; ++i)
        PadConnected.Raise();
    for (bool inUse : losses)
        PadDisconnected.Raise(inUse);
    if (changed) DeviceChanged.Raise(device_);
}

bool Input::GetPadButton(PadButton button) const {
    return button < PadButton::Count && padButtons_[static_cast<std::size_t>(button)].held;
}

bool Input::GetPadButtonDown(PadButton button) const {
    return button < PadButton::Count && padButtons_[static_cast<std::size_t>(button)].down;
}

float Input::GetPadAxis(PadAxis axis) const {
    return axis < PadAxis::Count ? padAxes_[static_cast<std::size_t>(axis)] : 0.0f;
}

void Input::Rumble(float low, float high, float seconds) {
    // Written as a negated comparison so that not-a-number is refused along with zero and negative
    // durations.
    if (!(seconds > 0)) return;
    // There is one slot, so a later request replaces one that has not been taken yet.
    rumble_ = {std::clamp(low, 0.0f, 1.0f), std::clamp(high, 0.0f, 1.0f), seconds};
    rumbleAsked_ = true;
}

// Hands each request out once; `out` is left untouched when there is none.
bool Input::TakeRumble(RumbleRequest& out) {
    if (!rumbleAsked_) return false;
    rumbleAsked_ = false;
    out = rumble_;
    return true;
}

}  // namespace Engine
