#pragma once
// The shipped game in a fresh data folder, which most tests of play stand on: the content folder
// the tests read, a data folder of the test's own, and a World started on it as the game starts
// (the shipped texts, the ad SDK in a fixed mode, the shipped scenes registered).
//
//   TestSupport::ScratchFolder folder("quillomb-hud");
//   auto world = TestSupport::StartShippedGame(folder.path());
//   world->scenes().LoadScene("game");
//   TestSupport::AsReturningPlayer(*world);   // ReturningPlayer.h: no dialog, tutorial or tips
//   TestSupport::Run(*world, 0.5);

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "ContentDir.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"

namespace TestSupport {

/// A data folder of the test's own under the system's temporary folder, new and empty when made
/// (a unique name, so tests that run side by side never share one) and removed with everything
/// in it when destroyed.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& prefix = "quillomb-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a folder like " << pattern;
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    /// Empties the folder: the next start is a first launch again.
    void Clear() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

  private:
    std::string path_;
};

/// How StartShippedGame starts the World.
struct GameStart {
    std::uint32_t seed = 3;
    /// The screen's size in pixels; 0 keeps the Application's own.
    int width = 0, height = 0;
    /// The platform to run on, when not the Application's own (the scenes read it as they are
    /// registered).
    std::optional<Engine::RuntimePlatform> platform;
    std::optional<bool> mobile;
    std::optional<bool> developmentBuild;
    Engine::AdSdkMode ads = Engine::AdSdkMode::NeverLoaded;
    /// The stored settings in the data folder, as the game keeps them; otherwise in memory only.
    bool settingsInFolder = false;
    /// Assets already loaded from ContentDir() (tests that start many Worlds load them once).
    const Quillomb::Content::DataAssets* assets = nullptr;
};

/// A new World on the data folder `folder`, set up as `start` says, with the shipped scenes
/// registered and none loaded yet (store what the test needs, then load one).
inline std::unique_ptr<Engine::World> StartShippedGame(const std::string& folder,
                                                       const GameStart& start = {}) {
    auto world = std::make_unique<Engine::World>(start.seed);
    auto& app = world->Service<Engine::Application>();
    if (start.width > 0 && start.height > 0) app.SetScreenSize(start.width, start.height);
    if (start.platform) app.SetPlatform(*start.platform);
    if (start.mobile) app.SetMobilePlatform(*start.mobile);
    if (start.developmentBuild) app.SetDevelopmentBuild(*start.developmentBuild);
    world->EmplaceService<Engine::DataFolder>(folder);
    if (start.settingsInFolder) world->EmplaceService<Engine::Settings>(world->log(), folder);
    world->EmplaceService<Engine::TextService>(world->log(), ContentDir() + "/locale");
    Engine::AdSdkConfig ads;
    ads.mode = start.ads;
    world->Service<Engine::AdSdk>().Configure(ads);
    if (start.assets)
        Quillomb::Content::RegisterScenes(*world, *start.assets, ContentDir());
    else
        Quillomb::Content::RegisterScenes(*world, Quillomb::Content::LoadDataAssets(ContentDir()),
                                          ContentDir());
    return world;
}

/// Steps `world` through `seconds` of game in frames of `frame` seconds (rounded to whole
/// frames).
inline void Run(Engine::World& world, double seconds, double frame) {
    const int frames = static_cast<int>(seconds / frame + 0.5);
    for (int i = 0; i < frames; ++i)
        world.Step(frame);
}

}  // namespace TestSupport
