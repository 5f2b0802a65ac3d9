// The skinned body the window gives an animal from the animals art: the body values on the
// parts' bones, the hat on the head bone and the spots as a layer of the coat, and the shipped
// art read back whole.

#include <gtest/gtest.h>

#include "AnimalArtBundle.h"
#include "SkinnedBody.h"
#include "engine/app/ContentFolder.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedModelRenderer.h"

namespace {

using namespace Engine;
using Quillomb::App::AnimalArtBundle;
using Quillomb::App::SkinnedLook;

std::size_t Role(BoneRole r) {
    return static_cast<std::size_t>(r);
}

}  // namespace

TEST(SkinnedBody, BodyValuesScaleTheirPartsHatAndSpotsFollow) {
    World world{1};
    const AnimalArtBundle bundle(ContentFolder() + "/StreamingAssets/animals", world.log());
    const Quillomb::App::AnimalArt* wolf = bundle.Find("wolf");
    const Quillomb::App::AnimalArt* fox = bundle.Find("fox");
    ASSERT_NE(wolf, nullptr);
    ASSERT_NE(fox, nullptr);
    SkinnedLook look;
    look.snout = 1.5f;
    look.earSize = 2;
    look.tail = 1.8f;
    look.frontLegWidth = 0.6f;
    look.torsoWidth = 1.3f;
    look.coat = "animal_wolf_grey";
    look.hat = std::make_shared<Material>("hatCrown");
    look.spots = std::make_shared<Material>("spotsStripes", Color{0.1f, 0.1f, 0.1f, 1});

    // The fox has jaw bones: the muzzle's length goes there; the wolf has none: onto its head.
    const auto foxScales = Quillomb::App::PartScales(look, *fox->model);
    EXPECT_FLOAT_EQ(foxScales[Role(BoneRole::Muzzle)].z, 1.5f);
    EXPECT_FLOAT_EQ(foxScales[Role(BoneRole::Head)].z, 1);
    const auto wolfScales = Quillomb::App::PartScales(look, *wolf->model);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::Head)].z, 1.5f);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::Ear)].y, 2);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::Tail)].z, 1.8f);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::LegFront)].x, 0.6f);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::LegBack)].x, 1);
    EXPECT_FLOAT_EQ(wolfScales[Role(BoneRole::Body)].x, 1.3f);

    GameObject& animal = world.CreateObject("Player");
    GameObject& body = Quillomb::App::AddSkinnedBody(world, animal, look, *wolf);
    auto* r = body.GetComponent<SkinnedModelRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->skin, wolf->Coat("animal_wolf_grey"));
    ASSERT_NE(r->spots, nullptr);
    EXPECT_EQ(r->spotsColor.r, 0.1f);
    // Scaled to the look's length.
    EXPECT_NEAR(body.transform().localScale().x * wolf->model->bounds().size().z, look.length,
                1e-4);
    Transform* hat = animal.transform().Find("BodyLook");
    for (const char* joint : {"Body", "Head", "HatLook"})
        hat = hat ? hat->Find(joint) : nullptr;
    ASSERT_NE(hat, nullptr);
    EXPECT_NE(hat->gameObject().GetComponent<MeshRenderer>(), nullptr);
    // Once posed, the hat is on the head bone's crown.
    world.Step(0.02);
    const Vector3 crown = r->SkinnedPointToWorld(wolf->model->headBone, wolf->model->hatAnchor);
    EXPECT_LT(Vector3::Distance(hat->position(), crown), 1e-3f);
    EXPECT_GT(crown.y, look.height * 0.5f);
}

TEST(SkinnedBody, ADamagedBundleIsLoggedAndLeavesThePlainBodies) {
    World world{1};
    const auto dir = std::filesystem::path(::testing::TempDir()) / "skinned_body_bundle";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "animals", std::ios::binary) << "QBDL\x01\x00\x00\x00\x05";
    const AnimalArtBundle damaged((dir / "animals").string(), world.log());
    EXPECT_TRUE(damaged.empty());
    const AnimalArtBundle missing((dir / "none").string(), world.log());
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(missing.Find("wolf"), nullptr);
}
