// A rendered frame of the game scene through the window's OpenGL backend (offscreen; Mesa's
// llvmpipe on the machines here), at each quality level, with the app's look: art 1 is the
// textured world with its shadow map, art 2 the same without the shadow map (what the shadows
// cost), art 0 the frame without the world art and the shadow map (the plain look: flat
// colours, cones and boxes, as before the art). Times are wall-clock per frame
// with glFinish (the GPU's work is the CPU's here). Skips when no GL context can be made.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "SceneLook.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "content/TutorialScreens.h"
#include "engine/app/ContentFolder.h"
#include "engine/assets/Assets.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/GlBackend.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Rendering.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/window/Window.h"
#include "progression/GameData.h"

namespace {

using namespace Engine;

// args: quality level; art 0, 1 or 2 (above).
void BM_RenderedGameFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const int level = static_cast<int>(state.range(0));
    const bool art = state.range(1) != 0, shadows = state.range(1) == 1;
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("quillomb_bench_render_" + std::to_string(level) + std::to_string(state.range(1)));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    World world{1};
    world.EmplaceService<DataFolder>(dir.string());
    world.EmplaceService<Settings>(world.log(), dir.string());
    const std::string content = ContentFolder();
    world.EmplaceService<TextService>(world.log(), content + "/locale");
    if (!art) world.Service<Assets>().SetStreamingAssetsPath((dir / "none").string());
    auto& quality = world.Service<QualitySettings>();
    if (!shadows) {
        std::vector<QualityLevel> levels = quality.levels();
        for (QualityLevel& l : levels)
            l.shadowMapSize = 0;
        quality.SetLevels(levels);
    }
    quality.SetQualityLevel(level);
    const auto assets = Quillomb::Content::LoadDataAssets(content);
    Quillomb::Content::RegisterScenes(world, assets, content);
    auto look = std::make_unique<Quillomb::App::SceneLook>(world);
    auto window = std::make_unique<Window>(world);
    WindowOptions options;
    options.width = 1280;
    options.height = 720;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    std::string error;
    if (!window->Open(options, error)) {
        state.SkipWithError(("no OpenGL context: " + error).c_str());
        return;
    }
    world.scenes().LoadScene("game");
    if (auto* data = Quillomb::Data::GameData::Instance())
        if (data->customiztionData) {
            data->customiztionData->firstLaunch = false;
            data->customiztionData->showTutorial = false;
        }
    for (const char* key :
         {Quillomb::Content::kFoodButtonTipKey, Quillomb::Content::kFirstQuestTipName,
          Quillomb::Content::kFamilyTipName})
        world.Service<Settings>().SetInt(key, 1);
    auto* gl = dynamic_cast<GlBackend*>(&world.Service<Rendering>().backend());
    auto frame = [&] {
        window->PumpEvents();
        window->Frame(1.0 / 60);
        if (gl) gl->Finish();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    for (auto _ : state)
        frame();
    window.reset();
    look.reset();
}
BENCHMARK(BM_RenderedGameFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->ArgNames({"quality", "art"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(60);

}  // namespace
