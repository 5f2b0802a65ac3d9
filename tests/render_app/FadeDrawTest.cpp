#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/window/Window.h"

namespace {

using namespace Engine;

// A white wall filling the view of a camera that clears to black, drawn through the window's
// OpenGL backend at each opacity: the share of its pixels left in a square of 64 x 64 (sixteen
// by sixteen whole dither cells wherever it lies) is the opacity, and at 0 nothing is drawn.
TEST(FadeDraw, AFadedRendererLeavesOutItsShareOfPixelsInAFixedPattern) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    World world{1};
    Window window(world);
    WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    std::string error;
    if (!window.Open(options, error)) GTEST_SKIP() << "no OpenGL context: " << error;

    GameObject& eye = world.CreateObject("Eye");
    auto& cam = eye.AddComponent<Camera>();
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    GameObject& wall = world.CreateObject("Wall");
    wall.transform().SetPosition({0, -4, 3});  // the box stands on its origin
    auto& look = wall.AddComponent<MeshRenderer>();
    look.mesh = Shapes::Box({8, 8, 0.1f}, Color::white());
    auto material = std::make_shared<Material>("Wall", Color::white());
    material->unlit = true;
    look.SetSharedMaterial(material);

    const struct {
        float opacity;
        int lit;
    } cases[] = {{1, 4096}, {0.5f, 2048}, {0.25f, 1024}, {0, 0}};
    for (const auto& c : cases) {
        look.opacity = c.opacity;
        window.PumpEvents();
        window.Frame(1.0 / 60);
        TexturePtr shot = world.Service<Rendering>().ReadScreen();
        ASSERT_NE(shot, nullptr);
        int lit = 0;
        for (int y = 58; y < 58 + 64; ++y)
            for (int x = 128; x < 128 + 64; ++x)
                lit += shot->GetPixel(x, y).g > 0.5f;
        EXPECT_EQ(lit, c.lit) << "opacity " << c.opacity;
    }
}

}  // namespace
