/*
 * Exercises the simulated ad SDK, which reports loads, shows and closes to listeners from its own
 * thread. A Recorder stores each callback as a short string, and tests wait for the strings they
 * expect with WaitFor before checking order, counts and return values. Where a test must show that
 * something does not happen, it sleeps past the configured delay and looks again. Listeners are
 * set before Initialize so the first results are caught, and a Recorder must outlive the SDK that
 * calls it. A stepped clock replaces the waiting in the last test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdSdk.h"
#include "engine/core/World.h"

namespace {

using namespace std::chrono_literals;
using Engine::AdSdk;
using Engine::AdSdkConfig;
using Engine::AdSdkMode;
using Engine::AdType;

// Polls the condition about every millisecond on the calling thread and returns false once the
// limit passes, so a callback that never comes fails the test instead of hanging it. The condition
// is tested before the clock, so one that already holds returns at once. Anything it reads that
// the SDK thread writes must be atomic or locked.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Records every callback, in order, with the thread it came on.
struct Recorder : Engine::IAdInitializationListener,
                  Engine::IInterstitialAdListener,
                  Engine::IRewardedVideoAdListener {
    // Guards events and threads, which the SDK thread appends to while the test thread reads them.
    // The two vectors grow together, so equal indexes belong to the same callback.
    std::mutex m;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Raised last in Add, after the event is stored and onEvent has returned. A test that sees
    // count reach n can therefore rely on n events being stored and their hooks being finished.
    std::atomic<int> count{0};
    // Optional hook run on the thread that delivered the event. It is read without the lock, so
    // set it before the SDK can start delivering.
    std::function<void(const std::string&)> onEvent;

    void Add(const std::string& e) {
        {
            // The lock covers only the two appends. Holding it during onEvent would block the test
            // thread's reads while a hook sleeps, and would deadlock a hook that reads the
            // recorder, since std::mutex is not recursive.
            std::lock_guard lock(m);
            events.push_back(e);
            threads.push_back(std::this_thread::get_id());
        }
        if (onEvent) onEvent(e);
        ++count;
    }
    // Returns a copy, so the caller can iterate while further callbacks arrive.
    std::vector<std::string> Events() {
        std::lock_guard lock(m);
        return events;
    }
    int Count(const std::string& e) {
        std::lock_guard lock(m);
        return static_cast<int>(std::count(events.begin(), events.end(), e));
    }
    bool Has(const std::string& e) { return Count(e) > 0; }

    void OnInitializationFinished(const std::vector<std::string>& errors) override {
        // Success gives "init"; a failure adds the first error only, as in "init:App key is
        // empty".
        Add("init" + std::string(errors.empty() ? "" : ":" + errors[0]));
    }
    void OnInterstitialLoaded(bool) override { Add("i.loaded"); }
    void OnInterstitialFailedToLoad() override { Add("i.loadFailed"); }
    void OnInterstitialShowFailed() override { Add("i.showFailed"); }
    void OnInterstitialShown() override { Add("i.shown"); }
    void OnInterstitialClosed() override { Add("i.closed"); }
    void OnInterstitialClicked() override { Add("i.clicked"); }
    void OnInterstitialExpired() override { Add("i.expired"); }
    void OnRewardedVideoLoaded(bool) override { Add("r.loaded"); }
    void OnRewardedVideoFailedToLoad() override { Add("r.loadFailed"); }
    void OnRewardedVideoShowFailed() override { Add("r.showFailed"); }
    void OnRewardedVideoShown() override { Add("r.shown"); }
    void OnRewardedVideoFinished(double amount, const std::string& currency) override {
        // The amount is cut to a whole number, so 5.0 and "gems" become "r.finished:5 gems".
        Add("r.finished:" + std::to_string(static_cast<int>(amount)) + " " + currency);
    }
    void OnRewardedVideoClosed(bool finished) override {
        // Separate strings let tests tell a video watched to its end from one closed early.
        Add(finished ? "r.closed:watched" : "r.closed");
    }
    void OnRewardedVideoExpired() override { Add("r.expired"); }
    void OnRewardedVideoClicked() override { Add("r.clicked"); }
};

// Shortens the delays to 10 ms for loads and consent and 20 ms for a show. The sleeps in the tests
// are chosen against these values, so raising them can make a check for silence pass too early.
AdSdkConfig Fast(AdSdkMode mode = AdSdkMode::AlwaysLoaded) {
    AdSdkConfig c;
    c.mode = mode;
    c.loadDelaySeconds = 0.01;
    c.showSeconds = 0.02;
    c.consentDelaySeconds = 0.01;
    return c;
}

// The recorder belongs to the fixture, so it is destroyed after an AdSdk local to the test body
// and remains valid until the SDK has stopped.
struct AdSdkTest : ::testing::Test {
    Recorder rec;
    // Sets both listeners before Initialize, because loading begins there and the first results
    // must find a listener.
    void Start(AdSdk& sdk) {
        sdk.SetInterstitialCallbacks(&rec);
        sdk.SetRewardedVideoCallbacks(&rec);
        sdk.Initialize("key", AdType::Interstitial | AdType::RewardedVideo, &rec);
    }
    ~AdSdkTest() override = default;
};

TEST_F(AdSdkTest, AlwaysLoadedAdsLoadShowCloseAndReloadOnTheSdkThread) {
    AdSdkConfig config = Fast();
    config.clickEveryAd = true;
    config.rewardAmount = 5;
    config.rewardCurrency = "gems";
    AdSdk sdk(config);
    std::atomic<bool> loadedSeenInCallback{false};
    rec.onEvent = [&](const std::string& e) {  // calling the SDK from a callback is allowed
        if (e == "i.loaded") loadedSeenInCallback = sdk.IsLoaded(AdType::Interstitial);
    };
    EXPECT_FALSE(sdk.IsLoaded(AdType::Interstitial));
    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return rec.Has("i.loaded") && rec.Has("r.loaded"); }));
    EXPECT_TRUE(loadedSeenInCallback);
    EXPECT_TRUE(sdk.CanShow(AdType::Interstitial, "QuestNPCGivesQuestAd"));

    ASSERT_TRUE(sdk.Show(AdType::Interstitial, "QuestNPCGivesQuestAd"));
    EXPECT_FALSE(sdk.IsLoaded(AdType::Interstitial));
    // The second load follows the close, so reaching two loads also means that the interstitial
    // has left the screen and the rewarded video below will not be refused.
    ASSERT_TRUE(WaitFor([&] { return rec.Count("i.loaded") == 2; }));
    ASSERT_TRUE(sdk.Show(AdType::RewardedVideo));
    ASSERT_TRUE(WaitFor([&] { return rec.Count("r.loaded") == 2; }));

    std::vector<std::string> inter, reward;
    // Splits the log by first letter, since the order between the two ad types is not fixed.
    // "init" also starts with i and so leads the interstitial list.
    for (const auto& e : rec.Events())
        (e[0] == 'i' ? inter : e[0] == 'r' ? reward : inter).push_back(e);
    EXPECT_EQ(inter, (std::vector<std::string>{"init", "i.loaded", "i.shown", "i.clicked",
                                               "i.closed", "i.loaded"}));
    EXPECT_EQ(reward,
              (std::vector<std::string>{"r.loaded", "r.shown", "r.clicked", "r.finished:5 gems",
                                        "r.closed:watched", "r.loaded"}));
    std::lock_guard lock(rec.m);
    for (auto id : rec.threads)
        EXPECT_NE(id, std::this_thread::get_id());
}

// NeverLoaded fails at the load, while FailingToShow loads normally and fails only at the show. In
// both modes Show returns false and the failure also reaches the listener.
TEST_F(AdSdkTest, ModesDecideLoadingAndShowing) {
    struct Case {
        AdSdkMode mode;
        std::vector<std::string> afterInit;
        bool loaded;
    };
    for (const Case& c : {Case{AdSdkMode::NeverLoaded, {"i.loadFailed", "r.loadFailed"}, false},
                          Case{AdSdkMode::FailingToShow, {"i.loaded", "r.loaded"}, true}}) {
        Recorder r;
        AdSdk sdk(Fast(c.mode));
        sdk.SetInterstitialCallbacks(&r);
        sdk.SetRewardedVideoCallbacks(&r);
        sdk.Initialize("key", AdType::Interstitial | AdType::RewardedVideo, &r);
        // Three events are due: the initialisation result and one load result for each ad type.
        ASSERT_TRUE(WaitFor([&] { return r.count == 3; }));
        for (const auto& e : c.afterInit)
            EXPECT_TRUE(r.Has(e)) << e;
        EXPECT_EQ(sdk.IsLoaded(AdType::Interstitial), c.loaded);
        EXPECT_EQ(sdk.IsLoaded(AdType::RewardedVideo), c.loaded);
        EXPECT_FALSE(sdk.Show(AdType::Interstitial));
        EXPECT_FALSE(sdk.Show(AdType::RewardedVideo));
        ASSERT_TRUE(WaitFor([&] { return r.Has("i.showFailed") && r.Has("r.showFailed"); }));
        // Longer than the 20 ms show time, so a show that had started by mistake would have been
        // recorded by now.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(r.Has("i.shown") || r.Has("r.shown") || r.Has("r.finished:1 coins"));
        EXPECT_EQ(sdk.IsLoaded(AdType::Interstitial), c.loaded);  // a failed show keeps the ad
    }
}

TEST_F(AdSdkTest, RefusedShowsReportFailureOnce) {
    AdSdkConfig config = Fast();
    // Keeps the interstitial on screen long enough for the rewarded show below to meet it.
    config.showSeconds = 0.2;
    config.placementLimits["QuestNPCGivesQuestAd"] = 1;
    AdSdk sdk(config);
    sdk.SetInterstitialCallbacks(&rec);
    // Even before Initialize a refused Show is reported, as long as a listener is set.
    EXPECT_FALSE(sdk.Show(AdType::Interstitial));  // not initialised
    ASSERT_TRUE(WaitFor([&] { return rec.Count("i.showFailed") == 1; }));

    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return rec.Has("i.loaded") && rec.Has("r.loaded"); }));
    // Uses up the single show this placement is allowed. The limit belongs to the placement, so
    // "other" can still be shown afterwards.
    ASSERT_TRUE(sdk.Show(AdType::Interstitial, "QuestNPCGivesQuestAd"));
    EXPECT_TRUE(sdk.IsShowing());
    EXPECT_FALSE(sdk.Show(AdType::RewardedVideo));  // one ad on screen at a time
    ASSERT_TRUE(WaitFor([&] { return rec.Count("i.loaded") == 2; }));
    EXPECT_FALSE(sdk.CanShow(AdType::Interstitial, "QuestNPCGivesQuestAd"));  // over its limit
    EXPECT_FALSE(sdk.Show(AdType::Interstitial, "QuestNPCGivesQuestAd"));
    EXPECT_TRUE(sdk.CanShow(AdType::Interstitial, "other"));
    // The two failures are the show before Initialize and the one over the limit. CanShow only
    // answers and adds no event.
    ASSERT_TRUE(WaitFor([&] { return rec.Count("i.showFailed") == 2; }));
    EXPECT_EQ(rec.Count("r.showFailed"), 1);
    EXPECT_EQ(rec.Count("i.shown"), 1);

    Recorder noKey;
    AdSdk unkeyed(Fast());
    unkeyed.SetInterstitialCallbacks(&noKey);
    unkeyed.Initialize("", AdType::Interstitial, &noKey);
    ASSERT_TRUE(WaitFor([&] { return noKey.count == 1; }));
    // rfind with position 0 matches only at the start, so this is a prefix test and text after the
    // prefix is free to change.
    EXPECT_EQ(noKey.Events()[0].rfind("init:App key is empty", 0), 0u);
    std::this_thread::sleep_for(50ms);
    // A failed initialisation starts no loading, so no load result may follow the error.
    EXPECT_EQ(noKey.count, 1);
    EXPECT_FALSE(unkeyed.IsInitialized(AdType::Interstitial));
}

// Shutdown is called with an ad on screen and a consent request pending. Both would report later,
// and neither may do so once Shutdown has returned.
TEST_F(AdSdkTest, NothingIsDeliveredAfterShutdown) {
    AdSdkConfig config = Fast();
    config.showSeconds = 0.1;
    AdSdk sdk(config);
    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return rec.Has("i.loaded") && rec.Has("r.loaded"); }));
    ASSERT_TRUE(sdk.Show(AdType::Interstitial));
    // The consent handler writes to the same recorder, so one counter covers late callbacks of
    // either kind.
    sdk.consentManager().AddConsentInfoUpdatedHandler([&](Engine::ConsentStatus) { rec.Add("c"); });
    sdk.consentManager().RequestConsentInfoUpdate();
    sdk.Shutdown();
    const int at = rec.count;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(rec.count, at);
    EXPECT_FALSE(rec.Has("i.closed"));
    EXPECT_FALSE(sdk.Show(AdType::RewardedVideo));  // after shutdown: refused, nothing delivered
    sdk.Shutdown();                                 // idempotent
    EXPECT_EQ(rec.count, at);
}

// Destroying the World must stop its SDK service as Shutdown does. The recorder lives outside the
// inner scope, so a late callback would still be counted here.
TEST_F(AdSdkTest, TheWorldsSdkShutsDownWithTheWorld) {
    {
        Engine::World world;
        auto& sdk = world.Service<AdSdk>();
        AdSdkConfig config = Fast();
        config.showSeconds = 0.05;
        // The service has already been created by the World, so the short delays are applied
        // through Configure, before Start initialises it.
        sdk.Configure(config);
        Start(sdk);
        ASSERT_TRUE(WaitFor([&] { return rec.Has("i.loaded"); }));
        sdk.Show(AdType::Interstitial);
    }  // the World ends with the close still pending
    const int at = rec.count;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(rec.count, at);
}

TEST_F(AdSdkTest, UnsettingAListenerWaitsForItsCallbackAndEndsDelivery) {
    AdSdk sdk(Fast());
    std::atomic<bool> inCallback{false};
    rec.onEvent = [&](const std::string& e) {
        // Only the interstitial load is slowed. The other events pass straight through.
        if (e != "i.loaded") return;
        inCallback = true;
        std::this_thread::sleep_for(100ms);
        inCallback = false;
    };
    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return inCallback.load(); }));
    // Called while the SDK thread is inside the 100 ms callback. It returns only after that
    // callback ends, which is what lets an owner destroy a listener right after unsetting it.
    sdk.SetInterstitialCallbacks(nullptr);
    EXPECT_FALSE(inCallback);  // the running callback finished before the call returned
    sdk.Show(AdType::Interstitial);
    // Five times the show time, enough for a shown event to arrive if the old listener were still
    // in use.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(rec.Has("i.shown"));
}

// Eight threads compete to show ads with no load or show delay. Each Show must lead either to one
// full shown and closed sequence or to one failure, and the return values counted by the threads
// must match the callbacks.
TEST_F(AdSdkTest, ManyConcurrentShowsGetExactlyOneOutcomeEach) {
    AdSdkConfig config = Fast();
    config.loadDelaySeconds = 0;
    config.showSeconds = 0;
    AdSdk sdk(config);
    // Goes up on a shown event and down on a close. A negative value would mean that a close was
    // delivered ahead of its show.
    std::atomic<int> shownMinusClosed{0};
    std::atomic<bool> closedBeforeShown{false};
    rec.onEvent = [&](const std::string& e) {
        if (e == "i.shown" || e == "r.shown") ++shownMinusClosed;
        if (e == "i.closed" || e == "r.closed:watched")
            if (--shownMinusClosed < 0) closedBeforeShown = true;
    };
    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return rec.Has("i.loaded") && rec.Has("r.loaded"); }));
    constexpr int kThreads = 8, kShows = 300;
    // Index 0 counts interstitials and index 1 rewarded videos. They are atomic because all the
    // threads add to them.
    std::atomic<int> accepted[2] = {0, 0}, refused[2] = {0, 0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kShows; ++i) {
                // Alternates the ad type on each pass and starts odd threads on the other type, so
                // both types are requested at the same time.
                const int k = (t + i) % 2;
                const bool ok = sdk.Show(k == 0 ? AdType::Interstitial : AdType::RewardedVideo);
                ++(ok ? accepted[k] : refused[k]);
                if (i % 16 == 0) std::this_thread::sleep_for(200us);  // let some shows through
            }
        });
    for (auto& t : threads)
        t.join();
    // With 10 interstitials and 5 videos accepted, the total is 3 + 2400 + 2 * 15 + 5 = 2438
    // events.
    const int ai = accepted[0], ar = accepted[1];
    EXPECT_GT(ai + ar, 0);
    // init, two loads; per show either shown or failed to show; per accepted show a close
    // and a reload, and a finish for rewarded videos.
    const int expected = 3 + kThreads * kShows + 2 * (ai + ar) + ar;
    ASSERT_TRUE(WaitFor([&] { return rec.count >= expected; })) << rec.count << " of " << expected;
    // The wait above ends as soon as enough events exist. This pause gives surplus ones time to
    // arrive before the exact comparison.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(rec.count, expected);
    EXPECT_EQ(rec.Count("i.shown"), ai);
    EXPECT_EQ(rec.Count("i.closed"), ai);
    EXPECT_EQ(rec.Count("r.shown"), ar);
    EXPECT_EQ(rec.Count("r.finished:1 coins"), ar);
    EXPECT_EQ(rec.Count("r.closed:watched"), ar);
    EXPECT_EQ(rec.Count("i.showFailed"), refused[0]);
    EXPECT_EQ(rec.Count("r.showFailed"), refused[1]);
    EXPECT_FALSE(closedBeforeShown);
}

TEST_F(AdSdkTest, ConsentIsAnsweredOnTheSdkThreadAndCanBeRevoked) {
    AdSdkConfig config = Fast();
    config.consentAnswer = Engine::ConsentStatus::Obtained;
    AdSdk sdk(config);
    auto& consent = sdk.consentManager();
    EXPECT_EQ(consent.status(), Engine::ConsentStatus::Unknown);
    std::mutex m;
    std::vector<std::pair<std::string, std::thread::id>> calls;
    consent.AddConsentInfoUpdatedHandler([&](Engine::ConsentStatus s) {
        std::lock_guard lock(m);
        calls.emplace_back(std::string("a:") + Engine::ConsentStatusName(s),
                           std::this_thread::get_id());
    });
    // The id returned here removes just this handler; the first stays registered and must still be
    // called.
    const int removed = consent.AddConsentInfoUpdatedHandler([&](Engine::ConsentStatus) {
        std::lock_guard lock(m);
        calls.emplace_back("removed", std::this_thread::get_id());
    });
    consent.RemoveConsentInfoUpdatedHandler(removed);
    consent.RequestConsentInfoUpdate();
    // The handler appends on the SDK thread, so even the emptiness test takes the lock.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(m);
        return !calls.empty();
    }));
    // Leaves time for a second call or the removed handler to show up before the size is checked.
    std::this_thread::sleep_for(30ms);
    {
        std::lock_guard lock(m);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].first, "a:Obtained");
        EXPECT_NE(calls[0].second, std::this_thread::get_id());
    }
    EXPECT_EQ(consent.status(), Engine::ConsentStatus::Obtained);
    consent.Revoke();
    EXPECT_EQ(consent.status(), Engine::ConsentStatus::Unknown);
}

}  // namespace

// Closing early must give a close without a finish, so no reward is reported, and the next video
// must still load.
TEST_F(AdSdkTest, ClosingARewardedVideoEarlyReportsNoFinishAndTheNextOneLoads) {
    AdSdkConfig config = Fast();
    config.showSeconds = 0.2;
    AdSdk sdk(config);
    Start(sdk);
    ASSERT_TRUE(WaitFor([&] { return rec.Has("r.loaded"); }));
    EXPECT_FALSE(sdk.Close(AdType::RewardedVideo));  // nothing showing
    ASSERT_TRUE(sdk.Show(AdType::RewardedVideo));
    EXPECT_FALSE(sdk.Close(AdType::Interstitial));  // not the one showing
    // Waits until the show has been reported, so that the early close falls between "r.shown" and
    // the video's normal end.
    ASSERT_TRUE(WaitFor([&] { return rec.Has("r.shown"); }));
    ASSERT_TRUE(sdk.Close(AdType::RewardedVideo));
    EXPECT_FALSE(sdk.IsShowing());
    ASSERT_TRUE(WaitFor([&] { return rec.Count("r.loaded") == 2; }));
    std::this_thread::sleep_for(300ms);  // past the end the video would have had
    std::vector<std::string> reward;
    for (const auto& e : rec.Events())
        if (e[0] == 'r') reward.push_back(e);
    EXPECT_EQ(reward, (std::vector<std::string>{"r.loaded", "r.shown", "r.closed", "r.loaded"}));
}

// With steppedClock set, time moves only through Advance, and due callbacks have been delivered
// when it returns. The checks therefore follow each call directly, without WaitFor.
TEST_F(AdSdkTest, OnASteppedClockCallbacksComeOnlyWithAdvanceAndAllByItsReturn) {
    AdSdkConfig config = Fast();
    config.steppedClock = true;
    config.loadingTypes = AdType::RewardedVideo;
    config.loadDelaySeconds = 0.5;
    config.showSeconds = 2;
    AdSdk sdk(config);
    Start(sdk);
    std::this_thread::sleep_for(100ms);  // wall time moves nothing
    EXPECT_EQ(rec.count.load(), 0);
    // Advancing by zero still delivers what is already due, which at this point is only the
    // initialisation result.
    sdk.Advance(0);
    EXPECT_EQ(rec.Events(), (std::vector<std::string>{"init"}));
    sdk.Advance(0.49);
    EXPECT_FALSE(sdk.IsLoaded(AdType::RewardedVideo));
    // 0.49 + 0.01 reaches the 0.5 s load delay, so the video is ready exactly when the delay is
    // used up.
    sdk.Advance(0.01);
    EXPECT_TRUE(sdk.IsLoaded(AdType::RewardedVideo));
    EXPECT_TRUE(rec.Has("i.loadFailed"));  // interstitials do not load
    ASSERT_TRUE(sdk.Show(AdType::RewardedVideo));
    sdk.Advance(1.9);
    EXPECT_FALSE(rec.Has("r.finished:1 coins"));
    // 1.9 + 0.1 completes the 2 s show, which brings both the finish and the close.
    sdk.Advance(0.1);
    EXPECT_TRUE(rec.Has("r.finished:1 coins"));
    EXPECT_TRUE(rec.Has("r.closed:watched"));
}
