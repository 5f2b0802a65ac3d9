#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "content/AvatarView.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Graphics.h"

namespace {

using namespace Quillomb;

// A camera filming into a 2 x 2 target, and a raw image that shows it through an AvatarView.
struct Filmed : ::testing::Test {
    Engine::World world{3};
    Engine::Camera* camera = nullptr;
    Engine::RawImage* image = nullptr;

    void SetUp() override {
        auto& cameraObject = world.CreateObject("Camera");
        camera = &cameraObject.AddComponent<Engine::Camera>();
        camera->targetTexture = std::make_shared<Engine::RenderTexture>(2, 2, 24);
        image = &world.CreateObject("Image").AddComponent<Engine::RawImage>();
        auto& view = cameraObject.AddComponent<Content::AvatarView>();
        view.camera = camera;
        view.image = image;
        // The test draws the camera's pictures itself: the renderer draws only the first frame.
        world.Service<Engine::Rendering>().SetDrawEvery(1 << 20);
    }
    // What a backend leaves behind after drawing the camera: every pixel `red`.
    void Draw(std::uint8_t red, bool mark = true) {
        auto& pixels = camera->targetTexture->MutablePixels();
        pixels.assign(2 * 2 * 4, 0);
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            pixels[i] = red;
            pixels[i + 3] = 255;
        }
        if (mark) camera->targetTexture->MarkRendered();
    }
    float Shown() {
        auto texture = world.Service<Engine::Rendering>().TextureById(image->textureId);
        return texture ? texture->GetPixel(1, 1).r : -1;
    }
};

TEST_F(Filmed, TheImageShowsEachNewPictureOnceAndNothingWhileTheCameraIsOff) {
    world.Step(0.1);
    EXPECT_EQ(image->textureId, 0) << "nothing drawn yet";
    Draw(255);
    world.Step(0.1);
    ASSERT_NE(image->textureId, 0);
    EXPECT_FLOAT_EQ(Shown(), 1);

    // A frame that draws no new picture copies nothing (the pixels may be a buffer in use).
    Draw(0, false);
    world.Step(0.1);
    EXPECT_FLOAT_EQ(Shown(), 1);
    Draw(51);
    world.Step(0.1);
    EXPECT_NEAR(Shown(), 0.2f, 0.01f);

    // A camera switched off leaves the last picture.
    camera->SetEnabled(false);
    Draw(255);
    world.Step(0.1);
    EXPECT_NEAR(Shown(), 0.2f, 0.01f);
    camera->SetEnabled(true);
    world.Step(0.1);
    EXPECT_FLOAT_EQ(Shown(), 1);
}

}  // namespace
