#pragma once
// Facts about the running application and the few things it asks of the system.
//
//  - platform(): LinuxPlayer for the desktop game. SetPlatform also sets isMobilePlatform()
//    (true for Android and IPhone); SetMobilePlatform then overrides it, e.g. for a WebGL build
//    in a phone's browser.
//  - isDevelopmentBuild(): true in builds without NDEBUG (Debug), false in release builds;
//    SetDevelopmentBuild overrides it.
//  - Screen size in pixels, set by the window (1920 x 1080 until then); orientation() is
//    Landscape when width > height, else Portrait.
//  - OpenURL hands an http or https address to the system opener ("xdg-open") as one argument
//    of a directly started process: no shell ever sees it. Anything else is refused and logged.
//    In the browser build the address opens in a new tab (window.open with noopener).
//  - Quit() sets isQuitRequested() and raises QuitRequested, once; later calls do nothing.
//  - hasFocus(): the window's focus, set by the window; FocusChanged tells of each change (the
//    moment to save before the system may end a program in the background).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/log/Log.h"

namespace Engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhone, WebGL, Editor };
enum class ScreenOrientation { Portrait, Landscape };

class Application {
  public:
    /// Starts the program `argv[0]` (looked up on PATH) with arguments `argv[1..]`, without a
    /// shell and without waiting for it. Returns false and sets `error` when it cannot start.
    using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string* error)>;
    /// The system opener program.
    static constexpr std::string_view kOpener = "xdg-open";

    explicit Application(Log& log);

    RuntimePlatform platform() const { return platform_; }
    void SetPlatform(RuntimePlatform platform);
    bool isMobilePlatform() const { return mobile_; }
    void SetMobilePlatform(bool mobile) { mobile_ = mobile; }
    bool isDevelopmentBuild() const { return development_; }
    void SetDevelopmentBuild(bool development) { development_ = development; }

    /// Screen size in pixels; values below 1 are taken as 1.
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    void SetScreenSize(int width, int height);
    ScreenOrientation orientation() const;

    /// Opens `url` with the system opener; true when the opener was started. Only addresses
    /// starting with "http://" or "https://" (any letter case), with a host and without control
    /// characters, are opened; others are logged and refused.
    bool OpenURL(std::string_view url);
    /// Replaces how the opener is started (tests capture the argument list instead). An empty
    /// function restores the default, which uses posix_spawnp.
    void SetLauncher(Launcher launcher);
    /// Headless runs (sim, tests, offscreen windows) start no opener: OpenURL logs the address
    /// it would open ("Opening address: URL") and returns true. Off by default.
    void SetHeadless(bool headless) { headless_ = headless; }
    bool isHeadless() const { return headless_; }
    /// The default launcher: posix_spawnp, the child reaped in the background.
    static bool Spawn(const std::vector<std::string>& argv, std::string* error);

    /// Whether the window has the input focus and is shown (true until the window says otherwise).
    bool hasFocus() const { return focused_; }
    /// Set by the window when it gains or loses the focus, is minimised or restored, or the
    /// system sends the application to the background; raises FocusChanged when the value
    /// changes.
    void SetFocus(bool focused);
    /// Raised with the new value of hasFocus().
    Event<bool> FocusChanged;

    /// Asks the application to quit: sets the flag and raises QuitRequested, the first time only.
    void Quit();
    bool isQuitRequested() const { return quitRequested_; }
    Event<> QuitRequested;

  private:
    Log& log_;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    bool mobile_ = false;
#ifdef NDEBUG
    bool development_ = false;
#else
    bool development_ = true;
#endif
    int width_ = 1920;
    int height_ = 1080;
    bool quitRequested_ = false;
    bool focused_ = true;
    bool headless_ = false;
    Launcher launcher_;
};

}  // namespace Engine
