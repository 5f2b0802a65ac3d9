#pragma once
// The game scene built from the shipped content in a scratch data folder, on a screen of a
// chosen size, stepped at a fixed frame time, played as a returning player (no first-launch
// dialog, tutorial or tips).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ReturningPlayer.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"

namespace MenuTest {

namespace fs = std::filesystem;

inline std::string ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::string(QUILLOMB_SOURCE_DIR) + "/content";
}

class SceneFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.05;
    fs::path dir = fs::temp_directory_path() / ("quillomb-menu-" + std::to_string(::getpid()));
    std::unique_ptr<Engine::World> world;

    void TearDown() override {
        world.reset();
        fs::remove_all(dir);
    }
    void Load(const char* scene, int width = 1920, int height = 1080) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        world = std::make_unique<Engine::World>(3);
        world->Service<Engine::Application>().SetScreenSize(width, height);
        world->EmplaceService<Engine::DataFolder>(dir.string());
        world->EmplaceService<Engine::TextService>(world->log(), ContentDir() + "/locale");
        Engine::AdSdkConfig ads;
        ads.mode = Engine::AdSdkMode::NeverLoaded;
        world->Service<Engine::AdSdk>().Configure(ads);
        Quillomb::Content::RegisterScenes(*world, Quillomb::Content::LoadDataAssets(ContentDir()),
                                          ContentDir());
        world->scenes().LoadScene(scene);
        TestSupport::AsReturningPlayer(*world);
        Run(0.5);
    }
    void Run(double seconds) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5);
        for (int i = 0; i < frames; ++i)
            world->Step(kFrame);
    }
    Engine::GameObject& Find(const char* name) {
        Engine::GameObject* go = world->Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
};

}  // namespace MenuTest
