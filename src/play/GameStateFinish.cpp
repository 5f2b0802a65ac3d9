/*
 * Pays out a won quest and closes it. Win stores the coin and XP amounts in currentReward and
 * currentXpReward, pays them through the game data singleton, and wires the resume button, whose
 * click hands control to FinishQuest. The double-reward button leads through ShowDoubleReward and
 * the ad network's event to Reward, which pays the same stored amounts again. Win and
 * OnClickResumeButton leave time alone while the level-up window is open. Absent data or widgets
 * are skipped one by one, so the rest of the sequence still runs.
 */
#include "play/GameStateFinish.h"

#include <cmath>
#include <string>

#include "ads/AdController.h"
#include "engine/tween/Tweens.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "play/StarAnimation.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"
#include "quests/Level.h"
#include "quests/QuestController.h"
#include "settings/SoundController.h"

namespace Quillomb::Game {

namespace {

void AddCoins(std::int32_t amount) {
    auto* data = Data::GameData::Instance();
    if (data && data->moneyData) data->moneyData->SetMoney(data->moneyData->Money() + amount);
}

void AddPlayerXp(std::int32_t xp) {
    auto* data = Data::GameData::Instance();
    if (data && data->skillData)
        if (auto record = data->skillData->GetPlayerStats()) record->AddXp(xp);
}

void Save() {
    if (auto* data = Data::GameData::Instance())
        if (data->saveData) data->saveData->Save();
}

}  // namespace

std::int32_t GameStateFinish::EconomyReward(std::int32_t reward, std::int32_t economyLevel) {
    // At level 3 a reward of 50 gives product 150 and share 7.5, floored to 7, so 57 is paid;
    // level 0 pays the plain reward.
    const std::int32_t product = economyLevel * reward;
    const float share = static_cast<float>(product) * 0.05f;
    return reward + static_cast<std::int32_t>(std::floor(share));
}

void GameStateFinish::Start() {
    if (auto* data = Data::GameData::Instance())
        if (data->upgradeData)
            upgradEconomy = data->upgradeData->GetUpgradeByName("economyUpgrName");
    if (doubleRewardButton) {
        Engine::Ref<GameStateFinish> self(this);
        doubleRewardButton->onClick.AddListener([self] {
            if (self) self->ShowDoubleReward();
        });
    }
}

void GameStateFinish::OnDestroy() {
    Unsubscribe();
    StopAllRoutines();
}

bool GameStateFinish::LevelUpShown() const {
    return levelUpMenu && levelUpMenu->activeInHierarchy();
}

void GameStateFinish::Win(Data::Levels::QuestController& controller, Data::Levels::Level& quest) {
    if (!LevelUpShown() && time) time->Pause();
    // Shown before the XP is paid: a level-up raised by AddXp then finds the win window open in
    // LevelUpMenu, which skips its own pause, sound and interstitial.
    if (winMenu) winMenu->SetActive(true);
    const std::int32_t economy = upgradEconomy ? upgradEconomy->CurrentUpgradeLevel() : 0;
    currentReward = EconomyReward(quest.reward, economy);
    currentXpReward = quest.xpReward;
    if (moneyText) moneyText->text = std::to_string(currentReward);
    if (xpText) xpText->text = std::to_string(currentXpReward);
    // Drops an offer left from an earlier win, so its late video event cannot pay this win's
    // reward.
    rewardPending_ = false;
    Unsubscribe();
    if (doubleRewardButton) doubleRewardButton->gameObject().SetActive(true);
    AddCoins(currentReward);
    AddPlayerXp(currentXpReward);
    quest.completed += 1;
    PlayStarAnimation(world().Service<Engine::Tweens>(), stars,
                      resumeButtonRectTr ? &resumeButtonRectTr->transform() : nullptr);
    if (auto* sound = Sound::SoundController::Instance()) sound->Play("win", 1, 1);
    Save();
    questController = &controller;
    if (resumeButton) {
        // Win can run again for another quest; without clearing, the old listeners would stay and
        // one click would finish more than once.
        resumeButton->onClick.RemoveAllListeners();
        Engine::Ref<GameStateFinish> self(this);
        resumeButton->onClick.AddListener([self] {
            GameState* hub = GameState::instance();
            auto resume = [self] {
                if (self) self->OnClickResumeButton();
            };
            if (hub)
                hub->ShowInterstitialWithCallback(resume, "");
            else
                resume();
        });
    }
}

void GameStateFinish::OnClickResumeButton() {
    // If the level-up window is still open, time stays stopped and that window's Close restarts it
    // once this one is hidden.
    if (!LevelUpShown() && time) time->Resume();
    if (winMenu) winMenu->SetActive(false);
    if (auto* controller = questController.get()) controller->FinishQuest();
    if (GameState* hub = GameState::instance()) hub->CallWinMenuClosed();
}

void GameStateFinish::ShowDoubleReward() {
    Ad::AdController* ads = Ad::AdController::Instance();
    Ad::IAdNetwork* network = ads ? ads->Network() : nullptr;
    if (!network || !network->IncentivizedLoaded()) return;
    Unsubscribe();
    rewardNetwork_ = ads->ad;
    network->UserWatchedRewardedVideo.Add(this, &GameStateFinish::OnRewardedVideo);
    // Set before the ad is shown, so an event raised during that call still counts.
    rewardPending_ = true;
    ads->ShowIncentivized();
}

void GameStateFinish::OnRewardedVideo() {
    // One offer pays at most once: the subscription and the flag are both dropped before Reward
    // runs.
    Unsubscribe();
    if (!rewardPending_) return;
    rewardPending_ = false;
    Reward();
}

void GameStateFinish::Unsubscribe() {
    if (auto* network = dynamic_cast<Ad::IAdNetwork*>(rewardNetwork_.get()))
        network->UserWatchedRewardedVideo.Remove(this, &GameStateFinish::OnRewardedVideo);
    rewardNetwork_.Reset();
}

void GameStateFinish::Reward() {
    AddCoins(currentReward);
    AddPlayerXp(currentXpReward);
    if (moneyText) moneyText->text = std::to_string(currentReward * 2);
    if (xpText) xpText->text = std::to_string(currentXpReward * 2);
    if (doubleRewardButton) doubleRewardButton->gameObject().SetActive(false);
}

}  // namespace Quillomb::Game
