/*
 * Runs the game and checks what it drew, from pixels down to the list of drawn items. One case
 * builds a World with its services, scenes and look, opens an offscreen window, runs some frames
 * and samples the picture read back. Another goes through the play command and inspects the PNG,
 * save and report it leaves. These two skip when no OpenGL context can be made. The menu case
 * opens no window: it taps a button and reads the headless backend's passes. In both hand-built
 * worlds the services and scene registration come before LoadScene, and the drawn result is read
 * after stepping.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CommandLine.h"
#include "PlayCommand.h"
#include "ReturningPlayer.h"
#include "TestFiles.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/terrain/Terrain.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/window/Window.h"

namespace {

using namespace Engine;

// The last argument 0 keeps a value already in the environment, so a developer can still choose
// another driver from the shell. SDL reads these variables when it starts, so the call belongs
// before the window opens.
void UseOffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool IsSky(Color c, Color sky) {
    return std::fabs(c.r - sky.r) < 0.06f && std::fabs(c.g - sky.g) < 0.06f &&
           std::fabs(c.b - sky.b) < 0.06f;
}
bool IsGreen(Color c) {
    return c.g > c.r + 0.05f && c.g > c.b + 0.05f;
}
// Red has to lead green by 0.12 and blue by 0.25, so grey, white and grass fail: (0.8, 0.5, 0.2)
// passes, (0.6, 0.6, 0.6) does not.
bool IsPlayerOrange(Color c) {
    return c.r > 0.45f && c.r > c.g + 0.12f && c.r > c.b + 0.25f;
}

TEST(Screenshot, TheGameSceneShowsTheSkyTheTerrainAndThePlayersAnimal) {
    UseOffscreenVideo();
    World world(1);
    const std::string data = TestSupport::FreshFolder("render_app_game").string();
    world.EmplaceService<DataFolder>(data);
    world.EmplaceService<Settings>(world.log(), data);
    const std::string content = ContentFolder();
    world.EmplaceService<TextService>(world.log(), content + "/locale");
    const auto assets = Quillomb::Content::LoadDataAssets(content);
    Quillomb::Content::RegisterScenes(world, assets, content);
    // The look and the window are declared after the world, so they are destroyed before it.
    Quillomb::App::SceneLook look(world);

    Window window(world);
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    std::string error;
    if (!window.Open(options, error)) GTEST_SKIP() << "no OpenGL context can be made: " << error;

    world.scenes().LoadScene("game");

    TestSupport::AsReturningPlayer(world);
    // Twenty frames at 1/60 s give the scene a third of a second of game time before the picture
    // is read.
    for (int i = 0; i < 20; ++i) {
        window.PumpEvents();
        window.Frame(1.0 / 60);
    }
    auto& rendering = world.Service<Rendering>();
    TexturePtr shot = rendering.ReadScreen();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->width(), 640);
    ASSERT_EQ(shot->height(), 360);

    // The sky box along the top: blue sky and light clouds.
    const Color sky = rendering.settings.fog.color;
    int skyPixels = 0;
    for (int x = 0; x < 640; x += 4) {
        const Color c = shot->GetPixel(x, 1);
        // The bool adds 0 or 1. Blue must be at least as strong as red and may trail green by
        // 0.02, so white cloud counts as well as blue sky. The loop takes 160 samples, and more
        // than 80 must match.
        skyPixels += c.b > 0.45f && c.b >= c.r && c.b >= c.g - 0.02f;
    }
    EXPECT_GT(skyPixels, 160 / 2) << "the top row is mostly not sky";

    // Grass in the lower half, and no sky there.
    int green = 0, total = 0, lowSky = 0;
    // Rows 200 to 352 and columns 0 to 632 in steps of 8 make 20 x 80 = 1600 samples, so more than
    // 800 must be green.
    for (int y = 200; y < 360; y += 8)
        for (int x = 0; x < 640; x += 8) {
            const Color c = shot->GetPixel(x, y);
            green += IsGreen(c);
            lowSky += IsSky(c, sky);
            ++total;
        }
    EXPECT_GT(green, total / 2) << "the lower half is not mostly grass";
    EXPECT_EQ(lowSky, 0);

    // The player's body where the camera projects it.
    Camera* cam = Camera::main(world);
    GameObject* player = world.FindWithTag("Player");
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(player, nullptr);
    const Vector3 s = cam->WorldToScreenPoint(player->transform().position() + Vector3{0, 0.6f, 0});
    ASSERT_GT(s.z, 0);
    // The projected point counts y from the bottom, the picture counts rows from the top: s.y =
    // 100 becomes row 259.
    const int px = static_cast<int>(s.x), row = 360 - 1 - static_cast<int>(s.y);
    int orange = 0;
    // A square of 13 x 13 = 169 pixels around the projected point. More than 10 orange ones are
    // enough, which leaves room for the animal's pose and for its other colours.
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            orange += IsPlayerOrange(shot->GetPixel(px + dx, row + dy));
    EXPECT_GT(orange, 10) << "no animal body colour around pixel " << px << "," << row;
    // ...and not everywhere: the body is a spot in the picture.
    int orangeAll = 0;
    for (int y = 0; y < 360; y += 6)
        for (int x = 0; x < 640; x += 6)
            orangeAll += IsPlayerOrange(shot->GetPixel(x, y));
    // The loops visit 107 columns and 60 rows, 6420 samples, so fewer than 642 may be orange.
    // Without this limit a picture tinted orange all over would pass the check above.
    EXPECT_LT(orangeAll, 107 * 60 / 10);
}

TEST(Screenshot, PlayWithFramesWritesAPngAndExits) {
    UseOffscreenVideo();
    const std::string data = TestSupport::FreshFolder("render_app_cli").string();
    const std::string file = data + "/shot.png";
    std::istringstream in;
    std::ostringstream out, err;
    const int status = Quillomb::App::RunCommandLine(
        {"play", "--data-dir", data, "--frames", "3", "--screenshot", file}, in, out, err);
    // Status 1 alone is not enough to skip: the message must also say that the window could not
    // open. Other failures go on to the assertion below.
    if (status == 1 && err.str().find("cannot open") != std::string::npos)
        GTEST_SKIP() << "no OpenGL context can be made: " << err.str();
    ASSERT_EQ(status, 0) << err.str();
    std::ifstream png(file, std::ios::binary);
    // The iterators do not convert to bytes, so the braces pick the vector's range constructor and
    // read the whole file.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(png),
                                          std::istreambuf_iterator<char>()};
    std::string error;
    TexturePtr decoded = DecodeImage("shot", bytes, error);
    ASSERT_NE(decoded, nullptr) << error;
    // No size was given on the command line, so this pins the picture size of a plain play run.
    EXPECT_EQ(decoded->width(), 1280);
    EXPECT_EQ(decoded->height(), 720);
    // Quitting saved the game.
    EXPECT_TRUE(std::filesystem::exists(data + "/brask.dat"));
    // A counted run reports how long the start took.
    const std::string text = out.str();
    const std::size_t at = text.find("first frame: ");
    ASSERT_NE(at, std::string::npos) << text;
    // The label "first frame: " is 13 characters long, so the number starts at at + 13. stoi stops
    // at the first character that is not a digit: "240 ms after start" gives 240.
    EXPECT_GT(std::stoi(text.substr(at + 13)), 0);
    EXPECT_NE(text.find(" ms after start\n", at), std::string::npos);
}

TEST(Screenshot, ScreenshotWithoutFramesIsAUsageError) {
    std::istringstream in;
    std::ostringstream out, err;
    // Status 2 stands for wrong usage, apart from the 1 of a run that failed. The message has to
    // name the option that is absent.
    EXPECT_EQ(Quillomb::App::RunCommandLine({"play", "--screenshot", "x.png"}, in, out, err), 2);
    EXPECT_NE(err.str().find("--frames"), std::string::npos);
    // A count of zero frames is refused like a missing one.
    EXPECT_EQ(Quillomb::App::RunCommandLine({"play", "--frames", "0"}, in, out, err), 2);
}

}  // namespace

namespace {

TEST(MenuToGame, ClickingPlayInTheMenuLoadsTheGameAndItsLookIsAdded) {
    using namespace Engine;
    World world(1);
    const std::string data = TestSupport::FreshFolder("render_app_menu").string();
    world.EmplaceService<DataFolder>(data);
    world.EmplaceService<Settings>(world.log(), data);
    const std::string content = ContentFolder();
    world.EmplaceService<TextService>(world.log(), content + "/locale");
    const auto assets = Quillomb::Content::LoadDataAssets(content);
    Quillomb::Content::RegisterScenes(world, assets, content);
    Quillomb::App::SceneLook look(world);
    world.Service<Rendering>();  // the headless backend keeps what was drawn
    world.scenes().LoadScene("menu");
    world.Step(1.0 / 60);

    GameObject* play = world.Find("PlayButton");
    ASSERT_NE(play, nullptr);
    auto* rt = play->GetComponent<RectTransform>();
    Canvas* canvas = rt->rootCanvas();
    ASSERT_NE(canvas, nullptr);
    const Vector2 screen{1920, 1080};
    // CanvasRect works in canvas units while Tap takes screen pixels, hence the scale factor: at a
    // factor of 2 a centre of (480, 270) is tapped at (960, 540). The same screen size must go
    // into all three calls.
    const Vector2 at =
        rt->CanvasRect(canvas->CanvasSize(screen)).center() * canvas->ScaleFactor(screen);
    world.Service<UIEventSystem>().Tap(at, screen);
    // The scene may change some steps after the tap. The loop ends as soon as the game is active
    // and gives up after 300 steps, 5 seconds of game time.
    for (int i = 0; i < 300 && world.scenes().activeSceneName() != "game"; ++i)
        world.Step(1.0 / 60);
    ASSERT_EQ(world.scenes().activeSceneName(), "game");
    // One more step, so that the game scene has been stepped and drawn before its objects and the
    // last pass are examined.
    world.Step(1.0 / 60);

    auto* terrain = world.FindObjectOfType<Terrain>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_NE(terrain->gameObject().GetComponentInChildren<MeshRenderer>(), nullptr);
    Camera* cam = Camera::main(world);
    ASSERT_NE(cam, nullptr);
    // The headless backend drew the game camera's pass with the world in it.
    HeadlessRenderBackend* h = world.Service<Rendering>().headless();
    ASSERT_NE(h, nullptr);
    ASSERT_FALSE(h->passes.empty());
    EXPECT_GT(h->passes.back().items, 2u);
}

}  // namespace
