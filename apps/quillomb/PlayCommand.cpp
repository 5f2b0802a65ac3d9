#include "PlayCommand.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <variant>

#include "Crowd.h"
#include "autoplay/WalkthroughDriver.h"
#include "autoplay/WalkthroughScript.h"

#include "content/ContentError.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/app/ContentFolder.h"
#include "engine/app/WallClock.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/render/Rendering.h"
#include "engine/storage/Settings.h"
#include "engine/window/Window.h"

namespace Quillomb::App {

namespace {

// Start-up is timed from here: set while the program starts, before main.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// The walkthrough's steps, or nullopt after reporting why there are none.
std::optional<std::vector<Autoplay::Step>> LoadWalkthrough(const std::string& path,
                                                           std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        err << "quillomb: cannot read the walkthrough " << path << "\n";
        return std::nullopt;
    }
    auto parsed = Autoplay::ParseWalkthrough(text.str());
    if (const auto* e = std::get_if<Autoplay::ParseError>(&parsed)) {
        err << path << ":" << e->line << ":" << e->column << ": " << e->message << "\n";
        return std::nullopt;
    }
    return std::get<std::vector<Autoplay::Step>>(std::move(parsed));
}

// The game's World on `folder`: its services and scenes, not yet running. With `scripted`, the ad
// SDK's seconds and the wall clock pass with the frames (from `clockFrom`, else now). nullptr
// after reporting why on `err`, with the exit status in `status`.
// Wall-clock seconds of scene building a frame of the window may take.
constexpr double kBuildSecondsPerFrame = 1.0 / 40;

std::unique_ptr<Engine::World> StartGame(
    const Options& options, const Engine::DataFolder& folder, bool scripted,
    std::optional<std::chrono::system_clock::time_point> clockFrom, std::ostream& err,
    int& status) {
    auto world = std::make_unique<Engine::World>(options.seed.value_or(1));
    world->log().SetEcho(true);
    world->EmplaceService<Engine::DataFolder>(folder);
    // A later start on the same ground reads the navigation mesh instead of baking it.
    world->Service<Engine::NavMesh>().SetCacheFolder(folder.Path());
    world->EmplaceService<Engine::Settings>(world->log(), folder.Path());
    const std::string content = Engine::ContentFolder();
    world->EmplaceService<Engine::TextService>(world->log(), content + "/locale");
    world->Service<Engine::Input>();
    world->Service<Engine::Audio>();
    if (scripted) {
        // The same script and seed give the same run: the ad SDK's seconds and the wall clock
        // pass with the frames, not with the machine's clock.
        Engine::AdSdkConfig ads = Engine::AdSdkConfigFromSettings(*world);
        ads.steppedClock = true;
        world->Service<Engine::AdSdk>().Configure(ads);
        world->Service<Engine::WallClock>().FollowFrames(
            world->time(), clockFrom.value_or(std::chrono::system_clock::now()));
        // A scene built in steps is built in one frame: how many frames a build takes must not
        // depend on the machine.
        world->scenes().SetBuildBudget(std::numeric_limits<double>::infinity());
    } else {
        // A frame's worth of building at a time: the loading screen keeps moving.
        world->scenes().SetBuildBudget(kBuildSecondsPerFrame);
    }
    try {
        const Content::DataAssets assets = Content::LoadDataAssets(content);
        Content::RegisterScenes(*world, assets, content);
    } catch (const Content::ContentError& e) {
        err << "quillomb: content error: " << e.what() << "\n";
        status = static_cast<int>(ExitCode::Failure);
        return nullptr;
    }
    const std::string scene = options.scene.value_or("menu");
    if (!world->scenes().HasScene(scene)) {
        err << "quillomb: there is no scene '" << scene << "'\n";
        status = static_cast<int>(ExitCode::Usage);
        return nullptr;
    }
    return world;
}

}  // namespace

double FrameCapSetting(Engine::World& world) {
    constexpr int kDefault = 60, kMost = 1000;
    auto& settings = world.Service<Engine::Settings>();
    if (!settings.HasKey(kFrameCapKey)) return kDefault;
    const int cap = settings.GetInt(kFrameCapKey, kDefault);
    if (cap < 0 || cap > kMost) {
        world.log().Warning("The stored frame cap " + std::to_string(cap) +
                            " is not from 0 to 1000; using 60");
        return kDefault;
    }
    return cap;
}

int RunPlay(const Options& options, const Engine::DataFolder& folder, std::ostream& out,
            std::ostream& err) {
    std::optional<std::vector<Autoplay::Step>> steps;
    if (options.walkthrough) {
        steps = LoadWalkthrough(*options.walkthrough, err);
        if (!steps) return static_cast<int>(ExitCode::Usage);
        if (options.outputDir) {
            std::error_code ec;
            std::filesystem::create_directories(*options.outputDir, ec);
            if (ec) {
                err << "quillomb: cannot make the folder " << *options.outputDir << ": "
                    << ec.message() << "\n";
                return static_cast<int>(ExitCode::Failure);
            }
        }
    }
    std::string error;
    if (!folder.Ensure(&error)) {
        err << "quillomb: " << error << "\n";
        return static_cast<int>(ExitCode::Failure);
    }
    std::optional<Autoplay::WalkthroughDriver> driver;
    // A walkthrough's restart starts the game again: the window is closed, the World ends, and
    // the next pass builds both anew on the same data folder, going on where the clock and the
    // window's size were.
    std::optional<std::chrono::system_clock::time_point> clockFrom;
    std::optional<Engine::Vector2> windowSize;
    for (;;) {
        int status = 0;
        auto world = StartGame(options, folder, steps.has_value(), clockFrom, err, status);
        if (!world) return status;
        SceneLook look(*world);
        Engine::WindowOptions wo;
        wo.frames = options.frames;
        wo.maxFramesPerSecond = FrameCapSetting(*world);
        wo.screenshot = options.screenshot.value_or("");
        // A counted run is for tests and pictures: it may go without a display.
        wo.allowOffscreen = options.frames > 0;
        if (steps) {
            if (!driver) {
                const std::string name =
                    std::filesystem::path(*options.walkthrough).filename().string();
                driver.emplace(*world, std::move(*steps), name, options.outputDir.value_or(""),
                               out);
                if (options.frames > 0) driver->maxFrames = options.frames;
            } else {
                driver->Restarted(*world);
            }
            wo.frames = 0;
            wo.driver = &*driver;
            // The same script and seed give the same run: frames of a fixed length.
            wo.fixedFrameSeconds = driver->frameSeconds;
            wo.allowOffscreen = true;
        }
        if (windowSize) {
            wo.width = static_cast<int>(windowSize->x);
            wo.height = static_cast<int>(windowSize->y);
        }
        {
            Engine::Window window(*world);
            if (!window.Open(wo, error)) {
                err << "quillomb: " << error << "\n";
                return static_cast<int>(ExitCode::Failure);
            }
            out << "quillomb " << QUILLOMB_VERSION << ": " << window.glDescription() << " on "
                << window.videoDriver() << "\n";
            // Without a display there is nobody to see an opened address: it is logged instead.
            if (window.videoDriver() == "offscreen")
                world->Service<Engine::Application>().SetHeadless(true);
            world->Service<Engine::Rendering>().SetDrawEvery(options.drawEvery);
            if (options.crowd > 0)
                world->scenes().sceneLoaded.Add(
                    [w = world.get(), n = options.crowd, &out](const std::string& name) {
                        if (name == "game")
                            out << "crowd: " << PlaceCrowd(*w, n) << " animals placed\n";
                    });
            std::optional<FrameStatsRecorder> stats;
            if (options.stats) stats.emplace(*world);
            world->scenes().LoadScene(options.scene.value_or("menu"));
            status = window.Run();
            if (stats) stats->Print(out);
            if (options.frames > 0 && !steps)
                if (const auto done = window.firstFrameDone())
                    out << "first frame: "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(*done -
                                                                                 kProgramStart)
                               .count()
                        << " ms after start\n";
            windowSize = window.size();
        }
        world->Service<Engine::Settings>().Save();
        if (driver && driver->restartRequested()) {
            clockFrom = world->Service<Engine::WallClock>().Now();
            continue;
        }
        // The window closed or the game quit before the script was through.
        if (driver && !driver->finished()) status = driver->ReportUnfinished();
        if (status == 0 && options.screenshot)
            out << "screenshot written to " << *options.screenshot << "\n";
        return status;
    }
}

}  // namespace Quillomb::App
