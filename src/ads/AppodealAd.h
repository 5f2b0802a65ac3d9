#pragma once
// The ad network adapter for phones, over the engine's ad SDK. The SDK calls its listeners on a
// thread of its own: every reaction is queued on the main-thread dispatcher's queue (taken on
// the main thread when the SDK is started) and runs on the main thread in a later frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/IAdNetwork.h"
#include "ads/RewardedVideoScreen.h"
#include "engine/ads/AdSdk.h"
#include "utils/MainThreadDispatcher.h"
#include "utils/Singleton.h"

namespace Quillomb::Ad {

class AppodealAd : public Utils::Singleton<AppodealAd>,
                   public IAdNetwork,
                   public Engine::IAdInitializationListener,
                   public Engine::IRewardedVideoAdListener,
                   public Engine::IInterstitialAdListener {
  public:
    /// Stored setting that holds the application key; when absent the key comes from
    /// APPODEAL_APP_KEY_ANDROID, which the scene fills from the content's configuration.
    static constexpr const char* kAppKeySetting = "appodealAppKeyAndroid";

    std::string APPODEAL_APP_KEY_ANDROID;
    std::string APPODEAL_APP_KEY_ANDROID_AMAZON;
    std::string APPODEAL_APP_KEY_IOS;
    bool initializeAtAwake = false;
    bool initialized = false;
    /// The follow-up of the interstitial being shown, or none. Main thread only.
    std::function<void()> doAfterInterstitial;
    /// Raised on the main thread when the SDK reports updated consent information.
    Engine::Event<> ConsentChanged;
    /// Where a rewarded video is shown (scene value; none in headless runs).
    Engine::Ref<RewardedVideoScreen> videoScreen;

    AppodealAd() = default;
    /// A copy starts unstarted, with no follow-up and no SDK registration.
    AppodealAd(const AppodealAd& other);

    // IAdNetwork.
    bool IncentivizedLoaded() const override;
    bool InterstitialLoaded() const override;
    void Init() override;
    /// Forgets any pending follow-up, then shows an interstitial.
    void ShowInterstitial() override;
    void ShowIncentivized() override;
    void ShowInterstitialWithCallback(std::function<void()> callback,
                                      const std::string& placement) override;
    bool CanShowAdForPlacement(const std::string& placement) const override;

    /// Starts the SDK for interstitials and rewarded videos with the stored application key and
    /// registers this object for its callbacks and consent updates.
    void InitializeAd();
    void RevokeConsent();
    Engine::ConsentStatus GetConsentStatus();
    /// Raises ConsentChanged (main thread).
    void ConsentInfoUpdated();
    /// The application key InitializeAd uses.
    std::string AppKey();
    /// The player closes the rewarded video on screen before its end: no reward.
    void CloseRewardedVideo();

    // SDK listeners: called on the SDK's thread.
    void OnInitializationFinished(const std::vector<std::string>& errors) override;
    void OnRewardedVideoLoaded(bool) override {}
    void OnRewardedVideoFailedToLoad() override {}
    void OnRewardedVideoShowFailed() override;
    void OnRewardedVideoShown() override;
    void OnRewardedVideoFinished(double amount, const std::string& currency) override;
    void OnRewardedVideoClosed(bool finished) override;
    void OnRewardedVideoExpired() override {}
    void OnRewardedVideoClicked() override {}
    void OnInterstitialLoaded(bool) override {}
    void OnInterstitialFailedToLoad() override {}
    void OnInterstitialShowFailed() override { QueueAfterInterstitial(); }
    void OnInterstitialShown() override { QueueAfterInterstitial(); }
    void OnInterstitialClosed() override { QueueAfterInterstitial(); }
    void OnInterstitialClicked() override {}
    void OnInterstitialExpired() override {}

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    Engine::AdSdk& Sdk() const;
    // SDK thread: queues a main-thread call on the live adapter.
    void Queue(std::function<void(AppodealAd&)> action);
    void QueueAfterInterstitial();
    // Main thread: runs the follow-up and forgets it, so it runs at most once.
    void RunAfterInterstitial();
    // Main thread: the rewarded video started; it ended, watched or not.
    void VideoStarted();
    void VideoEnded(bool watched);

    std::shared_ptr<Utils::DispatchQueue> queue_;
    int consentHandler_ = 0;
    bool registered_ = false;
};

}  // namespace Quillomb::Ad
