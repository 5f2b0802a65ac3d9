// The game in a browser page: the same World, scenes and window as `quillomb play`, with the
// page's loop, the data folder in the browser's storage, and a few functions for the page.
//
// Start-up: main() mounts the data folder on IndexedDB and returns to the browser; once the
// stored files are read, Start() builds the World and hands the frame loop to the page. The
// game lives on the heap from then on (the page keeps calling into it after main returned).
//
// Functions for the page (window.quillomb in shell.html wraps them):
//   quillomb_query(name)  a walkthrough value ("coins", "distance", "paused", ...; see the
//                         README's Walkthroughs), NaN when it has none now; "scene" gives 1 for
//                         the game scene and 0 for another; "frames" the frames drawn.
//   quillomb_page_hidden() the page is being hidden or left: saves, as the game does when it
//                         quits, since a page gets no quit of its own.

#include <emscripten.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "SceneLook.h"
#include "autoplay/GameQuery.h"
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
    int tallyHook = 0;
};
// The game is never torn down: a page ends without unwinding.

WebGame* game = nullptr;

void Fail(const std::string& message) {
    std::cerr << "quillomb: " << message << "\n";
    EM_ASM({ if (Module.quillombFailed) Module.quillombFailed(UTF8ToString($0)); },
           message.c_str());
}

void Start() {
    auto g = std::make_unique<WebGame>();
    Engine::World& world = g->world;
    world.log().SetEcho(true);
    auto& app = world.Service<Engine::Application>();
    app.SetPlatform(Engine::RuntimePlatform::WebGL);
    // A phone's or tablet's browser: touch steering, as on the mobile platforms.
    app.SetMobilePlatform(EM_ASM_INT({
        return (navigator.maxTouchPoints > 0 || 'ontouchstart' in window) ? 1 : 0;
    }) != 0);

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

    g->look = std::make_unique<App::SceneLook>(world);
    WebGame* self = g.get();
    g->tallyHook =
        world.AddFrameHook(Engine::FramePhase::Render, [self] { self->tally.Follow(); });
    Engine::WindowOptions options;
    // The canvas fills the page (see shell.html); the window follows its size from then on.
    options.width = EM_ASM_INT({ return window.innerWidth; });
    options.height = EM_ASM_INT({ return window.innerHeight; });
    g->window = std::make_unique<Engine::Window>(world);
    if (!g->window->Open(options, error)) return Fail(error);
    std::cout << "quillomb " << QUILLOMB_VERSION << ": " << g->window->glDescription() << "\n";
    world.scenes().LoadScene("menu");
    game = g.release();
    game->window->Run();
    EM_ASM({ if (Module.quillombStarted) Module.quillombStarted(); });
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

EMSCRIPTEN_KEEPALIVE void quillomb_page_hidden() {
    if (!game) return;
    if (Data::GameData* data = Data::GameData::Instance())
        if (Data::SaveData* save = data->saveData.get()) save->Save();
    game->world.Service<Engine::Settings>().Save();
}

}  // extern "C"

int main() {
    setenv("QUILLOMB_CONTENT_DIR", kContentFolder, 0);
    const Engine::DataFolder folder;
    Engine::MountBrowserStorage(folder.Path(), &Start);
    return 0;
}
