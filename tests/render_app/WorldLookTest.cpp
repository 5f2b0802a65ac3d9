#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "LabelClearance.h"
#include "ReturningPlayer.h"
#include "SceneLook.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Rendering.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/window/Window.h"
#include "hud/PopupController.h"
#include "hud/TextMesh.h"

namespace {

using namespace Engine;

constexpr int kWidth = 640, kHeight = 360;

// The game scene drawn offscreen with the app's look; skips when no GL context can be made.
class WorldLook : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // A folder of each test's own: the tests run side by side, each writing its caches.
        const auto dir =
            std::filesystem::path(::testing::TempDir()) /
            ("render_app_world_look_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        world.EmplaceService<DataFolder>(dir.string());
        world.EmplaceService<Settings>(world.log(), dir.string());
        const std::string content = ContentFolder();
        world.EmplaceService<TextService>(world.log(), content + "/locale");
        const auto assets = Quillomb::Content::LoadDataAssets(content);
        Quillomb::Content::RegisterScenes(world, assets, content);
        look = std::make_unique<Quillomb::App::SceneLook>(world);
        window = std::make_unique<Window>(world);
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.allowOffscreen = true;
        options.audio = false;
        options.showFrameRate = 0;
        std::string error;
        if (!window->Open(options, error)) GTEST_SKIP() << "no OpenGL context: " << error;
        world.scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(world);
        Frames(20);
        cam = Camera::main(world);
        player = world.FindWithTag("Player");
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override {
        window.reset();
        look.reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->PumpEvents();
            window->Frame(1.0 / 60);
        }
    }

    // Pixels matching `is` in a square of `half` pixels around where the camera sees `at`,
    // `dx` pixels to its right.
    int CountNear(Vector3 at, int half, const std::function<bool(Color)>& is, int dx = 0) {
        TexturePtr shot = world.Service<Rendering>().ReadScreen();
        EXPECT_NE(shot, nullptr);
        if (!shot) return 0;
        const Vector3 s = cam->WorldToScreenPoint(at);
        EXPECT_GT(s.z, 0);
        const int cx = static_cast<int>(s.x) + dx, cy = kHeight - 1 - static_cast<int>(s.y);
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y)
            for (int x = cx - half; x <= cx + half; ++x)
                if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) n += is(shot->GetPixel(x, y));
        return n;
    }

    World world{1};
    std::unique_ptr<Quillomb::App::SceneLook> look;
    std::unique_ptr<Window> window;
    Camera* cam = nullptr;
    GameObject* player = nullptr;
};

// The limit on green keeps out white, which is just as high in red and blue.
bool IsMagenta(Color c) {
    return c.r > 0.7f && c.b > 0.7f && c.g < 0.3f;
}
// Red and green must both stand well above blue: (0.8, 0.6, 0.1) passes, grey (0.5, 0.5, 0.5)
// doesn't.
bool IsCoinYellow(Color c) {
    return c.r > 0.45f && c.g > 0.35f && c.b < 0.25f && c.r > c.b + 0.35f && c.g > c.b + 0.3f;
}

TEST_F(WorldLook, APopupShowsItsTextInItsColourWhereTheCameraSeesItAndGoesWithItsObject) {
    auto* popups = world.FindObjectOfType<Quillomb::Game::PopupController>();
    ASSERT_NE(popups, nullptr);
    const Vector3 at = player->transform().position() + Vector3{0, 2.5f, 0};
    EXPECT_EQ(CountNear(at, 60, IsMagenta), 0) << "magenta before any popup";

    popups->Show(at, "+888", {1, 0, 1, 1}, 0.3f, 0.5f);
    Frames(3);
    Quillomb::Game::TextMesh* shown = nullptr;
    for (auto* t : world.FindObjectsOfType<Quillomb::Game::TextMesh>())
        if (t->text == "+888") shown = t;
    ASSERT_NE(shown, nullptr);
    // Read from the mesh instead of reusing at, because the popup rises and may already have moved
    // in these three frames.
    const Vector3 where = shown->transform().position();
    EXPECT_GT(CountNear(where, 40, IsMagenta), 8) << "no popup text near its projected point";
    EXPECT_LT(CountNear(where, 150, IsMagenta), 2000) << "the text is not a small label";

    // Once it has risen, faded and gone back to the pool, nothing of it is drawn.
    Frames(90);
    // The pointer can still be used after 1.5 s, since a pooled object is switched off and kept,
    // not destroyed.
    EXPECT_FALSE(shown->isActiveAndEnabled());
    EXPECT_EQ(CountNear(where, 150, IsMagenta), 0) << "a pooled popup is still drawn";
}

bool IsNearWhite(Color c) {
    return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f;
}

// The coins of a kill float up with the coin icon to the left of their amount (the XP's with
// theirs): the icon sits on a sibling of the popup's text.
TEST_F(WorldLook, AKillsCoinPopupShowsTheCoinIconLeftOfItsAmount) {
    auto* popups = world.FindObjectOfType<Quillomb::Game::PopupController>();
    ASSERT_NE(popups, nullptr);
    const Vector3 at = player->transform().position() + Vector3{0, 2.5f, 0};
    popups->ShowCoins(at, "+7", 2, 1);
    Frames(3);
    Quillomb::Game::TextMesh* shown = nullptr;
    for (auto* t : world.FindObjectsOfType<Quillomb::Game::TextMesh>())
        if (t->text == "+7") shown = t;
    ASSERT_NE(shown, nullptr);
    const Vector3 where = shown->transform().position();
    // The label's font is a eighteenth of the window's height, its icon as tall, just left of
    // the label (two characters and a font's width of room).
    const int font = kHeight / 18;
    const int left = -static_cast<int>(font * (0.6f * 2 + 1) / 2 + font * 0.2f);
    EXPECT_GT(CountNear(where, font / 2, IsNearWhite, left), 10) << "no coin icon";
    EXPECT_GT(CountNear(where, font, IsCoinYellow), 8) << "no amount in the coins' yellow";
}

TEST_F(WorldLook, ACoinTakenFromThePoolShowsItsColourInFrontOfTheCamera) {
    // A point straight ahead projects to the middle of the picture, whichever way the camera
    // faces.
    const Vector3 at = cam->transform().position() + cam->transform().forward() * 4;
    // The scene may already show similar colours here, so the coin has to add more than 100 pixels
    // to this count.
    const int before = CountNear(at, 12, IsCoinYellow);
    GameObject* coin = world.Service<ObjectPool>().Acquire("Coin", at - Vector3{0, 0.5f, 0},
                                                           cam->transform().rotation());
    ASSERT_NE(coin, nullptr);
    Frames(2);
    EXPECT_GT(CountNear(at, 12, IsCoinYellow), before + 100) << "no coin colour in front";
}

// The ground below the player is textured: neighbouring pixels differ, where the flat colours
// of the plain look left whole patches of one shade.
TEST_F(WorldLook, TheGroundAroundThePlayerIsTexturedInFineDetail) {
    TexturePtr shot = world.Service<Rendering>().ReadScreen();
    ASSERT_NE(shot, nullptr);
    float change = 0;
    int n = 0;
    for (int y = kHeight * 3 / 4; y < kHeight - 8; y += 2)
        for (int x = kWidth / 4; x < kWidth * 3 / 4; ++x) {
            const Color a = shot->GetPixel(x, y), b = shot->GetPixel(x + 1, y);
            change += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
            ++n;
        }
    EXPECT_GT(change / static_cast<float>(n), 0.04f) << "the ground looks flat";
    EXPECT_FALSE(world.log().Contains("World art:")) << "the world bundle did not load";
}

// At Low each animal has a blob on the ground below it; at High the shadow map draws shadows
// and the blobs are hidden.
TEST_F(WorldLook, AtLowAnimalsHaveBlobShadowsOnTheGroundAndAtHighNone) {
    auto& quality = world.Service<QualitySettings>();
    auto blobs = [&] {
        std::vector<GameObject*> out;
        for (auto* r : world.FindObjectsOfType<MeshRenderer>())
            if (r->gameObject().name == "BlobShadow") out.push_back(&r->gameObject());
        return out;
    };
    EXPECT_TRUE(blobs().empty());
    quality.SetQualityLevel(0);
    Frames(2);
    const auto shown = blobs();
    EXPECT_GE(shown.size(), 2u) << "the player and at least one animal near the start";
    const auto* terrain = world.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    bool underPlayer = false;
    for (GameObject* blob : shown) {
        const Vector3 p = blob->transform().position();
        const Transform* animal = blob->transform().parent();
        ASSERT_NE(animal, nullptr);
        EXPECT_NEAR(p.x, animal->position().x, 1e-3f);
        EXPECT_NEAR(p.z, animal->position().z, 1e-3f);
        EXPECT_NEAR(p.y, std::max(terrain->SampleHeight(p.x, p.z), terrain->waterLevel()), 0.1f);
        underPlayer = underPlayer || &animal->gameObject() == player;
    }
    EXPECT_TRUE(underPlayer);
    quality.SetQualityLevel(2);
    Frames(1);
    EXPECT_TRUE(blobs().empty()) << "blobs shown beside the shadow map";
}

}  // namespace

namespace {

// A popup whose place on screen is the score's is drawn below the score, the counter readable.
TEST_F(WorldLook, APopupOverTheScoreIsDrawnBelowIt) {
    auto* popups = world.FindObjectOfType<Quillomb::Game::PopupController>();
    ASSERT_NE(popups, nullptr);
    Engine::Camera* cam = Engine::Camera::main(world);
    ASSERT_NE(cam, nullptr);
    const Vector2 screen{static_cast<float>(kWidth), static_cast<float>(kHeight)};
    const std::vector<Engine::Rect> counters = Quillomb::App::HudCounterRects(world, screen);
    ASSERT_GE(counters.size(), 7u) << "the HUD's counters";
    Engine::GameObject* score = world.Find("TotalScores");
    ASSERT_NE(score, nullptr);
    auto* scoreRect = score->GetComponent<Engine::RectTransform>();
    const Engine::Rect r = scoreRect->CanvasRect(scoreRect->rootCanvas()->CanvasSize(screen));
    const float scale = scoreRect->rootCanvas()->ScaleFactor(screen);
    const Vector2 middle = r.center() * scale;

    popups->Show(player->transform().position(), "+999", {1, 0, 1, 1}, 0.3f, 0.5f);
    Quillomb::Game::TextMesh* shown = nullptr;
    for (auto* t : world.FindObjectsOfType<Quillomb::Game::TextMesh>())
        if (t->text == "+999") shown = t;
    ASSERT_NE(shown, nullptr);
    // Where the camera sees the score's middle, 6 m in front of it.
    shown->transform().SetLocalPosition({0, 0, 0});
    shown->transform().parent()->SetPosition(cam->ScreenToWorldPoint({middle.x, middle.y, 6}));
    Frames(1);
    Engine::GameObject* label = nullptr;
    for (auto* text : world.FindObjectsOfType<Engine::Text>())
        if (text->text == "+999" && text->gameObject().name == "WorldLabel")
            label = &text->gameObject();
    ASSERT_NE(label, nullptr);
    auto* rect = label->GetComponent<Engine::RectTransform>();
    const Engine::Rect drawn = rect->CanvasRect(rect->rootCanvas()->CanvasSize(screen));
    const Engine::Rect scoreOnScreen{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
    EXPECT_LE(drawn.y + drawn.height, scoreOnScreen.y + 0.5f)
        << "the popup's label lies over the score";
}

}  // namespace
