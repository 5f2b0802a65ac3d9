#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshShapes.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/window/Window.h"

namespace {

using namespace Engine;

float MeanBrightness(const Texture2D& shot, int cx, int cy, int half) {
    float sum = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            const Color c = shot.GetPixel(x, y);
            sum += c.r + c.g + c.b;
            ++n;
        }
    return sum / static_cast<float>(n);
}

// A grey floor seen from straight above, a slab floating over it and the sun slanting in from
// the west: with a shadow map (Medium, High) the slab's shadow lies east of it; Low has none.
TEST(ShadowDraw, TheSunsShadowMapDarkensTheGroundBesideWhatCastsItAtMediumAndHighOnly) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    World world{1};
    Window window(world);
    WindowOptions options;
    options.width = 320;
    options.height = 320;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    std::string error;
    if (!window.Open(options, error)) GTEST_SKIP() << "no OpenGL context: " << error;

    GameObject& eye = world.CreateObject("Eye");
    eye.tag = "MainCamera";
    auto& cam = eye.AddComponent<Camera>();
    cam.boundedByQuality = true;
    cam.clearFlags = Camera::ClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    eye.transform().SetPosition({0, 30, 0});
    eye.transform().SetRotation(Quaternion::Euler(90, 0, 0));  // looking down, +x to the right
    world.Service<Rendering>().settings.fog.enabled = false;
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetRotation(Quaternion::Euler(45, 90, 0));  // shining down towards +x
    sun.AddComponent<Light>();
    GameObject& floor = world.CreateObject("Floor");
    floor.AddComponent<MeshRenderer>().mesh = Shapes::Plane(60, 60, {0.6f, 0.6f, 0.6f, 1});
    GameObject& slab = world.CreateObject("Slab");
    slab.transform().SetPosition({0, 6, 0});
    slab.AddComponent<MeshRenderer>().mesh = Shapes::Box({4, 0.3f, 4}, {0.6f, 0.6f, 0.6f, 1});

    auto& quality = world.Service<QualitySettings>();
    for (int level = 0; level < quality.count(); ++level) {
        quality.SetQualityLevel(level);
        for (int i = 0; i < 2; ++i) {
            window.PumpEvents();
            window.Frame(1.0 / 60);
        }
        TexturePtr shot = world.Service<Rendering>().ReadScreen();
        ASSERT_NE(shot, nullptr);
        // The slab's shadow falls 6 m east of it; the far side of the floor lies in the sun.
        const Vector3 shadowAt = cam.WorldToScreenPoint({6, 0, 0});
        const Vector3 sunlitAt = cam.WorldToScreenPoint({-12, 0, 8});
        const int h = shot->height();
        const float shade = MeanBrightness(*shot, static_cast<int>(shadowAt.x),
                                           h - static_cast<int>(shadowAt.y), 4);
        const float lit = MeanBrightness(*shot, static_cast<int>(sunlitAt.x),
                                         h - static_cast<int>(sunlitAt.y), 4);
        ASSERT_GT(lit, 0.3f);
        if (quality.current().shadowMapSize > 0)
            EXPECT_LT(shade, lit * 0.8f) << quality.current().name;
        else
            EXPECT_NEAR(shade, lit, lit * 0.05f) << quality.current().name;
    }
}

}  // namespace
