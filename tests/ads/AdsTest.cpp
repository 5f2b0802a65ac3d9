/*
 * Tests the ad adapter, the controller above it, the consent line and the ad break against the
 * engine's ad SDK set to a fixed mode. SDK callbacks reach the game through the main-thread
 * dispatcher, so a test must step frames before it can see their effect. AdTest therefore steps
 * frames while real time passes, whereas the ad break is timed by the World's own clock and can be
 * stepped as fast as the machine allows. Tests configure the SDK before they initialise the
 * adapter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ContentDir.h"
#include "ads/AdBreakScreen.h"
#include "ads/AdController.h"
#include "ads/AppodealAd.h"
#include "ads/SettingRevokeConsentOnMobile.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "play/GameState.h"
#include "utils/MainThreadDispatcher.h"

namespace {

using namespace std::chrono_literals;
using Quillomb::Ad::AdBreakScreen;
using Quillomb::Ad::AdController;
using Quillomb::Ad::AppodealAd;
using Quillomb::Game::GameState;

using TestSupport::ContentDir;

// Adds the component to an inactive object, so that `wire` can fill its fields before activation
// lets it start. The World owns the result.
template <class T, class F>
T& Make(Engine::World& world, const std::string& name, F wire) {
    auto& go = world.CreateObject(name);
    go.SetActive(false);
    auto& c = go.AddComponent<T>();
    wire(c);
    go.SetActive(true);
    return c;
}

// A follow-up that records how often, and on which thread, it ran.
struct FollowUp {
    int runs = 0;
    std::thread::id thread;
    // The returned function holds `this`, so the FollowUp must outlive every copy of it.
    std::function<void()> fn() {
        return [this] {
            ++runs;
            thread = std::this_thread::get_id();
        };
    }
};

// The World owns the adapter, so `ad` is a plain pointer, null until MakeAdapter has run.
class AdTest : public ::testing::Test {
  protected:
    Engine::World world;
    AppodealAd* ad = nullptr;

    void Configure(Engine::AdSdkMode mode) {
        Engine::AdSdkConfig config;
        config.mode = mode;
        // Delays of hundredths of a second let a whole load, show and close cycle fit well within
        // StepUntil's limit of 3 s.
        config.loadDelaySeconds = 0.01;
        config.showSeconds = 0.05;
        config.consentDelaySeconds = 0.01;
        // A limit of 0 gives the tests a placement that is refused even while an ad is loaded.
        config.placementLimits["QuestNPCGivesQuestAd"] = 0;
        world.Service<Engine::AdSdk>().Configure(config);
    }
    // Creates the dispatcher too, without which no follow-up would get from the SDK's thread to a
    // frame. With `init` false the adapter is left for the controller, or the test itself, to
    // initialise.
    void MakeAdapter(bool init = true) {
        world.CreateObject("Dispatcher").AddComponent<Quillomb::Utils::MainThreadDispatcher>();
        ad = &Make<AppodealAd>(world, "AppodealAd",
                               [](AppodealAd& a) { a.APPODEAL_APP_KEY_ANDROID = "test-key"; });
        if (init) ad->Init();
    }
    // Steps frames of real time until `done` holds (false after `limit`).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        const auto end = std::chrono::steady_clock::now() + limit;
        // The condition is checked before the first frame, so one that already holds steps
        // nothing. The sleep gives the SDK real time to work in; the World's clock moves 1 ms a
        // round however long the sleep really took.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
            world.Step(0.001);
        }
        return true;
    }
    void StepFor(std::chrono::milliseconds span) {
        // A condition that never holds turns the limit into the duration; the false result is
        // expected and dropped.
        StepUntil([] { return false; }, span);
    }
    Engine::AdSdk& sdk() { return world.Service<Engine::AdSdk>(); }
};

// Calls the adapter's callbacks directly from a second thread, in three orders. Whichever comes
// first must use up the follow-up, and the later ones must find nothing left to run.
TEST_F(AdTest, FollowUpRunsOnceOnTheMainThreadAtTheFirstOfShownClosedFailed) {
    Configure(Engine::AdSdkMode::NeverLoaded);
    MakeAdapter();
    using Callback = void (AppodealAd::*)();
    const std::vector<std::vector<Callback>> orders = {
        {&AppodealAd::OnInterstitialShown, &AppodealAd::OnInterstitialClosed},
        {&AppodealAd::OnInterstitialClosed, &AppodealAd::OnInterstitialShown},
        {&AppodealAd::OnInterstitialShowFailed, &AppodealAd::OnInterstitialShown,
         &AppodealAd::OnInterstitialClosed},
    };
    for (std::size_t i = 0; i < orders.size(); ++i) {
        FollowUp follow;
        ad->doAfterInterstitial = follow.fn();
        std::thread sdkThread([&] {
            for (auto callback : orders[i])
                (ad->*callback)();
        });
        // Joining first means that all callbacks of this order have been made and that `runs` can
        // be read without a race.
        sdkThread.join();
        EXPECT_EQ(follow.runs, 0) << i;  // nothing runs on the SDK's thread
        // Three frames give the dispatcher its chance to run what the other thread queued.
        world.Run(3, 0.01);
        EXPECT_EQ(follow.runs, 1) << i;
        EXPECT_EQ(follow.thread, std::this_thread::get_id()) << i;
        // The adapter must let go of the follow-up once it is used, or a later ad would run it
        // again.
        EXPECT_FALSE(ad->doAfterInterstitial) << i;
    }
}

TEST_F(AdTest, TheSdkShowsAndClosesTheAdAndTheFollowUpRunsOnceWhenItIsShown) {
    Configure(Engine::AdSdkMode::AlwaysLoaded);
    MakeAdapter();
    ASSERT_TRUE(StepUntil([&] { return ad->InterstitialLoaded(); }));
    EXPECT_TRUE(ad->CanShowAdForPlacement(""));
    EXPECT_FALSE(ad->CanShowAdForPlacement("QuestNPCGivesQuestAd"));  // over its limit
    int runs = 0;
    bool showingWhenRun = false;
    ad->ShowInterstitialWithCallback(
        [&] {
            ++runs;
            // Sampled inside the follow-up, this tells the shown callback from the closed one:
            // after closing it would be false.
            showingWhenRun = sdk().IsShowing();
        },
        "");
    ASSERT_TRUE(StepUntil([&] { return runs > 0; }));
    EXPECT_TRUE(showingWhenRun);
    ASSERT_TRUE(StepUntil([&] { return !sdk().IsShowing(); }));
    StepFor(50ms);  // the closed callback has come and gone
    EXPECT_EQ(runs, 1);
}

TEST_F(AdTest, PlainShowInterstitialNeverRunsAnOldFollowUp) {
    Configure(Engine::AdSdkMode::AlwaysLoaded);
    MakeAdapter();
    ASSERT_TRUE(StepUntil([&] { return ad->InterstitialLoaded(); }));
    int old = 0;
    ad->ShowInterstitialWithCallback([&] { ++old; }, "");
    // No frame is stepped between the two calls, so the first ad's shown callback cannot have been
    // delivered yet. The plain call must drop the waiting follow-up.
    ad->ShowInterstitial();  // refused while the first shows: failed-to-show arrives too
    // Waiting for the next ad to be loaded as well covers the whole cycle of the first, so its
    // callbacks have had time to arrive.
    ASSERT_TRUE(StepUntil([&] { return !sdk().IsShowing() && ad->InterstitialLoaded(); }));
    StepFor(50ms);
    EXPECT_EQ(old, 0);
}

TEST_F(AdTest, ControllerTakesTheAdapterAndRunsTheFollowUpAtOnceWhenNothingIsLoaded) {
    Configure(Engine::AdSdkMode::NeverLoaded);
    MakeAdapter(false);
    auto& controller = world.CreateObject("AdController").AddComponent<AdController>();
    EXPECT_EQ(AdController::Instance(), &controller);
    int runs = 0;
    controller.ShowIntertitialWithCallback([&] { ++runs; }, "");  // no adapter yet
    // The follow-up must run inside the call itself: no frame has been stepped yet.
    EXPECT_EQ(runs, 1);
    // In this frame the controller finds the adapter and initialises it, which MakeAdapter(false)
    // left undone.
    world.Step(0.01);
    EXPECT_EQ(controller.Network(), static_cast<Quillomb::Ad::IAdNetwork*>(ad));
    EXPECT_TRUE(ad->initialized);
    EXPECT_FALSE(controller.IsButtonsWhichUseTimeoutAvailable());  // waits for a hub
    StepFor(50ms);
    controller.ShowIntertitialWithCallback([&] { ++runs; }, "");
    EXPECT_EQ(runs, 2);
    // With nothing loaded, neither kind of ad may start showing, which the check after 30 ms
    // confirms.
    controller.ShowInterstitial();
    controller.ShowIncentivized();
    StepFor(30ms);
    EXPECT_FALSE(sdk().IsShowing());
    // The GameState is the hub that the timed buttons were waiting for.
    Make<GameState>(world, "Game", [](GameState&) {});
    world.Run(2, 0.01);
    EXPECT_TRUE(controller.IsButtonsWhichUseTimeoutAvailable());
    // A second controller gives way to the first.
    auto& second = world.CreateObject("AdController2").AddComponent<AdController>();
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(AdController::Instance(), &controller);
}

TEST_F(AdTest, ConsentUpdatesAndInitialisationErrorsArriveOnTheMainThread) {
    Configure(Engine::AdSdkMode::NeverLoaded);
    world.Service<Engine::Settings>().SetString(AppodealAd::kAppKeySetting, "");
    MakeAdapter(false);
    EXPECT_EQ(ad->AppKey(), "");
    int changed = 0;
    ad->ConsentChanged.Add([&] { ++changed; });
    ad->Init();
    // One request must raise the event exactly once. The configuration names no answer, so the
    // SDK's default is the one expected below.
    sdk().consentManager().RequestConsentInfoUpdate();
    ASSERT_TRUE(StepUntil([&] { return changed > 0; }));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(ad->GetConsentStatus(), Engine::ConsentStatus::NotRequired);
    EXPECT_TRUE(world.log().Contains("App key is empty"));
    ad->RevokeConsent();
    // Checked without a frame in between: revoking must reset the status at once.
    EXPECT_EQ(ad->GetConsentStatus(), Engine::ConsentStatus::Unknown);
}

// The settings screen's consent line names the status in the language shown, before and after
// the network's answer, and follows a language change.
TEST_F(AdTest, TheConsentLineNamesTheStatusInTheLanguageShown) {
    // Uses a configuration of its own because the consent answer has to be Obtained, which the
    // fixture's Configure does not set.
    Engine::AdSdkConfig config;
    config.consentDelaySeconds = 0.01;
    config.consentAnswer = Engine::ConsentStatus::Obtained;
    sdk().Configure(config);
    // The shipped texts must be in place before the row is activated, since the expected lines
    // come from them.
    world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
    auto& texts = world.Service<Engine::TextService>();
    MakeAdapter();
    auto& status = world.CreateObject("Status").AddComponent<Engine::Text>();
    auto& revoke = world.CreateObject("Revoke").AddComponent<Engine::Button>();
    auto& row = Make<Quillomb::Settings::SettingRevokeConsentOnMobile>(
        world, "ConsentRow", [&](Quillomb::Settings::SettingRevokeConsentOnMobile& c) {
            c.status = &status;
            c.revokeConsent = &revoke;
        });
    world.Step(0.02);
    ASSERT_TRUE(row.init);
    // Each row holds a language with its line before and after the answer, so both loops can share
    // the table.
    const struct {
        const char* code;
        const char* unknown;
        const char* obtained;
    } cases[] = {
        {"en", "Ad consent: Unknown", "Ad consent: Given"},
        {"de", "Werbe-Einwilligung: Unbekannt", "Werbe-Einwilligung: Erteilt"},
        {"es", "Consentimiento de anuncios: Desconocido", "Consentimiento de anuncios: Otorgado"},
        {"fr", "Consentement pub : Inconnu", "Consentement pub : Accordé"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(texts.SetCurrentLanguage(c.code));
        // No frame follows the language change, so the line has to be rewritten during
        // SetCurrentLanguage itself.
        EXPECT_EQ(status.text, c.unknown);
    }
    sdk().consentManager().RequestConsentInfoUpdate();
    // The button turning active is the sign that the answer has reached the row.
    ASSERT_TRUE(StepUntil([&] { return revoke.gameObject().activeSelf(); }));
    // The first loop ended in French, so going back to English is a real change and every line
    // must be built anew.
    for (const auto& c : cases) {
        ASSERT_TRUE(texts.SetCurrentLanguage(c.code));
        EXPECT_EQ(status.text, c.obtained);
    }
    // Every status has a text of its own in every shipped language.
    for (const std::string& code : texts.LanguageCodes())
        for (auto s : {Engine::ConsentStatus::Unknown, Engine::ConsentStatus::Required,
                       Engine::ConsentStatus::NotRequired, Engine::ConsentStatus::Obtained})
            EXPECT_NE(
                texts.TextIn(code, Quillomb::Settings::SettingRevokeConsentOnMobile::StatusKey(s)),
                nullptr)
                << code << " " << Engine::ConsentStatusName(s);
}

TEST_F(AdTest, TheAppKeyIsTheStoredSettingElseTheSceneValue) {
    MakeAdapter(false);
    EXPECT_EQ(ad->AppKey(), "test-key");
    // The same adapter must return the new key straight away, so the setting has to be read on
    // each call and not remembered.
    world.Service<Engine::Settings>().SetString(AppodealAd::kAppKeySetting, "stored-key");
    EXPECT_EQ(ad->AppKey(), "stored-key");
}

// ---- ad break and the hub's interstitial requests ----------------------------------------------

class AdBreakTest : public AdTest {
  protected:
    Engine::GameObject* window = nullptr;
    Engine::Text* warning = nullptr;
    Engine::Text* countdown = nullptr;
    AdBreakScreen* screen = nullptr;

    // Builds the break screen with a window left active, so a test that finds it hidden knows that
    // the screen did it. The texts come first because the screen fills in its warning from them,
    // and the closing frame lets it start.
    void SetUp() override {
        world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
        window = &world.CreateObject("Window");
        warning = &world.CreateObject("Warning", &window->transform()).AddComponent<Engine::Text>();
        countdown =
            &world.CreateObject("Countdown", &window->transform()).AddComponent<Engine::Text>();
        screen = &Make<AdBreakScreen>(world, "AdBreak", [&](AdBreakScreen& s) {
            s.window = window;
            s.showAdWarningText = warning;
            s.countdownText = countdown;
        });
        world.Step(0.1);
    }
    // Real seconds from now until `ran` turns true, stepping frames of 0.1 s.
    double RealSecondsUntil(const bool& ran, std::vector<std::string>* texts = nullptr) {
        // Game time stands still during the break, as the time scale is 0, so the length is taken
        // from the unscaled clock.
        const double start = world.time().realtimeSinceStartup();
        // The cap of 100 frames ends a break that never finishes after about 10 s, and the
        // caller's comparison with 2.7 then fails.
        for (int i = 0; i < 100 && !ran; ++i) {
            // Only a changed text is added, so nine frames of the same dots make one entry.
            if (texts && (texts->empty() || texts->back() != countdown->text))
                texts->push_back(countdown->text);
            EXPECT_EQ(world.time().timeScale(), 0.0f);
            world.Step(0.1);
        }
        return world.time().realtimeSinceStartup() - start;
    }
};

TEST_F(AdBreakTest, CountsDownForTwoPointSevenRealSecondsAndRestoresTheTimeScale) {
    EXPECT_FALSE(window->activeSelf());
    EXPECT_EQ(warning->text, "An ad will be shown");
    EXPECT_EQ(warning->font, "DejaVuSans");
    // A scale other than 1 shows that the old value is put back and not merely reset to normal.
    world.time().SetTimeScale(0.5f);
    bool ran = false;
    screen->Show([&] {
        ran = true;
        // These checks run inside the follow-up: the window must be closed and the time scale
        // restored before it is called.
        EXPECT_FALSE(window->activeSelf());
        EXPECT_EQ(world.time().timeScale(), 0.5f);
    });
    EXPECT_TRUE(window->activeSelf());
    std::vector<std::string> texts;
    // 2.7 s is 27 frames of 0.1 s; the tolerance only absorbs rounding.
    EXPECT_NEAR(RealSecondsUntil(ran, &texts), 2.7, 1e-3);
    EXPECT_EQ(texts, (std::vector<std::string>{"...", "..", "."}));
    EXPECT_EQ(world.time().timeScale(), 0.5f);
}

TEST_F(AdBreakTest, ReleaseBuildWithoutAnAdRunsTheFollowUpAtOnceWithoutTheBreak) {
    world.Service<Engine::Application>().SetDevelopmentBuild(false);
    Configure(Engine::AdSdkMode::NeverLoaded);
    MakeAdapter(false);
    world.CreateObject("AdController").AddComponent<AdController>();
    auto& game = Make<GameState>(world, "Game", [&](GameState& g) { g.adBreak = screen; });
    // Lets the controller take the adapter, so that the request fails for want of an ad and not
    // for want of a network.
    world.Step(0.1);
    int runs = 0;
    game.ShowInterstitialWithCallback([&] { ++runs; }, "");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(AdBreakTest, OfferedInterstitialGoesThroughTheBreakAndRunsTheFollowUpOnce) {
    world.Service<Engine::Application>().SetDevelopmentBuild(false);
    Configure(Engine::AdSdkMode::AlwaysLoaded);
    MakeAdapter(false);
    world.CreateObject("AdController").AddComponent<AdController>();
    auto& game = Make<GameState>(world, "Game", [&](GameState& g) { g.adBreak = screen; });
    // The frames stepped here also let the controller take and initialise the adapter, without
    // which nothing would load.
    ASSERT_TRUE(StepUntil([&] { return ad->InterstitialLoaded(); }));

    // The quest screen's placement is over its limit: no break, the follow-up at once.
    int quest = 0;
    // The call is static and gets no hub, so it has to find the GameState made above by itself.
    GameState::ShowInterstitialInQuestGUIMenu([&] { ++quest; });
    EXPECT_EQ(quest, 1);
    EXPECT_FALSE(window->activeSelf());

    bool ran = false;
    int runs = 0;
    game.ShowInterstitialWithCallback(
        [&] {
            ran = true;
            ++runs;
        },
        "");
    EXPECT_TRUE(window->activeSelf());
    // 26 frames make 2.6 s, one short of the end, so the break must still be open.
    world.Run(26, 0.1);
    EXPECT_TRUE(window->activeSelf());
    world.Step(0.1);  // 2.7 s: the break ends and asks for the ad
    EXPECT_FALSE(window->activeSelf());
    EXPECT_FALSE(ran);  // the follow-up waits for the SDK's shown callback
    // From here the SDK sets the pace, so real time has to pass; the frames of the break took
    // almost none.
    ASSERT_TRUE(StepUntil([&] { return ran; }));
    ASSERT_TRUE(StepUntil([&] { return !sdk().IsShowing(); }));
    StepFor(50ms);
    // The closed callback has arrived by now as well and must not have run the follow-up again.
    EXPECT_EQ(runs, 1);
}

TEST_F(AdBreakTest, DevelopmentBuildShowsTheBreakEvenWithNothingLoaded) {
    Configure(Engine::AdSdkMode::NeverLoaded);
    MakeAdapter(false);
    world.CreateObject("AdController").AddComponent<AdController>();
    auto& game = Make<GameState>(world, "Game", [&](GameState& g) { g.adBreak = screen; });
    world.Step(0.1);
    world.Service<Engine::Application>().SetDevelopmentBuild(true);
    bool ran = false;
    game.ShowInterstitialWithCallback([&] { ran = true; }, "");
    EXPECT_TRUE(window->activeSelf());
    EXPECT_FALSE(ran);
    // No ad can load, so no shown callback will come: the follow-up has to run as soon as the
    // break ends.
    EXPECT_NEAR(RealSecondsUntil(ran), 2.7, 1e-3);
}

}  // namespace
