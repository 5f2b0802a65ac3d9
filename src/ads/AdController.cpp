/*
 * Shows interstitials and rewarded videos through an ad network, and keeps a scene's reward
 * buttons, their labels and the reward offer in step with them. Start launches a routine that sets
 * up the network, collects the buttons of the current game, and collects again when another game
 * instance appears. A reward request stores its callbacks and asks for a video;
 * OnRewardedVideoStarted and OnRewardedVideoEnded then run them. A watched video starts a
 * countdown on the labels, and its end brings the offer back.
 */
#include "ads/AdController.h"

#include <algorithm>
#include <string>

#include "ads/AppodealAd.h"
#include "ads/RewardVideoButton.h"
#include "engine/i18n/TextService.h"
#include "play/GameState.h"
#include "play/GameTime.h"
#include "settings/SoundSettings.h"

namespace Quillomb::Ad {

void AdController::Start() {
    StartRoutine(StartUp());
}

Engine::Routine AdController::StartUp() {
    if (auto* adapter = AppodealAd::Instance()) {
        ad = adapter;
        adapter->Init();
    }
    co_await Engine::WaitUntil{[] { return Game::GameState::instance() != nullptr; }};
    CollectRewardButtons();
    buttonsWhichUseTimeoutAvailable_ = true;
    // The offer hides itself on its first frame; show it after that frame.
    co_await Engine::NextFrame{};
    ShowRewardOffer();
    // The controller outlives the play scene: every later play brings buttons of its own.
    for (;;) {
        // A null instance, as between two plays, keeps the routine waiting. CollectRewardButtons
        // stores the new instance in collectedFor_, which makes this condition false again until
        // the next change.
        co_await Engine::WaitUntil{[this] {
            const Engine::Component* game = Game::GameState::instance();
            return game && game != collectedFor_.get();
        }};
        CollectRewardButtons();
    }
}

// Rebuilds the lists from scratch. The button, label and remembered text lists share their
// indexes, so a button without a label still adds an empty entry to each.
void AdController::CollectRewardButtons() {
    collectedFor_ = Game::GameState::instance();
    rewardVideoButtons.clear();
    rewardTexts.clear();
    rememberedTexts_.clear();
    // The keys are plain pointers, so those of the former scene's buttons must go before the new
    // ones are entered. The new buttons start out disabled.
    rewardVideoButtonStates.clear();
    for (RewardVideoButton* button : world().FindObjectsOfType<RewardVideoButton>(true)) {
        rewardVideoButtons.emplace_back(button);
        Engine::Text* label = button->gameObject().GetComponentInChildren<Engine::Text>(true);
        rewardTexts.emplace_back(label);
        // A timeout that runs on gives these labels their own text back when it ends.
        rememberedTexts_.push_back(label ? label->text : std::string());
        rewardVideoButtonStates[button] = false;
    }
}

void AdController::ShowRewardOffer() {
    if (Engine::GameObject* offer = rewardOffer.get())
        if (!offer->activeSelf()) offer->SetActive(true);
}

void AdController::SetRewardOffer(Engine::GameObject& offer) {
    rewardOffer = &offer;
    // While the flag is false nothing is started here: the end of StartUp's wait or of the running
    // timeout shows the offer instead.
    if (buttonsWhichUseTimeoutAvailable_) StartRoutine(ShowRewardOfferNextFrame());
}

Engine::Routine AdController::ShowRewardOfferNextFrame() {
    co_await Engine::NextFrame{};
    ShowRewardOffer();
}

void AdController::ShowInterstitial() {
    if (auto* network = Network(); network && network->InterstitialLoaded())
        network->ShowInterstitial();
}

void AdController::ShowIntertitialWithCallback(std::function<void()> callback,
                                               const std::string& placement) {
    if (auto* network = Network(); network && network->InterstitialLoaded()) {
        network->ShowInterstitialWithCallback(std::move(callback), placement);
        return;
    }
    // With no ad to show, the callback runs at once, before this method returns, so the caller's
    // flow goes on either way.
    if (callback) callback();
}

void AdController::ShowIncentivized() {
    if (auto* network = Network(); network && network->IncentivizedLoaded())
        network->ShowIncentivized();
}

// A button that was not collected counts as disabled, and enabling or disabling it does nothing;
// neither adds an entry to the map.
bool AdController::IsRewardButtonEnabled(const RewardVideoButton* rewardBtn) const {
    auto it = rewardVideoButtonStates.find(rewardBtn);
    return it != rewardVideoButtonStates.end() && it->second;
}

void AdController::EnableRewardButton(const RewardVideoButton* rewardBtn) {
    if (auto it = rewardVideoButtonStates.find(rewardBtn); it != rewardVideoButtonStates.end())
        it->second = true;
}

void AdController::DisableRewardButton(const RewardVideoButton* rewardBtn) {
    if (auto it = rewardVideoButtonStates.find(rewardBtn); it != rewardVideoButtonStates.end())
        it->second = false;
}

void AdController::DisableRewardButtons() {
    for (auto& [button, state] : rewardVideoButtonStates)
        state = false;
}

// Clears both reward flags first, so at most one is set after a request. The callbacks of an
// earlier unfinished request are replaced without being run.
void AdController::InitRewardRequest(std::function<void()> onStart, std::function<void()> onFail,
                                     std::function<void()> onSuccess) {
    requestInvincibilityReward = false;
    requestEnergyReward = false;
    callbackOnStart = std::move(onStart);
    callbackOnFail = std::move(onFail);
    callbackOnSuccess = std::move(onSuccess);
}

void AdController::RequestInvincibilityReward(std::function<void()> startedAdHealth,
                                              std::function<void()> failRewardHealth,
                                              std::function<void()> giveRewardHealth) {
    InitRewardRequest(std::move(startedAdHealth), std::move(failRewardHealth),
                      std::move(giveRewardHealth));
    // Must be set before StartRewardedBreak, which can end the request at once, running the fail
    // callback before this method returns.
    requestInvincibilityReward = true;
    StartRewardedBreak();
}

void AdController::RequestEnergyReward(std::function<void()> startedAdEnergy,
                                       std::function<void()> failRewardEnergy,
                                       std::function<void()> giveRewardEnergy) {
    InitRewardRequest(std::move(startedAdEnergy), std::move(failRewardEnergy),
                      std::move(giveRewardEnergy));
    requestEnergyReward = true;
    StartRewardedBreak();
}

void AdController::StartRewardedBreak() {
    IAdNetwork* network = Network();
    if (breakShowing_) return;  // the running video completes the newest request
    if (!network || !network->IncentivizedLoaded()) {
        // No video is ready, so the request ends as unwatched through the same path as a real
        // video: the fail callback runs and no timeout starts.
        OnRewardedVideoEnded(false);
        return;
    }
    network->ShowIncentivized();
}

void AdController::OnRewardedVideoStarted() {
    if (!RequestPending()) return;
    breakShowing_ = true;
    if (auto onStart = callbackOnStart) onStart();
}

void AdController::OnRewardedVideoEnded(bool watched) {
    // Cleared ahead of the pending check, so that a video ending without a request cannot leave
    // StartRewardedBreak turning later requests away.
    breakShowing_ = false;
    if (!RequestPending()) return;
    RewardedBreakComplete(watched);
    ResetRewardFlagsAndCallbacks();
    if (watched) StartAdTimeout();
}

void AdController::RewardedBreakComplete(bool withReward) {
    // A video may have changed the volume: the stored sound setting holds again.
    Menu::Settings::SoundSettings::SetSoundVolume(world());
    // Copies: a callback may start the next request.
    if (withReward) {
        if (auto onSuccess = callbackOnSuccess) onSuccess();
    } else if (auto onFail = callbackOnFail) {
        onFail();
    }
}

void AdController::ResetRewardFlagsAndCallbacks() {
    requestInvincibilityReward = false;
    requestEnergyReward = false;
    callbackOnStart = nullptr;
    callbackOnFail = nullptr;
    callbackOnSuccess = nullptr;
}

void AdController::StartAdTimeout() {
    buttonsWhichUseTimeoutAvailable_ = false;
    StartRoutine(ReenableAfter(kRewardTimeoutSeconds));
}

// Counts in real seconds, so a stopped time scale does not hold it up. With waitSec 3, the labels
// keep their own text for the first second, then get the times for 2 and 1. The pass for 0 is
// followed by the restore without a wait between them.
Engine::Routine AdController::ReenableAfter(int waitSec) {
    int count = 0;
    rememberedTexts_.clear();
    for (const auto& label : rewardTexts)
        rememberedTexts_.push_back(label ? label->text : std::string());
    while (count < waitSec) {
        co_await Engine::WaitForSecondsRealtime{1.0f};
        ++count;
        std::string next = world().Service<Engine::TextService>().Get("RewardNextIn");
        next.erase(std::remove(next.begin(), next.end(), '\r'), next.end());
        const std::string left = Game::GameTime(static_cast<float>(waitSec - count)).ToString();
        // The lists are read afresh after each wait because CollectRewardButtons may have replaced
        // them meanwhile; the countdown then carries on with the new scene's labels. Buttons or
        // labels that are gone are skipped.
        for (std::size_t i = 0; i < rewardVideoButtons.size() && i < rewardTexts.size(); ++i) {
            const RewardVideoButton* button = rewardVideoButtons[i].get();
            Engine::Text* label = rewardTexts[i].get();
            if (button && button->useTimeout && label && label->gameObject().activeInHierarchy())
                label->text = next + " " + left;
        }
    }
    // Uses the texts remembered last, by this routine or by a later CollectRewardButtons, so
    // labels of a new scene get their own text back and not that of the old scene.
    for (std::size_t i = 0; i < rewardTexts.size() && i < rememberedTexts_.size(); ++i)
        if (Engine::Text* label = rewardTexts[i].get()) label->text = rememberedTexts_[i];
    buttonsWhichUseTimeoutAvailable_ = true;
    ShowRewardOffer();
}

}  // namespace Quillomb::Ad
