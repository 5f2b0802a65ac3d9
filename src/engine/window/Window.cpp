/*
 * Runs the game in an SDL window with an OpenGL context. Open sets up the window, drawing, sound
 * and pads; Run then repeats a fixed order in which PumpEvents hands input to the services, Frame
 * steps the world and the picture is swapped to the window. In the browser BrowserStep does this
 * one frame per call. The Push methods put events on SDL's own queue, so scripted input takes the
 * same way in as a player's. Window points start at the upper left and drawable pixels at the
 * lower left, and positions are converted between the two on the way.
 */
#include "engine/window/Window.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/window/SdlPads.h"

namespace Engine {

struct Window::Impl {
    World& world;
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set as soon as SDL's video is up, so that the destructor also undoes it when Open fails at a
    // later step.
    bool videoStarted = false;
    bool audioSet = false;
    // Set by a quit or close event and not cleared again, so PumpEvents keeps returning false.
    bool closed = false;
    GlBackend* backend = nullptr;  // owned by the Rendering service
    std::string glDescription;
    Ref<Text> fpsText;
    int fpsFrames = 0;
    double fpsTime = 0;
    // Set once by Run's own loop. In the browser, where that loop does not run, it stays empty.
    std::optional<std::chrono::steady_clock::time_point> firstFrameDone;
    std::unique_ptr<SdlPads> pads;

    explicit Impl(World& w) : world(w) {}

    // Pixels, which outnumber window points on a high-density display. At least 1 by 1, so that it
    // can be divided by.
    Vector2 DrawableSize() const {
        int w = 1, h = 1;
        SDL_GL_GetDrawableSize(window, &w, &h);
        return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
    }
    // Window points (origin upper left) to drawable pixels (origin lower left, y up).
    Vector2 ToScreen(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const Vector2 d = DrawableSize();
        const float sx = d.x / static_cast<float>(std::max(ww, 1));
        const float sy = d.y / static_cast<float>(std::max(wh, 1));
        // With 800 by 600 points over 1600 by 1200 pixels the scale is 2, so point (10, 20)
        // becomes x = 20 and y = 1200 - 1 - 40 = 1159. The -1 puts point row 0 on the top pixel
        // row, 1199, instead of one above it.
        return {static_cast<float>(x) * sx, d.y - 1 - static_cast<float>(y) * sy};
    }
    // The game's screen size is in pixels, not points. Open calls this once, and PumpEvents again
    // at each size change.
    void UpdateScreenSize() {
        const Vector2 d = DrawableSize();
        world.Service<Application>().SetScreenSize(static_cast<int>(d.x), static_cast<int>(d.y));
    }

    void MakeFrameRateText() {
        GameObject& root = world.CreateObject("FrameRate");
        root.AddComponent<RectTransform>();
        auto& canvas = root.AddComponent<Canvas>();
        // A high order, to put the counter over canvases with a lower one.
        canvas.sortingOrder = 1000;
        canvas.referenceResolution = {1280, 720};
        canvas.matchWidthOrHeight = 0.5f;
        GameObject& label = world.CreateObject("Text", &root.transform());
        auto& rt = label.AddComponent<RectTransform>();
        // Anchors and pivot all sit at the upper left corner, so the position below means 8 to the
        // right of it and 6 down.
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 1};
        rt.anchoredPosition = {8, -6};
        rt.sizeDelta = {240, 28};
        auto& text = label.AddComponent<Text>();
        text.fontSize = 18;
        text.color = {1, 1, 0.6f, 0.9f};
        // The label would otherwise catch presses meant for what lies beneath it.
        text.raycastTarget = false;
        world.DontDestroyOnLoad(root);
        fpsText = &text;
    }

    // Counts on the wall clock: counted runs step fixed frame times.
    void CountFrame() {
        const auto now = std::chrono::steady_clock::now();
        // Both are zero only when a new measuring span begins, so its first frame sets the start
        // time.
        if (fpsFrames == 0 && fpsTime == 0) fpsStart = now;
        ++fpsFrames;
        fpsTime = std::chrono::duration<double>(now - fpsStart).count();
        // The number is an average over at least half a second: 30 frames in 0.5 seconds show as
        // 60 FPS.
        if (fpsTime < 0.5) return;
        if (Text* t = fpsText.get()) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f FPS", static_cast<double>(fpsFrames) / fpsTime);
            t->text = buf;
        }
        fpsFrames = 0;
        fpsTime = 0;
    }
    std::chrono::steady_clock::time_point fpsStart;
#ifdef __EMSCRIPTEN__
    // These outlive a call because BrowserStep returns to the page after each frame; Run keeps the
    // same things in local variables.
    std::chrono::steady_clock::time_point browserLast;
    long browserFrames = 0;
#endif
};

namespace {

// Side of the offscreen driver's drawing buffer, window points: the largest window a resize
// can make without a display.
constexpr int kOffscreenSide = 2048;
// Frames a counted run draws between waits for the GL driver.
constexpr int kFramesPerFinish = 4;

// One row of a table read both ways: MapKey goes from SDL's symbol to the engine's key, SymOf
// back.
struct KeyCode {
    SDL_Keycode sym;
    Key key;
};
// A key or symbol appears in one row only, so the two lookups are exact inverses. A key without a
// row reaches the game neither from the keyboard nor from PushKey. The symbols follow the keyboard
// layout, not the place of the key on the board.
constexpr KeyCode kKeys[] = {
    {SDLK_w, Key::W},
    {SDLK_a, Key::A},
    {SDLK_s, Key::S},
    {SDLK_d, Key::D},
    {SDLK_UP, Key::UpArrow},
    {SDLK_DOWN, Key::DownArrow},
    {SDLK_LEFT, Key::LeftArrow},
    {SDLK_RIGHT, Key::RightArrow},
    {SDLK_SPACE, Key::Space},
    {SDLK_LSHIFT, Key::LeftShift},
    {SDLK_RSHIFT, Key::RightShift},
    {SDLK_LCTRL, Key::LeftControl},
    {SDLK_RCTRL, Key::RightControl},
    {SDLK_j, Key::J},
    {SDLK_f, Key::F},
    {SDLK_h, Key::H},
    {SDLK_ESCAPE, Key::Escape},
    {SDLK_RETURN, Key::Return},
    {SDLK_BACKSPACE, Key::Backspace},
    {SDLK_b, Key::B},
    {SDLK_c, Key::C},
    {SDLK_e, Key::E},
    {SDLK_g, Key::G},
    {SDLK_i, Key::I},
    {SDLK_k, Key::K},
    {SDLK_l, Key::L},
    {SDLK_m, Key::M},
    {SDLK_n, Key::N},
    {SDLK_o, Key::O},
    {SDLK_p, Key::P},
    {SDLK_q, Key::Q},
    {SDLK_r, Key::R},
    {SDLK_t, Key::T},
    {SDLK_u, Key::U},
    {SDLK_v, Key::V},
    {SDLK_x, Key::X},
    {SDLK_y, Key::Y},
    {SDLK_z, Key::Z},
    {SDLK_0, Key::Alpha0},
    {SDLK_1, Key::Alpha1},
    {SDLK_2, Key::Alpha2},
    {SDLK_3, Key::Alpha3},
    {SDLK_4, Key::Alpha4},
    {SDLK_5, Key::Alpha5},
    {SDLK_6, Key::Alpha6},
    {SDLK_7, Key::Alpha7},
    {SDLK_8, Key::Alpha8},
    {SDLK_9, Key::Alpha9},
    {SDLK_TAB, Key::Tab},
    {SDLK_LALT, Key::LeftAlt},
    {SDLK_RALT, Key::RightAlt},
};

// A symbol without a row returns false and leaves out unset; PumpEvents then passes no key to
// Input.
bool MapKey(SDL_Keycode k, Key& out) {
    for (const KeyCode& c : kKeys)
        if (c.sym == k) {
            out = c.key;
            return true;
        }
    return false;
}

// SDLK_UNKNOWN says that the key has no row, and PushKey then sends nothing.
SDL_Keycode SymOf(Key key) {
    for (const KeyCode& c : kKeys)
        if (c.key == key) return c.sym;
    return SDLK_UNKNOWN;
}

// The engine counts left 0, right 1, middle 2, while SDL puts middle before right. Other buttons
// give -1, which PumpEvents ignores. The table in PushMouseButton is the reverse of this and has
// to keep the same order.
int MouseIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Touch pointers follow the mouse's id 0 in the UI.
int TouchPointer(SDL_FingerID id) {
    // The 1 is added after the remainder, so no finger gets 0: finger 0 gives 1 and finger 999
    // gives 1000. Finger 1000 would share 1 with finger 0. The unsigned cast keeps a negative id
    // from giving a negative remainder.
    return 1 + static_cast<int>(static_cast<unsigned long long>(id) % 1000);
}

}  // namespace

Window::Window(World& world) : impl_(std::make_unique<Impl>(world)) {}

// The order follows what depends on what: the drawing backend goes before the context, the context
// before the window, and SDL's video last. Each step has its own test because Open may have
// stopped halfway.
Window::~Window() {
    Impl& m = *impl_;
    if (m.backend) m.world.Service<Rendering>().SetBackend(nullptr);  // needs the context
    if (m.audioSet) m.world.Service<Audio>().SetBackend(nullptr);
    m.pads.reset();
    if (m.context) SDL_GL_DeleteContext(m.context);
    if (m.window) SDL_DestroyWindow(m.window);
    if (m.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// True from the moment Open has made a window. A request to close does not change it; PumpEvents
// reports that.
bool Window::isOpen() const {
    return impl_->window != nullptr;
}

// On failure this fills error and returns false; what was made up to then stays in Impl for the
// destructor to release.
bool Window::Open(const WindowOptions& options, std::string& error) {
    Impl& m = *impl_;
    m.options = options;
    // Stops SDL from turning touches into mouse events and the reverse. PumpEvents handles both
    // kinds, so one tap would otherwise count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        // Copied now, because the second attempt below replaces SDL's error text.
        const std::string first = SDL_GetError();
        const char* env = std::getenv("SDL_VIDEODRIVER");
        // A driver named in SDL_VIDEODRIVER is not swapped for the offscreen one. An empty
        // variable counts as not set.
        if (!options.allowOffscreen || (env && *env)) {
            error = "cannot open a window: " + first;
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = "cannot open a window: no display (" + first + ") and no offscreen video (" +
                    SDL_GetError() + ")";
            return false;
        }
    }
    m.videoStarted = true;
    {
        // SDL falls back to its offscreen driver by itself: a window there is seen by nobody,
        // which only suits a run that was asked to go without a display.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        const char* env = std::getenv("SDL_VIDEODRIVER");
        // Naming the driver in the environment counts as asking for it: SDL_VIDEODRIVER=dummy goes
        // on even when allowOffscreen is false.
        const bool asked = env && name == env;
        if ((name == "offscreen" || name == "dummy") && !asked && !options.allowOffscreen) {
            error =
                "cannot open a window: no display found (set DISPLAY or WAYLAND_DISPLAY, or "
                "SDL_VIDEODRIVER=offscreen to run without one)";
            return false;
        }
    }

    const char* driverName = SDL_GetCurrentVideoDriver();
    const bool offscreen = driverName && std::string(driverName) == "offscreen";
    const Uint32 flags = SDL_WINDOW_OPENGL | (options.resizable ? SDL_WINDOW_RESIZABLE : 0) |
                         SDL_WINDOW_ALLOW_HIGHDPI;
    bool es = false;
    // Tries desktop OpenGL 3.3 core first and OpenGL ES 3.0 if that gave no context. Afterwards es
    // tells which of the two succeeded, and GlBackend needs to know it.
    for (int attempt = 0; attempt < 2 && !m.context; ++attempt) {
        es = attempt == 1;
        // SDL reads the attributes while it makes the window and the context, so they are set
        // before both, starting from the defaults on each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // A window left from the first attempt was made for the other kind of context, so it is
        // replaced, not reused.
        if (m.window) SDL_DestroyWindow(m.window);
        // The offscreen driver draws into a buffer of the size the window was made with, which
        // never grows: make it large enough for any later resize, then take the asked size.
        const int width = std::max(options.width, 1), height = std::max(options.height, 1);
        // Offscreen, a request for 640 by 480 gets a 2048 square buffer, and one for 3000 by 1000
        // a 3000 square.
        const int side = offscreen ? std::max({width, height, kOffscreenSide}) : 0;
        m.window =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             offscreen ? side : width, offscreen ? side : height, flags);
        if (!m.window) continue;
        m.context = SDL_GL_CreateContext(m.window);
        if (offscreen) SDL_SetWindowSize(m.window, width, height);
    }
    if (!m.window || !m.context) {
        error = std::string("cannot open an OpenGL 3.3 or ES 3.0 window: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
    SDL_GL_SetSwapInterval(options.frames > 0 ? 0 : 1);

    // The backend looks up its GL functions through SDL, so the context has to be current by now.
    auto backend = std::make_unique<GlBackend>(m.world.log(), &SDL_GL_GetProcAddress, es);
    if (!backend->ok()) {
        error = "cannot draw with OpenGL on this machine (see the log)";
        return false;
    }
    m.glDescription = backend->description();
    // Taken before the move below, which hands ownership to the Rendering service and leaves
    // backend empty.
    m.backend = backend.get();
    m.world.Service<Rendering>().SetBackend(std::move(backend));
    m.UpdateScreenSize();

    if (options.audio) {
        m.world.Service<Audio>().SetBackend(std::make_unique<SdlAudioBackend>(m.world.log()));
        m.audioSet = true;
    }
    // A negative setting leaves the choice to the build: development builds show the counter,
    // others do not. 0 hides it and 1 shows it in either.
    const bool fps = options.showFrameRate < 0 ? m.world.Service<Application>().isDevelopmentBuild()
                                               : options.showFrameRate > 0;
    if (fps) m.MakeFrameRateText();
    m.pads = std::make_unique<SdlPads>(m.world.Service<Input>(), m.world.log());
    // A failure is logged there and does not stop Open; SdlPads then declines all events.
    m.pads->Start();
    // SDL sends text events only while text input is on, and the UI's SendText lives on them.
    SDL_StartTextInput();
    return true;
}

// Handles the whole queue even after a close event, then returns false if the window should close.
// Also false when there is no window.
bool Window::PumpEvents() {
    Impl& m = *impl_;
    if (!m.window) return false;
    auto& input = m.world.Service<Input>();
    auto& ui = m.world.Service<UIEventSystem>();
    const Vector2 size = m.DrawableSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                m.closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.closed = true;
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) m.UpdateScreenSize();
                // A key let go while another window has the focus sends no key-up here, so it
                // would stay held.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.ReleaseAllKeys();
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) ui.PointerLeft();
                // Losing the focus and being minimised can both be reported for one action, so
                // SetFocus may get the same value twice in a row.
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    m.world.Service<Application>().SetFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    m.world.Service<Application>().SetFocus(true);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                m.world.Service<Application>().SetFocus(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                m.world.Service<Application>().SetFocus(true);
                break;
            case SDL_KEYDOWN: {
                // Dropped ahead of the UI calls too, so a held backspace is sent to the UI once.
                if (e.key.repeat) break;
                Key k;
                if (MapKey(e.key.keysym.sym, k)) input.KeyDown(k);
                // Backspace and return do not arrive as text events, so the UI is told of them
                // here, in addition to the key that Input gets.
                if (e.key.keysym.sym == SDLK_BACKSPACE) ui.SendBackspace();
                if (e.key.keysym.sym == SDLK_RETURN) ui.SendSubmit();
                break;
            }
            case SDL_KEYUP: {
                Key k;
                if (MapKey(e.key.keysym.sym, k)) input.KeyUp(k);
                break;
            }
            case SDL_TEXTINPUT:
                ui.SendText(e.text.text);
                break;
            case SDL_MOUSEMOTION: {
                const Vector2 p = m.ToScreen(e.motion.x, e.motion.y);
                input.MouseMove(p);
                ui.PointerMove(p, size, 0);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const int b = MouseIndex(e.button.button);
                if (b < 0) break;
                const Vector2 p = m.ToScreen(e.button.x, e.button.y);
                // The position goes in before the button, so that the game reads the click at this
                // event's point and not at that of the last motion.
                input.MouseMove(p);
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                if (b == 0) {
                    if (down) {
                        // The UI gets the press first, because the question below is about this
                        // very press.
                        ui.PointerDown(p, size, 0);
                        // A press taken by the UI is not also a click in the game.
                        if (!ui.IsPointerPressingUI(0)) input.MouseButton(0, true);
                    } else {
                        ui.PointerUp(p, size, 0);
                        // Sent even when the UI took the press, so Input can get a release without
                        // a press before it. In return, a press that did reach the game is not
                        // left held when it ends over the UI.
                        input.MouseButton(0, false);
                    }
                } else {
                    input.MouseButton(b, down);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives touches as fractions with y downward: 0.25 on a screen 1200 pixels
                // high becomes (1 - 0.25) * 1200 = 900 from the bottom.
                const Vector2 p{e.tfinger.x * size.x, (1 - e.tfinger.y) * size.y};
                const int id = TouchPointer(e.tfinger.fingerId);
                // Unlike a left click, a touch is passed to both the UI and Input, even when the
                // UI takes it.
                if (e.type == SDL_FINGERDOWN) {
                    ui.PointerDown(p, size, id);
                    input.TouchBegan(id, p);
                } else if (e.type == SDL_FINGERMOTION) {
                    ui.PointerMove(p, size, id);
                    input.TouchMoved(id, p);
                } else {
                    ui.PointerUp(p, size, id);
                    input.TouchEnded(id, p);
                }
                break;
            }
            default:
                if (m.pads) m.pads->Handle(e);
                break;
        }
    }
    // Comes after the whole queue, so that the axes are read from the pad that this frame's events
    // put in use.
    if (m.pads) m.pads->Update();
    return !m.closed;
}

// Does not limit the time itself; Run and BrowserStep pass at most 0.25 seconds.
void Window::Frame(double realSeconds) {
    Impl& m = *impl_;
    m.world.Step(realSeconds);
    m.CountFrame();
}

#ifdef __EMSCRIPTEN__
namespace {

// One frame of the browser's loop: the page calls it once per animation frame.
void BrowserFrame(void* arg) {
    // The pointer is the one Run registered, so the Window must live for as long as the browser's
    // loop does.
    auto& window = *static_cast<Window*>(arg);
    window.BrowserStep();
}

}  // namespace

void Window::BrowserStep() {
    Impl& m = *impl_;
    using Clock = std::chrono::steady_clock;
    const auto now = Clock::now();
    // The first call has no earlier frame to measure from, so a sixtieth of a second is assumed.
    double dt = m.browserFrames == 0 ? 1.0 / 60.0
                                     : std::chrono::duration<double>(now - m.browserLast).count();
    m.browserLast = now;
    ++m.browserFrames;
    if (m.options.fixedFrameSeconds > 0) dt = m.options.fixedFrameSeconds;
    if (!PumpEvents()) {
        m.world.Quit();
        emscripten_cancel_main_loop();
        return;
    }
    // A page in the background gets no animation frames. After 30 seconds away the game moves on
    // by 0.25 seconds instead of jumping ahead.
    Frame(std::min(dt, 0.25));
    if (m.world.quitRequested() || m.world.Service<Application>().isQuitRequested()) {
        // The world may have been quit during the step already; Quit is called only if it was not.
        if (!m.world.quitRequested()) m.world.Quit();
        emscripten_cancel_main_loop();
    }
    // The browser shows the frame when this returns: no swap.
}
#endif

// Returns 0 at a normal end, 1 when there is no window or the screenshot could not be saved, or
// else the driver's own status. In the browser it returns 0 at once, before the first frame has
// run.
int Window::Run() {
    Impl& m = *impl_;
    if (!m.window) return 1;
    // A window a person plays shows a new picture only when it differs from the last one (a
    // paused game behind a still window draws nothing); counted and scripted runs draw every
    // frame.
    const bool personPlayed = m.options.frames <= 0 && !m.options.driver;
    m.world.Service<Rendering>().SetSkipUnchangedFrames(personPlayed);
#ifdef __EMSCRIPTEN__
    // The browser owns the loop and must get control back after every frame. A rate of 0 runs
    // it on the page's requestAnimationFrame, at the display's rate.
    emscripten_set_main_loop_arg(BrowserFrame, this, 0, 0);
    return 0;
#endif
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const bool counted = m.options.frames > 0;
    const bool paced = !counted && !m.options.driver && m.options.maxFramesPerSecond > 0;
    // The time each paced frame should fill: 50 frames a second give 20 ms. The test avoids
    // dividing by a rate of 0.
    const auto share = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(paced ? 1.0 / m.options.maxFramesPerSecond : 0.0));
    for (int frame = 0;; ++frame) {
        const auto frameStart = Clock::now();
        // Closing the window ends the run with status 0, even a counted one that has frames left.
        if (!PumpEvents()) {
            m.world.Quit();
            return 0;
        }
        const auto now = Clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // A fixed time goes before everything. Otherwise counted runs always step 1/60, so their
        // result does not depend on the machine's speed, and the rest use measured time from the
        // second frame on.
        if (m.options.fixedFrameSeconds > 0)
            dt = m.options.fixedFrameSeconds;
        else if (counted || frame == 0)
            dt = 1.0 / 60.0;
        Frame(std::min(dt, 0.25));
        // The world has already quit here, so unlike the exits below this one does not call Quit.
        if (m.world.quitRequested()) return 0;
        // The driver sees the world after this frame's step and before the swap. A status from it
        // ends the run at once, ahead of the frame count.
        if (m.options.driver) {
            if (const std::optional<int> status = m.options.driver->AfterFrame(*this)) {
                m.world.Quit();
                return *status;
            }
        }
        if (m.world.Service<Application>().isQuitRequested()) {
            m.world.Quit();
            return 0;
        }
        // frame starts at 0, so with frames = 3 this holds at frame 2, after the third step. The
        // run ends ahead of the swap, so the last frame is not shown in the window, only saved if
        // a screenshot is wanted.
        if (counted && frame + 1 >= m.options.frames) {
            // Only a run of a single frame gets here without a time, since longer ones set it at
            // the end of frame 0. Finish waits for the drawing, so that it is part of the time.
            if (m.backend && !m.firstFrameDone) m.backend->Finish();
            if (!m.firstFrameDone) m.firstFrameDone = Clock::now();
            int status = 0;
            if (!m.options.screenshot.empty()) {
                std::string error;
                if (!SaveScreenshot(m.options.screenshot, error)) {
                    m.world.log().Error(error);
                    status = 1;
                }
            }
            m.world.Quit();
            return status;
        }
        // A frame whose drawing was skipped (--draw-every) keeps the last one on screen.
        if (m.world.Service<Rendering>().drewLastFrame()) SDL_GL_SwapWindow(m.window);
        // Counted and scripted runs do not wait for the screen (no vsync): without a wait the
        // driver queues frame after frame and memory grows.
        if ((counted || m.options.driver) && m.backend && frame % kFramesPerFinish == 0)
            m.backend->Finish();
        // In counted and scripted runs frame 0 has just passed the Finish above (0 % 4 is 0), so
        // this time includes the drawing.
        if (!m.firstFrameDone) m.firstFrameDone = Clock::now();
        // Vsync is asked for, but many drivers (software ones, a hidden window) do not wait.
        if (paced) std::this_thread::sleep_until(frameStart + share);
    }
}

std::optional<std::chrono::steady_clock::time_point> Window::firstFrameDone() const {
    return impl_->firstFrameDone;
}

bool Window::SaveScreenshot(const std::string& path, std::string& error) {
    Rendering& rendering = impl_->world.Service<Rendering>();
    // The picture is of this frame even when its drawing was skipped.
    if (!rendering.drewLastFrame()) rendering.Draw();
    TexturePtr shot = rendering.ReadScreen();
    if (!shot) {
        error = "no picture to save: nothing was drawn";
        return false;
    }
    const std::vector<std::uint8_t> png = EncodePng(*shot);
    // Opening empties an existing file, so an earlier picture at this path is lost even when the
    // encoding has failed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!png.empty() && out)
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
    if (png.empty() || !out) {
        error = "cannot write the screenshot to " + path;
        return false;
    }
    return true;
}

namespace {

// Fills in the time and the window id, which sits in a different member for each kind of event.
// SDL_PushEvent copies the event, so callers can pass a local one.
void PushEvent(SDL_Event& e, SDL_Window* window) {
    e.common.timestamp = SDL_GetTicks();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.key.windowID = SDL_GetWindowID(window);
            break;
        case SDL_MOUSEMOTION:
            e.motion.windowID = SDL_GetWindowID(window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            e.button.windowID = SDL_GetWindowID(window);
            break;
        case SDL_TEXTINPUT:
            e.text.windowID = SDL_GetWindowID(window);
            break;
        default:
            break;
    }
    SDL_PushEvent(&e);
}

}  // namespace

// Takes effect at the next PumpEvents. The zeroed event leaves repeat at 0; with it set,
// PumpEvents would drop the press.
void Window::PushKey(Key key, bool down) {
    // Mouse buttons go through PushMouseButton: they need a point.
    const SDL_Keycode sym = SymOf(key);
    if (sym == SDLK_UNKNOWN) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    PushEvent(e, impl_->window);
}

// point is in window points from the upper left, so a pixel position has to go through
// ScreenToWindowPoint first. Fractions are cut off: 10.9 becomes 10.
void Window::PushMouseMove(Vector2 point) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(point.x);
    e.motion.y = static_cast<Sint32>(point.y);
    PushEvent(e, impl_->window);
}

void Window::PushMouseButton(int button, Vector2 point, bool down) {
    static constexpr Uint8 kButtons[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    // Also keeps the index within the table.
    if (button < 0 || button > 2) return;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = kButtons[button];
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(point.x);
    e.button.y = static_cast<Sint32>(point.y);
    PushEvent(e, impl_->window);
}

void Window::PushTouch(int finger, Vector2 point, TouchPhase phase) {
    const Vector2 s = size();
    SDL_Event e{};
    // A phase other than Began or Ended goes out as a motion.
    e.type = phase == TouchPhase::Began   ? SDL_FINGERDOWN
             : phase == TouchPhase::Ended ? SDL_FINGERUP
                                          : SDL_FINGERMOTION;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL wants fractions of the window: x = 200 in a window 800 wide is 0.25, and points outside
    // are held at the edge. y stays downward here, and PumpEvents turns it over.
    e.tfinger.x = std::clamp(point.x / s.x, 0.0f, 1.0f);
    e.tfinger.y = std::clamp(point.y / s.y, 0.0f, 1.0f);
    e.tfinger.pressure = phase == TouchPhase::Ended ? 0.0f : 1.0f;
    PushEvent(e, impl_->window);
}

void Window::PushText(std::string_view utf8) {
    // Whole UTF-8 sequences per event, as the platform sends them.
    constexpr std::size_t kMax = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    while (!utf8.empty()) {
        std::size_t n = std::min(kMax, utf8.size());
        // A continuation byte just after the cut means that the cut splits a character, so it
        // moves back. With a limit of 31 and a three-byte character at bytes 30 to 32, n drops to
        // 30 and the character opens the next event. The last piece has no byte after it and is
        // not tested.
        while (n < utf8.size() && n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
            --n;
        // Reached only by malformed text, with continuation bytes from the second byte up to the
        // cut. It is sent as it is, because a length of 0 would repeat the loop forever.
        if (n == 0) n = std::min(kMax, utf8.size());
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // copy writes no terminator; the zeroed event and the byte that kMax leaves free provide
        // it.
        utf8.copy(e.text.text, n);
        PushEvent(e, impl_->window);
        utf8.remove_prefix(n);
    }
}

// False as well before Open has made the pads. The new pad can be used once PumpEvents has handled
// its added event.
bool Window::ConnectPad() {
    return impl_->pads && impl_->pads->Attach();
}

bool Window::DisconnectPad() {
    return impl_->pads && impl_->pads->Detach();
}

void Window::PushPad(PadControl control, bool down) {
    if (impl_->pads) impl_->pads->Set(control, down);
}

// Takes window points. The game learns of the new size from the event that PumpEvents handles, not
// from this call.
void Window::Resize(int width, int height) {
    if (impl_->window) SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
}

// Window points, not pixels. Without a window it gives 1 by 1, and it is never 0, so PushTouch can
// divide by it.
Vector2 Window::size() const {
    int w = 1, h = 1;
    if (impl_->window) SDL_GetWindowSize(impl_->window, &w, &h);
    return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

// The inverse of ToScreen. With 800 by 600 points over 1600 by 1200 pixels, (20, 1159) gives 20 *
// 800 / 1600 = 10 and (1200 - 1 - 1159) * 600 / 1200 = 20.
Vector2 Window::ScreenToWindowPoint(Vector2 screen) const {
    const Vector2 d = impl_->window ? impl_->DrawableSize() : Vector2{1, 1};
    const Vector2 s = size();
    return {screen.x * s.x / d.x, (d.y - 1 - screen.y) * s.y / d.y};
}

// Empty while SDL's video is not running.
std::string Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string Window::glDescription() const {
    return impl_->glDescription;
}

}  // namespace Engine
