#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context (OpenGL ES 3.0 when core is
// not offered), the OpenGL render backend, SDL audio, and the event pump.
//
//   Engine::Window window(world);
//   std::string error;
//   if (!window.Open(options, error)) { ...one line, exit 1... }
//   return window.Run();
//
// Events between frames: keys, mouse buttons and motion, touches and text go to the Input
// service and the UIEventSystem (a press that lands on the UI is not also a game click), and the
// gamepads' to the Input service (SdlPads); the
// window's size in pixels goes to the Application service (on open and on every resize);
// closing the window, or Application::Quit, ends the loop through World::Quit, which raises
// OnApplicationQuit. Each frame steps the World with the wall-clock time since the last one
// (capped at a quarter of a second), or with a fixed 1/60 s when a frame count is given, or with
// `fixedFrameSeconds`. A WindowDriver, when given, is called after each frame is drawn.
//
// Without a display: with allowOffscreen, when the platform's video driver cannot start, SDL's
// "offscreen" driver (EGL, Mesa's llvmpipe) is tried; SDL_VIDEODRIVER=offscreen picks it
// directly. The window must be destroyed before its World.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/window/SdlPads.h"

namespace Engine {

class World;
class GlBackend;
class Text;
class Window;

/// Something that plays the window like a person: a script of clicks, keys and checks. The window
/// calls it once after every frame was drawn and before it is shown, so that it sees what a
/// person would see and can take a screenshot of it. What it pushes (see Window::PushKey and the
/// others) is read by the next frame's PumpEvents like a device's events.
class WindowDriver {
  public:
    virtual ~WindowDriver() = default;
    /// Nothing to go on; the exit status to end the run with (the World then quits).
    virtual std::optional<int> AfterFrame(Window& window) = 0;
};

struct WindowOptions {
    std::string title = "Quillomb";
    /// Window size in screen points.
    int width = 1280, height = 720;
    bool resizable = true;
    /// Frames to run before Run returns (0: until the window is closed or the game quits).
    int frames = 0;
    /// With `frames`: the last frame is written to this PNG file.
    std::string screenshot;
    /// Try SDL's offscreen driver when the platform's video driver does not start.
    bool allowOffscreen = false;
    /// Open SDL audio for the Audio service (falls back to silence by itself).
    bool audio = true;
    /// Show the frame rate in the upper-left corner; -1: in development builds only.
    int showFrameRate = -1;
    /// Steps every frame by this many real seconds instead of the wall clock's (0: the wall
    /// clock, or 1/60 s when `frames` is given).
    double fixedFrameSeconds = 0;
    /// A window played by a person (no `frames`, no driver) shows at most this many frames a
    /// second and sleeps off the rest of each frame's share (0: as many as the screen takes,
    /// which without vsync is as many as the machine can draw). Such a window also leaves out
    /// frames that would show the picture it shows already (Rendering::SetSkipUnchangedFrames).
    /// The browser build ignores it: the page paces the frames.
    double maxFramesPerSecond = 60;
    /// Plays the window (not owned; must outlive Run). With a driver, `frames` still caps the run.
    WindowDriver* driver = nullptr;
};

class Window {
  public:
    explicit Window(World& world);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens the window; false with a one-line `error` when no window with an OpenGL context can
    /// be made.
    bool Open(const WindowOptions& options, std::string& error);
    bool isOpen() const;

    /// Feeds every pending event to the services; false once the window was closed.
    bool PumpEvents();
    /// Steps one frame of `realSeconds` and shows it.
    void Frame(double realSeconds);
    /// The main loop (see the header comment). Returns the exit status: 0, or 1 when the
    /// screenshot could not be written (logged). In the browser build it hands the loop to the
    /// page (one frame per animation frame, wall-clock time) and returns 0 at once: the Window
    /// and its World must then live on after the caller returns.
    int Run();
#ifdef __EMSCRIPTEN__
    /// One frame of the browser's loop (Run calls it through the page).
    void BrowserStep();
#endif
    /// Writes the last drawn frame as a PNG; false with `error`.
    bool SaveScreenshot(const std::string& path, std::string& error);

    // Synthetic device events. They are queued as the platform's own events and read by the next
    // PumpEvents, so they take exactly the path of a person's keys, mouse and touches. Points
    // are window points, origin upper left (as the platform reports them; see size()).
    /// A key went down or up (not the mouse buttons: see PushMouseButton).
    void PushKey(Key key, bool down);
    /// The mouse moved to `point`.
    void PushMouseMove(Vector2 point);
    /// Mouse button 0 (left), 1 (right) or 2 (middle) went down or up at `point`.
    void PushMouseButton(int button, Vector2 point, bool down);
    /// Finger `finger` touched, moved on or left the screen at `point`.
    void PushTouch(int finger, Vector2 point, TouchPhase phase);
    /// Text typed on the keyboard (UTF-8; split into the platform's event size).
    void PushText(std::string_view utf8);
    /// Plugs in a synthetic gamepad (an SDL virtual game controller): the game sees it connect
    /// through the next PumpEvents. False when there is one already or SDL refuses.
    bool ConnectPad();
    /// Unplugs the synthetic gamepad; false when there is none.
    bool DisconnectPad();
    /// Presses or lets go one control of the synthetic gamepad (a stick direction: full
    /// deflection, and back to the middle); read by the next PumpEvents as the pad's events.
    void PushPad(PadControl control, bool down);
    /// Asks for a new window size in window points; the resize reaches the services like a
    /// person's through the next PumpEvents.
    void Resize(int width, int height);
    /// The window's size in window points.
    Vector2 size() const;
    /// Drawable pixels (origin lower left, y up) to window points (origin upper left).
    Vector2 ScreenToWindowPoint(Vector2 screen) const;

    /// "offscreen", "x11", "wayland", ...
    std::string videoDriver() const;
    /// The OpenGL version and renderer.
    std::string glDescription() const;
    /// When Run's first frame was done: updated, drawn and shown (in a counted run: finished by
    /// the driver, as nothing is shown); none before. For start-up timing.
    std::optional<std::chrono::steady_clock::time_point> firstFrameDone() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
