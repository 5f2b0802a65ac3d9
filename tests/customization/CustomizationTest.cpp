/*
 * Checks how catalogue choices and body values reach an animal's look, first through the data and
 * then through the customization menu. The Look tests write the data or a blend shape directly;
 * SetCustomization then carries the data to the player's look and on to family members. The Menu
 * tests work an open menu: browsing changes the preview, an owned or bought item becomes the
 * current index, and the player's look is compared after Close. What the menu reads on opening,
 * such as the economy level, is set between a Close and a new Open.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "CustomizationScene.h"
#include "ads/RewardVideoButton.h"
#include "customization/CustomizationCharacterRotation.h"
#include "customization/CustomizationDressController.h"
#include "customization/CustomizationPhenotype.h"
#include "customization/FamilyCustomization.h"
#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Rendering.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "family/ConsortFamily.h"
#include "progression/UpgradeData.h"
#include "utils/EventTriggerCallbacks.h"

namespace CustomizationTests {
namespace {

using Quillomb::Game::AnimalLook;
using Quillomb::Menu::Customization::CustomizationCharacterRotation;
using Quillomb::Menu::Customization::CustomizationPhenotype;
using Quillomb::Menu::Customization::FamilyCustomization;

// Both prefixes end in a slash, so names are appended directly. Click takes paths from the window
// down and gets kPickers alone, while UiComponent needs kWindow in front as well.
const std::string kWindow = "CustomizationMenu/CustomizationWindow/";
const std::string kPickers = "Container/ModelChanges/";

// The body slider `i` (0 to 12) under the menu: the first seven in one group, the rest in the
// other.
std::string BodySlider(int i) {
    return kWindow + "Container/SliderGroup" + (i < 7 ? "1" : "2") + "/BodySlider" +
           std::to_string(i) + "/Slider";
}

class Look : public ::testing::Test {
  protected:
    // Declared before the scene, which is built from its path: members are constructed in this
    // order and destroyed in reverse, so the folder outlasts the scene.
    Folder folder;
    CustomizationScene scene{folder.path};
    // A reference into the scene, so a test that writes here changes what the menu and
    // SetCustomization read.
    CustomizationData& data = scene.data();
};

// --- the look on the animal ----------------------------------------------------------------

TEST_F(Look, AHatWithoutAMaterialIsHiddenAndTheItemKeepsTheMaterialItHad) {
    AnimalLook& look = scene.playerLook();
    // Puts the hat on without touching magicCurrentIndex, so that there is a material to keep when
    // entry 0 is applied below.
    PlayerCustomization::ApplySkinModification(data.magic, 1, look, look.hat);
    ASSERT_TRUE(look.hat.shown);
    const Engine::MaterialPtr crown = look.hat.material;
    ASSERT_TRUE(data.magic[0].material.empty());
    data.magicCurrentIndex = 0;
    scene.objects.player->SetCustomization();
    EXPECT_FALSE(look.hat.shown);
    EXPECT_EQ(look.hat.material, crown);
}

TEST_F(Look, TheSameHatTwiceGivesTwoCopiesAndTheCatalogueMaterialStaysAsItWas) {
    AnimalLook& look = scene.playerLook();
    const Engine::MaterialPtr shared = data.magic[1].materialAsset;
    const Engine::Color colour = shared->color;
    PlayerCustomization::ApplySkinModification(data.magic, 1, look, look.hat);
    const Engine::MaterialPtr first = look.hat.material;
    PlayerCustomization::ApplySkinModification(data.magic, 1, look, look.hat);
    EXPECT_NE(look.hat.material, first);
    EXPECT_NE(look.hat.material, shared);
    EXPECT_NE(first, shared);
    EXPECT_EQ(look.hat.material->name, shared->name);
    // Blue goes onto the worn copy only; were the hat to use the catalogue's own material, the
    // catalogue entry would turn blue too.
    look.hat.material->color = Engine::Color(0, 0, 1, 1);
    EXPECT_EQ(shared->color, colour);
}

TEST_F(Look, ChangingTheLookMarksItForTheRendererToDrawAnew) {
    AnimalLook& look = scene.playerLook();
    const auto before = look.revision;
    data.skinCurrentIndex = 2;
    scene.objects.player->SetCustomization();
    EXPECT_GT(look.revision, before);
    EXPECT_EQ(look.color, data.skins[2].color);
    EXPECT_EQ(look.secondaryColor, data.skins[2].secondaryColor);
}

TEST_F(Look, BodyValuesOfZeroLeaveTheBuildAsItIsAndEachValueReshapesItsOwnPart) {
    AnimalLook& look = scene.playerLook();
    AnimalBody& body = *scene.player->GetComponent<AnimalBody>();
    // The cases below rely on this start: with the weights at 0 the parts have the plain build,
    // which is 1 except for the tail.
    for (int i = 0; i < AnimalBody::kBlendShapeCount; ++i)
        EXPECT_EQ(body.GetBlendShapeWeight(i), 0) << i;
    for (float f : {look.snout, look.headWidth, look.earSize, look.eyeSize, look.torsoWidth,
                    look.torsoHeight, look.neckWidth, look.frontLegWidth, look.backLegWidth})
        EXPECT_FLOAT_EQ(f, 1);
    EXPECT_FLOAT_EQ(look.tail, Quillomb::Content::kPlayerLookTail);

    // Each value at its most moves its part away from the build.
    struct Case {
        int shape;
        float AnimalLook::*part;
        // Whether the part gets larger at weight 100. Torso width and both leg widths occur twice,
        // once for a shape that shrinks them and once for one that widens them.
        bool grows;
    } cases[] = {
        {0, &AnimalLook::eyeSize, true},        {1, &AnimalLook::snout, true},
        {2, &AnimalLook::headWidth, true},      {3, &AnimalLook::earSize, true},
        {4, &AnimalLook::torsoWidth, false},    {5, &AnimalLook::torsoWidth, true},
        {6, &AnimalLook::torsoHeight, true},    {7, &AnimalLook::neckWidth, false},
        {8, &AnimalLook::tail, true},           {9, &AnimalLook::frontLegWidth, false},
        {10, &AnimalLook::backLegWidth, false}, {11, &AnimalLook::frontLegWidth, true},
        {12, &AnimalLook::backLegWidth, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // Read anew for each case, because two shapes can move the same part: 4 narrows the torso
        // that 5 widens.
        const float before = look.*c.part;
        body.SetBlendShapeWeight(c.shape, 100);
        EXPECT_EQ((look.*c.part > before), c.grows);
        // Needed for the shrinking shapes: a part that did not move at all is also not greater
        // than before and would pass the line above.
        EXPECT_NE(look.*c.part, before);
        body.SetBlendShapeWeight(c.shape, 0);
        EXPECT_FLOAT_EQ(look.*c.part, before);
    }
    // Weights beyond the sliders' range (an edited save) are held to it.
    body.SetBlendShapeWeight(8, 1e9f);
    EXPECT_EQ(body.GetBlendShapeWeight(8), AnimalBody::kMaxWeight);
    body.SetBlendShapeWeight(8, -5);
    EXPECT_EQ(body.GetBlendShapeWeight(8), 0);
}

TEST_F(Look, ASavedSkinIndexBeyondTheCatalogueKeepsTheColours) {
    AnimalLook& look = scene.playerLook();
    const Engine::Color before = look.color;
    data.skinCurrentIndex = 99;
    scene.objects.player->SetCustomization();
    EXPECT_EQ(look.color, before);
}

TEST_F(Look, ThePortraitIs200PixelsASideAndIsRetakenWhenTheLookChanges) {
    PlayerCustomization& pc = *scene.objects.player;
    scene.Step();  // taken the frame after the look was applied
    ASSERT_TRUE(pc.playerTexture);
    EXPECT_EQ(pc.playerTexture->width(), PlayerCustomization::kAvatarSize);
    // The literal pins the size itself: the line above would still pass if kAvatarSize changed.
    EXPECT_EQ(pc.playerTexture->height(), 200);
    auto& rendering = scene.world.Service<Engine::Rendering>();
    EXPECT_EQ(rendering.FindSprite(PlayerCustomization::kAvatarSprite)->texture(),
              pc.playerTexture);
    EXPECT_EQ(pc.avatar->texture, PlayerCustomization::kAvatarSprite);
    EXPECT_FALSE(pc.cameraAvatar->enabled());
    EXPECT_FALSE(pc.cameraAvatar->targetTexture);

    const Engine::TexturePtr first = pc.playerTexture;
    data.magicCurrentIndex = 1;
    pc.SetCustomization();
    scene.Step();
    EXPECT_NE(pc.playerTexture, first);
    EXPECT_EQ(rendering.FindSprite(PlayerCustomization::kAvatarSprite)->texture(),
              pc.playerTexture);
}

TEST_F(Look, AFamilyMemberWearsThePlayersLookFromTheMomentItJoinsTheFamily) {
    // Only the data is set here; SetCustomization is not called until the end, so the member has
    // to fetch the look itself on joining.
    data.skinCurrentIndex = 1;
    data.magicCurrentIndex = 2;
    data.phenotype.ears = 80;
    // Family members are copies of a template, as the pool makes them.
    Engine::GameObject& consort = scene.world.CreateTemplate("Consort");
    auto& template_ = consort.AddComponent<AnimalLook>();
    template_.tail = 0.3f;
    Quillomb::Content::WearPlayerLook(consort);
    Engine::GameObject& member = scene.world.Instantiate(consort);
    auto& look = *member.GetComponent<AnimalLook>();
    scene.Step(2);
    // A candidate, not in the family yet.
    EXPECT_FALSE(look.hat.shown);
    EXPECT_NE(look.color, data.skins[1].color);
    // This component is what makes the candidate a member; one frame later it wears skin 1, hat 2
    // and the larger ears.
    member.AddComponent<Quillomb::Family::ConsortFamily>();
    scene.Step();
    EXPECT_TRUE(look.hat.shown);
    EXPECT_EQ(look.hat.material->name, "hatFlowers");
    EXPECT_EQ(look.color, data.skins[1].color);
    EXPECT_GT(look.earSize, 1);
    EXPECT_FALSE(template_.hat.shown) << "the copy dressed its template";
    // A look chosen later reaches it when the player's look is applied.
    data.magicCurrentIndex = 0;
    // The member already belongs to the family and gets no new component: applying the player's
    // look is enough to take its hat off.
    scene.objects.player->SetCustomization();
    EXPECT_FALSE(look.hat.shown);
}

// --- the menu -------------------------------------------------------------------------------

class Menu : public Look {
  protected:
    // Each test starts with 1000 coins and an open menu. One that needs another state at opening
    // has to call Close, change it and call Open again.
    void SetUp() override {
        scene.money().SetMoney(1000);
        scene.Open();
    }
    Engine::Button& Buy(const std::string& row) {
        return scene.UiComponent<Engine::Button>(kWindow + kPickers + row + "/BuyButton");
    }
    std::string Price(const std::string& row) {
        return scene.UiComponent<Engine::Text>(kWindow + kPickers + row + "/PriceText").text;
    }
};

TEST_F(Menu, OpeningPausesAndShowsThePreviewClosingSavesResumesAndPopsTheEntryIn) {
    EXPECT_TRUE(scene.time->IsPaused());
    EXPECT_TRUE(scene.Ui("CustomizationMenu").activeSelf());
    EXPECT_TRUE(scene.menu().imageCamera->enabled());
    // The open menu pauses the game, and an animator on game time would stand still in the
    // preview.
    EXPECT_EQ(scene.menu().customizationCharAnimator->updateMode,
              Engine::AnimatorUpdateMode::UnscaledTime);
    // Counted after opening, so the 2 below are the saves that Close makes.
    const int saves = scene.Saves();
    scene.Close();
    EXPECT_FALSE(scene.time->IsPaused());
    EXPECT_FALSE(scene.Ui("CustomizationMenu").activeSelf());
    EXPECT_FALSE(scene.menu().imageCamera->enabled());
    EXPECT_EQ(scene.Saves(), saves + 2);
    // Checked before any frame runs: the entry starts small and has grown to full size within 60
    // frames.
    EXPECT_LT(scene.Ui("HUD/CustomizationEntry").transform().localScale().x, 1);
    scene.Step(60);
    EXPECT_FLOAT_EQ(scene.Ui("HUD/CustomizationEntry").transform().localScale().x, 1);
}

TEST_F(Menu, ThePreviewHasTheBuildOfThePlayersSex) {
    EXPECT_FALSE(scene.previewBody().IsFemale());
    const float maleTorso = scene.previewLook().torsoWidth;
    scene.Close();
    scene.objects.player->playerSkinnedMeshRenderer->SetFemale(true);
    scene.Open();
    EXPECT_TRUE(scene.previewBody().IsFemale());
    EXPECT_LT(scene.previewLook().torsoWidth, maleTorso);
}

TEST_F(Menu, TheVideoPaysFortyCoinsAndTwentyMorePerEconomyLevelAsItStoodWhenTheMenuOpened) {
    scene.Close();
    auto* economy = scene.hub->upgradeData->GetUpgradeByName("economyUpgrName");
    ASSERT_NE(economy, nullptr);
    economy->SetCurrentUpgradeLevel(2);
    scene.Open();
    // Raised after opening, so it must not count: the reward stays 40 + 2 * 20 = 80, not 100, and
    // 1000 coins become 1080.
    economy->SetCurrentUpgradeLevel(3);
    auto& label = scene.UiComponent<Engine::Text>(kWindow + "Container/RewardButton/Text");
    EXPECT_NE(label.text.find("+80"), std::string::npos) << label.text;
    scene.menu().reward->GiveReward();
    EXPECT_EQ(scene.money().Money(), 1080);
}

TEST_F(Menu, TheArrowsWrapAroundEachList) {
    struct Case {
        const char* row;
        int length;
        // Called again after each click, so it gives the index as it is then, not as it was when
        // the table was built.
        std::function<int()> shown;
    } cases[] = {
        {"SkinRow", static_cast<int>(data.skins.size()),
         [&] { return scene.menu().currentIndexSkin; }},
        {"HatRow", static_cast<int>(data.magic.size()),
         [&] { return scene.menu().magicDress->currentIndexDress; }},
        {"SpotsRow", static_cast<int>(data.spots.size()),
         [&] { return scene.menu().spotDress->currentIndexDress; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_EQ(c.shown(), 0);
        // Left from 0 wraps to the end, right from the end wraps to 0, and one more step is an
        // ordinary one. A list of 5 shows 4, 0, 1.
        scene.Click(kPickers + c.row + "/LeftButton");
        EXPECT_EQ(c.shown(), c.length - 1);
        scene.Click(kPickers + c.row + "/RightButton");
        EXPECT_EQ(c.shown(), 0);
        scene.Click(kPickers + c.row + "/RightButton");
        EXPECT_EQ(c.shown(), 1);
    }
}

TEST_F(Menu, ASkinBoughtTakesExactlyItsPriceIsOwnedWornSavedAndItsBuyButtonGoes) {
    scene.Click(kPickers + "SkinRow/RightButton");
    ASSERT_EQ(Price("SkinRow"), "150");
    ASSERT_TRUE(Buy("SkinRow").gameObject().activeSelf());
    EXPECT_EQ(data.skinCurrentIndex, 0);  // browsing onto it does not wear it
    EXPECT_EQ(scene.previewLook().color, data.skins[1].color);
    // Buying takes 150 from 1000 coins and saves once; the count is taken after browsing, which is
    // not part of that one save.
    const int saves = scene.Saves();
    scene.Click(kPickers + "SkinRow/BuyButton");
    EXPECT_EQ(scene.money().Money(), 850);
    EXPECT_TRUE(data.skins[1].bought);
    EXPECT_EQ(data.skinCurrentIndex, 1);
    EXPECT_FALSE(Buy("SkinRow").gameObject().activeSelf());
    EXPECT_EQ(scene.Saves(), saves + 1);
    scene.Close();
    EXPECT_EQ(scene.playerLook().color, data.skins[1].color);
}

TEST_F(Menu, AHatBoughtIsWornOnTheAnimalOnceTheMenuCloses) {
    scene.Click(kPickers + "HatRow/RightButton");
    EXPECT_TRUE(scene.previewLook().hat.shown);
    EXPECT_FALSE(scene.playerLook().hat.shown);
    scene.Click(kPickers + "HatRow/BuyButton");
    EXPECT_EQ(scene.money().Money(), 1000 - data.magic[1].price);
    EXPECT_TRUE(data.magic[1].bought);
    EXPECT_EQ(data.magicCurrentIndex, 1);
    EXPECT_FALSE(Buy("HatRow").gameObject().activeSelf());
    scene.Close();
    EXPECT_TRUE(scene.playerLook().hat.shown);
    EXPECT_EQ(scene.playerLook().hat.material->name, "hatCrown");
}

TEST_F(Menu, WhatThePlayerCannotAffordCannotBeBoughtAndCoinsThatChangeRedrawTheButton) {
    // Enough for the spots alone: a price equal to the coins can be paid, so 100 buys spots at 100
    // but not the skin or the hat.
    scene.money().SetMoney(100);
    scene.Click(kPickers + "SkinRow/RightButton");   // 150
    scene.Click(kPickers + "HatRow/RightButton");    // 200
    scene.Click(kPickers + "SpotsRow/RightButton");  // 100
    EXPECT_FALSE(Buy("SkinRow").interactable);
    EXPECT_FALSE(Buy("HatRow").interactable);
    EXPECT_TRUE(Buy("SpotsRow").interactable);
    // A purchase checks again: clicking cannot, so call it as a control would.
    scene.menu().BuySkin();
    scene.menu().magicDress->BuyDress();
    EXPECT_EQ(scene.money().Money(), 100);
    EXPECT_FALSE(data.skins[1].bought);
    EXPECT_FALSE(data.magic[1].bought);
    // Coins rising make the buttons clickable without any other input, falling take it back.
    scene.money().SetMoney(200);
    EXPECT_TRUE(Buy("SkinRow").interactable);
    EXPECT_TRUE(Buy("HatRow").interactable);
    // Below the cheapest of the three prices, so each button is off again.
    scene.money().SetMoney(90);
    EXPECT_FALSE(Buy("SkinRow").interactable);
    EXPECT_FALSE(Buy("HatRow").interactable);
    EXPECT_FALSE(Buy("SpotsRow").interactable);
}

TEST_F(Menu, ClosingAfterBrowsingOntoAnUnownedSkinLeavesTheLastOwnedSkinChosen) {
    // The clicks go over 1, 2 and 3. Of these only 2 is owned, so it stays the current index while
    // the preview moves on to 3, and Close goes by that index.
    data.skins[2].bought = true;
    scene.Click(kPickers + "SkinRow/RightButton");
    scene.Click(kPickers + "SkinRow/RightButton");  // owned: worn
    scene.Click(kPickers + "SkinRow/RightButton");  // not owned: shown only
    EXPECT_EQ(data.skinCurrentIndex, 2);
    scene.Close();
    EXPECT_EQ(scene.playerLook().color, data.skins[2].color);
}

TEST_F(Menu, EachSliderChangesOnlyItsOwnBodyValueAndBlendShape) {
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        auto& slider = scene.UiComponent<Engine::Slider>(BodySlider(i));
        // A copy from before the move: each of the 13 values is compared with it, so a slider
        // wired to a neighbour's value fails at both.
        CustomizationData::Phenotype before(data.phenotype);
        slider.SetValue(40);
        for (int j = 0; j < 13; ++j) {
            const auto other = static_cast<CustomizationPhenotype::BlendShapes>(j);
            EXPECT_EQ(CustomizationPhenotype::ValueOf(data.phenotype, other),
                      j == i ? 40 : CustomizationPhenotype::ValueOf(before, other));
            EXPECT_EQ(scene.previewBody().GetBlendShapeWeight(j),
                      j == i ? 40.0f
                             : static_cast<float>(CustomizationPhenotype::ValueOf(before, other)));
        }
        // Back to 0, or a later slider that also wrote 40 into this value would change nothing and
        // go unnoticed.
        slider.SetValue(0);
    }
}

TEST(MenuSave, SliderValuesAreSavedOnClosingAndComeBackAtTheNextStart) {
    Folder folder;
    {
        // The first scene ends with this block, so the second one can have the values only from
        // the folder, which outlives both.
        CustomizationScene scene(folder.path);
        scene.Open();
        scene.UiComponent<Engine::Slider>(BodySlider(3)).SetValue(75);
        scene.UiComponent<Engine::Slider>(BodySlider(12)).SetValue(20.6f);
        scene.Close();
        EXPECT_GT(scene.playerLook().earSize, 1);
    }
    CustomizationScene again(folder.path);
    // The menu is not opened in this scene: values, sliders, preview and the player's look are
    // restored by the start itself.
    EXPECT_EQ(again.data().phenotype.ears, 75);
    EXPECT_EQ(again.data().phenotype.legsBackThick, 21);  // whole numbers on the slider
    EXPECT_EQ(again.data().phenotype.eyes, 0);
    EXPECT_FLOAT_EQ(again.UiComponent<Engine::Slider>(BodySlider(3)).value(), 75);
    EXPECT_GT(again.playerLook().earSize, 1);
    EXPECT_GT(again.playerLook().backLegWidth, 1);
    EXPECT_FLOAT_EQ(again.previewBody().GetBlendShapeWeight(3), 75);
}

TEST_F(Menu, HoldingATurnButtonTurnsThePreviewWhilePausedAndReleasingStopsIt) {
    auto& right = scene.UiComponent<Quillomb::Utils::EventTriggerCallbacks>(
        kWindow + "Container/Preview/RotateRightButton");
    auto& left = scene.UiComponent<Quillomb::Utils::EventTriggerCallbacks>(
        kWindow + "Container/Preview/RotateLeftButton");
    Engine::Transform& model = scene.objects.preview->transform();
    auto yaw = [&] { return model.forward().x; };  // > 0: turned to the left of its facing
    const Engine::PointerEventData pointer;
    right.OnPointerDown(pointer);
    scene.Step(10);
    const float turnedRight = yaw();
    EXPECT_GT(std::abs(turnedRight), 0.05f);
    // The other button while one is held switches the direction at once.
    left.OnPointerDown(pointer);
    // Twice as long as the turn to the right: 10 frames undo it and 10 more carry the model past
    // its starting point, so the product is negative.
    scene.Step(20);
    EXPECT_LT(yaw() * turnedRight, 0);
    // Releasing either stops the turning although the other is still held.
    right.OnPointerUp(pointer);
    // The left button is never released, so a turn that went on for it would show within the next
    // 10 frames.
    const float stopped = yaw();
    scene.Step(10);
    EXPECT_FLOAT_EQ(yaw(), stopped);
}

}  // namespace
}  // namespace CustomizationTests
