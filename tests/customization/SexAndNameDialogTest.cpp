/*
 * Plays the dialog that a first launch opens, up to the start of the tutorial. Typed text goes to
 * the player's record with every change; choosing a sex sets the gender, reshapes the filmed
 * animal and brings in the start button. Pressing start checks both: a refusal leaves the game
 * paused and the dialog open, while an accepted choice saves, resumes the game and starts the
 * tutorial. Start() makes the next launch, after which dialog and record have to be fetched again.
 */
#include <gtest/gtest.h>

#include <string>

#include "customization/AnimalBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "hud/GUITextFadeOut.h"
#include "tutorial/FirstLaunchScene.h"
#include "wildlife/AnimalLook.h"

namespace FirstLaunchTest {
namespace {

using Gender = Skills::SkillData::Gender;

class SexAndNameDialogTest : public FirstLaunchScene {
  protected:
    // The text of the dialog's refusal line, or empty while it is hidden.
    std::string Refusal() {
        Game::GUITextFadeOut& fade = *Dialog().textMessage;
        // Visibility is asked first, so text left in a hidden line does not count as a refusal.
        return fade.objectToFade->activeSelf() ? fade.textUI->text : std::string();
    }
    void TypeName(const std::string& name) {
        Engine::InputField& field = *Dialog().input;
        // The field opens with "Player" in it, so it is emptied first; the name then arrives as
        // typed characters, subject to the field's limit.
        field.SetText("");
        field.ActivateInputField();
        field.Type(name);
    }
};

TEST_F(SexAndNameDialogTest, OpensPausedOnTheFirstLaunchWithTheDefaultNameAndNoStartButton) {
    CustomizationSexAndName& d = Dialog();
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(Paused());
    EXPECT_TRUE(d.customizationMenu->activeInHierarchy());
    EXPECT_TRUE(d.cameraAvatar->enabled());
    EXPECT_EQ(d.input->text(), "Player");
    EXPECT_EQ(PlayerRecord()->Name(), "Player");
    EXPECT_FALSE(d.startGame->IsActive());
    EXPECT_FALSE(Tutorial().IsRunning());
    Run(3);
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(Tutorial().IsRunning());
}

TEST_F(SexAndNameDialogTest, RefusesWhatIsMissingAndStaysOpen) {
    const struct {
        std::string name;
        bool chooseSex;
        // What is missing is told all at once, the name first: an empty name without a sex gives
        // the two texts joined.
        std::string expected;
    } cases[] = {
        {"B", true, Text("charNameTooShort")},
        {"", false, Text("charNameTooShort") + Text("alsoNeedToChooseSex")},
        {"Brask", false, Text("chooseMaleFemale")},
    };
    for (const auto& c : cases) {
        // Also before Dialog(), because the reference must belong to the fresh launch.
        SetUp();  // a fresh first launch for each case
        CustomizationSexAndName& d = Dialog();
        TypeName(c.name);
        // The record takes even a name that will be refused, here "B" and the empty one; the
        // length is checked on start.
        EXPECT_EQ(PlayerRecord()->Name(), c.name);
        if (c.chooseSex) d.male->Click();
        // The start button is there only once a sex is chosen; a press goes to it either way.
        d.startGame->onClick.Invoke();
        world->Step(kFrame);
        EXPECT_EQ(Refusal(), c.expected) << "name \"" << c.name << "\"";
        EXPECT_TRUE(d.IsOpen());
        EXPECT_TRUE(d.customizationMenu->activeInHierarchy());
        EXPECT_TRUE(Paused());
        EXPECT_TRUE(Looks().firstLaunch);
        EXPECT_FALSE(Tutorial().IsRunning());
    }
}

TEST_F(SexAndNameDialogTest, TheDefaultNameWithASexIsAcceptedSavedAndStartsTheTutorial) {
    const int saves = Saves();
    Dialog().female->Click();
    // Click works here because choosing female has just made the button active.
    Dialog().startGame->Click();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_FALSE(Dialog().customizationMenu->activeInHierarchy());
    EXPECT_FALSE(Dialog().cameraAvatar->enabled());
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(Looks().firstLaunch);
    EXPECT_TRUE(Looks().showTutorial);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_TRUE(Tutorial().IsRunning());

    // The next launch finds the choice kept and asks nothing.
    Start();
    EXPECT_FALSE(Dialog().IsOpen());
    EXPECT_FALSE(Dialog().customizationMenu->activeInHierarchy());
    EXPECT_EQ(PlayerRecord()->Name(), "Player");
    EXPECT_EQ(PlayerRecord()->gender, Gender::Female);
    EXPECT_FALSE(Looks().firstLaunch);
}

TEST_F(SexAndNameDialogTest, TheNameTakesAtMost25CharactersAndFollowsEveryChange) {
    // 26 letters, one too many: the z is dropped from both the field and the record.
    TypeName("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Dialog().input->text(), "abcdefghijklmnopqrstuvwxy");
    EXPECT_EQ(PlayerRecord()->Name(), "abcdefghijklmnopqrstuvwxy");
    Dialog().input->Backspace();
    EXPECT_EQ(PlayerRecord()->Name(), "abcdefghijklmnopqrstuvwx");
    // Characters, not bytes: two letters of two bytes each are a valid name.
    TypeName("Äö");
    EXPECT_TRUE(Dialog().ValidateShortName());
    // One letter but two bytes; counted in bytes it would pass as a name of two.
    TypeName("Ä");
    EXPECT_FALSE(Dialog().ValidateShortName());
}

TEST_F(SexAndNameDialogTest, ChoosingMaleThenFemaleLeavesFemaleAndTheEntrancePlaysOnce) {
    CustomizationSexAndName& d = Dialog();
    d.male->Click();
    EXPECT_EQ(PlayerRecord()->gender, Gender::Male);
    EXPECT_TRUE(d.startGame->IsActive());
    EXPECT_TRUE(d.startAppeared);
    EXPECT_EQ(d.startGame->transform().localScale().x, 0.0f);  // the entrance starts from 0
    Run(1);                                                    // real-time tweens run while paused
    EXPECT_FLOAT_EQ(d.startGame->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(d.startGame->GetComponent<Engine::CanvasGroup>()->alpha, 1.0f);

    // A second choice dims the other button to half and must not replay the entrance, which would
    // put the start button's scale back to 0.
    d.female->Click();
    EXPECT_EQ(PlayerRecord()->gender, Gender::Female);
    EXPECT_FLOAT_EQ(d.female->GetComponent<Engine::Image>()->color.a, 1.0f);
    EXPECT_FLOAT_EQ(d.male->GetComponent<Engine::Image>()->color.a, 0.5f);
    EXPECT_FLOAT_EQ(d.startGame->transform().localScale().x, 1.0f);  // no second entrance
    // The pressed button dips and tilts, then comes back.
    world->Step(kFrame);
    EXPECT_LT(d.female->transform().localScale().x, 1.0f);
    Run(1);
    EXPECT_NEAR(d.female->transform().localScale().x, 1.0f, 1e-4f);
    EXPECT_NEAR(d.female->GetComponent<Engine::RectTransform>()->rotationZ(), 0.0f, 1e-3f);
}

TEST_F(SexAndNameDialogTest, TheChosenSexShapesTheFilmedAnimalAtOnce) {
    CustomizationSexAndName& d = Dialog();
    ASSERT_TRUE(d.playerLook);
    EXPECT_TRUE(d.input->isFocused());  // its caret shows where typing goes
    auto* body = d.playerLook->playerSkinnedMeshRenderer.get();
    ASSERT_TRUE(body && body->Look());
    // A reference, so the checks after each click read the current build, while the values copied
    // below keep the male one.
    const Game::AnimalLook& look = *body->Look();
    d.male->Click();
    const float maleTorso = look.torsoWidth, maleHead = look.headWidth;
    const auto drawn = look.revision;
    d.female->Click();
    EXPECT_TRUE(body->IsFemale());
    EXPECT_LT(look.torsoWidth, maleTorso);
    EXPECT_LT(look.headWidth, maleHead);
    EXPECT_NE(look.revision, drawn);  // drawn anew
    d.male->Click();
    EXPECT_FALSE(body->IsFemale());
    // Going back gives the first male width again, so switching does not add up.
    EXPECT_FLOAT_EQ(look.torsoWidth, maleTorso);
    // The choice is kept: the next play's animal has the female build from its first frame.
    d.female->Click();
    d.startGame->Click();
    world->Step(kFrame);
    ASSERT_FALSE(d.IsOpen());
    // Begins another launch; d, body and look belong to the one before and are not used from here
    // on.
    Start();
    Run(0.5);
    auto* next = world->FindObjectOfType<Menu::Customization::PlayerCustomization>();
    ASSERT_TRUE(next && next->playerSkinnedMeshRenderer);
    EXPECT_TRUE(next->playerSkinnedMeshRenderer->IsFemale());
}

}  // namespace
}  // namespace FirstLaunchTest
