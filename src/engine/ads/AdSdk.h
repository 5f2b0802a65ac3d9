#pragma once
// The ad SDK: interstitials and rewarded videos with placements, loaded and can-show checks,
// listener callbacks and a consent manager, in place of a mobile ad network. It plays no
// pictures: an ad "shows" for a configured span of real time and then closes.
//
// Threads: every listener callback runs on the SDK's own worker thread, never on the caller's,
// one at a time, in the order the events happened. Code reacting to a callback must hand the
// work to the main thread itself. Setting a listener (or null) and removing a consent handler
// wait for a callback in progress to finish, so once they return the old listener is never
// called again: a listener object must be unset before it is destroyed. Shutdown() (run by the
// destructor, that is when the World ends) joins the worker; nothing is delivered after it.
// The SDK never logs from its worker (the World's log is main-thread only). The browser build
// has no threads: there the callbacks run from a browser timer on the main thread, still never
// inside the call that caused them.
//
// Modes (AdSdkConfig::mode):
//   AlwaysLoaded   each ad type loads after loadDelaySeconds; a shown ad reports shown, then
//                  after showSeconds closed (rewarded: finished with the reward, then closed),
//                  and the next one loads after loadDelaySeconds. Close() ends it early:
//                  closed (rewarded: closed without finished), and the next one loads.
//   NeverLoaded    every load fails (failed to load); nothing is ever loaded.
//   FailingToShow  ads load, but every show fails (failed to show); the ad stays loaded.
// A show that is refused (not initialised, nothing loaded, another ad showing, a placement over
// its limit) returns false and reports failed to show.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Engine {

class World;
class Log;

/// Ad types, combinable as flags for Initialize.
enum AdType : int { Interstitial = 1, RewardedVideo = 2 };

enum class AdSdkMode { AlwaysLoaded, NeverLoaded, FailingToShow };

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };
/// "Unknown", "Required", "NotRequired" or "Obtained".
const char* ConsentStatusName(ConsentStatus status);

struct AdSdkConfig {
    AdSdkMode mode = AdSdkMode::AlwaysLoaded;
    double loadDelaySeconds = 0.5;  // real seconds from initialisation (or a close) to loaded
    double showSeconds = 2.0;       // real seconds an ad stays on screen
    bool clickEveryAd = false;      // report a click while each ad shows
    double rewardAmount = 1;
    std::string rewardCurrency = "coins";
    /// Shows allowed per placement for this run; placements not listed have no limit.
    std::map<std::string, int, std::less<>> placementLimits;
    double consentDelaySeconds = 0.2;                          // real seconds to answer a request
    ConsentStatus consentAnswer = ConsentStatus::NotRequired;  // what a request finds out
    /// AdType flags of the types that load; the others fail to load as in NeverLoaded.
    int loadingTypes = 1 | 2;
    /// The SDK's seconds pass only through Advance (the headless runner's frame clock), and
    /// Advance returns once every callback due by then was delivered: the same frames give the
    /// same callbacks. Off: the wall clock.
    bool steppedClock = false;
};

/// Stored setting that picks the SDK's behaviour: "always" (the default), "never" or "failing".
inline constexpr const char* kAdSdkModeKey = "adSdkMode";
/// The default configuration with the mode of the stored setting; an unknown value is logged
/// as a warning and read as "always".
AdSdkConfig AdSdkConfigFromSettings(World& world);

class IAdInitializationListener {
  public:
    virtual ~IAdInitializationListener() = default;
    /// `errors` is empty when the SDK started cleanly.
    virtual void OnInitializationFinished(const std::vector<std::string>& errors) = 0;
};

class IInterstitialAdListener {
  public:
    virtual ~IInterstitialAdListener() = default;
    virtual void OnInterstitialLoaded(bool isPrecache) = 0;
    virtual void OnInterstitialFailedToLoad() = 0;
    virtual void OnInterstitialShowFailed() = 0;
    virtual void OnInterstitialShown() = 0;
    virtual void OnInterstitialClosed() = 0;
    virtual void OnInterstitialClicked() = 0;
    virtual void OnInterstitialExpired() = 0;
};

class IRewardedVideoAdListener {
  public:
    virtual ~IRewardedVideoAdListener() = default;
    virtual void OnRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void OnRewardedVideoFailedToLoad() = 0;
    virtual void OnRewardedVideoShowFailed() = 0;
    virtual void OnRewardedVideoShown() = 0;
    /// Watched to the end; `amount` and `currency` are the configured reward.
    virtual void OnRewardedVideoFinished(double amount, const std::string& currency) = 0;
    virtual void OnRewardedVideoClosed(bool finished) = 0;
    virtual void OnRewardedVideoExpired() = 0;
    virtual void OnRewardedVideoClicked() = 0;
};

class AdSdk;

/// The consent state of the player, answered by the SDK. Handlers run on the SDK's thread.
class ConsentManager {
  public:
    /// The status now; Unknown until a request has been answered. Any thread.
    ConsentStatus status() const { return status_.load(); }
    /// Asks for the current consent information; the answer (config consentAnswer) arrives
    /// after consentDelaySeconds on the SDK thread, to every handler.
    void RequestConsentInfoUpdate();
    /// Forgets the consent given: the status becomes Unknown. No handler is called.
    void Revoke();
    /// Adds a handler of updated consent information; returns its id.
    int AddConsentInfoUpdatedHandler(std::function<void(ConsentStatus)> handler);
    /// Removes a handler; once this returns it is never called again.
    void RemoveConsentInfoUpdatedHandler(int id);

  private:
    friend class AdSdk;
    explicit ConsentManager(AdSdk& sdk) : sdk_(sdk) {}
    AdSdk& sdk_;
    std::atomic<ConsentStatus> status_{ConsentStatus::Unknown};
    std::vector<std::pair<int, std::function<void(ConsentStatus)>>> handlers_;  // delivery lock
    int nextHandler_ = 1;
};

class AdSdk {
  public:
    /// The World's SDK (world.Service<AdSdk>()), in the mode the stored setting "adSdkMode"
    /// names (see AdSdkConfigFromSettings) until Configure.
    explicit AdSdk(World& world);
    explicit AdSdk(AdSdkConfig config);
    ~AdSdk();
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    /// Sets the behaviour; takes effect for what happens after the call (call it first).
    void Configure(AdSdkConfig config);
    AdSdkConfig config() const;

    /// Starts the SDK for `adTypes` (AdType flags) and starts loading them. Reports to
    /// `listener` (may be null) on the SDK thread; an empty `appKey` is reported as an error
    /// and loads nothing. Repeated calls add the new ad types only.
    void Initialize(const std::string& appKey, int adTypes, IAdInitializationListener* listener);
    bool IsInitialized(AdType type) const;
    /// Replaces the initialisation listener Initialize was given (null: none).
    void SetInitializationListener(IAdInitializationListener* listener);
    void SetInterstitialCallbacks(IInterstitialAdListener* listener);
    void SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener);

    /// An ad of that type is ready to show. Any thread.
    bool IsLoaded(AdType type) const;
    /// Loaded, nothing showing, and the placement is under its limit ("" or "default": none).
    bool CanShow(AdType type, std::string_view placement = "default") const;
    /// Shows an ad of that type for `placement`; false (and failed-to-show reported) when refused.
    bool Show(AdType type, std::string_view placement = "default");
    /// True while an ad is on screen.
    bool IsShowing() const;
    /// The player closes the ad of that type on screen before its end: it reports closed
    /// (a rewarded video: closed, not finished, no reward) and the next one loads. False when
    /// no ad of that type is showing.
    bool Close(AdType type);

    ConsentManager& consentManager() { return consent_; }

    /// With config steppedClock: moves the SDK's clock on by `seconds` and waits until every
    /// callback due by then was delivered (on the SDK's thread); callbacks are delivered inside
    /// Advance only, even those due at once. Nothing otherwise. Main thread; never from a
    /// callback.
    void Advance(double seconds);

    /// Stops the worker and drops every pending callback; idempotent. From a callback (on the
    /// SDK thread) it only stops delivery; the destructor then joins.
    void Shutdown();

  private:
    friend class ConsentManager;
    using Clock = std::chrono::steady_clock;
    struct Task {
        Clock::time_point due;
        std::uint64_t seq;
        std::function<void()> run;  // runs under the delivery lock
    };
    void Post(double delaySeconds, std::function<void()> run);
    // The SDK's clock (mutex_ held).
    Clock::time_point Now() const;
    // A task is due now (mutex_ held).
    bool AnyDue() const;
    void Worker();
#ifdef __EMSCRIPTEN__
    void ArmTimer();
    static void OnTimer(void* self);
    int timer_ = 0;  // the browser timer of the next due task (0: none)
#endif
    void ScheduleLoad(AdType type, double delay);
    void Finish(AdType type, std::uint64_t show);
    bool CanShowLocked(AdType type, std::string_view placement) const;

    mutable std::mutex mutex_;  // config, state, queue
    std::condition_variable wake_;
    // Stepped clock: the time passed, and the worker's report that nothing due is left.
    Clock::duration stepped_{};
    bool advancing_ = false;
    bool running_ = false;
    std::condition_variable idle_;
    std::vector<Task> tasks_;
    std::uint64_t seq_ = 0;
    bool stopping_ = false;
    std::atomic<bool> delivering_{true};
    std::thread worker_;

    // Listeners and consent handlers are read and written under the delivery lock, which a
    // callback holds while it runs; it is recursive so a callback may change listeners.
    std::recursive_mutex delivery_;
    IAdInitializationListener* init_ = nullptr;
    IInterstitialAdListener* interstitial_ = nullptr;
    IRewardedVideoAdListener* rewarded_ = nullptr;

    AdSdkConfig config_;
    int initialized_ = 0;  // AdType flags
    int loaded_ = 0;       // AdType flags
    bool showing_ = false;
    AdType showingType_ = Interstitial;
    // Counts shows; a finish of an earlier show (closed early) is dropped.
    std::uint64_t show_ = 0;
    std::map<std::string, int, std::less<>> placementShows_;
    ConsentManager consent_{*this};
};

}  // namespace Engine
