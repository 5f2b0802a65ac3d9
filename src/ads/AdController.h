#pragma once
// All ad traffic of the game goes through the one AdController, which talks to the ad network
// adapter in use. Survives scene loads; later copies destroy themselves.
//
// Reward requests (the bonus offer's buttons) are rewarded breaks: the request's callbacks are
// kept, the adapter shows a rewarded video and reports back on the main thread: the start
// callback runs when the video starts, then RewardedBreakComplete(true) when it was watched to
// the end (followed by the reward timeout, StartAdTimeout) or RewardedBreakComplete(false) when
// it was closed early, failed to show, or none was loaded.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ads/IAdNetwork.h"
#include "engine/ui/Graphics.h"
#include "utils/Singleton.h"

namespace Quillomb::Ad {

class RewardVideoButton;

class AdController : public Utils::Singleton<AdController> {
  public:
    /// Seconds of real time of the reward timeout StartAdTimeout starts.
    static constexpr int kRewardTimeoutSeconds = 120;

    /// The component implementing IAdNetwork (the adapter singleton), taken on the first frame.
    Engine::Ref<Engine::Component> ad;
    /// Every reward button of the scene (inactive ones included) and the first text label among
    /// each one's children, in the same order; collected at start and again for every later
    /// play (the controller outlives the play scene).
    std::vector<Engine::Ref<RewardVideoButton>> rewardVideoButtons;
    std::vector<Engine::Ref<Engine::Text>> rewardTexts;
    /// Which bonus the pending reward request is for.
    bool requestInvincibilityReward = false;
    bool requestEnergyReward = false;
    /// The pending reward request's callbacks.
    std::function<void()> callbackOnStart, callbackOnFail, callbackOnSuccess;
    /// Per reward button (by identity): true while it is the most recently enabled one.
    std::map<const RewardVideoButton*, bool> rewardVideoButtonStates;
    /// The bonus offer's object (scene value): shown once the controller has started and again
    /// whenever a reward timeout has passed.
    Engine::Ref<Engine::GameObject> rewardOffer;

    /// The adapter, or nullptr while there is none (before the first frame, or none in the
    /// scene). Transient.
    IAdNetwork* Network() const { return dynamic_cast<IAdNetwork*>(ad.get()); }

    /// False while the reward timeout runs.
    bool IsButtonsWhichUseTimeoutAvailable() const { return buttonsWhichUseTimeoutAvailable_; }

    /// Shows an interstitial when one is loaded; otherwise nothing.
    void ShowInterstitial();
    /// Shows an interstitial for `placement` and runs `callback` when it is done, when one is
    /// loaded; otherwise runs `callback` at once.
    void ShowIntertitialWithCallback(std::function<void()> callback, const std::string& placement);
    /// Shows a rewarded video when one is loaded.
    void ShowIncentivized();

    /// The button's entry (false for one not in the map).
    bool IsRewardButtonEnabled(const RewardVideoButton* rewardBtn) const;
    /// Set a button's entry; buttons not in the map are ignored.
    void EnableRewardButton(const RewardVideoButton* rewardBtn);
    void DisableRewardButton(const RewardVideoButton* rewardBtn);
    void DisableRewardButtons();

    /// Starts a rewarded break for invincibility (or energy) with these callbacks.
    void RequestInvincibilityReward(std::function<void()> startedAdHealth,
                                    std::function<void()> failRewardHealth,
                                    std::function<void()> giveRewardHealth);
    void RequestEnergyReward(std::function<void()> startedAdEnergy,
                             std::function<void()> failRewardEnergy,
                             std::function<void()> giveRewardEnergy);
    /// Runs the pending request's success callback when `withReward`, else its fail callback.
    void RewardedBreakComplete(bool withReward);
    void ResetRewardFlagsAndCallbacks();
    /// Starts the reward timeout (kRewardTimeoutSeconds of real time).
    void StartAdTimeout();

    /// The bonus offer of the current scene: kept as rewardOffer and shown after a frame when no
    /// reward timeout runs (the controller outlives scenes; each play's offer registers).
    void SetRewardOffer(Engine::GameObject& offer);

    /// Adapter reports, main thread: a rewarded video started; it ended, watched to the end or
    /// not (closed early, failed to show).
    void OnRewardedVideoStarted();
    void OnRewardedVideoEnded(bool watched);

  protected:
    void Start() override;

  private:
    Engine::Routine StartUp();
    // Takes this play's reward buttons and their labels.
    void CollectRewardButtons();
    Engine::Routine ReenableAfter(int waitSec);
    void InitRewardRequest(std::function<void()> onStart, std::function<void()> onFail,
                           std::function<void()> onSuccess);
    void StartRewardedBreak();
    bool RequestPending() const { return requestInvincibilityReward || requestEnergyReward; }
    void ShowRewardOffer();
    Engine::Routine ShowRewardOfferNextFrame();

    bool buttonsWhichUseTimeoutAvailable_ = false;
    // The play (its GameState) whose buttons are collected.
    Engine::Ref<Engine::Component> collectedFor_;
    // The labels' own texts, given back when a timeout ends.
    std::vector<std::string> rememberedTexts_;
    // A request's video was started and has not ended yet.
    bool breakShowing_ = false;
};

}  // namespace Quillomb::Ad
