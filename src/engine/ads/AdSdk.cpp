/*
 * Acts out an ad SDK from configured outcomes and delays: state changes at once, while callbacks
 * are queued as timed tasks and run later on a worker thread or, under Emscripten, from a browser
 * timer. Initialize queues a load, a load makes a type showable, Show uses it up, and the end of
 * the show queues the next load. mutex_ guards the state and the queue; delivery_ is held while a
 * callback runs and while listeners change. Where both are held, delivery_ is taken first, and
 * mutex_ is released before a listener is called. ConsentManager shares the queue and both locks.
 */
#include "engine/ads/AdSdk.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#endif

#include <algorithm>

#include "engine/core/World.h"
#include "engine/storage/Settings.h"

namespace Engine {

// Only the mode comes from the settings; the other fields keep their defaults. A missing setting
// reads as "always", and an unknown text leaves the default mode in place after a warning.
AdSdkConfig AdSdkConfigFromSettings(World& world) {
    AdSdkConfig config;
    const std::string mode = world.Service<Settings>().GetString(kAdSdkModeKey, "always");
    if (mode == "always") {
        config.mode = AdSdkMode::AlwaysLoaded;
    } else if (mode == "never") {
        config.mode = AdSdkMode::NeverLoaded;
    } else if (mode == "failing") {
        config.mode = AdSdkMode::FailingToShow;
    } else {
        world.log().Warning("Unknown ad SDK mode '" + mode + "' in setting " +
                            std::string(kAdSdkModeKey) + "; using 'always'");
    }
    return config;
}

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Obtained:
            return "Obtained";
        default:
            return "Unknown";
    }
}

AdSdk::AdSdk(World& world) : AdSdk(AdSdkConfigFromSettings(world)) {}

AdSdk::AdSdk(AdSdkConfig config) : config_(std::move(config)) {
#ifndef __EMSCRIPTEN__
    // Started in the constructor's body, not its initialiser list, so that every member Worker
    // touches already exists.
    worker_ = std::thread([this] { Worker(); });
#endif
}

AdSdk::~AdSdk() {
    Shutdown();
    if (worker_.joinable()) worker_.join();
}

// Reaches tasks already queued in part: the load outcome, the reward and the consent answer are
// read when the task runs, but its due time was fixed when it was posted.
void AdSdk::Configure(AdSdkConfig config) {
    std::lock_guard lock(mutex_);
    config_ = std::move(config);
}

AdSdkConfig AdSdk::config() const {
    std::lock_guard lock(mutex_);
    return config_;
}

// Called from a callback, this runs on the worker, which can neither join itself nor wait for
// itself; it then only raises the flags and leaves the join to a later call from another thread.
void AdSdk::Shutdown() {
    if (worker_.joinable() && std::this_thread::get_id() == worker_.get_id()) {
        delivering_ = false;  // this callback is the last one
        std::lock_guard lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        idle_.notify_all();
        return;
    }
    {
        // Waits for a callback in progress: none runs once this block is left.
        std::lock_guard delivery(delivery_);
        // Clearing the queue is not enough, because the worker may already have taken a task out
        // of it. That task finds delivering_ false and is dropped.
        delivering_ = false;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    // No lock may be held here: the worker needs mutex_ to see stopping_ and return.
    if (worker_.joinable()) worker_.join();
#ifdef __EMSCRIPTEN__
    // The pending timer holds a raw pointer to this object, so it must not outlive it.
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
#endif
}

// On the stepped clock, time is a fixed start plus stepped_ and moves only through Advance. Reads
// shared state, so mutex_ must be held.
AdSdk::Clock::time_point AdSdk::Now() const {
    return config_.steppedClock ? Clock::time_point{} + stepped_ : Clock::now();
}

bool AdSdk::AnyDue() const {
    const auto now = Now();
    return std::any_of(tasks_.begin(), tasks_.end(), [now](const Task& t) { return t.due <= now; });
}

// Moves the stepped clock and blocks until everything due has been delivered. From time 2,
// Advance(3) jumps straight to 5: a task due at 4 runs, one due at 6 waits, and a callback that
// posts with delay 1 gets 6 as its due time. Not to be called from a callback, as running_ stays
// true until that callback returns.
void AdSdk::Advance(double seconds) {
    std::unique_lock lock(mutex_);
    if (!config_.steppedClock) return;
    stepped_ += std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(0.0, seconds)));
    advancing_ = true;
    wake_.notify_all();
    // running_ covers the time between a task leaving the queue and its callback returning;
    // testing the queue alone would end the wait too early.
    idle_.wait(lock, [this] { return stopping_ || (!running_ && !AnyDue()); });
    advancing_ = false;
}

void AdSdk::Post(double delaySeconds, std::function<void()> run) {
    // Called with mutex_ held.
    if (stopping_) return;
    // Negative delays count as zero. Even a zero delay goes through the queue, so no callback runs
    // inside the call that caused it.
    const auto due = Now() + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(std::max(0.0, delaySeconds)));
    // seq_ keeps posting order among equal due times. With showSeconds 0 on the stepped clock,
    // "shown" and the finish fall due together and still run in that order.
    tasks_.push_back(Task{due, seq_++, std::move(run)});
    wake_.notify_all();
#ifdef __EMSCRIPTEN__
    ArmTimer();
#endif
}

#ifdef __EMSCRIPTEN__
// A page without cross-origin isolation has no threads: the callbacks run from a browser timer
// instead, on the main thread but always after the call that caused them has returned.
void AdSdk::ArmTimer() {
    // Called with mutex_ held.
    if (timer_) emscripten_clear_timeout(timer_);
    timer_ = 0;
    if (stopping_ || tasks_.empty()) return;
    // One timer serves the whole queue, so it is set for the earliest task and set again whenever
    // one is posted. An overdue task gives a wait of 0.
    Clock::time_point next = tasks_.front().due;
    for (const Task& t : tasks_)
        next = std::min(next, t.due);
    const double ms =
        std::max(0.0, std::chrono::duration<double, std::milli>(next - Clock::now()).count());
    timer_ = emscripten_set_timeout(&AdSdk::OnTimer, ms, this);
}

void AdSdk::OnTimer(void* self) {
    auto& sdk = *static_cast<AdSdk*>(self);
    // This timer has fired, so its id is forgotten before ArmTimer could try to cancel it.
    sdk.timer_ = 0;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(sdk.mutex_);
            if (sdk.stopping_ || sdk.tasks_.empty()) return;
            auto next = std::min_element(sdk.tasks_.begin(), sdk.tasks_.end(),
                                         [](const Task& a, const Task& b) {
                                             return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                                         });
            if (next->due > Clock::now()) {
                sdk.ArmTimer();
                return;
            }
            // Taken out of the queue before it runs, because the callback may post and so change
            // tasks_.
            task = std::move(*next);
            sdk.tasks_.erase(next);
        }
        std::lock_guard delivery(sdk.delivery_);
        if (sdk.delivering_) task.run();
    }
}
#endif

// Each round picks a task under mutex_, runs it under delivery_, then reports itself idle under
// mutex_ again.
void AdSdk::Worker() {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            for (;;) {
                if (stopping_) return;
                if (config_.steppedClock && !advancing_) {
                    // Stepped: deliveries happen inside Advance only.
                    wake_.wait(lock);
                } else if (!tasks_.empty()) {
                    auto next = std::min_element(
                        tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
                        });
                    if (next->due <= Now()) {
                        task = std::move(*next);
                        tasks_.erase(next);
                        // Set under the same lock as the erase, so Advance cannot find the queue
                        // empty while the task has yet to run.
                        running_ = true;
                        break;
                    }
                    // Stepped time does not pass by itself, so there is no moment to wait for: the
                    // worker reports that nothing is due and sleeps until Advance, Post or
                    // Shutdown wakes it.
                    if (config_.steppedClock) {
                        idle_.notify_all();
                        wake_.wait(lock);
                    } else {
                        // A new post or a shutdown ends this wait early; the loop then chooses
                        // again, so a task with an earlier due time overtakes this one.
                        wake_.wait_until(lock, next->due);
                    }
                } else {
                    idle_.notify_all();
                    wake_.wait(lock);
                }
            }
        }
        {
            std::lock_guard delivery(delivery_);
            if (delivering_) task.run();
        }
        std::lock_guard lock(mutex_);
        running_ = false;
        idle_.notify_all();
    }
}

// The listener is stored first and delivery_ released before mutex_ is taken. An empty key reports
// an error and initialises nothing.
void AdSdk::Initialize(const std::string& appKey, int adTypes,
                       IAdInitializationListener* listener) {
    {
        std::lock_guard delivery(delivery_);
        init_ = listener;
    }
    std::lock_guard lock(mutex_);
    if (appKey.empty()) {
        Post(0, [this] {
            if (init_) init_->OnInitializationFinished({"App key is empty: no ads are loaded"});
        });
        return;
    }
    // Keeps the known types that are not initialised yet. Asking for both when Interstitial is
    // already set leaves RewardedVideo alone, so a repeated call reports success again without a
    // second load.
    const int added = adTypes & (Interstitial | RewardedVideo) & ~initialized_;
    initialized_ |= added;
    Post(0, [this] {
        if (init_) init_->OnInitializationFinished({});
    });
    for (AdType type : {Interstitial, RewardedVideo})
        if (added & type) ScheduleLoad(type, config_.loadDelaySeconds);
}

bool AdSdk::IsInitialized(AdType type) const {
    std::lock_guard lock(mutex_);
    return (initialized_ & type) != 0;
}

// Waits for a callback running on another thread, so the old listener is no longer used once this
// returns. Null switches the callbacks off.
void AdSdk::SetInitializationListener(IAdInitializationListener* listener) {
    std::lock_guard delivery(delivery_);
    init_ = listener;
}

void AdSdk::SetInterstitialCallbacks(IInterstitialAdListener* listener) {
    std::lock_guard delivery(delivery_);
    interstitial_ = listener;
}

void AdSdk::SetRewardedVideoCallbacks(IRewardedVideoAdListener* listener) {
    std::lock_guard delivery(delivery_);
    rewarded_ = listener;
}

void AdSdk::ScheduleLoad(AdType type, double delay) {
    // Called with mutex_ held; the task runs on the worker under the delivery lock.
    Post(delay, [this, type] {
        bool ok;
        {
            // The lock ends before the listener is called, so the listener may call IsLoaded or
            // Show, and it already sees the ad as loaded.
            std::lock_guard lock(mutex_);
            ok = config_.mode != AdSdkMode::NeverLoaded && (config_.loadingTypes & type) != 0;
            if (ok) loaded_ |= type;
        }
        if (type == Interstitial && interstitial_) {
            if (ok)
                interstitial_->OnInterstitialLoaded(false);
            else
                interstitial_->OnInterstitialFailedToLoad();
        } else if (type == RewardedVideo && rewarded_) {
            if (ok)
                rewarded_->OnRewardedVideoLoaded(false);
            else
                rewarded_->OnRewardedVideoFailedToLoad();
        }
    });
}

bool AdSdk::IsLoaded(AdType type) const {
    std::lock_guard lock(mutex_);
    // The mode is tested again because Configure may have switched to NeverLoaded after a load
    // succeeded.
    return (loaded_ & type) != 0 && config_.mode != AdSdkMode::NeverLoaded;
}

bool AdSdk::CanShow(AdType type, std::string_view placement) const {
    std::lock_guard lock(mutex_);
    return CanShowLocked(type, placement);
}

// Needs mutex_ held. Only one ad shows at a time, whatever its type, so showing_ blocks both.
bool AdSdk::CanShowLocked(AdType type, std::string_view placement) const {
    if ((initialized_ & type) == 0 || (loaded_ & type) == 0 || showing_ ||
        config_.mode == AdSdkMode::NeverLoaded)
        return false;
    auto limit = config_.placementLimits.find(placement);
    if (limit == config_.placementLimits.end()) return true;
    auto shows = placementShows_.find(placement);
    // A placement without an entry has no limit. A limit of 2 passes with 0 or 1 earlier shows and
    // refuses the third.
    return (shows == placementShows_.end() ? 0 : shows->second) < limit->second;
}

bool AdSdk::IsShowing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

// A refusal returns false and also queues the "show failed" callback, so callers hear of it both
// ways.
bool AdSdk::Show(AdType type, std::string_view placement) {
    std::lock_guard lock(mutex_);
    if (config_.mode == AdSdkMode::FailingToShow || !CanShowLocked(type, placement)) {
        Post(0, [this, type] {
            if (type == Interstitial && interstitial_) interstitial_->OnInterstitialShowFailed();
            if (type == RewardedVideo && rewarded_) rewarded_->OnRewardedVideoShowFailed();
        });
        return false;
    }
    // The loaded ad is used up and the placement counted as the show starts, so a show closed
    // early still counts towards the limit.
    loaded_ &= ~type;
    showing_ = true;
    showingType_ = type;
    // Numbers this show for its finish task. If show 7 is closed early, show_ becomes 8 and the
    // task still carrying 7 does nothing.
    const std::uint64_t show = ++show_;
    ++placementShows_[std::string(placement)];
    const double span = config_.showSeconds;
    Post(0, [this, type] {
        if (type == Interstitial && interstitial_) interstitial_->OnInterstitialShown();
        if (type == RewardedVideo && rewarded_) rewarded_->OnRewardedVideoShown();
    });
    if (config_.clickEveryAd)
        Post(span / 2, [this, type] {
            if (type == Interstitial && interstitial_) interstitial_->OnInterstitialClicked();
            if (type == RewardedVideo && rewarded_) rewarded_->OnRewardedVideoClicked();
        });
    Post(span, [this, type, show] { Finish(type, show); });
    return true;
}

// Ends the show early: the listener hears "closed" with false and gets no reward. Returns false,
// changing nothing, when no ad of this type is showing.
bool AdSdk::Close(AdType type) {
    std::lock_guard lock(mutex_);
    if (!showing_ || showingType_ != type) return false;
    showing_ = false;
    ++show_;
    ScheduleLoad(type, config_.loadDelaySeconds);
    Post(0, [this, type] {
        if (type == Interstitial && interstitial_) interstitial_->OnInterstitialClosed();
        if (type == RewardedVideo && rewarded_) rewarded_->OnRewardedVideoClosed(false);
    });
    return true;
}

void AdSdk::Finish(AdType type, std::uint64_t show) {
    // On the worker, under the delivery lock.
    double amount;
    std::string currency;
    {
        std::lock_guard lock(mutex_);
        if (show != show_) return;
        showing_ = false;
        // The reward is copied out under the lock, since the listeners are called after it is
        // released.
        amount = config_.rewardAmount;
        currency = config_.rewardCurrency;
        ScheduleLoad(type, config_.loadDelaySeconds);
    }
    if (type == Interstitial && interstitial_) interstitial_->OnInterstitialClosed();
    if (type == RewardedVideo && rewarded_) {
        // The reward is reported before the close, so a listener already knows of it when the ad
        // goes away.
        rewarded_->OnRewardedVideoFinished(amount, currency);
        rewarded_->OnRewardedVideoClosed(true);
    }
}

void ConsentManager::RequestConsentInfoUpdate() {
    std::lock_guard lock(sdk_.mutex_);
    // The answer is read when the delay is over, so a Configure in between still decides it.
    sdk_.Post(sdk_.config_.consentDelaySeconds, [this] {
        ConsentStatus answer;
        {
            std::lock_guard lock(sdk_.mutex_);
            answer = sdk_.config_.consentAnswer;
        }
        status_ = answer;
        const auto handlers = handlers_;  // a handler may remove handlers
        // Walks the copy but looks each id up in the live list, so a handler removed by an earlier
        // one is skipped, and one added during the round waits for the next update.
        for (const auto& [id, handler] : handlers)
            if (std::any_of(handlers_.begin(), handlers_.end(),
                            [id = id](const auto& h) { return h.first == id; }))
                handler(answer);
    });
}

// Handlers are not told; the status stays Unknown until a later update is delivered.
void ConsentManager::Revoke() {
    status_ = ConsentStatus::Unknown;
}

int ConsentManager::AddConsentInfoUpdatedHandler(std::function<void(ConsentStatus)> handler) {
    std::lock_guard delivery(sdk_.delivery_);
    handlers_.emplace_back(nextHandler_, std::move(handler));
    // Returns the id just stored and moves on to the next, so ids of removed handlers are not
    // handed out again.
    return nextHandler_++;
}

// Waits for a delivery running on another thread, after which the handler is not called again. An
// unknown id removes nothing.
void ConsentManager::RemoveConsentInfoUpdatedHandler(int id) {
    std::lock_guard delivery(sdk_.delivery_);
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

}  // namespace Engine
