/*
 * Turns all open SDL controllers into one pad for the Input service. Handle passes button changes
 * on as they arrive, while sticks and triggers are polled in Update, which therefore has to run
 * after the frame's events. The two share inUse, the id of the pad last pressed or pushed, which
 * decides whose axes are read and which pad rumbles. Attach, Set and Detach work on the far side
 * of SDL: they change a virtual joystick, and its input comes back through Handle and Update.
 */
#include "engine/window/SdlPads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/log/Log.h"

namespace Engine {

namespace {

// A trigger counts as pressed past half its travel and as let go below two fifths, so that a
// finger resting near the middle does not chatter.
constexpr float kTriggerDown = 0.5f, kTriggerUp = 0.4f;

// Returns false and leaves out unset for buttons that have no PadButton here, such as the guide
// button, so the result must be tested before out is read.
bool MapButton(Uint8 b, PadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            out = PadButton::A;
            return true;
        case SDL_CONTROLLER_BUTTON_B:
            out = PadButton::B;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = PadButton::X;
            return true;
        case SDL_CONTROLLER_BUTTON_Y:
            out = PadButton::Y;
            return true;
        case SDL_CONTROLLER_BUTTON_BACK:
            out = PadButton::Back;
            return true;
        case SDL_CONTROLLER_BUTTON_START:
            out = PadButton::Start;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            out = PadButton::LeftStick;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            out = PadButton::RightStick;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        default:
            return false;
    }
}

// Sint16 reaches one step further down than up: 32767 gives 1 and -32767 gives -1, but -32768
// would give slightly less than -1, so the low end is clamped.
float PadUnit(Sint16 v) {
    return std::max(-1.0f, static_cast<float>(v) / 32767.0f);
}

}  // namespace

struct SdlPads::Impl {
    Input& input;
    Log& log;
    bool started = false;
    // Open controllers by instance id. Each is owned here and closed on its removal event or in
    // the destructor.
    std::map<SDL_JoystickID, SDL_GameController*> pads;
    // -1 while no connected pad has been used; Update then falls back to the first pad in the map.
    SDL_JoystickID inUse = -1;
    // The state last reported for each trigger, 0 left and 1 right.
    bool triggerHeld[2] = {false, false};
    // The synthetic pad.
    SDL_Joystick* virtualPad = nullptr;
    // Detach finds the device again by this id, because device indices shift as pads come and go.
    SDL_JoystickID virtualId = -1;

    Impl(Input& i, Log& l) : input(i), log(l) {}

    // Reports changes only. From rest, the values 0.45, 0.55, 0.45, 0.35 give nothing, a press,
    // nothing (0.45 is still above 0.4) and a release.
    void Trigger(int which, float value) {
        bool& held = triggerHeld[which];
        const bool now = held ? value > kTriggerUp : value > kTriggerDown;
        if (now == held) return;
        held = now;
        input.PadButtonChanged(which == 0 ? PadButton::LeftTrigger : PadButton::RightTrigger, now);
    }
};

SdlPads::SdlPads(Input& input, Log& log) : impl_(std::make_unique<Impl>(input, log)) {}

// Without a successful Start there is nothing to undo. The controllers are closed while the
// subsystem is still running.
SdlPads::~SdlPads() {
    Impl& m = *impl_;
    if (!m.started) return;
    Detach();
    for (auto& [id, pad] : m.pads)
        SDL_GameControllerClose(pad);
    m.pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Calling it again is harmless: SDL counts each init of a subsystem, and the destructor undoes
// just one.
bool SdlPads::Start() {
    Impl& m = *impl_;
    if (m.started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        m.log.Warning(std::string("No gamepads: the game controller subsystem did not start (") +
                      SDL_GetError() + ")");
        return false;
    }
    m.started = true;
    // Pads already plugged in arrive as device-added events of their own.
    return true;
}

// Pad events that change nothing, such as the removal of an unknown pad, still return true. Before
// Start has succeeded all events are declined.
bool SdlPads::Handle(const SDL_Event& e) {
    Impl& m = *impl_;
    if (!m.started) return false;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            // In an added event, which is a device index; the other pad events carry the instance
            // id, so the map is keyed by that.
            SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
            if (!pad) {
                m.log.Warning(std::string("A gamepad could not be opened: ") + SDL_GetError());
                return true;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            // SDL counts opens of the same controller, so a second added event for a known pad
            // gives its extra open back.
            if (m.pads.count(id)) {
                SDL_GameControllerClose(pad);
                return true;
            }
            m.pads[id] = pad;
            const char* name = SDL_GameControllerName(pad);
            m.log.Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
            m.input.PadConnectedNow();
            return true;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = m.pads.find(e.cdevice.which);
            if (it == m.pads.end()) return true;
            SDL_GameControllerClose(it->second);
            m.pads.erase(it);
            // Read before inUse is cleared below. A player who has since moved to another device
            // does not count as losing the pad in use.
            const bool wasInUse =
                e.cdevice.which == m.inUse && m.input.device() == InputDevice::Pad;
            if (e.cdevice.which == m.inUse) m.inUse = -1;
            // Update stops polling once no pad is left, so without this the next pad would inherit
            // a held trigger. While other pads remain, the next Update reads one of them and sends
            // the release if its trigger is up.
            if (m.pads.empty()) m.triggerHeld[0] = m.triggerHeld[1] = false;
            m.log.Info("Gamepad disconnected");
            m.input.PadDisconnectedNow(wasInUse, !m.pads.empty());
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            PadButton b;
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            // Only a press claims the pad, so letting go of a button on one pad does not take over
            // from another. A button that MapButton does not know claims it too.
            if (down) m.inUse = e.cbutton.which;
            if (MapButton(e.cbutton.button, b)) m.input.PadButtonChanged(b, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            // The values are read in Update: SDL keeps an axis's first report as its resting
            // value and sends no event for it (a stick already pushed when the browser first
            // reports the pad), but its state has it.
            if (std::fabs(PadUnit(e.caxis.value)) > 0.5f) m.inUse = e.caxis.which;
            return true;
        default:
            return false;
    }
}

void SdlPads::Update() {
    Impl& m = *impl_;
    if (!m.started || m.pads.empty()) {
        // Takes a waiting rumble request and discards it, so that it does not play later on a
        // newly connected pad.
        Input::RumbleRequest dropped;
        m.input.TakeRumble(dropped);
        return;
    }
    // inUse can be -1 or an id that is not in the map. The map is not empty here, so begin() is a
    // real pad, the one with the lowest id.
    auto it = m.pads.find(m.inUse);
    if (it == m.pads.end()) it = m.pads.begin();
    SDL_GameController* pad = it->second;
    const auto axis = [pad](SDL_GameControllerAxis a) {
        return PadUnit(SDL_GameControllerGetAxis(pad, a));
    };
    // SDL's stick axes grow downward; up is positive here.
    m.input.PadAxisChanged(PadAxis::LeftX, axis(SDL_CONTROLLER_AXIS_LEFTX));
    // A stick fully up reads -32768, which PadUnit clamps to -1, so the change of sign gives
    // exactly 1.
    m.input.PadAxisChanged(PadAxis::LeftY, -axis(SDL_CONTROLLER_AXIS_LEFTY));
    m.input.PadAxisChanged(PadAxis::RightX, axis(SDL_CONTROLLER_AXIS_RIGHTX));
    m.input.PadAxisChanged(PadAxis::RightY, -axis(SDL_CONTROLLER_AXIS_RIGHTY));
    // SDL's controller triggers run from 0 at rest to 32767, so these values are 0 to 1.
    m.Trigger(0, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    m.Trigger(1, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));

    Input::RumbleRequest r;
    if (!m.input.TakeRumble(r)) return;
    // Scales 0 to 1 onto SDL's 16-bit motor range: 0.5 gives 32767.5, rounded to 32768. Nothing
    // here clamps, so the request must already lie within 0 to 1.
    const auto strength = [](float f) { return static_cast<Uint16>(std::lround(f * 0xFFFF)); };
    // Pads without motors (the synthetic one among them) refuse; that is no fault.
    SDL_GameControllerRumble(pad, strength(r.low), strength(r.high),
                             static_cast<Uint32>(std::lround(r.seconds * 1000)));
}

// Only plugs the device in. Handle opens it as a controller when SDL's added event arrives, so it
// is not yet among the pads when this returns.
bool SdlPads::Attach() {
    Impl& m = *impl_;
    if (!m.started || m.virtualPad) return false;
    // A scripted window has no keyboard focus, and SDL drops a pad's events without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // As many axes and buttons as SDL's controller enums have, so Set can use the enum values as
    // indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Walkthrough pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) {
        m.log.Warning(std::string("The synthetic gamepad could not be made: ") + SDL_GetError());
        return false;
    }
    // This open is separate from the one Handle makes for the same device, and each has its own
    // close.
    m.virtualPad = SDL_JoystickOpen(index);
    if (!m.virtualPad) {
        SDL_JoystickDetachVirtual(index);
        return false;
    }
    m.virtualId = SDL_JoystickInstanceID(m.virtualPad);
    return true;
}

bool SdlPads::Detach() {
    Impl& m = *impl_;
    if (!m.virtualPad) return false;
    SDL_JoystickClose(m.virtualPad);
    m.virtualPad = nullptr;
    // Looks up the current device index by instance id. The loop ends at the match, since
    // detaching changes the list being walked.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == m.virtualId && SDL_JoystickIsVirtual(i)) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    m.virtualId = -1;
    return true;
}

// Changes the virtual device's state and sends nothing itself; SDL makes the events when it next
// updates its joysticks. Does nothing unless a synthetic pad is attached.
void SdlPads::Set(PadControl control, bool down) {
    Impl& m = *impl_;
    if (!m.virtualPad) return;
    const auto button = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(m.virtualPad, b, down ? 1 : 0);
    };
    // Opposite directions share an axis and the last call wins: with LeftStickUp held, releasing
    // LeftStickDown puts the stick back at 0.
    const auto axis = [&](SDL_GameControllerAxis a, Sint16 full) {
        SDL_JoystickSetVirtualAxis(m.virtualPad, a, down ? full : 0);
    };
    switch (control) {
        case PadControl::A:
            return button(SDL_CONTROLLER_BUTTON_A);
        case PadControl::B:
            return button(SDL_CONTROLLER_BUTTON_B);
        case PadControl::X:
            return button(SDL_CONTROLLER_BUTTON_X);
        case PadControl::Y:
            return button(SDL_CONTROLLER_BUTTON_Y);
        case PadControl::Start:
            return button(SDL_CONTROLLER_BUTTON_START);
        case PadControl::DpadUp:
            return button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        case PadControl::DpadDown:
            return button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        case PadControl::DpadLeft:
            return button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        case PadControl::DpadRight:
            return button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        case PadControl::LeftTrigger:
            return axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX);
        case PadControl::RightTrigger:
            return axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
        // SDL's stick axes grow downward.
        case PadControl::LeftStickUp:
            return axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MIN);
        case PadControl::LeftStickDown:
            return axis(SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
        case PadControl::LeftStickLeft:
            return axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MIN);
        case PadControl::LeftStickRight:
            return axis(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX);
        case PadControl::RightStickUp:
            return axis(SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MIN);
        case PadControl::RightStickDown:
            return axis(SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MAX);
        case PadControl::RightStickLeft:
            return axis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MIN);
        case PadControl::RightStickRight:
            return axis(SDL_CONTROLLER_AXIS_RIGHTX, SDL_JOYSTICK_AXIS_MAX);
    }
}

}  // namespace Engine
