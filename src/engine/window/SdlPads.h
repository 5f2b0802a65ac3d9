#pragma once
// The window's gamepads: SDL's game controller API with the mappings SDL ships (and any that
// SDL_GAMECONTROLLERCONFIG adds). Every pad connected, now or later, is opened; their buttons
// and sticks go to the Input service as one pad. The pad that sent the last button is the pad in
// use: it rumbles, and its going away is reported as such.
//
// A synthetic pad for scripted runs: Attach() adds an SDL virtual game controller, whose
// buttons and sticks then come back through SDL's own event queue exactly like a real pad's.

#include <cstdint>
#include <memory>

#include "engine/input/Input.h"

union SDL_Event;

namespace Engine {

class Log;

/// What a script can do with the synthetic pad's controls.
enum class PadControl : std::uint8_t {
    A,
    B,
    X,
    Y,
    Start,
    LeftTrigger,
    RightTrigger,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    LeftStickUp,
    LeftStickDown,
    LeftStickLeft,
    LeftStickRight,
    RightStickUp,
    RightStickDown,
    RightStickLeft,
    RightStickRight,
};

class SdlPads {
  public:
    SdlPads(Input& input, Log& log);
    ~SdlPads();
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;

    /// Starts SDL's game controller subsystem; false (logged) when it cannot start: the game
    /// then runs without pads.
    bool Start();
    /// Handles one SDL event; true when it was a pad's.
    bool Handle(const SDL_Event& e);
    /// Reads the sticks and triggers of the pad in use (the last to send a button or push a
    /// stick) and passes it the rumble the game asked for. Once a frame, after the events.
    void Update();

    /// Adds the synthetic pad; false when SDL refuses or it is there already.
    bool Attach();
    /// Removes the synthetic pad; false when there is none.
    bool Detach();
    /// Moves one of the synthetic pad's controls (a stick direction to its full travel).
    void Set(PadControl control, bool down);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
