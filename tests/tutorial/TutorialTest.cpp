#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customization/CustomizationSkinController.h"
#include "engine/ui/Graphics.h"
#include "family/FamilyInfoController.h"
#include "player/Player.h"
#include "tutorial/FirstLaunchScene.h"

namespace FirstLaunchTest {
namespace {

class TutorialTest : public FirstLaunchScene {
  protected:
    Engine::Button& Next() { return *Tutorial().nextStepButton; }
    // Waits (up to 5 s) for the step's message and closes it, as a player does.
    void CloseMessage(const char* key) {
        StepUntil([&] { return Shown() == Text(key); }, 5);
        Next().Click();
        Run(0.2);
    }
    // Waits (up to 5 s) for the hint of an action step: the game runs on and nothing but the
    // action goes on.
    void AwaitHint(const char* key) {
        StepUntil([&] { return Shown() == Text(key); }, 5);
        EXPECT_TRUE(Message().ShowsHint()) << key;
        EXPECT_FALSE(Paused()) << key;
        EXPECT_FALSE(Next().IsActive()) << key;
    }
    // Moves the player's animal `metres` to the east over a few frames.
    void Walk(float metres) {
        Engine::Transform& body = Game::GameState::instance()->player->transform();
        for (int i = 0; i < 10; ++i) {
            body.SetPosition(body.position() + Engine::Vector3{metres / 10, 0, 0});
            world->Step(kFrame);
        }
    }
    Family::FamilyInfoController& FamilyScreen() {
        return *world->FindObjectOfType<Family::FamilyInfoController>();
    }
    // Plays the first steps up to the messages of step 3.
    void PlayToStep3() {
        AwaitHint("tutorialMove");
        Walk(30);
        AwaitHint("tutorialAttack");
        Input().TapButton("Attack1");
        AwaitHint("tutorialJump");
        Input().TapButton("Jump");
        StepUntil([&] { return Tutorial().stepNum == 3; }, 5);
    }
};

TEST_F(TutorialTest, StartsOnlyOnceTheFirstLaunchDialogIsConfirmed) {
    Run(3);
    EXPECT_FALSE(Tutorial().IsRunning());
    EXPECT_EQ(Shown(), "");
    ConfirmDialog();
    EXPECT_TRUE(Tutorial().IsRunning());
    Run(0.5);
    EXPECT_EQ(Shown(), "");  // one game second before the first step
    StepUntil([&] { return Shown() == Text("tutorialMove"); }, 1);
    EXPECT_FALSE(Paused());  // the steering hint leaves the game running
    EXPECT_TRUE(Tutorial().skipButton->IsActive());
}

// "Customize" in the main menu opens the customization menu with the game, but on the very first
// launch the sex and name dialog comes first and the menu stays shut; a returning player gets it.
TEST_F(TutorialTest, CustomizeFromTheMainMenuWaitsForTheFirstLaunchDialog) {
    using Menu::Customization::CustomizationSkinController;
    auto menuOpen = [&] {
        auto* skins = world->FindObjectOfType<CustomizationSkinController>();
        return skins && skins->customizationMenu && skins->customizationMenu->activeSelf();
    };
    // The main menu sets the flag and loads the game scene.
    CustomizationSkinController::openAtStart = true;
    world->scenes().LoadScene("game");
    Run(1);
    EXPECT_TRUE(Dialog().IsOpen());
    EXPECT_FALSE(menuOpen());
    ConfirmDialog();
    Tutorial().skipButton->Click();
    Run(0.5);
    CustomizationSkinController::openAtStart = true;
    world->scenes().LoadScene("game");
    Run(1);
    EXPECT_TRUE(menuOpen());
}

TEST_F(TutorialTest, EachStepWaitsForWhatItTeaches) {
    ConfirmDialog();
    Game::Tutorial& t = Tutorial();
    AwaitHint("tutorialMove");
    // The message's button, were it pressed, does not go on: only the walk does.
    Next().onClick.Invoke();
    Run(2);
    EXPECT_EQ(t.stepNum, 0);
    EXPECT_EQ(Shown(), Text("tutorialMove"));
    // Attack and jump do not steer; 20 metres are not yet enough.
    Input().TapButton("Attack1");
    Input().TapButton("Jump");
    Walk(20);
    Run(2);
    EXPECT_EQ(t.stepNum, 0);
    Walk(6);
    Run(0.8);
    EXPECT_EQ(t.stepNum, 0);  // a further second after the distance was covered
    Run(0.4);
    EXPECT_EQ(t.stepNum, 1);

    // A jump is no attack.
    AwaitHint("tutorialAttack");
    Input().TapButton("Jump");
    Run(2);
    EXPECT_EQ(t.stepNum, 1);
    Input().TapButton("Attack1");
    Run(1.3);
    EXPECT_EQ(t.stepNum, 2);

    AwaitHint("tutorialJump");
    Input().TapButton("Attack1");
    Run(2);
    EXPECT_EQ(t.stepNum, 2);
    Input().TapButton("Jump");
    Run(1.3);
    EXPECT_EQ(t.stepNum, 3);

    for (const char* key : {"tutorialVitals", "tutorialFood", "tutorialQuests"}) {
        StepUntil([&] { return Shown() == Text(key); }, 1);
        EXPECT_TRUE(Paused());
        Run(2);
        EXPECT_EQ(Shown(), Text(key));  // a message waits for its button
        CloseMessage(key);
    }

    // Step 6: the next-step buttons do nothing; only the family button goes on.
    StepUntil([&] { return t.stepNum == 6; }, 2);
    EXPECT_EQ(Shown(), Text("tutorialFamilyOpen"));
    Next().onClick.Invoke();
    Run(1);
    EXPECT_EQ(t.stepNum, 6);
    EXPECT_EQ(Shown(), Text("tutorialFamilyOpen"));
    EXPECT_EQ(t.familyButton->transform().parent(), &Message().window->transform());
    t.familyButton->Click();
    Run(0.2);
    EXPECT_EQ(t.stepNum, 7);
    EXPECT_EQ(t.familyButton->transform().parent()->gameObject().name, "HUD");
    // Step 7 has no message: the window is hidden while the family screen is open.
    EXPECT_FALSE(Message().window->activeSelf());
    EXPECT_TRUE(FamilyScreen().familyGameobject->activeInHierarchy());
    t.familyButton->onClick.Invoke();
    Run(1);
    EXPECT_EQ(t.stepNum, 7);
    t.familyCloseButton->Click();
    Run(1);
    EXPECT_EQ(t.stepNum, 8);

    for (const char* key : {"tutorialMate", "tutorialLevels", "tutorialShop", "tutorialEnd"})
        CloseMessage(key);
    Run(0.5);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(Looks().showTutorial);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(t.skipButton->IsActive());

    // Done is kept: the next play shows no tutorial.
    Start();
    Run(3);
    EXPECT_FALSE(Tutorial().IsRunning());
    EXPECT_EQ(Shown(), "");
}

TEST_F(TutorialTest, EachStepFramesWhatItNames) {
    ConfirmDialog();
    Game::Tutorial& t = Tutorial();
    ASSERT_EQ(t.pointers.size(), 2u);
    // The names of the elements framed now (a frame shows when it and its element do).
    const auto framed = [&] {
        std::vector<std::string> names;
        for (const auto& frame : t.pointers)
            if (frame && frame->gameObject().activeSelf())
                names.push_back(frame->transform().parent()->gameObject().name);
        return names;
    };
    using Names = std::vector<std::string>;
    AwaitHint("tutorialMove");
    // The touch controls are framed; on a desktop they and their frame stay hidden.
    EXPECT_EQ(framed(), Names{"JoystickBackground"});
    EXPECT_FALSE(t.pointers[0]->gameObject().activeInHierarchy());
    Walk(30);
    AwaitHint("tutorialAttack");
    EXPECT_EQ(framed(), Names{"AttackButton"});
    Input().TapButton("Attack1");
    AwaitHint("tutorialJump");
    EXPECT_EQ(framed(), Names{"JumpButton"});
    Input().TapButton("Jump");

    const struct {
        const char* key;
        Names names;
    } messages[] = {{"tutorialVitals", {"HealthBar", "EnergyBar"}},
                    {"tutorialFood", {"CoinsText", "FoodText"}},
                    {"tutorialQuests", {"TotalScores"}}};
    for (const auto& m : messages) {
        StepUntil([&] { return Shown() == Text(m.key); }, 5);
        EXPECT_EQ(framed(), m.names) << m.key;
        for (std::size_t i = 0; i < m.names.size(); ++i)
            EXPECT_TRUE(t.pointers[i]->gameObject().activeInHierarchy()) << m.key;
        CloseMessage(m.key);
    }
    StepUntil([&] { return t.stepNum == 6; }, 2);
    EXPECT_EQ(framed(), Names{"FamilyButton"});
    t.familyButton->Click();
    Run(0.2);
    EXPECT_EQ(framed(), Names{"CloseButton"});
    EXPECT_EQ(t.pointers[0]->transform().parent(), &t.familyCloseButton->transform());
    t.familyCloseButton->Click();
    StepUntil([&] { return Shown() == Text("tutorialMate"); }, 2);
    EXPECT_EQ(framed(), Names{});
    CloseMessage("tutorialMate");
    StepUntil([&] { return Shown() == Text("tutorialLevels"); }, 2);
    EXPECT_EQ(framed(), Names{"FamilyButton"});
    CloseMessage("tutorialLevels");
    StepUntil([&] { return Shown() == Text("tutorialShop"); }, 2);
    EXPECT_EQ(framed(), (Names{"ShopButton", "FreePrizeButton"}));
    CloseMessage("tutorialShop");
    CloseMessage("tutorialEnd");
    Run(0.5);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(framed(), Names{});
}

TEST_F(TutorialTest, ALiftedElementIgnoresTouchesDuringItsStepAndGetsItsOwnFlagsBack) {
    ConfirmDialog();
    Game::TutorialStep& step = Tutorial().tutorialSteps[3];
    ASSERT_TRUE(step.objOnFirstPlane);
    Engine::GameObject& bar = step.objOnFirstPlane->gameObject();
    Engine::Transform* home = bar.transform().parent();
    PlayToStep3();
    auto* frame = bar.GetComponent<Engine::Image>();
    auto* fill = bar.transform().Find("Fill")->gameObject().GetComponent<Engine::Image>();
    ASSERT_TRUE(frame && fill);
    EXPECT_EQ(bar.transform().parent(), &Message().window->transform());
    EXPECT_EQ(bar.transform().GetSiblingIndex(), 1);
    EXPECT_FALSE(frame->raycastTarget);
    EXPECT_FALSE(fill->raycastTarget);
    CloseMessage("tutorialVitals");
    EXPECT_EQ(bar.transform().parent(), &Message().window->transform());  // 0.3 s on
    Run(0.2);
    EXPECT_EQ(bar.transform().parent(), home);
    EXPECT_TRUE(frame->raycastTarget);  // as it was
    EXPECT_FALSE(fill->raycastTarget);  // as it was
}

TEST_F(TutorialTest, SkippingEndsItMarkedDoneAndPutsTheLiftedElementBack) {
    ConfirmDialog();
    Engine::RectTransform& bar = *Tutorial().tutorialSteps[3].objOnFirstPlane;
    Engine::Transform* home = bar.transform().parent();
    PlayToStep3();
    const int saves = Saves();
    Tutorial().skipButton->Click();
    Run(0.2);
    EXPECT_FALSE(Tutorial().IsRunning());
    EXPECT_FALSE(Looks().showTutorial);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_FALSE(Paused());
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(bar.transform().parent(), home);
    Start();
    Run(3);
    EXPECT_FALSE(Tutorial().IsRunning());
}

TEST_F(TutorialTest, SkippingWhileOnlyTheFamilyButtonGoesOnBringsTheMessageButtonsBack) {
    ConfirmDialog();
    PlayToStep3();
    for (const char* key : {"tutorialVitals", "tutorialFood", "tutorialQuests"})
        CloseMessage(key);
    StepUntil([&] { return Tutorial().stepNum == 6; }, 2);
    EXPECT_FALSE(Next().IsActive());
    Tutorial().skipButton->Click();
    Run(0.2);
    EXPECT_FALSE(Paused());
    Message().ShowWithPause("tutorialEnd", "");
    EXPECT_TRUE(Next().IsActive());
    Next().Click();
    Run(0.2);
    EXPECT_FALSE(Paused());  // the message closes again
}

TEST_F(TutorialTest, LeavingDuringStep9RunsTheWholeTutorialAgain) {
    ConfirmDialog();
    PlayToStep3();
    for (const char* key : {"tutorialVitals", "tutorialFood", "tutorialQuests"})
        CloseMessage(key);
    StepUntil([&] { return Tutorial().stepNum == 6; }, 2);
    Tutorial().familyButton->Click();
    Run(0.2);
    Tutorial().familyCloseButton->Click();
    CloseMessage("tutorialMate");
    StepUntil([&] { return Shown() == Text("tutorialLevels"); }, 2);
    EXPECT_EQ(Tutorial().stepNum, 9);
    world->Quit();  // saves as quitting does
    Start();
    EXPECT_FALSE(Dialog().IsOpen());
    StepUntil([&] { return Shown() == Text("tutorialMove"); }, 2);
    EXPECT_EQ(Tutorial().stepNum, 0);
}

TEST_F(TutorialTest, TheBrowserRunsItsThreeMessageSequenceForItsScreen) {
    const struct {
        bool mobile;
        const char* first;
    } cases[] = {{false, "tutorialWebControls"}, {true, "tutorialMobileWebControls"}};
    for (const auto& c : cases) {
        platform = Engine::RuntimePlatform::WebGL;
        mobile = c.mobile;
        SetUp();
        ConfirmDialog();
        for (const char* key : {c.first, "tutorialWebHud", "tutorialWebEnd"}) {
            StepUntil([&] { return Shown() == Text(key); }, 2);
            EXPECT_TRUE(Paused());
            Next().Click();
            Run(0.3);
        }
        EXPECT_FALSE(Tutorial().IsRunning()) << c.first;
        EXPECT_FALSE(Looks().showTutorial);
        EXPECT_FALSE(Paused());
    }
}

TEST_F(TutorialTest, EveryStepsTextsAndTheDialogsAreInEveryShippedLanguage) {
    std::vector<std::string> keys = {"alsoNeedToChooseSex",
                                     "charNameTooShort",
                                     "chooseMaleFemale",
                                     "chooseSexAndName",
                                     "chooseName",
                                     "startPlaying",
                                     "tutorialSkip",
                                     "tipFamily",
                                     "tipFirstQuest",
                                     "tipFoodButtons",
                                     "tipOk",
                                     "tipTitle"};
    Game::Tutorial& t = Tutorial();
    for (const auto* steps : {&t.tutorialSteps, &t.tutorialWebSteps, &t.tutorialMobileWebSteps})
        for (const Game::TutorialStep& step : *steps)
            for (const std::string& key : {step.localizationMessage, step.shortLocalizationMessage})
                if (!key.empty()) keys.push_back(key);
    EXPECT_EQ(t.tutorialSteps.size(), 12u);
    int languages = 0;
    for (const auto& file : fs::directory_iterator(ContentDir() + "/locale")) {
        if (file.path().extension() != ".json") continue;
        ++languages;
        std::ifstream in(file.path());
        const nlohmann::json texts = nlohmann::json::parse(in).at("texts");
        for (const std::string& key : keys)
            EXPECT_TRUE(texts.contains(key) && !texts[key].get<std::string>().empty())
                << file.path().filename() << ": " << key;
    }
    EXPECT_GE(languages, 2);
}

}  // namespace
}  // namespace FirstLaunchTest
