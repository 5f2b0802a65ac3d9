#include <gtest/gtest.h>

#include <memory>

#include "content/FamilyPortraits.h"
#include "engine/assets/Texture2D.h"
#include "engine/core/World.h"
#include "engine/render/Rendering.h"
#include "family/ConsortFamily.h"

namespace {

using namespace Quillomb;
using Content::FamilyPortraits;

// The consort's portrait is the heart of the bundle until a consort is there to be filmed;
// then it is a picture of that animal, under the same name, and a baby's stays the paw.
TEST(FamilyPortraits, ShowTheBundlesPictureUntilTheMemberIsFilmedUnderTheSameName) {
    Engine::World world{3};
    auto& rendering = world.Service<Engine::Rendering>();
    auto heart = std::make_shared<Engine::Texture2D>("heart", 4, 4);
    auto paw = std::make_shared<Engine::Texture2D>("paw", 4, 4);
    rendering.AddSprite(std::make_shared<Engine::Sprite>("consortAvatar", heart));
    rendering.AddSprite(std::make_shared<Engine::Sprite>("babyAvatar", paw));
    auto& portraits = world.CreateObject("Screen").AddComponent<FamilyPortraits>();
    ASSERT_TRUE(rendering.FindSprite(FamilyPortraits::kConsortSprite));
    EXPECT_EQ(rendering.FindSprite(FamilyPortraits::kConsortSprite)->texture(), heart);
    EXPECT_EQ(rendering.FindSprite(FamilyPortraits::kBabySprite)->texture(), paw);

    EXPECT_FALSE(portraits.TakePortrait("Consort", FamilyPortraits::kConsortSprite));
    EXPECT_EQ(rendering.FindSprite(FamilyPortraits::kConsortSprite)->texture(), heart);

    auto& consort = world.CreateObject("Consort");
    consort.transform().SetPosition({3, 0, 5});
    consort.AddComponent<Family::ConsortFamily>();
    portraits.TakePortraits();
    const auto filmed = rendering.FindSprite(FamilyPortraits::kConsortSprite);
    ASSERT_TRUE(filmed);
    EXPECT_NE(filmed->texture(), heart);
    EXPECT_EQ(filmed->texture()->width(), FamilyPortraits::kSize);
    EXPECT_EQ(filmed->texture()->height(), FamilyPortraits::kSize);
    EXPECT_EQ(rendering.FindSprite(FamilyPortraits::kBabySprite)->texture(), paw);
}

}  // namespace
