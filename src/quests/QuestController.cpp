/*
 * Drives a quest from offer to end. PlayerNearQuestGiver picks a goal and hands it to the quest
 * screen; StartQuest puts the accepted goal into play, the hub's Win, Dead and Lose events then
 * arrive here and go on to the screen, and FinishQuest clears up. A non-null currentQuest blocks
 * new offers, while won_ marks the stretch between a win and FinishQuest. Handlers added in Start
 * and StartQuest have to come off again, because the quests can outlive this component.
 */
#include "quests/QuestController.h"

#include "engine/i18n/TextService.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "quests/QuestArrow.h"
#include "quests/QuestGUIController.h"
#include "quests/QuestGiver.h"

namespace Quillomb::Data::Levels {

void QuestController::Start() {
    instantiatedQuestObjects.clear();
    if (auto* data = GameData::Instance())
        if (data->levelData) levels = data->levelData->levels;
    questGivers.clear();
    for (QuestGiver* giver : world().FindObjectsOfType<QuestGiver>())
        questGivers.emplace_back(giver);
    random_.Seed(world().random().seed());
    if (Game::GameState* hub = Game::GameState::instance()) {
        // Kept so that OnDestroy unsubscribes from this same hub, whatever instance() returns by
        // then.
        hub_ = hub;
        hub->Win.Add(this, &QuestController::WinQuest);
        hub->Dead.Add(this, &QuestController::LoseQuest);
        hub->Lose.Add(this, &QuestController::LoseQuestWithMessage);
    }
    languageToken_ = world().Service<Engine::TextService>().LanguageChanged.Add(
        [this] { LocalizationChanged(); });
    subscribed_ = true;
}

void QuestController::OnDestroy() {
    // Without a completed Start there is no handler or language token to remove.
    if (!subscribed_) return;
    if (Game::GameState* hub = hub_.get()) {
        hub->Win.Remove(this, &QuestController::WinQuest);
        hub->Dead.Remove(this, &QuestController::LoseQuest);
        hub->Lose.Remove(this, &QuestController::LoseQuestWithMessage);
    }
    world().Service<Engine::TextService>().LanguageChanged.Remove(languageToken_);
    if (currentQuest) {
        currentQuest->InfoChanged.Remove(infoToken_);
        currentQuest->Unlisten();
    }
    subscribed_ = false;
}

Engine::Vector3 QuestController::PlayerPosition() const {
    if (Game::GameState* hub = Game::GameState::instance())
        if (Game::Player* player = hub->player.get()) return player->transform().position();
    // Without a player the origin stands in, so giver distances are then measured from there.
    return {};
}

void QuestController::PlayerNearQuestGiver(QuestGiver& questGiver) {
    if (currentQuest) return;
    // Remembered now because StartQuest reads it later to tell the giver of the offer from the
    // others.
    currentQuestGiver = &questGiver;
    std::shared_ptr<Level> level = ChooseLevel();
    if (!level) return;
    if (QuestGUIController* gui = questGUI.get())
        gui->ProposeToCompleteQuest(*this, level, questGiver.giverCamera.get());
}

std::shared_ptr<Level> QuestController::ChooseLevel() {
    // Stays 0 when there is no player record, which leaves just the goals with a MinLevel of 0 or
    // less.
    std::int32_t playerLevel = 0;
    if (auto* data = GameData::Instance())
        if (data->skillData)
            if (auto record = data->skillData->GetPlayerStats()) playerLevel = record->Level();
    std::vector<std::shared_ptr<Level>> allowed;
    for (const auto& level : levels)
        if (level && level->MinLevel() <= playerLevel) allowed.push_back(level);
    if (allowed.empty()) return nullptr;
    // The empty case has to return first, since there would be no index to draw. With MinLevels 1,
    // 3 and 5 and a player at level 3, two goals remain and the draw is between indexes 0 and 1.
    return allowed[static_cast<std::size_t>(random_.Range(0, static_cast<int>(allowed.size())))];
}

void QuestController::StartQuest(std::shared_ptr<Level> quest) {
    if (!quest || quest == currentQuest) return;  // an offer taken twice starts it once
    // A quest still running lets go of the game's events first: the quests outlive this
    // controller, and a handler left on one would call a controller that is gone.
    if (currentQuest) {
        currentQuest->InfoChanged.Remove(infoToken_);
        currentQuest->Unlisten();
    }
    currentQuest = quest;
    won_ = false;
    if (Game::GameState* hub = Game::GameState::instance()) quest->Listen(*hub);
    infoToken_ = quest->InfoChanged.Add([this] { CurrentQuest_InfoChanged(); });
    // Called once by hand so that the goal text is filled in without waiting for the first change.
    CurrentQuest_InfoChanged();
    DisabelAllQuestGiversExcept(currentQuestGiver.get());
    instantiatedQuestObjects.clear();
    for (const auto& prefab : quest->levelPrefabs) {
        const Engine::GameObject* original = prefab.get();
        if (!original) continue;
        Engine::GameObject& copy = world().Instantiate(*original, original->transform().position(),
                                                       original->transform().rotation());
        instantiatedQuestObjects.emplace_back(copy);
    }
    // Comes after the loop because the arrow takes its targets from the finished list of copies.
    if (QuestArrow* arrow = questArrow.get()) arrow->Enable(instantiatedQuestObjects);
}

void QuestController::FinishQuest() {
    if (currentQuest) currentQuest->InfoChanged.Remove(infoToken_);
    infoToken_ = {};
    for (auto& object : instantiatedQuestObjects)
        if (Engine::GameObject* go = object.get()) world().Destroy(*go);
    instantiatedQuestObjects.clear();
    if (QuestArrow* arrow = questArrow.get()) arrow->Disable();
    if (currentQuest) currentQuest->Unlisten();
    // Cleared before the givers return: PlayerNearQuestGiver ignores them as long as a quest is
    // set.
    currentQuest.reset();
    won_ = false;
    EnableAllQuestGiversFarFromPlayer();
}

// Works in two passes. The first switches on the objects of givers more than 30 m away: one at 35
// m reappears, one at 25 m keeps the object state it had. The second marks every giver as
// available, so the one that gave the quest, whose object was never switched off, can offer again
// at once.
void QuestController::EnableAllQuestGiversFarFromPlayer() {
    const Engine::Vector3 player = PlayerPosition();
    for (auto& ref : questGivers) {
        QuestGiver* giver = ref.get();
        if (!giver) continue;
        if (Engine::Vector3::Distance(player, giver->transform().position()) > kGiverReturnDistance)
            giver->gameObject().SetActive(true);
    }
    for (auto& ref : questGivers)
        if (QuestGiver* giver = ref.get()) giver->SetActive(true);
}

void QuestController::DisabelAllQuestGiversExcept(QuestGiver* except) {
    for (auto& ref : questGivers) {
        QuestGiver* giver = ref.get();
        if (!giver || giver == except) continue;
        giver->gameObject().SetActive(false);
    }
    // The giver of the quest stays visible in the world, but its trigger, marker and glows go off.
    if (except) except->SetActive(false);
}

void QuestController::WinQuest() {
    // A goal may report its win again before the window ends the quest (two items in one
    // frame); the reward is paid once.
    if (!currentQuest || won_) return;
    // Set before the screen is told, so a repeated win or a death while the win window is open
    // changes nothing. FinishQuest and StartQuest set it back.
    won_ = true;
    ++questsWon;
    if (QuestGUIController* gui = questGUI.get()) gui->Win(*this, *currentQuest);
}

void QuestController::LoseQuest() {
    if (!currentQuest || won_) return;
    ++questsLost;
    // Both branches end in FinishQuest: the screen's Lose calls it back on this controller.
    if (QuestGUIController* gui = questGUI.get())
        gui->Lose(*this, *currentQuest);
    else
        FinishQuest();
}

void QuestController::LoseQuestWithMessage() {
    if (!currentQuest || won_) return;
    ++questsLost;
    if (QuestGUIController* gui = questGUI.get())
        gui->LoseMessage(*this, *currentQuest);
    else
        FinishQuest();
}

void QuestController::LocalizationChanged() {
    CurrentQuest_InfoChanged();
}

void QuestController::CurrentQuest_InfoChanged() {
    if (!currentQuest) return;
    if (QuestGUIController* gui = questGUI.get()) gui->RefreshQuestInfo(*currentQuest);
}

}  // namespace Quillomb::Data::Levels
