#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "tutorial/ButtonTipTutorial.h"
#include "tutorial/FirstLaunchScene.h"
#include "tutorial/TutorialTipAfterFinishingFirstMission.h"
#include "tutorial/TutorialTipAfterMakingFamily.h"

namespace FirstLaunchTest {
namespace {

class TipsTest : public FirstLaunchScene {
  protected:
    // Confirms the dialog and skips the tutorial: play as after the tutorial.
    void FinishTutorial() {
        ConfirmDialog();
        StepUntil([&] { return !Shown().empty(); }, 3);
        Tutorial().skipButton->Click();
        Run(0.2);
        ASSERT_FALSE(Looks().showTutorial);
    }
    // The food buttons' tips, with the buttons shown as at a carcass.
    std::vector<ButtonTipTutorial*> ButtonTips() {
        auto tips = world->FindObjectsOfType<ButtonTipTutorial>(true);
        for (ButtonTipTutorial* tip : tips)
            tip->gameObject().SetActive(true);
        world->Step(kFrame);
        return tips;
    }
    int ChildCount(const Engine::Ref<Engine::RectTransform>& place) {
        return place->transform().childCount();
    }
};

TEST_F(TipsTest, TheButtonTipShowsAtTheFirstPressAfterTheTutorialOnlyAndOnce) {
    std::vector<ButtonTipTutorial*> tips = ButtonTips();
    ASSERT_EQ(tips.size(), 2u);  // the eat and the pick-up button share one key
    ButtonTipTutorial& eat = *tips[0];
    ButtonTipTutorial& take = *tips[1];
    ASSERT_EQ(eat.tutorialKey, take.tutorialKey);
    // Still due to run, the tutorial keeps the tip back.
    eat.OnPointerDown();
    EXPECT_EQ(ChildCount(eat.tipTransform), 0);
    EXPECT_FALSE(Settings().HasKey(eat.tutorialKey));

    FinishTutorial();
    eat.OnPointerDown();
    EXPECT_EQ(ChildCount(eat.tipTransform), 1);
    EXPECT_EQ(Settings().GetInt(eat.tutorialKey), 1);
    Run(4.8);
    EXPECT_EQ(ChildCount(eat.tipTransform), 1);
    Run(0.4);
    EXPECT_EQ(ChildCount(eat.tipTransform), 0);  // gone after 5 seconds
    eat.OnPointerDown();
    EXPECT_EQ(ChildCount(eat.tipTransform), 0);
    // The other button read the flag on its first frame: it still shows its own once.
    take.OnPointerDown();
    EXPECT_EQ(ChildCount(take.tipTransform), 1);
    Run(5.5);
    take.OnPointerDown();
    EXPECT_EQ(ChildCount(take.tipTransform), 0);

    // After a restart neither shows one.
    Start();
    for (ButtonTipTutorial* tip : ButtonTips()) {
        tip->OnPointerDown();
        EXPECT_EQ(ChildCount(tip->tipTransform), 0);
    }
}

TEST_F(TipsTest, ATipAfterAnEventWaitsItsTimeAndAnUnpausedGameThenPausesUntilItsButton) {
    const struct {
        const char* event;
        float wait;
    } cases[] = {{"WinMenuClosed", 2}, {"FamilyMade", 3}};
    for (const auto& c : cases) {
        SetUp();
        FinishTutorial();
        const bool quest = std::string(c.event) == "WinMenuClosed";
        TutorialTipAfterEvent* tip =
            quest ? static_cast<TutorialTipAfterEvent*>(
                        world->FindObjectOfType<TutorialTipAfterFinishingFirstMission>())
                  : world->FindObjectOfType<TutorialTipAfterMakingFamily>();
        ASSERT_NE(tip, nullptr);
        const std::string key = tip->tutorialTipPrefab->name;
        auto raise = [&] {
            Game::GameState& hub = *Game::GameState::instance();
            quest ? hub.CallWinMenuClosed() : hub.CallFamilyMade();
        };

        raise();
        Run(c.wait - 0.3);
        EXPECT_FALSE(tip->shownTip) << c.event;
        // Due while the game is paused: it waits for the game to go on.
        Game::GameTimeController& time = *tip->gameTimeController;
        time.Pause();
        Run(5);
        EXPECT_FALSE(tip->shownTip) << c.event;
        time.Resume();
        Run(0.5);
        ASSERT_TRUE(tip->shownTip) << c.event;
        EXPECT_TRUE(Paused());
        EXPECT_EQ(Settings().GetInt(key), 1);
        // Drawn on top of the canvas.
        Engine::Transform& canvas = tip->tipTransform->transform();
        EXPECT_EQ(canvas.GetChild(canvas.childCount() - 1), &tip->shownTip->transform());
        tip->shownTip->GetComponentInChildren<Engine::Button>()->Click();
        Run(0.1);
        EXPECT_FALSE(tip->shownTip);
        EXPECT_FALSE(Paused());

        raise();  // shown once only, also after a restart
        Run(c.wait + 1);
        EXPECT_FALSE(tip->shownTip);
        Start();
        EXPECT_FALSE(Paused());
        raise();
        Run(c.wait + 1);
        EXPECT_FALSE(Paused());
    }
}

// The tips are copies of templates built in the language of the scene's start: each shows the
// language of the moment it is shown, and follows a change while it is shown.
TEST_F(TipsTest, ATipSpeaksTheLanguageChosenDuringPlay) {
    FinishTutorial();
    Engine::TextService& texts = world->Service<Engine::TextService>();
    // The texts of a shown tip, each of which must read as in `code`.
    auto expectIn = [&](const Engine::GameObject& tip, const char* code,
                        std::vector<std::string> keys) {
        std::vector<std::string> shown, expected;
        for (Engine::Text* label : tip.GetComponentsInChildren<Engine::Text>())
            shown.push_back(label->text);
        for (const std::string& key : keys)
            expected.push_back(*texts.TextIn(code, key));
        EXPECT_EQ(shown, expected) << code;
    };

    ASSERT_TRUE(texts.SetCurrentLanguage("de"));
    Run(0.1);
    ButtonTipTutorial& eat = *ButtonTips().front();
    eat.OnPointerDown();
    ASSERT_EQ(ChildCount(eat.tipTransform), 1);
    expectIn(eat.tipTransform->transform().GetChild(0)->gameObject(), "de", {"tipFoodButtons"});

    auto* family = world->FindObjectOfType<TutorialTipAfterMakingFamily>();
    ASSERT_NE(family, nullptr);
    Game::GameState::instance()->CallFamilyMade();
    Run(3.5);
    ASSERT_TRUE(family->shownTip);
    expectIn(*family->shownTip, "de", {"tipTitle", "tipFamily", "tipOk"});
    ASSERT_TRUE(texts.SetCurrentLanguage("fr"));
    expectIn(*family->shownTip, "fr", {"tipTitle", "tipFamily", "tipOk"});
}

}  // namespace
}  // namespace FirstLaunchTest
