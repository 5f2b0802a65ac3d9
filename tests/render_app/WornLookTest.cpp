/*
 * Checks that an animal's scene objects follow its look data, and that the portrait sprite holds
 * the animal's coat. The first test works on a bare World: it edits the AnimalLook component,
 * calls MarkChanged, steps once and compares the child objects with the earlier ones. The second
 * opens an offscreen window, runs the game scene for ten frames and counts coat-coloured pixels in
 * the portrait. The lookup helpers give null for a missing object, so absence can be tested as
 * well as presence.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "AnimalBody.h"
#include "SceneLook.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "customization/PlayerCustomization.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Rendering.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "engine/window/Window.h"
#include "wildlife/AnimalLook.h"

namespace {

using namespace Engine;
using Quillomb::Game::AnimalLook;

GameObject* Child(GameObject& go, const char* name) {
    Transform* t = go.transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}

// What the animal wears sits on its jointed body: the hat on the head joint, the spots on the
// torso's.
GameObject* Worn(GameObject& animal, const char* name) {
    Transform* head = Quillomb::App::HeadJointOf(animal);
    if (!head) return nullptr;
    // The head is searched before its parent, so a name present on both is found on the head.
    for (Transform* part : {head, head->parent()})
        if (Transform* t = part->Find(name)) return &t->gameObject();
    return nullptr;
}

TEST(WornLook, AChangedLookIsDrawnAnewWithItsHatAndSpotsAndAnUnchangedOneIsLeftAlone) {
    World world{1};
    Quillomb::App::SceneLook look(world);
    GameObject& animal = world.CreateObject("Animal");
    auto& l = animal.AddComponent<AnimalLook>();
    world.Step(1.0 / 60);
    GameObject* body = Child(animal, "BodyLook");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(Worn(animal, "HatLook"), nullptr);
    // No MarkChanged comes before this step, so the same pointer afterwards shows that the body
    // was kept.
    world.Step(1.0 / 60);
    EXPECT_EQ(Child(animal, "BodyLook"), body) << "an unchanged look was built again";

    const auto crown = std::make_shared<Material>("hatCrown", Color{1, 0.8f, 0.1f, 1});
    l.hat = {true, crown};
    l.spots = {true, std::make_shared<Material>("spotsDots", Color{0.2f, 0.1f, 0.1f, 1})};
    l.earSize = 2;
    // The fields are written first and MarkChanged comes last, so the one step that follows finds
    // hat, spots and ear size all in place.
    l.MarkChanged();
    world.Step(1.0 / 60);
    GameObject* hat = Worn(animal, "HatLook");
    ASSERT_NE(hat, nullptr);
    ASSERT_NE(Worn(animal, "SpotsLook"), nullptr);
    GameObject* redrawn = Child(animal, "BodyLook");
    ASSERT_NE(redrawn, nullptr);
    EXPECT_NE(redrawn, body);
    // The hat sits on the head, above the body, in a copy of the material.
    auto* hatRenderer = hat->GetComponent<MeshRenderer>();
    // The pointer must differ while the name stays equal; together the two checks tell a copy from
    // the shared original and from an unrelated material.
    EXPECT_NE(hatRenderer->sharedMaterial(), crown);
    EXPECT_EQ(hatRenderer->sharedMaterial()->name, "hatCrown");
    const Vector3 torso = Quillomb::App::HeadJointOf(animal)->parent()->position();
    EXPECT_GT(hat->transform().position().z, torso.z);
    EXPECT_GT(hat->transform().position().y, torso.y);

    l.hat.shown = false;
    l.spots.shown = false;
    l.MarkChanged();
    world.Step(1.0 / 60);
    EXPECT_EQ(Worn(animal, "HatLook"), nullptr);
    EXPECT_EQ(Worn(animal, "SpotsLook"), nullptr);
    EXPECT_NE(Child(animal, "BodyLook"), nullptr);
}

bool IsCoat(Color c) {  // the first skin's orange
    // All bounds are strict. An orange of 0.9, 0.4, 0.1 passes, while a grey of 0.55 in all three
    // channels fails on its blue.
    return c.r > 0.5f && c.g > 0.2f && c.g < 0.6f && c.b < 0.3f;
}

TEST(WornLook, ThePortraitShowsThePlayersAnimal) {
    // The last argument, 0, keeps a driver already chosen in the environment. Both variables must
    // be set before the window opens, because SDL reads them when it starts its drivers.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const auto dir = std::filesystem::path(::testing::TempDir()) / "render_app_portrait";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    World world{1};
    world.EmplaceService<DataFolder>(dir.string());
    world.EmplaceService<Settings>(world.log(), dir.string());
    const std::string content = ContentFolder();
    world.EmplaceService<TextService>(world.log(), content + "/locale");
    Quillomb::Content::RegisterScenes(world, Quillomb::Content::LoadDataAssets(content), content);
    Quillomb::App::SceneLook look(world);
    Window window(world);
    WindowOptions options;
    options.width = 640;
    options.height = 360;
    options.allowOffscreen = true;
    options.audio = false;
    options.showFrameRate = 0;
    std::string error;
    if (!window.Open(options, error)) GTEST_SKIP() << "no OpenGL context: " << error;
    world.scenes().LoadScene("game");
    for (int i = 0; i < 10; ++i) {
        window.PumpEvents();
        window.Frame(1.0 / 60);
    }
    SpritePtr portrait = world.Service<Rendering>().FindSprite(
        Quillomb::Menu::Customization::PlayerCustomization::kAvatarSprite);
    ASSERT_NE(portrait, nullptr);
    const Texture2D& t = *portrait->texture();
    ASSERT_EQ(t.width(), 200);
    int coat = 0;
    // Steps of 2 both ways read one pixel in four; at a width of 200 that makes 100 samples a row.
    for (int y = 0; y < t.height(); y += 2)
        for (int x = 0; x < t.width(); x += 2)
            coat += IsCoat(t.GetPixel(x, y));
    // A twenty-fifth of the samples or more (about 5 % are): the wolf's head and chest in its
    // recoloured coat, its dark markings left aside.
    EXPECT_GT(coat, 100 * 100 / 25) << "the portrait does not show the coat";
}

}  // namespace
