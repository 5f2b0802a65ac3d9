#pragma once
// A button that starts a rewarded video and pays out when the video was watched to the end: its
// owner (the shop, the customization menu, the quest-finished window) sets the action. Every
// enabled reward button is subscribed, so one watched video pays on all of them.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Selectables.h"

namespace Quillomb::Ad {

class IAdNetwork;

class RewardVideoButton : public Engine::Behaviour {
  public:
    /// Run when a video was watched while this button is enabled.
    std::function<void()> RewardAction;
    /// Its own button, taken when enabled.
    Engine::Ref<Engine::Button> button;
    /// The label shows the reward timeout's countdown while it runs.
    bool useTimeout = false;
    // Kept for the scene; not used.
    bool rewardCoinsAndXp = false;
    Engine::Ref<Engine::GameObject> rewardPrizeWindow;
    Engine::Ref<Engine::GameObject> rewardPrizeWindowWithExp;

    RewardVideoButton() = default;
    /// A copy has no action and takes its own button when enabled.
    RewardVideoButton(const RewardVideoButton& other);

    void SetReward(std::function<void()> action);
    /// Sets the action and writes the localised "getReward" text, each "???" replaced by
    /// `rewardAmount`, into the first text label among the button's children.
    void SetReward(std::function<void()> action, std::int32_t rewardAmount);
    /// Starts a video when one is loaded.
    void ShowIncentivized();
    /// Runs the action (if any), then saves.
    void GiveReward();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    // The network GiveReward is subscribed to.
    Engine::Ref<Engine::Component> subscribed_;
};

}  // namespace Quillomb::Ad
