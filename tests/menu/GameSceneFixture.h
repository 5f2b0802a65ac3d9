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
#include "ShippedGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace MenuTest {

namespace fs = std::filesystem;

using TestSupport::ContentDir;

class SceneFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 0.05;
    TestSupport::ScratchFolder folder{"quillomb-menu"};
    fs::path dir = folder.path();
    std::unique_ptr<Engine::World> world;

    void TearDown() override { world.reset(); }
    void Load(const char* scene, int width = 1920, int height = 1080) {
        world.reset();
        folder.Clear();
        TestSupport::GameStart start;
        start.width = width;
        start.height = height;
        world = TestSupport::StartShippedGame(folder.path(), start);
        world->scenes().LoadScene(scene);
        TestSupport::AsReturningPlayer(*world);
        Run(0.5);
    }
    void Run(double seconds) { TestSupport::Run(*world, seconds, kFrame); }
    Engine::GameObject& Find(const char* name) {
        Engine::GameObject* go = world->Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
};

}  // namespace MenuTest
