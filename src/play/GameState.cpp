/*
 * Passes gameplay reports on as events and forwards timer, experience and health requests to the
 * HUD, the skill record and the player, skipping those that are absent. The interstitial path is a
 * chain of callbacks: the optional ad break runs first, then the ad controller, then the caller's
 * follow-up.
 */
#include "play/GameState.h"

#include "ads/AdBreakScreen.h"
#include "ads/AdController.h"
#include "engine/app/Application.h"
#include "hud/HUDController.h"
#include "player/Player.h"
#include "progression/GameData.h"

namespace Quillomb::Game {

void GameState::Awake() {
    instance_ = Engine::Ref<GameState>(this);
    // Also raises LevelScoresChanged, so listeners already subscribed see the score start at zero.
    SetScores(0);
}

void GameState::SetScores(std::int32_t value) {
    scores = value;
    LevelScoresChanged.Raise(value);
}

void GameState::AddScores(int points) {
    if (!ScoresChanged.HasSubscribers()) return;
    // Single precision, truncated toward zero: 5 x 1.5 gives 7, 3 x 0.5 gives 1.
    float scaled = static_cast<float>(points) * scoresMultilplier;
    ScoresChanged.Raise(static_cast<int>(scaled));
}

void GameState::StartTimer(float time, bool timeIsUpWins) {
    whenTimeIsUpWin = timeIsUpWins;
    if (hud) hud->StartTimer(time);
}

void GameState::StopTimer() {
    if (hud) hud->StopTimer();
}

void GameState::TimeIsUp() {
    if (!whenTimeIsUpWin) Dead.Raise();
    if (whenTimeIsUpWin) Win.Raise();
}

Skills::SkillData::CharacterPtr GameState::PlayerSkills() {
    // A failed lookup leaves the cache empty, so the next call tries again.
    if (!playerSkill) {
        auto* data = Data::GameData::Instance();
        if (data && data->skillData) playerSkill = data->skillData->GetPlayerStats();
    }
    return playerSkill;
}

void GameState::AddXpToPlayer(int xp) {
    if (auto skills = PlayerSkills()) skills->AddXp(xp);
}

void GameState::AddHealth(float v) {
    // Through Health, which caps at the maximum and raises HealthChanged.
    if (Player* p = player.get()) p->SetHealth(p->Health() + v);
}

void GameState::ShowInterstitialWithCallback(std::function<void()> actionAfterIntersitial,
                                             const std::string& placement) {
    Ad::AdController* ads = Ad::AdController::Instance();
    Ad::IAdNetwork* network = ads ? ads->Network() : nullptr;
    const bool offered =
        network && network->InterstitialLoaded() && network->CanShowAdForPlacement(placement);
    // A development build takes the full path even with no ad on offer, so the ad break can appear
    // there too.
    const bool development = world().Service<Engine::Application>().isDevelopmentBuild();
    if (!offered && !development) {
        if (actionAfterIntersitial) actionAfterIntersitial();
        return;
    }
    // The ad controller runs the follow-up when the interstitial is done (or at once when none
    // is loaded by then); without a controller nothing would ever run it.
    auto showAd = [actionAfterIntersitial, placement] {
        if (auto* controller = Ad::AdController::Instance())
            controller->ShowIntertitialWithCallback(actionAfterIntersitial, placement);
        else if (actionAfterIntersitial)
            actionAfterIntersitial();
    };
    if (adBreak)
        adBreak->Show(showAd);
    else
        showAd();
}

void GameState::ShowInterstitialInQuestGUIMenu(std::function<void()> callback) {
    // Being static, this can be called with no hub alive; the callback then runs directly.
    if (auto* hub = instance())
        hub->ShowInterstitialWithCallback(std::move(callback), "QuestNPCGivesQuestAd");
    else if (callback)
        callback();
}

}  // namespace Quillomb::Game
