/*
 * Connects the ad SDK to AdController. Requests go straight to the SDK, while its callbacks are
 * wrapped as one-step routines and put on the dispatcher's queue; each looks up the current
 * instance when it runs, so a report that outlives the component does nothing. InitializeAd
 * creates the queue and registers the listeners, and OnDestroy takes them back. Rewarded video
 * reports reach the controller through VideoStarted and VideoEnded, and the follow-up of an
 * interstitial waits in doAfterInterstitial.
 */
#include "ads/AppodealAd.h"

#include "ads/AdController.h"

#include "engine/storage/Settings.h"

namespace Quillomb::Ad {

namespace {
// Wraps a plain function as the routine the queue expects. The parameter is taken by value so that
// it lives in the coroutine frame and stays valid after the caller has returned.
Engine::Routine RunOnce(std::function<void()> action) {
    action();
    co_return;
}
}  // namespace

// Copies the configuration only. The queue, the registration and the waiting callback stay with
// the original, whose pointer is the one the SDK holds.
AppodealAd::AppodealAd(const AppodealAd& other)
    : Singleton(other),
      IAdNetwork(other),
      APPODEAL_APP_KEY_ANDROID(other.APPODEAL_APP_KEY_ANDROID),
      APPODEAL_APP_KEY_ANDROID_AMAZON(other.APPODEAL_APP_KEY_ANDROID_AMAZON),
      APPODEAL_APP_KEY_IOS(other.APPODEAL_APP_KEY_IOS),
      initializeAtAwake(other.initializeAtAwake) {}

void AppodealAd::Awake() {
    Singleton::Awake();
    // A duplicate that the singleton check has destroyed must stop here, or it would replace the
    // first instance's listeners in the SDK.
    if (!IsAlive()) return;
    if (initializeAtAwake && !initialized) {
        InitializeAd();
        initialized = true;
    }
}

// Shares the initialized flag with Awake, so whichever comes first does the work and the listeners
// are registered once.
void AppodealAd::Init() {
    if (initialized) return;
    InitializeAd();
    initialized = true;
}

Engine::AdSdk& AppodealAd::Sdk() const {
    return world().Service<Engine::AdSdk>();
}

std::string AppodealAd::AppKey() {
    return world().Service<Engine::Settings>().GetString(kAppKeySetting, APPODEAL_APP_KEY_ANDROID);
}

void AppodealAd::InitializeAd() {
    if (auto* dispatcher = Utils::MainThreadDispatcher::Instance()) {
        queue_ = dispatcher->SharedQueue();
    } else {
        world().log().Warning("AppodealAd: no MainThreadDispatcher; ad callbacks will not run");
        // The consent handler below uses its queue without a null test, so there must be one even
        // when nothing will drain it.
        queue_ = std::make_shared<Utils::DispatchQueue>();
    }
    auto& sdk = Sdk();
    registered_ = true;
    // The listeners are set before Initialize so that reports made during it have a receiver, and
    // after queue_ exists because Queue drops actions without one.
    sdk.SetRewardedVideoCallbacks(this);
    sdk.SetInterstitialCallbacks(this);
    // The handler captures the shared queue, not this, so it can fire without touching the
    // component; the instance is looked up later, when the queued routine runs.
    auto queue = queue_;
    consentHandler_ =
        sdk.consentManager().AddConsentInfoUpdatedHandler([queue](Engine::ConsentStatus) {
            queue->Enqueue([] {
                return RunOnce([] {
                    if (auto* ad = Instance()) ad->ConsentInfoUpdated();
                });
            });
        });
    sdk.Initialize(AppKey(), Engine::Interstitial | Engine::RewardedVideo, this);
}

void AppodealAd::OnDestroy() {
    // The SDK must never call back into a destroyed listener: unsetting waits for a callback in
    // progress to finish.
    if (registered_ && world().HasService<Engine::AdSdk>()) {
        auto& sdk = Sdk();
        sdk.consentManager().RemoveConsentInfoUpdatedHandler(consentHandler_);
        sdk.SetInitializationListener(nullptr);
        sdk.SetRewardedVideoCallbacks(nullptr);
        sdk.SetInterstitialCallbacks(nullptr);
        registered_ = false;
    }
    // A follow-up still waiting is dropped without being run.
    doAfterInterstitial = nullptr;
}

bool AppodealAd::IncentivizedLoaded() const {
    return Sdk().IsLoaded(Engine::RewardedVideo);
}

bool AppodealAd::InterstitialLoaded() const {
    return Sdk().IsLoaded(Engine::Interstitial);
}

void AppodealAd::ShowInterstitial() {
    // Drops an earlier follow-up, which would otherwise run after this plain interstitial.
    doAfterInterstitial = nullptr;
    Sdk().Show(Engine::Interstitial);
}

void AppodealAd::ShowInterstitialWithCallback(std::function<void()> callback,
                                              const std::string& placement) {
    // Stored before Show, so it is in place whenever the SDK reports.
    doAfterInterstitial = std::move(callback);
    if (placement.empty())
        Sdk().Show(Engine::Interstitial);
    else
        Sdk().Show(Engine::Interstitial, placement);
}

bool AppodealAd::CanShowAdForPlacement(const std::string& placement) const {
    if (placement.empty()) return InterstitialLoaded();
    return Sdk().CanShow(Engine::Interstitial, placement);
}

void AppodealAd::ShowIncentivized() {
    Sdk().Show(Engine::RewardedVideo);
}

void AppodealAd::RevokeConsent() {
    Sdk().consentManager().Revoke();
}

Engine::ConsentStatus AppodealAd::GetConsentStatus() {
    return Sdk().consentManager().status();
}

void AppodealAd::ConsentInfoUpdated() {
    ConsentChanged.Raise();
}

// Carries work from an SDK callback to the main thread. The action must use the AppodealAd it is
// given and capture what else it needs by value, since it runs after the callback has returned.
void AppodealAd::Queue(std::function<void(AppodealAd&)> action) {
    if (!queue_) return;
    queue_->Enqueue([action = std::move(action)] {
        return RunOnce([action] {
            if (auto* ad = Instance()) action(*ad);
        });
    });
}

void AppodealAd::OnInitializationFinished(const std::vector<std::string>& errors) {
    if (errors.empty()) return;
    // The World's log is main-thread only.
    Queue([errors](AppodealAd& ad) {
        for (const auto& error : errors)
            ad.world().log().Error(error);
    });
}

void AppodealAd::OnRewardedVideoShown() {
    Queue([](AppodealAd& ad) { ad.VideoStarted(); });
}

void AppodealAd::OnRewardedVideoFinished(double /*amount*/, const std::string& /*currency*/) {
    Queue([](AppodealAd& ad) {
        // Subscribers hear of the watched video before the controller runs the request's success
        // callback.
        ad.UserWatchedRewardedVideo.Raise();
        ad.VideoEnded(true);
    });
}

void AppodealAd::OnRewardedVideoClosed(bool finished) {
    // A finished video was reported by OnRewardedVideoFinished.
    if (finished) return;
    Queue([](AppodealAd& ad) { ad.VideoEnded(false); });
}

void AppodealAd::OnRewardedVideoShowFailed() {
    // Ends the break as unwatched, so the pending request gets its fail callback even though the
    // video never started.
    Queue([](AppodealAd& ad) { ad.VideoEnded(false); });
}

void AppodealAd::CloseRewardedVideo() {
    Sdk().Close(Engine::RewardedVideo);
}

void AppodealAd::VideoStarted() {
    if (RewardedVideoScreen* screen = videoScreen.get()) {
        // The screen keeps this callback for the length of the video, so it holds a reference that
        // can be tested rather than a bare this.
        const Engine::Ref<AppodealAd> self(this);
        screen->Show(static_cast<float>(Sdk().config().showSeconds), [self] {
            if (AppodealAd* ad = self.get()) ad->CloseRewardedVideo();
        });
    }
    if (AdController* controller = AdController::Instance()) controller->OnRewardedVideoStarted();
}

void AppodealAd::VideoEnded(bool watched) {
    // Hidden first, so the request's callbacks run with the video screen already gone.
    if (RewardedVideoScreen* screen = videoScreen.get()) screen->Hide();
    if (AdController* controller = AdController::Instance())
        controller->OnRewardedVideoEnded(watched);
}

void AppodealAd::QueueAfterInterstitial() {
    Queue([](AppodealAd& ad) { ad.RunAfterInterstitial(); });
}

void AppodealAd::RunAfterInterstitial() {
    if (!doAfterInterstitial) return;
    auto action = std::move(doAfterInterstitial);
    // The field is emptied before the call because the action may show another interstitial and
    // store a new follow-up, which clearing afterwards would lose. The explicit null is needed
    // since a moved-from std::function has an unspecified value.
    doAfterInterstitial = nullptr;
    action();
}

}  // namespace Quillomb::Ad
