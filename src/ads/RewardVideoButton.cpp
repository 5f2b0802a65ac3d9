/*
 * Connects a button to the ad controller: a click requests a rewarded video, and the network's
 * UserWatchedRewardedVideo event, not the click, runs the owner's action and saves the game. The
 * subscription lasts from OnEnable to OnDisable, so a button disabled before that event pays
 * nothing. Update refreshes the clickable state every frame from the network's loaded state.
 */
#include "ads/RewardVideoButton.h"

#include <string>

#include "ads/AdController.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/ui/Graphics.h"
#include "progression/GameData.h"
#include "progression/SaveData.h"

namespace Quillomb::Ad {

// RewardAction, button and subscribed_ are left out because they tie the original to its owner,
// its own button and its subscription.
RewardVideoButton::RewardVideoButton(const RewardVideoButton& other)
    : Behaviour(other),
      useTimeout(other.useTimeout),
      rewardCoinsAndXp(other.rewardCoinsAndXp),
      rewardPrizeWindow(other.rewardPrizeWindow),
      rewardPrizeWindowWithExp(other.rewardPrizeWindowWithExp) {}

void RewardVideoButton::SetReward(std::function<void()> action) {
    RewardAction = std::move(action);
}

void RewardVideoButton::SetReward(std::function<void()> action, std::int32_t rewardAmount) {
    RewardAction = std::move(action);
    Engine::Text* label = gameObject().GetComponentInChildren<Engine::Text>(true);
    if (!label) return;
    std::string text = world().Service<Engine::TextService>().Get("getReward");
    const std::string amount = std::to_string(rewardAmount);
    for (std::size_t at = text.find("???"); at != std::string::npos;
         at = text.find("???", at + amount.size()))
        text.replace(at, 3, amount);
    label->text = text;
}

void RewardVideoButton::OnEnable() {
    button = GetComponent<Engine::Button>();
    if (Engine::Button* b = button.get()) {
        // Clearing first keeps a single click listener however often the object is enabled.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, &RewardVideoButton::ShowIncentivized);
    }
    AdController* controller = AdController::Instance();
    if (!controller) return;
    if (IAdNetwork* network = controller->Network()) {
        network->UserWatchedRewardedVideo.Add(this, &RewardVideoButton::GiveReward);
        // Kept so that OnDisable can unsubscribe without asking the controller, and skip it if the
        // component is gone.
        subscribed_ = controller->ad;
    }
    controller->DisableRewardButtons();
    controller->EnableRewardButton(this);
}

void RewardVideoButton::OnDisable() {
    if (auto* network = dynamic_cast<IAdNetwork*>(subscribed_.get()))
        network->UserWatchedRewardedVideo.Remove(this, &RewardVideoButton::GiveReward);
    subscribed_.Reset();
}

void RewardVideoButton::Update() {
    Engine::Button* b = button.get();
    if (!b) return;
    const AdController* controller = AdController::Instance();
    const IAdNetwork* network = controller ? controller->Network() : nullptr;
    b->interactable = world().Service<Engine::Application>().isDevelopmentBuild() ||
                      (network && network->IncentivizedLoaded());
}

void RewardVideoButton::ShowIncentivized() {
    AdController* controller = AdController::Instance();
    const IAdNetwork* network = controller ? controller->Network() : nullptr;
    // Checked again here because a development build leaves the button clickable with no video
    // loaded; the click then does nothing.
    if (network && network->IncentivizedLoaded()) controller->ShowIncentivized();
}

void RewardVideoButton::GiveReward() {
    // The action runs before the save so that what it grants is saved too.
    if (RewardAction) RewardAction();
    if (const Data::GameData* hub = Data::GameData::Instance())
        if (Data::SaveData* save = hub->saveData.get()) save->Save();
}

}  // namespace Quillomb::Ad
