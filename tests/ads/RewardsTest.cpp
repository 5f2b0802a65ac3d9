/*
 * Plays rewarded videos, the pause they impose and the bonuses they pay for, in small worlds built
 * by hand. RewardScene wires the ad SDK, adapter, controller and video screen together; a test
 * calls Build first, then steps frames while a video loads, shows and ends, and counts the
 * callbacks that arrive. Those waits run on the real clock. The BonusOffer tests instead step a
 * player's scene and grant bonuses by calling the offer directly. The last test pairs a video
 * screen with a time controller alone, to check who decides the time scale.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "ContentDir.h"
#include "ads/AdController.h"
#include "ads/AppodealAd.h"
#include "ads/RewardVideoButton.h"
#include "ads/RewardedVideoScreen.h"
#include "ads/StatRewardController.h"
#include "engine/ads/AdSdk.h"
#include "engine/app/Application.h"
#include "engine/audio/Audio.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"
#include "player/Fixture.h"
#include "utils/MainThreadDispatcher.h"

namespace {

using namespace std::chrono_literals;
using Quillomb::Ad::AdController;
using Quillomb::Ad::AppodealAd;
using Quillomb::Ad::RewardedVideoScreen;
using Quillomb::Ad::RewardVideoButton;
using Quillomb::Ad::StatRewardController;

using TestSupport::ContentDir;

// The adapter over the SDK in a given mode, the controller, the video screen and a hub, in a
// release build: reward buttons are clickable only with a video loaded.
struct RewardScene {
    Engine::World world;
    AppodealAd* ad = nullptr;
    AdController* controller = nullptr;
    RewardedVideoScreen* screen = nullptr;

    // The pointers above stay null until this has run, so a test calls it before MakeButton,
    // Loaded or any use of the controller.
    void Build(Engine::AdSdkMode mode) {
        world.EmplaceService<Engine::TextService>(world.log(), ContentDir() + "/locale");
        world.Service<Engine::Application>().SetDevelopmentBuild(false);
        Engine::AdSdkConfig config;
        config.mode = mode;
        // Times are short so that tests stay quick: a video is ready after about 10 ms and runs
        // for 150 ms. The 300 ms waits further down rely on being longer than a whole video.
        config.loadDelaySeconds = 0.01;
        config.showSeconds = 0.15;
        world.Service<Engine::AdSdk>().Configure(config);
        world.CreateObject("Dispatcher").AddComponent<Quillomb::Utils::MainThreadDispatcher>();
        auto& adObject = world.CreateObject("AppodealAd");
        // The adapter's object stays inactive while its key and screen are filled in, so the
        // component does not become active half configured.
        adObject.SetActive(false);
        ad = &adObject.AddComponent<AppodealAd>();
        ad->APPODEAL_APP_KEY_ANDROID = "test-key";
        auto& window = world.CreateObject("VideoWindow");
        auto& screenObject = world.CreateObject("VideoScreen");
        screen = &screenObject.AddComponent<RewardedVideoScreen>();
        screen->window = window;
        screen->countdownText =
            &world.CreateObject("Countdown", &window.transform()).AddComponent<Engine::Text>();
        screen->closeButton =
            &world.CreateObject("Close", &window.transform()).AddComponent<Engine::Button>();
        ad->videoScreen = screen;
        adObject.SetActive(true);
        controller = &world.CreateObject("AdController").AddComponent<AdController>();
        world.CreateObject("Game").AddComponent<Quillomb::Game::GameState>();
    }
    // A reward button with a label; inactive until the test enables it.
    RewardVideoButton& MakeButton(const std::string& name, int* paid, bool useTimeout = false) {
        auto& go = world.CreateObject(name);
        go.SetActive(false);
        go.AddComponent<Engine::Button>();
        // The label starts out as the button's name, which is the text the timeout test expects to
        // find again once the countdown is over.
        world.CreateObject("Label", &go.transform()).AddComponent<Engine::Text>().text = name;
        auto& reward = go.AddComponent<RewardVideoButton>();
        reward.useTimeout = useTimeout;
        // The reward keeps a bare pointer to the caller's counter, so the counter has to outlive
        // the stepping of the world.
        reward.SetReward([paid] { ++*paid; });
        return reward;
    }
    // Steps frames of real time until `done` holds (false after `limit`).
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        // The limit is measured on the steady clock, not in world time. The condition is tested
        // before the deadline, so one that already holds returns true without a frame being
        // stepped.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
            world.Step(0.001);
        }
        return true;
    }
    void StepFor(std::chrono::milliseconds span) {
        // The condition is never met, so this runs out the full span; the false it gets back is
        // expected and dropped.
        StepUntil([] { return false; }, span);
    }
    bool Loaded() { return ad->IncentivizedLoaded(); }
};

// Inheriting the scene lets tests use its members directly, while RewardScene stays a plain struct
// that a test can also create several times in a loop.
class Rewards : public ::testing::Test, public RewardScene {};

TEST_F(Rewards, AVideoWatchedToTheEndPaysOnEveryEnabledButtonAndOneClosedEarlyPaysNothing) {
    Build(Engine::AdSdkMode::AlwaysLoaded);
    int paidA = 0, paidB = 0, paidOff = 0;
    RewardVideoButton& a = MakeButton("A", &paidA);
    RewardVideoButton& b = MakeButton("B", &paidB);
    MakeButton("Off", &paidOff);  // never enabled
    world.Step(0.01);
    a.gameObject().SetActive(true);
    b.gameObject().SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // One more frame after the load, so that the button can take up the new state before
    // interactable is read.
    world.Step(0.001);
    ASSERT_TRUE(a.button->interactable);

    a.button->Click();
    // The click need not bring the screen up in the same call, so the test steps until it is
    // there.
    ASSERT_TRUE(StepUntil([&] { return screen->IsShown(); }));
    EXPECT_EQ(world.time().timeScale(), 0);  // the video covers the game
    EXPECT_NE(screen->countdownText->text.find("Video ends in"), std::string::npos);
    // Nobody closes this one: the video runs out its 150 ms, well inside the default limit of 3
    // seconds.
    ASSERT_TRUE(StepUntil([&] { return !screen->IsShown(); }));
    EXPECT_EQ(world.time().timeScale(), 1);
    // Only A was clicked, yet B is paid too, because the reward goes to the buttons that are
    // enabled and not just to the one that asked.
    EXPECT_EQ(paidA, 1);
    EXPECT_EQ(paidB, 1);
    EXPECT_EQ(paidOff, 0);

    // The first video is used up, so a second has to load before the next click can show anything.
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    a.button->Click();
    ASSERT_TRUE(StepUntil([&] { return screen->IsShown(); }));
    // Pressed as soon as the screen is up, before the 150 ms are over, which makes this an early
    // close. The counters must then stay at the 1 they reached before.
    screen->closeButton->Click();
    ASSERT_TRUE(StepUntil([&] { return !screen->IsShown(); }));
    StepFor(300ms);  // past the video's end: nothing comes late
    EXPECT_EQ(paidA, 1);
    EXPECT_EQ(paidB, 1);
    EXPECT_EQ(world.time().timeScale(), 1);
}

TEST_F(Rewards, AVideoThatFailsToLoadOrToShowPaysNothing) {
    for (auto mode : {Engine::AdSdkMode::NeverLoaded, Engine::AdSdkMode::FailingToShow}) {
        SCOPED_TRACE(mode == Engine::AdSdkMode::NeverLoaded ? "never loaded" : "failing");
        // Each mode gets a fresh scene of its own, so no callback or loaded video carries over
        // from the mode before.
        RewardScene scene;
        scene.Build(mode);
        int paid = 0, failed = 0, granted = 0;
        RewardVideoButton& button = scene.MakeButton("A", &paid);
        scene.world.Step(0.01);
        button.gameObject().SetActive(true);
        // Ten times the load delay: a video that is going to load has done so by now.
        scene.StepFor(100ms);
        if (mode == Engine::AdSdkMode::NeverLoaded) {
            EXPECT_FALSE(button.button->interactable);
            // The button cannot be clicked without a video, so the request is made directly, to
            // check that going past the disabled button still pays nothing.
            button.ShowIncentivized();
        } else {
            // In this mode loading works and only showing fails, so the button is clickable and
            // the failure comes after the click.
            ASSERT_TRUE(button.button->interactable);
            button.button->Click();
        }
        // The start callback may be null. The button's reward and this request keep separate
        // counters, so a payment through either path would show up.
        scene.controller->RequestEnergyReward(
            nullptr, [&] { ++failed; }, [&] { ++granted; });
        scene.StepFor(200ms);
        EXPECT_EQ(paid, 0);
        EXPECT_EQ(granted, 0);
        // Exactly one: the request must report its failure, and must not report it twice.
        EXPECT_EQ(failed, 1);
        EXPECT_FALSE(scene.screen->IsShown());
        EXPECT_EQ(scene.world.time().timeScale(), 1);
    }
}

TEST_F(Rewards, ABonusRequestStartsThenSucceedsAndPacesTheNextOrFailsWhenClosedEarly) {
    Build(Engine::AdSdkMode::AlwaysLoaded);
    // Two conditions are needed before a request: a loaded video and a controller whose timeout is
    // not running.
    ASSERT_TRUE(
        StepUntil([&] { return Loaded() && controller->IsButtonsWhichUseTimeoutAvailable(); }));
    // Sound is off in the settings; the break puts the volume back there, whatever it was.
    world.Service<Engine::Settings>().SetString("sndState", "Off");
    // Full volume beforehand makes the 0 expected below meaningful: it can only come from the
    // setting, not from restoring the earlier level.
    world.Service<Engine::Audio>().SetMasterVolume(1);
    std::string calls;
    controller->RequestInvincibilityReward([&] { calls += "start "; }, [&] { calls += "fail "; },
                                           [&] { calls += "success "; });
    // The flag tells which bonus is pending; only the requested one is raised, and it is lowered
    // again once the reward is paid.
    EXPECT_TRUE(controller->requestInvincibilityReward);
    EXPECT_FALSE(controller->requestEnergyReward);
    ASSERT_TRUE(StepUntil([&] { return calls.find("success") != std::string::npos; }));
    // Comparing the whole string checks order and count together: one start, then one success, and
    // no fail.
    EXPECT_EQ(calls, "start success ");
    EXPECT_FLOAT_EQ(world.Service<Engine::Audio>().masterVolume(), 0);
    EXPECT_FALSE(controller->requestInvincibilityReward);
    EXPECT_FALSE(controller->callbackOnSuccess);
    EXPECT_FALSE(controller->IsButtonsWhichUseTimeoutAvailable());  // the timeout runs

    calls.clear();
    ASSERT_TRUE(StepUntil([&] { return Loaded(); }));
    // The timeout is still running here, but it does not hold back a request made straight to the
    // controller: start is expected all the same.
    controller->RequestEnergyReward([&] { calls += "start "; }, [&] { calls += "fail "; },
                                    [&] { calls += "success "; });
    ASSERT_TRUE(StepUntil([&] { return screen->IsShown(); }));
    screen->closeButton->Click();
    ASSERT_TRUE(StepUntil([&] { return calls.find("fail") != std::string::npos; }));
    // Waits past the natural end of the closed video, so that a late success would be appended to
    // the string and caught.
    StepFor(300ms);
    EXPECT_EQ(calls, "start fail ");
}

TEST_F(Rewards, TheNextPlaysScreenAndOfferRegisterWithTheAdapterAndControllerThatSurvive) {
    Build(Engine::AdSdkMode::NeverLoaded);
    world.Run(3, 0.01);
    EXPECT_EQ(ad->videoScreen.get(), screen);
    // Stands for the end of one play: its screen goes away while the adapter and controller live
    // on and must accept the replacements.
    world.Destroy(screen->gameObject());
    auto& next = world.CreateObject("NextScreen").AddComponent<RewardedVideoScreen>();
    auto& offerObject = world.CreateObject("NextOffer");
    auto& offer = offerObject.AddComponent<StatRewardController>();
    world.Step(0.01);  // first frame: both register; the offer hides itself
    EXPECT_EQ(ad->videoScreen.get(), &next);
    EXPECT_EQ(controller->rewardOffer.get(), &offerObject);
    EXPECT_FALSE(offerObject.activeSelf());
    world.Run(2, 0.01);
    EXPECT_TRUE(offerObject.activeSelf());  // shown again by the controller
    EXPECT_TRUE(offer.isActiveAndEnabled());
}

TEST_F(Rewards, DuringTheTimeoutTimedLabelsCountDownThenGetTheirTextBack) {
    Build(Engine::AdSdkMode::NeverLoaded);
    int paid = 0;
    RewardVideoButton& timed = MakeButton("Timed", &paid, true);
    RewardVideoButton& plain = MakeButton("Plain", &paid);
    world.Run(3, 0.01);
    timed.gameObject().SetActive(true);
    plain.gameObject().SetActive(true);
    // Enabling one button after another leaves only the newest marked.
    EXPECT_FALSE(controller->IsRewardButtonEnabled(&timed));
    EXPECT_TRUE(controller->IsRewardButtonEnabled(&plain));
    Engine::Text* timedLabel = timed.gameObject().GetComponentInChildren<Engine::Text>();
    Engine::Text* plainLabel = plain.gameObject().GetComponentInChildren<Engine::Text>();
    // Starts the wait between timed rewards. The expected labels show its length: 1:59 after one
    // second means 120 seconds in all.
    controller->StartAdTimeout();
    world.time().SetTimeScale(0);  // real seconds: a pause does not stop it
    // 64 steps of 1/64 make exactly one second, and 1/64 has an exact binary form, so the sum
    // gathers no rounding error that could shift the label.
    world.Run(64, 1.0 / 64);
    EXPECT_EQ(timedLabel->text, "Next reward in 1:59");
    EXPECT_EQ(plainLabel->text, "Plain");
    world.Run(64, 1.0 / 64);
    EXPECT_EQ(timedLabel->text, "Next reward in 1:58");
    EXPECT_FALSE(controller->IsButtonsWhichUseTimeoutAvailable());
    // Two of the 120 seconds are gone; this steps the other 118, plus two frames so that the end
    // has surely been handled.
    world.Run(118 * 64 + 2, 1.0 / 64);
    EXPECT_EQ(timedLabel->text, "Timed");
    EXPECT_TRUE(controller->IsButtonsWhichUseTimeoutAvailable());
}

// The bonus offer on a player's scene, its buttons anchored so that x is the slide.
class BonusOffer : public ::testing::Test {
  protected:
    // Owns the world that the pointers below point into.
    PlayerTests::PlayerScene scene;
    StatRewardController* offer = nullptr;
    Engine::RectTransform* rects[2] = {};

    void SetUp() override {
        auto& go = scene.world.CreateObject("Offer");
        // Kept inactive until the player, buttons and timers are assigned, since the offer needs
        // them once it runs.
        go.SetActive(false);
        offer = &go.AddComponent<StatRewardController>();
        offer->player = scene.objects.player;
        offer->secondsBeforeRewardSuggestion = 2;
        // Addresses of the offer's two button fields, so that one loop can build both buttons and
        // assign each to its field.
        Engine::Ref<Engine::Button>* buttons[] = {&offer->rewardInvincibility,
                                                  &offer->rewardInfiniteEnergy};
        for (int i = 0; i < 2; ++i) {
            auto& b = scene.world.CreateObject(i ? "Energy" : "Invincible", &go.transform());
            rects[i] = &b.AddComponent<Engine::RectTransform>();
            // The slide is expected to move x only; the tests check that y is still 60 at the far
            // end.
            rects[i]->anchoredPosition = {-150, 60};
            *buttons[i] = &b.AddComponent<Engine::Button>();
            b.SetActive(false);
        }
        // Builds a hidden timer object with its time text as a child, stores the text through the
        // reference and returns the timer itself.
        auto timer = [&](const char* name, Engine::Ref<Engine::Text>& label) {
            auto& t = scene.world.CreateObject(name, &go.transform());
            label = &scene.world.CreateObject("Time", &t.transform()).AddComponent<Engine::Text>();
            t.SetActive(false);
            return Engine::Ref<Engine::GameObject>(&t);
        };
        offer->timerInvincibility = timer("InvincibleTimer", offer->timerInvincibilityText);
        offer->timerInfiniteEnergy = timer("EnergyTimer", offer->timerInfiniteEnergyText);
        go.SetActive(true);
        scene.Frames(1);  // the first frame hides the offer
    }
    // Returns the button whose own active flag is set, or null if neither is. Which of the two
    // gets offered is left open, so tests ask here.
    Engine::Button* Shown() {
        for (auto* b : {offer->rewardInvincibility.get(), offer->rewardInfiniteEnergy.get()})
            if (b->gameObject().activeSelf()) return b;
        return nullptr;
    }
};

TEST_F(BonusOffer, AnOfferSlidesInOnlyWhileTimeRunsAndSlidesOutUntaken) {
    EXPECT_FALSE(offer->gameObject().activeSelf());
    offer->gameObject().SetActive(true);
    scene.world.time().SetTimeScale(0);  // a menu is open
    // Longer than the 2 second wait set in SetUp, so it is the stopped time scale that holds the
    // offer back.
    scene.Seconds(5);
    EXPECT_EQ(Shown(), nullptr);
    scene.world.time().SetTimeScale(1);
    // One frame after time resumes is enough: the seconds spent paused counted towards the wait,
    // and only the appearance was held up.
    scene.Frames(1);
    Engine::Button* shown = Shown();
    ASSERT_NE(shown, nullptr);
    Engine::RectTransform* rect = shown->GetComponent<Engine::RectTransform>();
    // The button cannot be pressed while it is still sliding; it becomes clickable at its end
    // position.
    EXPECT_FALSE(shown->interactable);
    scene.Seconds(1.2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, StatRewardController::END_BUTTON_POSITION);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 60);
    EXPECT_TRUE(shown->interactable);
    // About 20 seconds after it appeared the untaken offer is withdrawn: clicks are refused first,
    // then the button slides back.
    scene.Seconds(19);
    EXPECT_FALSE(shown->interactable);
    scene.Seconds(1.2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, StatRewardController::START_BUTTON_POSITION);
}

TEST_F(BonusOffer, ABonusRunsTwoMinutesOfGameTimeWithItsLabelAndEndsWithTheStatFull) {
    for (bool invincibility : {true, false}) {
        SCOPED_TRACE(invincibility ? "invincibility" : "energy");
        auto& p = scene.player();
        Engine::GameObject* timer =
            (invincibility ? offer->timerInvincibility : offer->timerInfiniteEnergy).get();
        Engine::Text* label =
            (invincibility ? offer->timerInvincibilityText : offer->timerInfiniteEnergyText).get();
        // Starts well below the maximum, so that the full value checked below must come from the
        // bonus.
        p.SetHealth(p.MaxHealth() / 2);
        p.SetEnergy(1);
        offer->gameObject().SetActive(true);
        invincibility ? offer->GiveRewardHealth() : offer->GiveRewardEnergy();
        EXPECT_TRUE(timer->activeSelf());
        EXPECT_EQ(label->text, "2:00");
        EXPECT_EQ(invincibility ? p.Invincible() : p.InfiniteEnergy(), true);
        EXPECT_FLOAT_EQ(invincibility ? p.Health() : p.Energy(),
                        invincibility ? p.MaxHealth() : p.MaxEnergy());
        scene.world.time().SetTimeScale(0);  // game time: a pause stops the bonus
        scene.Seconds(30);
        EXPECT_EQ(label->text, "2:00");
        scene.world.time().SetTimeScale(1);
        // 60.5 of 120 seconds have passed and 59.5 remain; the label reads 1:00, so part seconds
        // are rounded up.
        scene.Seconds(60.5);
        EXPECT_EQ(label->text, "1:00");
        // Changes the stat in mid-bonus, so that the check for a full stat at the end does not
        // rest on the first fill alone.
        if (invincibility)
            p.SetHealth(3);
        else
            p.SetEnergy(3);
        // Now 119.5 seconds have passed: half a second is left, shown as 0:01, and the bonus still
        // holds. The last second takes it past 120.
        scene.Seconds(59);
        EXPECT_EQ(label->text, "0:01");
        EXPECT_TRUE(invincibility ? p.Invincible() : p.InfiniteEnergy());
        scene.Seconds(1);
        EXPECT_FALSE(invincibility ? p.Invincible() : p.InfiniteEnergy());
        EXPECT_FLOAT_EQ(invincibility ? p.Health() : p.Energy(),
                        invincibility ? p.MaxHealth() : p.MaxEnergy());
        EXPECT_FALSE(timer->activeSelf());
    }
}

TEST_F(BonusOffer, HidingTheOfferMidBonusTurnsTheBonusOff) {
    offer->gameObject().SetActive(true);
    offer->GiveRewardHealth();
    scene.Seconds(10);
    // Only 10 of the 120 seconds are used, so the bonus ends because the offer is hidden and not
    // because time ran out.
    offer->gameObject().SetActive(false);
    EXPECT_FALSE(scene.player().Invincible());
    // Checks the timer's own flag, which a hidden parent would not clear: the timer itself must
    // have been switched off.
    EXPECT_FALSE(offer->timerInvincibility->activeSelf());
}

// Windows that pause the game may open or close beneath a video: while it plays the game stays
// stopped, and when it ends the game runs or stays paused as the windows left it.
TEST(VideoScreen, TheGameRunsOrStaysPausedAfterAVideoAsTheWindowsBeneathItLeftIt) {
    using Quillomb::Game::GameTimeController;
    // Each row says whether a window pauses the game before the video, what the windows do while
    // it plays, and the time scale expected once it is gone.
    const struct {
        const char* what;
        bool pausedBefore;
        std::function<void(GameTimeController&)> during;
        float after;
    } cases[] = {
        {"no window", false, [](GameTimeController&) {}, 1},
        {"a window open throughout", true, [](GameTimeController&) {}, 0},
        {"a window closed during the video", true, [](GameTimeController& c) { c.Resume(); }, 1},
        {"a window opened during the video", false, [](GameTimeController& c) { c.Pause(); }, 0},
        {"a window opened and closed during the video", false,
         [](GameTimeController& c) {
             // The pair cancels out, so the game must run again afterwards, just as if no window
             // had opened.
             c.Pause();
             c.Resume();
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::World world;
        auto& clock = world.CreateObject("Time").AddComponent<GameTimeController>();
        auto& window = world.CreateObject("VideoWindow");
        auto& screen = world.CreateObject("VideoScreen").AddComponent<RewardedVideoScreen>();
        screen.window = window;
        world.Step(0.01);
        if (c.pausedBefore) clock.Pause();
        screen.Show(5, {});
        world.Step(0.01);
        // The windows act through the time controller while the screen is up. Even a Resume must
        // not start the clock yet, as the zero expected below shows.
        c.during(clock);
        world.Step(0.01);
        EXPECT_EQ(world.time().timeScale(), 0);
        const double before = world.time().time();
        world.Step(0.01);
        // Exact comparison is fine here, because a frame at time scale 0 adds nothing.
        EXPECT_EQ(world.time().time(), before);  // no game time passes under the video
        screen.Hide();
        // No frame is stepped after Hide, so the scale has to be right by the time that call
        // returns.
        EXPECT_EQ(world.time().timeScale(), c.after);
    }
}

}  // namespace
