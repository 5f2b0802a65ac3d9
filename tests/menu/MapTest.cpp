// The world map in the built game scene: opening pauses and centres the player, the picture
// and the map camera frame the same area, icons follow what they stand for (pooled animals
// included) in real time, and turning icons lie flat while the map is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameSceneFixture.h"
#include "content/World.h"
#include "content/WorldMapPicture.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/Assets.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "menu/MapController.h"
#include "menu/MapObject.h"
#include "menu/MapObjectRotation.h"
#include "play/GameState.h"
#include "player/Player.h"

namespace {

using namespace Quillomb;
using Engine::Vector2;
using Engine::Vector3;

// |cos| of half the angle between two rotations: 1 when they are the same.
float Same(Engine::Quaternion a, Engine::Quaternion b) {
    return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

class MapTest : public MenuTest::SceneFixture {
  protected:
    Game::MapController& Map() {
        auto* map = world->FindObjectOfType<Game::MapController>();
        EXPECT_NE(map, nullptr);
        return *map;
    }
    Engine::Transform& Player() { return Game::GameState::instance()->player->transform(); }
    Vector2 CanvasSize() {
        auto* canvas = Map().content->rootCanvas();
        return canvas->CanvasSize(world->Service<Engine::Rendering>().screenSize());
    }
    // The centre of a drawn icon, in the viewport's canvas space (origin at its upper-left
    // corner, y down), given the content's anchored position.
    Vector2 InView(const Engine::Image& icon) {
        const auto* rect = icon.rectTransform();
        const Vector2 p = rect->anchoredPosition;
        const Vector2 content = Map().content->anchoredPosition;
        const float ch = Map().content->sizeDelta.y;
        return {content.x + p.x, -content.y + (ch - p.y)};
    }
    // The drawn icon nearest to where `icon` stands, or nullptr when none is drawn within
    // `tolerance` canvas units of it.
    const Engine::Image* DrawnIconOf(const Game::MapObject& icon, float tolerance = 2) {
        auto& map = Map();
        const Vector3 s = map.renderCamera->WorldToScreenPoint(icon.transform().position());
        const Vector2 layer = map.content->sizeDelta;
        const auto fraction = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
        const Vector2 at{fraction(s.x / map.renderCamera->pixelWidth()) * layer.x,
                         fraction(s.y / map.renderCamera->pixelHeight()) * layer.y};
        for (const auto& image : map.IconImages()) {
            if (!image || !image->gameObject().activeSelf()) continue;
            const Vector2 d = image->rectTransform()->anchoredPosition - at;
            if (std::abs(d.x) <= tolerance && std::abs(d.y) <= tolerance) return image.get();
        }
        return nullptr;
    }
    Game::MapObject& IconOf(Engine::GameObject& target) {
        Engine::Transform* t = target.transform().Find("MapIcon");
        EXPECT_NE(t, nullptr) << target.name << " has no map icon";
        return *t->gameObject().GetComponent<Game::MapObject>();
    }
    Engine::GameObject* AnyAnimal() {
        for (auto* icon : world->FindObjectsOfType<Game::MapObject>())
            if (icon->sprite == "mapAnimal") return &icon->transform().parent()->gameObject();
        return nullptr;
    }
};

TEST_F(MapTest, OpeningPausesCentresThePlayerAndGrowsTheWindowInRealTime) {
    Load("game");
    auto& map = Map();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FALSE(map.renderCamera->enabled());
    EXPECT_EQ(map.mapScreenshot->sprite, "worldmap") << "the bundle's picture is shown";

    map.openButton->Click();
    EXPECT_TRUE(map.IsOpen());
    EXPECT_TRUE(map.renderCamera->enabled());
    EXPECT_EQ(world->time().timeScale(), 0);
    EXPECT_FLOAT_EQ(map.mapRect->localScale().x, 0);

    // The player's icon is in the middle of the view (the start point is far from the edges).
    Run(0.1);
    const Engine::Image* mine = DrawnIconOf(IconOf(Player().gameObject()));
    ASSERT_NE(mine, nullptr);
    const Vector2 view = CanvasSize();
    const Vector2 at = InView(*mine);
    EXPECT_NEAR(at.x, view.x / 2, 2);
    EXPECT_NEAR(at.y, view.y / 2, 2);

    Run(0.25);
    EXPECT_GT(map.mapRect->localScale().x, 0.1f);
    EXPECT_LT(map.mapRect->localScale().x, 1);
    Run(0.3);
    EXPECT_FLOAT_EQ(map.mapRect->localScale().x, 1) << "grown in half a second while paused";

    map.closeButton->Click();
    EXPECT_FALSE(map.IsOpen());
    EXPECT_FALSE(map.renderCamera->enabled());
    EXPECT_EQ(world->time().timeScale(), 1);
}

// At each edge and corner of the world the picture's edge stays at the view's edge (nothing
// beyond the world shows) and the player's icon sits toward that edge, still in view.
TEST_F(MapTest, APlayerAtTheWorldsEdgeKeepsThePictureFillingTheView) {
    Load("game");
    auto& map = Map();
    const auto& t = *world->FindObjectOfType<Engine::Terrain>()->data();
    const float spanX = (t.columns - 1) * t.cellSize.x, spanZ = (t.rows - 1) * t.cellSize.y;
    const Vector2 view = CanvasSize();
    const Vector2 content = map.content->sizeDelta;
    struct Case {
        float u, v;  // fractions of the world from its west and south edges
        float x, y;  // the content's expected anchored position, NaN: not at an edge
    };
    const float n = std::nanf("");
    const Case cases[] = {
        {0.001f, 0.5f, 0, n},                     // west edge
        {0.999f, 0.5f, view.x - content.x, n},    // east edge
        {0.5f, 0.999f, n, 0},                     // north edge
        {0.5f, 0.001f, n, content.y - view.y},    // south edge
        {0.001f, 0.001f, 0, content.y - view.y},  // south-west corner
        {0.999f, 0.999f, view.x - content.x, 0},  // north-east corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.u << ", " << c.v);
        const Vector3 at{t.origin.x + c.u * spanX, 0, t.origin.z + c.v * spanZ};
        Player().SetPosition({at.x, t.HeightAt(at.x, at.z), at.z});
        map.openButton->Click();
        Run(0.1);
        const Vector2 p = map.content->anchoredPosition;
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(p.x, c.x, 0.01f);
        }
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(p.y, c.y, 0.01f);
        }
        EXPECT_LE(p.x, 0);
        EXPECT_GE(p.x + content.x, view.x - 0.01f);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, content.y - view.y + 0.01f);
        const Engine::Image* mine = DrawnIconOf(IconOf(Player().gameObject()));
        ASSERT_NE(mine, nullptr);
        const Vector2 icon = InView(*mine);
        EXPECT_GE(icon.x, 0);
        EXPECT_LE(icon.x, view.x);
        EXPECT_GE(icon.y, 0);
        EXPECT_LE(icon.y, view.y);
        if (c.u < 0.5f) {
            EXPECT_LT(icon.x, view.x / 4);
        }
        if (c.u > 0.5f) {
            EXPECT_GT(icon.x, view.x * 3 / 4);
        }
        if (c.v > 0.5f) {
            EXPECT_LT(icon.y, view.y / 4);
        }
        if (c.v < 0.5f) {
            EXPECT_GT(icon.y, view.y * 3 / 4);
        }
        map.closeButton->Click();
        Run(0.1);
    }
}

// The camera and the picture frame the same area: a world point the camera sees at a fraction
// of its picture is the point the world picture shows at that fraction, for the terrain's
// whole extent; and the shipped picture is the one the terrain gives now.
TEST_F(MapTest, TheMapCameraAndTheWorldPictureFrameTheSameArea) {
    Load("game");
    auto& camera = *Map().renderCamera;
    const auto& t = *world->FindObjectOfType<Engine::Terrain>()->data();
    const int w = 200, h = 200;
    for (int y : {0, 37, 100, 163, 199})
        for (int x : {0, 51, 100, 149, 199}) {
            Vector3 p = Content::WorldMapPixelToWorld(t, w, h, x, y);
            p.y = t.HeightAt(p.x, p.z) + Game::MapObject::kHeight;
            const Vector3 s = camera.WorldToViewportPoint(p);
            EXPECT_NEAR(s.x * w, x + 0.5f, 0.6f) << x << ", " << y;
            EXPECT_NEAR((1 - s.y) * h, y + 0.5f, 0.6f) << x << ", " << y;
        }

    const auto config = Content::LoadWorldConfig(MenuTest::ContentDir());
    const auto bundle = world->Service<Engine::Assets>().LoadBundleFromFile(
        MenuTest::ContentDir() + "/StreamingAssets/sprites");
    ASSERT_TRUE(bundle);
    const auto shipped = bundle->LoadSprite("worldmap");
    ASSERT_TRUE(shipped);
    const auto& texture = *shipped->texture();
    const auto drawn =
        Content::DrawWorldMap(Engine::GenerateTerrain(config.terrain), texture.width());
    ASSERT_EQ(texture.height(), drawn.height);
    const auto pixels = texture.pixels();
    ASSERT_EQ(pixels.size(), drawn.rgba.size());
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), drawn.rgba.begin()))
        << "content/StreamingAssets/sprites is stale: run tools/make_bundles.sh";
    // Water where the terrain is under water, land elsewhere (blue above red and green).
    int checked = 0;
    for (int y = 8; y < drawn.height; y += 97)
        for (int x = 8; x < drawn.width; x += 89) {
            const Vector3 p = Content::WorldMapPixelToWorld(t, drawn.width, drawn.height, x, y);
            const std::uint8_t* c =
                &drawn.rgba[(static_cast<std::size_t>(y) * drawn.width + x) * 4];
            const bool blue = c[2] > c[0] && c[2] > c[1];
            const float depth = t.WaterDepth(p.x, p.z);
            if (depth > 0.5f) {
                EXPECT_TRUE(blue) << x << ", " << y;
            }
            if (t.HeightAt(p.x, p.z) > t.waterLevel() + 0.5f) {
                EXPECT_FALSE(blue) << x << ", " << y;
            }
            ++checked;
        }
    EXPECT_GT(checked, 50);
}

// While the map is open the game is paused, yet followed icons keep tracking what they stand
// for in real time; a pooled animal's icon leaves the map with it and comes back with its
// next copy; turning icons all lie flat the same way, and follow the player again after close.
TEST_F(MapTest, IconsFollowPooledAnimalsWhilePausedAndTurningIconsLieFlat) {
    Load("game");
    auto& map = Map();
    Engine::GameObject* animal = nullptr;
    for (int i = 0; i < 600 && !(animal = AnyAnimal()); ++i)
        world->Step(kFrame);
    ASSERT_NE(animal, nullptr) << "no animal was spawned";
    const std::string poolName = animal->name;
    Game::MapObject* icon = &IconOf(*animal);

    map.openButton->Click();
    Run(0.1);
    const Vector3 moved = Player().position() + Vector3{20, 0, 10};
    animal->transform().SetPosition(moved);
    EXPECT_EQ(world->time().timeScale(), 0);
    Run(0.1);
    EXPECT_NEAR(icon->transform().position().x, moved.x, 1e-3f);
    EXPECT_NEAR(icon->transform().position().y, moved.y + Game::MapObject::kHeight, 1e-3f);
    EXPECT_NEAR(icon->transform().position().z, moved.z, 1e-3f);
    EXPECT_NE(DrawnIconOf(*icon), nullptr) << "the moved animal's icon is drawn where it went";

    auto& pool = world->Service<Engine::ObjectPool>();
    pool.Release(*animal);
    Run(0.1);
    // Nothing is drawn where it stood any more (no other animal stands there).
    {
        const Vector3 s = map.renderCamera->WorldToScreenPoint(moved + Vector3{0, 55, 0});
        const Vector2 at{s.x / map.renderCamera->pixelWidth() * map.content->sizeDelta.x,
                         s.y / map.renderCamera->pixelHeight() * map.content->sizeDelta.y};
        for (const auto& image : map.IconImages())
            if (image && image->gameObject().activeSelf()) {
                const Vector2 d = image->rectTransform()->anchoredPosition - at;
                EXPECT_FALSE(std::abs(d.x) < 1 && std::abs(d.y) < 1) << "the icon stayed";
            }
    }
    const Vector3 again = Player().position() + Vector3{-15, 0, -25};
    Engine::GameObject* copy = pool.Acquire(poolName, again, Engine::Quaternion::identity());
    ASSERT_NE(copy, nullptr);
    Run(0.1);
    icon = &IconOf(*copy);
    EXPECT_NEAR(icon->transform().position().x, again.x, 1e-3f);
    EXPECT_NEAR(icon->transform().position().z, again.z, 1e-3f);
    EXPECT_NE(DrawnIconOf(*icon), nullptr);

    const auto turning = world->FindObjectsOfType<Game::MapObjectRotation>();
    ASSERT_FALSE(turning.empty());
    const Engine::Quaternion flat = Engine::Quaternion::Euler(-90, -180, 0);
    for (auto* t : turning)
        EXPECT_NEAR(Same(t->transform().rotation(), flat), 1, 1e-4f);

    // Seen by the map camera with time running, they turn with the player within 0.05 s.
    world->time().SetTimeScale(1);
    Player().SetRotation(Engine::Quaternion::Euler(0, 70, 0));
    Run(0.1);
    const Engine::Quaternion follows = Engine::Quaternion::Euler(-90, 70 + 180, 0);
    for (auto* t : turning)
        EXPECT_NEAR(Same(t->transform().rotation(), follows), 1, 1e-4f);
    // Closed, no camera sees them: their routine stops and they keep still.
    map.closeButton->Click();
    Run(0.1);
    Player().SetRotation(Engine::Quaternion::Euler(0, -30, 0));
    Run(0.2);
    for (auto* t : turning) {
        EXPECT_FALSE(t->followCr.IsRunning());
        EXPECT_NEAR(Same(t->transform().rotation(), follows), 1, 1e-4f);
    }
}

}  // namespace
