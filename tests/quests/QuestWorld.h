/*
 * Builds a small quest scene in code and hands tests direct pointers into it. Objects whose
 * components depend on references are created switched off, given their references and only then
 * switched on, so startup code does not meet half-filled fields. Build makes the data first, then
 * the clock, player, HUD and hub, then the screens, and the quest controller last, because the
 * later parts point to the earlier ones. The world owns the objects and the raw pointers only
 * refer to them, so a pointer is no longer usable once a test destroys its object.
 */
#pragma once
// A play scene's quest side without the world: the hub with its HUD countdown, the time
// controller, the quest screens, the quest-finished and level-up windows, the controller and the
// arrow, and a player standing at the origin, over a game-data hub whose catalogue the test fills.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ContentDir.h"
#include "content/DataAssets.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "hud/HUDController.h"
#include "play/GameState.h"
#include "play/GameStateFinish.h"
#include "play/GameTimeController.h"
#include "play/LevelUpMenu.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "quests/QuestArrow.h"
#include "quests/QuestController.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestGiver.h"
#include "quests/QuestLoseGUIController.h"

namespace QuestTest {

using namespace Quillomb;
using namespace Quillomb::Data::Levels;

using TestSupport::ContentDir;

// A derived test fills the catalogue, adds givers, calls Build once and then drives the scene
// through the hub, the controller and the buttons.
class QuestWorld : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    // Declared first and so destroyed last of the members, after the fixture has let go of its own
    // references to the data below.
    Engine::World world{3};
    // Build gives this same object to GameData, so quests pushed here are the ones the controller
    // chooses from.
    std::shared_ptr<LevelData> catalogue = std::make_shared<LevelData>();
    std::shared_ptr<Skills::SkillData> skills = std::make_shared<Skills::SkillData>();
    // Shared with GameData as well, which lets a test read a payout here without going through the
    // screens.
    std::shared_ptr<Data::MoneyData> money = std::make_shared<Data::MoneyData>();
    // Empty until Build creates the character, so a test can set a level only after that.
    Skills::SkillData::CharacterPtr hero;
    Game::GameTimeController* time = nullptr;
    Game::GameState* hub = nullptr;
    Game::HUDController* hud = nullptr;
    Engine::Text* timerText = nullptr;
    Game::Player* player = nullptr;
    QuestGUIController* gui = nullptr;
    QuestLoseGUIController* lose = nullptr;
    Game::GameStateFinish* finish = nullptr;
    Game::LevelUpMenu* levelUp = nullptr;
    QuestController* controller = nullptr;
    QuestArrow* arrow = nullptr;
    Engine::GameObject *offerWindow = nullptr, *winWindow = nullptr, *loseWindow = nullptr,
                       *levelUpWindow = nullptr;
    Engine::Text *missionText = nullptr, *questText = nullptr, *moneyText = nullptr,
                 *xpText = nullptr, *loseText = nullptr;
    Engine::Button *accept = nullptr, *cancel = nullptr, *resume = nullptr, *doubleReward = nullptr,
                   *loseContinue = nullptr, *levelUpClose = nullptr;
    // Raised by the handlers Build adds to the hub, so a repeated death or win shows as a number
    // above 1.
    int deaths = 0, wins = 0;

    // Switched off before any component is added, which gives the caller time to fill the fields.
    // The caller must switch the object on again, or its components stay idle.
    Engine::GameObject& Inactive(const std::string& name) {
        auto& go = world.CreateObject(name);
        go.SetActive(false);
        return go;
    }
    Engine::Text& Label(const std::string& name) {
        return world.CreateObject(name).AddComponent<Engine::Text>();
    }
    // Without a parent the button stands at the top of the scene. Those made in Build do, so
    // hiding a window does not hide its buttons.
    Engine::Button& Button(const std::string& name, Engine::GameObject* parent = nullptr) {
        return world.CreateObject(name, parent ? &parent->transform() : nullptr)
            .AddComponent<Engine::Button>();
    }

    /// Builds everything; the catalogue must be filled before.
    void Build() {
        // Comes first because the labels and quest texts are looked up through this service;
        // Text() cannot be used before it exists either.
        world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
        hero = std::make_shared<Skills::SkillData::CharacterSkills>(
            "Brask", Skills::SkillData::CharType::Player, Skills::SkillData::Gender::Male);
        skills->characters.Add(hero);
        auto& data = Inactive("GameData");
        auto& gameData = data.AddComponent<Data::GameData>();
        gameData.moneyData = money;
        gameData.skillData = skills;
        gameData.levelData = catalogue;
        // Upgrades come from the content directory and are not made up here, so a test that looks
        // one up by name depends on that name being in the content.
        gameData.upgradeData = Content::LoadUpgradeData(ContentDir());
        data.SetActive(true);

        time = &world.CreateObject("Time").AddComponent<Game::GameTimeController>();
        player = &world.CreateObject("Player").AddComponent<Game::Player>();
        player->gameObject().tag = "Player";
        auto& hudObject = Inactive("HUD");
        hud = &hudObject.AddComponent<Game::HUDController>();
        timerText = &Label("Timer");
        hud->levelTimerText = timerText;
        hudObject.SetActive(true);
        auto& hubObject = Inactive("GameState");
        hub = &hubObject.AddComponent<Game::GameState>();
        // The hub gets its HUD and player while it is still off. Its quest controller does not
        // exist yet and is added near the end of Build.
        hub->hud = hud;
        hub->player = player;
        hubObject.SetActive(true);
        // The handlers capture the fixture, which is sound because the fixture owns the world and
        // with it the hub.
        hub->Dead.Add([this] { ++deaths; });
        hub->Win.Add([this] { ++wins; });

        offerWindow = &world.CreateObject("Offer");
        offerWindow->SetActive(false);
        winWindow = &world.CreateObject("WinWindow");
        winWindow->SetActive(false);
        loseWindow = &world.CreateObject("LoseWindow");
        loseWindow->SetActive(false);
        levelUpWindow = &world.CreateObject("LevelUpWindow");
        levelUpWindow->SetActive(false);
        missionText = &Label("Mission");
        questText = &Label("QuestText");
        moneyText = &Label("Money");
        xpText = &Label("Xp");
        loseText = &Label("LoseText");
        accept = &Button("Accept");
        cancel = &Button("Cancel");
        resume = &Button("Resume");
        doubleReward = &Button("Double");
        loseContinue = &Button("Continue");
        levelUpClose = &Button("Close");

        auto& screens = Inactive("Screens");
        gui = &screens.AddComponent<QuestGUIController>();
        lose = &screens.AddComponent<QuestLoseGUIController>();
        finish = &screens.AddComponent<Game::GameStateFinish>();
        levelUp = &screens.AddComponent<Game::LevelUpMenu>();
        gui->missionText = missionText;
        gui->timeController = time;
        gui->questProposalWindow = *offerWindow;
        gui->questText = questText;
        gui->acceptButton = accept;
        gui->cancelButton = cancel;
        // The quest screen is the link to both endings: a loss goes on to the lose screen and a
        // win to the finish menu.
        gui->loseGUIController = lose;
        gui->winMenu = finish;
        lose->gameTime = time;
        lose->loseGUIwindow = *loseWindow;
        lose->loseText = loseText;
        lose->continueButton = loseContinue;
        finish->winMenu = *winWindow;
        // The finish screen knows the level-up window, and the level-up menu is given the win
        // window further down. The two can be open at once, and the pause must last until the
        // second one closes.
        finish->levelUpMenu = *levelUpWindow;
        finish->time = time;
        finish->moneyText = moneyText;
        finish->xpText = xpText;
        finish->resumeButton = resume;
        finish->doubleRewardButton = doubleReward;
        levelUp->winmenu = *winWindow;
        levelUp->gameTime = time;
        levelUp->close = levelUpClose;
        levelUp->lvlUpMenu = *levelUpWindow;

        // A child of the player, so the arrow moves along with it. It starts hidden, as no quest
        // is running yet.
        auto& arrowModel = world.CreateObject("ArrowModel", &player->transform());
        arrowModel.SetActive(false);
        auto& quest = Inactive("Quests");
        arrow = &quest.AddComponent<QuestArrow>();
        arrow->arrowTransform = &arrowModel.transform();
        controller = &quest.AddComponent<QuestController>();
        controller->questGUI = gui;
        controller->questArrow = arrow;
        hub->questController = controller;
        // Screens go on before the quest object, so the controller starts with its screens already
        // active. The single step then lets the new components start before the test's first
        // action.
        screens.SetActive(true);
        quest.SetActive(true);
        world.Step(kFrame);
    }

    /// A giver at `position` (not yet woken when the controller started: call before Build, or
    /// add it to questGivers).
    QuestGiver& Giver(const std::string& name, Engine::Vector3 position) {
        auto& go = world.CreateObject(name);
        go.transform().SetPosition(position);
        auto& giver = go.AddComponent<QuestGiver>();
        giver.billBoard = world.CreateObject("Marker", &go.transform());
        return giver;
    }

    // Runs whole frames until their sum reaches the given time, so it can overrun by part of a
    // frame: 0.02 seconds takes two frames of 1/60. Zero runs none.
    void StepSeconds(double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            world.Step(kFrame);
    }
    // Looks the key up in the current language at the time of the call, so an expected text must
    // be fetched after a language change, not before.
    std::string Text(const std::string& key) {
        return world.Service<Engine::TextService>().Get(key);
    }
};

}  // namespace QuestTest
