// The sapling quest's plant button in the game scene as the game builds it: shown while the
// animal stands in the planting area, pressed on screen, and gone with the quest's content
// however the quest ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ReturningPlayer.h"
#include "ShippedGame.h"
#include "content/DataAssets.h"
#include "content/Scenes.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "engine/ui/UIEventSystem.h"
#include "play/GameState.h"
#include "play/GameStateFinish.h"
#include "play/LevelUpMenu.h"
#include "quests/LevelCollectItems.h"
#include "quests/QuestController.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestLoseGUIController.h"

namespace {

namespace fs = std::filesystem;
using namespace Quillomb;
using Data::Levels::LevelCollectItems;
using Data::Levels::QuestController;

constexpr Engine::Vector2 kScreen{1280, 720};

class PlantButtonTest : public ::testing::Test {
  protected:
    TestSupport::ScratchFolder folder{"quillomb-plant"};
    std::unique_ptr<Engine::World> world;
    Game::GameState* hub = nullptr;
    QuestController* controller = nullptr;
    std::shared_ptr<LevelCollectItems> saplings;
    std::vector<std::string> items;

    void SetUp() override {
        TestSupport::GameStart start;
        start.seed = 5;
        // A release build in every build type: no ad break before the windows' follow-ups.
        start.developmentBuild = false;
        world = TestSupport::StartShippedGame(folder.path(), start);
        world->scenes().LoadScene("game");
        TestSupport::AsReturningPlayer(*world);
        world->Run(2, 0.05);
        hub = Game::GameState::instance();
        ASSERT_NE(hub, nullptr);
        controller = hub->questController.get();
        ASSERT_NE(controller, nullptr);
        for (const auto& level : controller->levels)
            if (auto items = std::dynamic_pointer_cast<LevelCollectItems>(level))
                if (items->itemName == "sapling") saplings = items;
        ASSERT_NE(saplings, nullptr);
        hub->ItemCollected.Add([this](const std::string& item) { items.push_back(item); });
    }
    void TearDown() override { world.reset(); }

    // Takes the sapling quest and stands its planting area around the animal.
    void TakeTheQuestAndStandInTheArea() {
        controller->questGUI->StartQuest(*controller, saplings);
        ASSERT_EQ(controller->instantiatedQuestObjects.size(), 1u);
        Engine::GameObject* area = controller->instantiatedQuestObjects.front().get();
        ASSERT_NE(area, nullptr);
        world->Step(0.05);  // the content's first frame
        area->transform().SetPosition(world->FindWithTag("Player")->transform().position());
        world->Run(4, 0.05);
    }
    // The plant buttons on screen: live, active, with the label "Plant".
    std::vector<Engine::Button*> ShownPlantButtons() {
        std::vector<Engine::Button*> shown;
        const std::string plant = world->Service<Engine::TextService>().Get("questPlant");
        for (auto* button : world->FindObjectsOfType<Engine::Button>()) {
            auto* label = button->gameObject().GetComponentInChildren<Engine::Text>();
            if (label && label->text == plant) shown.push_back(button);
        }
        return shown;
    }
    // A finger on the middle of the button, as a person presses it.
    void Tap(Engine::Button& button) {
        const auto* rect = button.gameObject().GetComponent<Engine::RectTransform>();
        const Engine::Canvas* canvas = rect->rootCanvas();
        ASSERT_NE(canvas, nullptr);
        const Engine::Vector2 at =
            rect->CanvasRect(canvas->CanvasSize(kScreen)).center() * canvas->ScaleFactor(kScreen);
        world->Service<Engine::UIEventSystem>().Tap(at, kScreen);
        world->Step(0.05);
    }
};

TEST_F(PlantButtonTest, TheButtonPlantsInTheAreaAndGoesWithTheQuestHoweverItEnds) {
    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"won with the last sapling planted in the area",
         [this] {
             while (items.size() < static_cast<std::size_t>(saplings->needItems)) {
                 auto shown = ShownPlantButtons();
                 ASSERT_EQ(shown.size(), 1u);
                 Tap(*shown.front());
             }
             ASSERT_TRUE(controller->currentQuest);  // until the win window closes
             controller->questGUI->winMenu->resumeButton->Click();
             // The reward's XP brings a level: its window closes after a second.
             world->Run(25, 0.05);
             for (auto* menu : world->FindObjectsOfType<Game::LevelUpMenu>())
                 if (menu->lvlUpMenu && menu->lvlUpMenu->activeInHierarchy()) menu->close->Click();
         }},
        {"lost with a message",
         [this] {
             hub->LoseQuest();
             controller->questGUI->loseGUIController->continueButton->Click();
         }},
        {"lost by death", [this] { hub->CharDied(); }},
    };
    // The first quest, then the same quest taken again after each ending: one button, its own.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        items.clear();
        TakeTheQuestAndStandInTheArea();
        auto shown = ShownPlantButtons();
        ASSERT_EQ(shown.size(), 1u);
        Tap(*shown.front());
        EXPECT_EQ(items, std::vector<std::string>{"sapling"});
        ending.end();
        world->Run(4, 0.05);
        EXPECT_FALSE(controller->currentQuest);
        EXPECT_TRUE(ShownPlantButtons().empty());
        // Whatever button is left of the quest, shown or not, reaches nothing that is gone.
        const std::size_t planted = items.size();
        for (auto* button : world->FindObjectsOfType<Engine::Button>(true))
            if (button->gameObject().name == "QuestPlaceButton") button->Click();
        EXPECT_EQ(items.size(), planted);
        world->time().SetTimeScale(1);  // the windows of a loss leave the game paused
    }
}

}  // namespace
