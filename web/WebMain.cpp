// The game in a browser page: the same World, scenes and window as `quillomb play`, with the
// page's loop, the data folder in the browser's storage, and a few functions for the page.
//
// Start-up: main() mounts the data folder on IndexedDB and returns to the browser; once the
// stored files are read, Start() builds the World and hands the frame loop to the page. The
// game lives on the heap from then on (the page keeps calling into it after main returned).
//
// A page gets no quit of its own and may be closed at any moment, so the game also saves (as it
// does when it quits) whenever the page is hidden or left, and whenever play pauses.
//
// Functions for the page and the browser test (window.quillomb in shell.html wraps them); none
// changes the game except autoplay, which acts only through the input service, like a person:
//   quillomb_query(name)     a walkthrough value ("coins", "distance", "paused", ...; see the
//                            README's Walkthroughs), NaN when it has none now; "scene" is 1 in
//                            the game scene and 0 elsewhere; "frames" the frames stepped.
//   quillomb_text_x/y(text)  where the visible text `text` is drawn, CSS pixels from the
//                            canvas's upper left (the topmost one); NaN when it is not shown.
//   quillomb_autoplay(on)    hands the controls to the scripted player of `quillomb sim`, or
//                            takes them back, as the walkthroughs' autoplay step does.
//   quillomb_page_hidden()   the page is being hidden or left: saves.
//   quillomb_back()          the browser's back gesture: one press of the back key.

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "SceneLook.h"
#include "autoplay/AutoPlayer.h"
#include "autoplay/GameQuery.h"
#include "autoplay/ScreenReader.h"
#include "autoplay/TutorialPlayer.h"
#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/app/Application.h"
#include "engine/app/ContentFolder.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/storage/BrowserStorage.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/window/Window.h"
#include "menu/BackKey.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace {

using namespace Quillomb;

// The content and the font are packed into the page's data file at these paths.
constexpr const char* kContentFolder = "/content";

struct WebGame {
    Engine::World world{1};
    std::unique_ptr<App::SceneLook> look;
    std::unique_ptr<Engine::Window> window;
    Autoplay::PlayTally tally;
    Engine::Ref<Engine::GameObject> autoPlayer;
    bool wasPlaying = false;
};
// The game is never torn down: a page ends without unwinding.

WebGame* game = nullptr;

// clang-format off
EM_JS(int, IsTouchScreen, (), {
    return (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) ? 1 : 0;
});
EM_JS(int, PageWidth, (), { return window.innerWidth; });
EM_JS(int, PageHeight, (), { return window.innerHeight; });
EM_JS(void, TellPageStarted, (), { if (Module.quillombStarted) Module.quillombStarted(); });
EM_JS(void, TellPageFailed, (const char* message), {
    if (Module.quillombFailed) Module.quillombFailed(UTF8ToString(message));
});
// clang-format on

void Fail(const std::string& message) {
    std::cerr << "quillomb: " << message << "\n";
    TellPageFailed(message.c_str());
}

void SaveNow() {
    if (!game) return;
    if (Data::GameData* data = Data::GameData::Instance())
        if (Data::SaveData* save = data->saveData.get()) save->Save();
    game->world.Service<Engine::Settings>().Save();
}

// The topmost visible text `text`, in screen pixels; false when none is shown.
bool FindText(const char* text, Engine::Vector2& center) {
    if (!game || !text) return false;
    Engine::World& world = game->world;
    const auto& app = world.Service<Engine::Application>();
    const Engine::Vector2 screen{static_cast<float>(app.screenWidth()),
                                 static_cast<float>(app.screenHeight())};
    bool found = false;
    for (const Autoplay::VisibleText& t : Autoplay::VisibleTexts(world, screen))
        if (t.text == text) {
            center = t.center;
            found = true;
        }
    return found;
}

void Start() {
    auto g = std::make_unique<WebGame>();
    Engine::World& world = g->world;
    world.log().SetEcho(true);
    auto& app = world.Service<Engine::Application>();
    app.SetPlatform(Engine::RuntimePlatform::WebGL);
    // A phone's or tablet's browser: touch steering, as on the mobile platforms.
    app.SetMobilePlatform(IsTouchScreen() != 0);

    const Engine::DataFolder folder;
    std::string error;
    if (!folder.Ensure(&error)) return Fail(error);
    world.EmplaceService<Engine::DataFolder>(folder);
    world.EmplaceService<Engine::Settings>(world.log(), folder.Path());
    const std::string content = Engine::ContentFolder();
    world.EmplaceService<Engine::TextService>(world.log(), content + "/locale");
    world.Service<Engine::Input>();
    world.Service<Engine::Audio>();
    try {
        const Content::DataAssets assets = Content::LoadDataAssets(content);
        Content::RegisterScenes(world, assets, content);
    } catch (const Content::ContentError& e) {
        return Fail(std::string("content error: ") + e.what());
    }
    // A frame's worth of building at a time: the page's loading screen keeps moving.
    world.scenes().SetBuildBudget(1.0 / 40);

    g->look = std::make_unique<App::SceneLook>(world);
    WebGame* self = g.get();
    world.AddFrameHook(Engine::FramePhase::Render, [self] {
        self->tally.Follow();
        const bool playing =
            self->world.scenes().activeSceneName() == "game" && self->world.time().timeScale() > 0;
        if (self->wasPlaying && !playing) SaveNow();
        self->wasPlaying = playing;
    });
    Engine::WindowOptions options;
    // The canvas fills the page (see shell.html); the window follows its size from then on.
    options.width = PageWidth();
    options.height = PageHeight();
    g->window = std::make_unique<Engine::Window>(world);
    if (!g->window->Open(options, error)) return Fail(error);
    std::cout << "quillomb " << QUILLOMB_VERSION << ": " << g->window->glDescription() << "\n";
    world.scenes().LoadScene("menu");
    game = g.release();
    game->window->Run();
    TellPageStarted();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double quillomb_query(const char* name) {
    if (!game || !name) return NAN;
    const std::string_view query(name);
    Engine::World& world = game->world;
    if (query == "scene") return world.scenes().activeSceneName() == "game" ? 1 : 0;
    if (query == "frames") return static_cast<double>(world.time().frameCount());
    const std::optional<double> value = Autoplay::QueryValue(world, query, game->tally);
    return value ? *value : NAN;
}

EMSCRIPTEN_KEEPALIVE double quillomb_text_x(const char* text) {
    Engine::Vector2 c;
    if (!FindText(text, c)) return NAN;
    return game->window->ScreenToWindowPoint(c).x;
}

EMSCRIPTEN_KEEPALIVE double quillomb_text_y(const char* text) {
    Engine::Vector2 c;
    if (!FindText(text, c)) return NAN;
    return game->window->ScreenToWindowPoint(c).y;
}

EMSCRIPTEN_KEEPALIVE void quillomb_autoplay(int on) {
    if (!game) return;
    Engine::World& world = game->world;
    if (on && !game->autoPlayer) {
        Engine::GameObject& go = world.CreateObject("PageAutoPlayer");
        world.DontDestroyOnLoad(go);
        go.AddComponent<Autoplay::AutoPlayer>();
        // A first launch's dialog, the tutorial and tip windows are got through as well.
        go.AddComponent<Autoplay::TutorialPlayer>();
        game->autoPlayer = &go;
    } else if (!on) {
        if (Engine::GameObject* go = game->autoPlayer.get()) {
            world.Destroy(*go);
            // Whatever it held is let go, as a person's hands leave the keys.
            world.Service<Engine::Input>().ClearScript();
        }
        game->autoPlayer.Reset();
    }
}

EMSCRIPTEN_KEEPALIVE void quillomb_page_hidden() {
    SaveNow();
}

EMSCRIPTEN_KEEPALIVE void quillomb_back() {
    Quillomb::Menu::BackKey::RequestBack();
}

}  // extern "C"

int main() {
    setenv("QUILLOMB_CONTENT_DIR", kContentFolder, 0);
    const Engine::DataFolder folder;
    Engine::MountBrowserStorage(folder.Path(), &Start);
    return 0;
}
