#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Rendering.h"
#include "engine/window/Window.h"

namespace {

using namespace Engine;

// An additive emitter in front of a camera that clears to black, drawn through the window's
// OpenGL backend: its discs add light where they are, brightest at their centres, and when its
// particles move the screen follows (the emitter's one mesh is refilled, not made anew, and the
// backend must draw the new arrays, not the ones it uploaded first).
TEST(ParticleDraw, AdditiveDiscsLightTheScreenWhereTheParticlesAreNow) {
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
    eye.tag = "MainCamera";
    auto& cam = eye.AddComponent<Camera>();
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    GameObject& go = world.CreateObject("Sparks");
    go.transform().SetPosition({-1.5f, 0, 5});
    auto& ps = go.AddComponent<ParticleSystem>();
    auto material = std::make_shared<Material>("Sparks");
    material->additive = true;
    material->unlit = true;
    ps.SetSharedMaterial(material);
    ps.maxParticles = 4;
    ps.lifetime = 100;
    ps.startSpeed = 0;
    ps.startSize = ps.endSize = 1;
    ps.startColor = ps.endColor = {1, 0.5f, 0.25f, 1};

    // The brightness of the screen's middle row left and right of centre.
    auto sides = [&](float& left, float& right) {
        window.PumpEvents();
        window.Frame(1.0 / 60);
        TexturePtr shot = world.Service<Rendering>().ReadScreen();
        ASSERT_NE(shot, nullptr);
        left = right = 0;
        for (int x = 0; x < 320; ++x) {
            const float r = shot->GetPixel(x, 90).r;
            (x < 160 ? left : right) = std::max(x < 160 ? left : right, r);
        }
    };
    float left = 0, right = 0;
    sides(left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);

    ps.Emit(1);
    sides(left, right);
    EXPECT_GT(left, 0.9f) << "the disc's centre at full colour";
    EXPECT_EQ(right, 0);

    // Two discs on one spot add up (green 0.5 + 0.5); then the particles move across.
    ps.Emit(1);
    window.PumpEvents();
    window.Frame(1.0 / 60);
    TexturePtr shot = world.Service<Rendering>().ReadScreen();
    float green = 0;
    for (int x = 0; x < 160; ++x)
        green = std::max(green, shot->GetPixel(x, 90).g);
    EXPECT_GT(green, 0.9f) << "additive";
    ps.Clear();
    go.transform().SetPosition({1.5f, 0, 5});
    ps.Emit(1);
    sides(left, right);
    EXPECT_EQ(left, 0) << "the old particle's disc is gone";
    EXPECT_GT(right, 0.9f);
}

}  // namespace
