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
// service and the UIEventSystem (a press that lands on the UI is not also a game click); the
// window's size in pixels goes to the Application service (on open and on every resize);
// closing the window, or Application::Quit, ends the loop through World::Quit, which raises
// OnApplicationQuit. Each frame steps the World with the wall-clock time since the last one
// (capped at a quarter of a second), or with a fixed 1/60 s when a frame count is given.
//
// Without a display: with allowOffscreen, when the platform's video driver cannot start, SDL's
// "offscreen" driver (EGL, Mesa's llvmpipe) is tried; SDL_VIDEODRIVER=offscreen picks it
// directly. The window must be destroyed before its World.

#include <memory>
#include <string>

#include "engine/core/Ref.h"

namespace Engine {

class World;
class GlBackend;
class Text;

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
    /// screenshot could not be written (logged).
    int Run();
    /// Writes the last drawn frame as a PNG; false with `error`.
    bool SaveScreenshot(const std::string& path, std::string& error);

    /// "offscreen", "x11", "wayland", ...
    std::string videoDriver() const;
    /// The OpenGL version and renderer.
    std::string glDescription() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
