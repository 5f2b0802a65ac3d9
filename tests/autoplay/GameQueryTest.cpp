#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "ShippedGame.h"
#include "autoplay/GameQuery.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/ThirdPersonCamera.h"
#include "engine/storage/DataFolder.h"
#include "engine/terrain/Terrain.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;

using TestSupport::ContentDir;

// The game scene, headless, with nobody at the controls.
struct GameQueryTest : ::testing::Test {
    TestSupport::ScratchFolder folder{"quillomb-query"};
    std::unique_ptr<Engine::World> world;
    Autoplay::PlayTally tally;

    void SetUp() override {
        static const Content::DataAssets assets = Content::LoadDataAssets(ContentDir());
        TestSupport::GameStart start;
        start.assets = &assets;
        world = TestSupport::StartShippedGame(folder.path(), start);
        world->scenes().LoadScene("game");
        for (int i = 0; i < 10; ++i) {
            world->Step(1.0 / 30);
            tally.Follow();
        }
    }
    void TearDown() override { world.reset(); }
    double Query(const char* name) { return Autoplay::QueryValue(*world, name, tally).value(); }
};

TEST_F(GameQueryTest, TheNearestTreeIsFoundWithItsSideAndKillsAreCountedByKind) {
    Game::Player* player = Game::GameState::instance()->player.get();
    ASSERT_TRUE(player);
    auto seen = Autoplay::Nearest(*world, "tree");
    ASSERT_TRUE(seen);
    EXPECT_NEAR(Query("treedistance"), seen->distance, 1e-9);
    // Turn the animal toward the tree, then a quarter turn left of it: the tree is then ahead,
    // then 90 degrees to the right.
    Engine::Transform& t = player->transform();
    const float yaw = t.rotation().eulerAngles().y + static_cast<float>(seen->bearing);
    t.SetRotation(Engine::Quaternion::Euler(0, yaw, 0));
    EXPECT_NEAR(Query("treebearing"), 0, 0.5);
    t.SetRotation(Engine::Quaternion::Euler(0, yaw - 90, 0));
    EXPECT_NEAR(Query("treebearing"), 90, 0.5);
    t.SetRotation(Engine::Quaternion::Euler(0, yaw + 150, 0));
    EXPECT_NEAR(Query("treebearing"), -150, 0.5);

    // Nothing of a kind that has no carcass now; kills by kind from the hub's reports.
    EXPECT_FALSE(Autoplay::QueryValue(*world, "carcassdistance", tally));
    Game::GameState::instance()->AddBotKilled("hare");
    Game::GameState::instance()->AddBotKilled("fox");
    Game::GameState::instance()->AddBotKilled("hare");
    EXPECT_EQ(Query("harekills"), 2);
    EXPECT_EQ(Query("foxkills"), 1);
    EXPECT_EQ(Query("kills"), 3);

    // The camera: out at its free distance behind the animal, and not held in.
    world->Step(1.0 / 30);
    EXPECT_EQ(Query("camerapulled"), 0);
    EXPECT_EQ(Query("cameracrown"), 0);
    auto* rig = Engine::Camera::main(*world)->GetComponent<Engine::ThirdPersonCamera>();
    EXPECT_NEAR(Query("cameradistance"), rig->currentDistance(), 1e-6);
    rig->Orbit(30, 0);
    EXPECT_NEAR(Query("cameraorbit"), 30, 1e-4);
}

}  // namespace

namespace {

TEST_F(GameQueryTest, TheCameraValuesTellWhatItFadesAndWhetherAnythingElseHidesTheAnimal) {
    world->Step(1.0 / 30);
    EXPECT_EQ(Query("camerafaded"), 0);
    EXPECT_EQ(Query("cameraclear"), 1);
    auto* rig = Engine::Camera::main(*world)->GetComponent<Engine::ThirdPersonCamera>();
    const Engine::Vector3 look = rig->target->position() + Engine::Vector3{0, rig->lookHeight, 0};
    const Engine::Vector3 middle = Engine::Vector3::Lerp(look, rig->transform().position(), 0.5f);

    // A crown on the line of sight: faded, so the animal is still in view.
    Engine::GameObject& crown = world->CreateObject("Crown");
    crown.layer = Engine::LayerMask::NameToLayer(*world, "foliage");
    crown.transform().SetPosition(middle);
    crown.AddComponent<Engine::SphereCollider>().SetRadius(1);
    crown.AddComponent<Engine::MeshRenderer>().mesh =
        Engine::Shapes::Box({2, 2, 2}, Engine::Color::white());
    world->Step(1.0 / 30);
    EXPECT_EQ(Query("cameracrown"), 1);
    EXPECT_EQ(Query("camerafaded"), 1);
    EXPECT_EQ(Query("cameraclear"), 1);

    // Something solid the camera neither fades nor avoids (a crate on the items layer) hides it.
    Engine::GameObject& crate = world->CreateObject("Crate");
    crate.layer = Engine::LayerMask::NameToLayer(*world, "items");
    crate.transform().SetPosition(Engine::Vector3::Lerp(look, middle, 0.5f));
    crate.AddComponent<Engine::BoxCollider>().SetSize({1, 1, 1});
    world->Step(1.0 / 30);
    EXPECT_EQ(Query("cameraclear"), 0);
}

}  // namespace
