/*
 * Checks the timed parts of the HUD: rising popups, fading notices, the message window that pauses
 * the game, and the level countdown. Each test builds a small world, triggers one display and
 * steps frames of a known length, so that waits can be counted exactly. Pausing with a time scale
 * of 0 is the recurring probe: it separates what runs on game time from what runs on real time.
 * Popups come from the object pool and must go back to it, while the other displays are switched
 * on and off in place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContentDir.h"
#include "engine/core/World.h"
#include "engine/i18n/TextService.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Selectables.h"
#include "hud/GUITextFadeOut.h"
#include "hud/GameMessage.h"
#include "hud/HUDController.h"
#include "hud/MakeComponent.h"
#include "hud/Popup.h"
#include "hud/PopupController.h"
#include "play/GameState.h"
#include "play/GameTimeController.h"

namespace {

using namespace Quillomb::Game;
using Engine::Vector3;

// A frame time that sums exactly in binary.
constexpr double kHudFrame = 0.0625;

using HudTestSupport::Make;

// ---- popups -------------------------------------------------------------------------------

class PopupTest : public ::testing::Test {
  protected:
    Engine::World world;
    PopupController* controller = nullptr;
    Engine::GameObject* camera = nullptr;

    void SetUp() override {
        // The template has to be registered with the pool before a popup is shown, as the
        // controller takes its popups from there.
        auto& tmpl = world.CreateTemplate(PopupController::kPopupTemplate);
        auto& text = world.CreateObject("Text", &tmpl.transform()).AddComponent<TextMesh>();
        (void)text;  // found by the popup itself when it is enabled
        tmpl.AddComponent<Popup>().speed = 2.0f;
        world.Service<Engine::ObjectPool>().Register(tmpl, 1);
        camera = &world.CreateObject("Camera");
        // Turned by 180 degrees, so that a popup which merely kept its default rotation would fail
        // the rotation check.
        camera->transform().SetEulerAngles({0, 180, 0});
        controller = &Make<PopupController>(
            world, "Popups", [&](PopupController& c) { c.gameCamera = &camera->transform(); });
        world.Step(kHudFrame);
    }
    // Gives the oldest popup still listed by the controller, or null when none is shown.
    Engine::GameObject* Shown() {
        return controller->popups.empty() ? nullptr : controller->popups.front().get();
    }
};

TEST_F(PopupTest, FrozenThenRisingAndFadingThenReleased) {
    const Vector3 start{1, 2, 3};
    // The last two arguments are the time (2 s) and the freeze before the movement (0.7 s), so the
    // release is due at 2.7 s.
    controller->Show(start, "-12", Engine::Color(1, 0, 0, 1), 2.0f, 0.7f);
    auto* go = Shown();
    ASSERT_NE(go, nullptr);
    auto* text = go->GetComponentInChildren<TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "-12");
    EXPECT_EQ(go->transform().rotation(), camera->transform().rotation());

    // Showing runs the routine up to its first wait, which counts the last frame's time once.
    // `t` follows the routine's clock; the popup is released by the first check that finds
    // t >= time + freezeTime.
    float t = static_cast<float>(kHudFrame);
    float lastY = start.y;
    int fadingFrames = 0;
    for (;;) {
        const float before = t;
        world.Step(kHudFrame);
        // `before` is the clock at the last check that kept the popup, advanced by one frame. The
        // release must come at the first frame time not below 2.7, which is 2.75.
        if (!go->activeSelf()) {
            EXPECT_GE(before, 2.7f);
            EXPECT_LT(before, 2.7f + kHudFrame);
            break;
        }
        t += static_cast<float>(kHudFrame);
        const float y = go->transform().position().y;
        // Frames up to t = 0.6875 are frozen at full opacity.
        if (t <= 0.7f) {
            EXPECT_FLOAT_EQ(y, start.y) << t;
            EXPECT_FLOAT_EQ(text->color.a, 1.0f) << t;
        } else {
            // A speed of 2 moves the popup 0.125 up in each frame. Opacity counts from the moment
            // of showing, freeze included, so the first moving frame at t = 0.75 already has
            // 0.625. From t = 2 the popup is transparent but keeps rising until its release.
            EXPECT_NEAR(y - lastY, 2.0f * kHudFrame, 1e-4f) << t;
            EXPECT_FLOAT_EQ(text->color.a, t >= 2.0f ? 0.0f : 1.0f - t / 2.0f) << t;
            EXPECT_FLOAT_EQ(text->color.r, 1.0f);
            ++fadingFrames;
        }
        lastY = y;
        ASSERT_LT(t, 3.0f) << "never released";
    }
    EXPECT_EQ(fadingFrames, 33);  // t = 0.75 .. 2.75
    EXPECT_TRUE(controller->popups.empty());
    EXPECT_EQ(world.Service<Engine::ObjectPool>().FreeCount("Popup"), 1);
}

TEST_F(PopupTest, StandsStillWhileTimeIsStopped) {
    world.time().SetTimeScale(0);
    // Showing counts the last frame's time once, so a frame of zero length must come first;
    // otherwise the popup would start with 0.0625 s on its clock.
    world.Step(kHudFrame);
    controller->Show({0, 0, 0}, "+10", Engine::Color(0, 1, 0, 1), 2.0f, 0.0f);
    auto* go = Shown();
    ASSERT_NE(go, nullptr);
    world.Run(100, kHudFrame);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FLOAT_EQ(go->transform().position().y, 0.0f);
    EXPECT_FLOAT_EQ(go->GetComponentInChildren<TextMesh>()->color.a, 1.0f);
    world.time().SetTimeScale(1);
    world.Run(5, kHudFrame);
    EXPECT_GT(go->transform().position().y, 0.0f);
    // Together with the 5 frames before, this is about 2.8 s of game time, past the 2 s after
    // which the popup is released.
    world.Run(40, kHudFrame);
    EXPECT_FALSE(go->activeSelf());
}

TEST(PopupXpTest, ShowsInTheXpColourAndFadesTheIconWithTheText) {
    Engine::World world;
    auto& tmpl = world.CreateTemplate(PopupController::kPopupXpTemplate);
    auto& text = world.CreateObject("Text", &tmpl.transform()).AddComponent<TextMesh>();
    auto& icon = world.CreateObject("Icon", &tmpl.transform()).AddComponent<SpriteRenderer>();
    auto& xp = tmpl.AddComponent<PopupXp>();
    // These fields point to the template's own parts. A pooled copy must refer to its own children
    // instead, or showing it would fade the template.
    xp.textMesh = &text;
    xp.spriteRenderer = &icon;
    xp.xpColor = Engine::Color(0.5f, 0.25f, 1, 1);
    world.Service<Engine::ObjectPool>().Register(tmpl);
    auto& controller = world.CreateObject("Popups").AddComponent<PopupController>();
    world.Step(kHudFrame);
    controller.ShowXp({0, 0, 0}, "+25", 1.0f, 0.0f);
    ASSERT_EQ(controller.popups.size(), 1u);
    auto* go = controller.popups[0].get();
    auto* copyText = go->GetComponentInChildren<TextMesh>();
    auto* copyIcon = go->GetComponentInChildren<SpriteRenderer>();
    ASSERT_NE(copyText, &text);  // the copy's own parts, not the template's
    world.Run(7, kHudFrame);     // t = 0.5
    EXPECT_FLOAT_EQ(copyText->color.r, 0.5f);
    // The time is 1 s with no freeze, so at t = 0.5 half of the opacity is left. The icon takes
    // over only the opacity and keeps its own colour.
    EXPECT_NEAR(copyText->color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(copyIcon->color.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(copyIcon->color.r, 1.0f);
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
}

// ---- fading notice ------------------------------------------------------------------------

class FadeTest : public ::testing::Test {
  protected:
    Engine::World world;
    Engine::GameObject* notice = nullptr;
    Engine::Text* label = nullptr;
    GUITextFadeOut* fade = nullptr;

    void SetUp() override {
        notice = &world.CreateObject("Notice");
        label = &world.CreateObject("Label", &notice->transform()).AddComponent<Engine::Text>();
        // Hidden from the start, so that Write has to switch it on.
        notice->SetActive(false);
        fade = &Make<GUITextFadeOut>(world, "Fade", [&](GUITextFadeOut& f) {
            f.textUI = label;
            f.objectToFade = notice;
        });
    }
    // Frames of 0.04 s until the notice hides; the count of frames.
    int FramesUntilHidden(int limit) {
        // Counts from 1, so the result includes the frame that hid the notice; -1 means that it
        // was still visible after `limit` frames.
        for (int i = 1; i <= limit; ++i) {
            world.Step(0.04);
            if (!notice->activeSelf()) return i;
        }
        return -1;
    }
};

TEST_F(FadeTest, FadesOverAHundredAndOneStepsOfGameTime) {
    fade->Write("Family made");
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_EQ(label->text, "Family made");
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    // Each step takes 0.01 off the opacity, so 50 steps leave 0.5. The tolerance allows for being
    // one step off.
    world.Run(50, 0.04);
    EXPECT_NEAR(label->color.a, 0.5f, 0.011f);
    world.time().SetTimeScale(0);
    world.Run(100, 0.04);
    EXPECT_TRUE(notice->activeSelf());
    world.time().SetTimeScale(1);
    // 50 steps ran before the pause and the 100 paused frames count for nothing, which leaves 51
    // of 101.
    EXPECT_EQ(FramesUntilHidden(200), 51);  // 101 waits in all
}

TEST_F(FadeTest, ASecondWriteRestartsTheFadeAtFullOpacity) {
    fade->Write("first");
    // 80 of 101 steps bring the opacity down to about 0.2.
    world.Run(80, 0.04);
    EXPECT_LT(label->color.a, 0.3f);
    fade->Write("second");
    EXPECT_EQ(label->text, "second");
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    world.Run(40, 0.04);
    EXPECT_NEAR(label->color.a, 0.6f, 0.011f);  // the old fade would have hidden it by now
    // 101 steps less the 40 already run: the second fade has its full length, and nothing remains
    // of the first.
    EXPECT_EQ(FramesUntilHidden(200), 61);
}

TEST_F(FadeTest, RealtimeFadeRunsWhilePaused) {
    world.time().SetTimeScale(0);
    fade->WriteRealtime("Name taken");
    world.Run(63, 0.0625);  // 3.94 s: still waiting at full opacity
    EXPECT_FLOAT_EQ(label->color.a, 1.0f);
    world.Run(1 + 50, 0.0625);  // the 4 s are over, then 50 steps of fading
    EXPECT_NEAR(label->color.a, 0.5f, 0.011f);
    // After 100 steps the notice is transparent but still active; the 101st step hides it.
    world.Run(50, 0.0625);
    EXPECT_TRUE(notice->activeSelf());
    world.Run(1, 0.0625);
    EXPECT_FALSE(notice->activeSelf());
    fade->Write("again");
    // Reset hides the notice at once, with no frame run and although time stands still.
    fade->Reset();
    EXPECT_FALSE(notice->activeSelf());
}

// ---- game message -------------------------------------------------------------------------

TEST(GameMessageTest, PausesUntilClosedAndResumesOneFrameAfterThePress) {
    Engine::World world;
    auto& window = world.CreateObject("Window");
    auto& panel = world.CreateObject("Panel", &window.transform());
    auto& main = world.CreateObject("Main", &panel.transform()).AddComponent<Engine::Text>();
    auto& shortGo = world.CreateObject("Short", &panel.transform());
    shortGo.AddComponent<Engine::RectTransform>().anchoredPosition = {7, 3};
    auto& shortText = shortGo.AddComponent<Engine::Text>();
    auto& close = world.CreateObject("Close", &panel.transform()).AddComponent<Engine::Button>();
    auto& close2 = world.CreateObject("Close2", &panel.transform()).AddComponent<Engine::Button>();
    int persistent = 0;
    // Stands beside the message's own closing step and must run once per press.
    close.onClick.AddPersistentListener([&] { ++persistent; });
    // Panel and window both start hidden, so showing a message has to switch on both.
    panel.SetActive(false);
    window.SetActive(false);
    auto& time = world.CreateObject("Time").AddComponent<GameTimeController>();
    auto& message = Make<GameMessage>(world, "Message", [&](GameMessage& m) {
        m.messageObject = panel;
        m.messageText = &main;
        m.shortDescriptionText = &shortText;
        m.closeButton = &close;
        m.closeButton2 = &close2;
        m.timeController = &time;
        m.window = window;
    });
    int shown = 0;
    message.MessageShown.Add([&] { ++shown; });
    world.Step(kHudFrame);

    message.ShowWithPause("tutorialStep1", "");
    message.ShowWithPause("tutorialStep1", "");  // wired twice: still one closing step
    EXPECT_TRUE(window.activeSelf());
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(main.text, "tutorialStep1");  // no text for the key: the key itself
    EXPECT_EQ(shortText.text, "");
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    // Only the height changes; the x of 7 set above is kept.
    message.ChangeShortMessagePosition(-40);
    EXPECT_EQ(shortGo.GetComponent<Engine::RectTransform>()->anchoredPosition,
              Engine::Vector2(7, -40));

    // The press runs the listeners at once, but closing and resuming wait for the next frame. That
    // wait has to work at a time scale of 0, since the game is still paused.
    message.InvokeCloseButton();
    EXPECT_EQ(persistent, 1);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    EXPECT_EQ(shown, 0);
    world.Step(kHudFrame);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(shown, 1);
    world.Run(3, kHudFrame);
    EXPECT_EQ(shown, 1);

    message.Hide();
    EXPECT_FALSE(window.activeSelf());
    EXPECT_EQ(main.text, "");
    // Hide leaves the time scale at 0 although it was 1 just before. Closing the next message sets
    // it back to 1.
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    message.ShowWithPause("a", "b");
    EXPECT_EQ(shortText.text, "b");
    // The second button closes the message in the same way as the first.
    close2.Click();
    world.Step(kHudFrame);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(world.time().timeScale(), 1.0f);

    // A hint: the game runs on, no button shows or closes it, and the backdrop lets touches
    // through unseen; the next message has its buttons and its backdrop back.
    auto& backdrop = panel.AddComponent<Engine::Image>();
    backdrop.color = Engine::Color(0, 0, 0, 0.6f);
    // The time scale is 1 again at this point, and a hint leaves it so.
    message.ShowHint("walk", "");
    EXPECT_TRUE(message.ShowsHint());
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(main.text, "walk");
    EXPECT_EQ(world.time().timeScale(), 1.0f);
    EXPECT_FALSE(close.IsActive());
    EXPECT_FALSE(close2.IsActive());
    EXPECT_FALSE(backdrop.raycastTarget);
    EXPECT_EQ(backdrop.color.a, 0.0f);
    close.onClick.Invoke();  // were its hidden button pressed somehow
    world.Run(1, kHudFrame);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(shown, 2);
    message.ShowWithPause("a", "");
    EXPECT_FALSE(message.ShowsHint());
    EXPECT_TRUE(close.IsActive());
    EXPECT_TRUE(backdrop.raycastTarget);
    // The hint made the backdrop transparent, so its former opacity of 0.6 has to be remembered
    // and put back for the next message.
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.6f);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    close.Click();
    world.Step(kHudFrame);
    EXPECT_EQ(shown, 3);
}

TEST(GameMessageTest, AShownMessageFollowsTheDeviceInUseAndTheLanguage) {
    Engine::World world;
    // Uses the shipped locale texts, so the sentences expected below depend on those files.
    auto& texts = world.EmplaceService<Engine::TextService>(world.log(),
                                                            TestSupport::ContentDir() + "/locale");
    auto& window = world.CreateObject("Window");
    auto& main = world.CreateObject("Main", &window.transform()).AddComponent<Engine::Text>();
    auto& shortText = world.CreateObject("Short", &window.transform()).AddComponent<Engine::Text>();
    auto& message = Make<GameMessage>(world, "Message", [&](GameMessage& m) {
        m.messageObject = window;
        m.messageText = &main;
        m.shortDescriptionText = &shortText;
        m.window = window;
    });
    world.Step(kHudFrame);
    // The pairs are the key names put into the texts; the first argument selects the variant, here
    // the plain one.
    texts.SetVariant("", {{"key.jump", "Space"}, {"key.sprint", "Left Shift"}});
    message.ShowHint("tutorialJump", "tutorialJumpShort");
    EXPECT_EQ(main.text, "Jump with Space. Left Shift makes you run.");
    // Taken again whenever the texts change: another device, other keys, another language.
    texts.SetVariant("pad", {{"key.jump", "Space"}, {"key.sprint", "Left Shift"}});
    // The same key names are passed, but the pad variant has its own wording and does not use
    // them.
    EXPECT_EQ(main.text, "Jump with A. The right trigger makes you run.");
    texts.SetCurrentLanguage("de");
    EXPECT_EQ(main.text, "Spring mit A. Der rechte Trigger lässt dich rennen.");
    EXPECT_EQ(shortText.text, texts.Get("tutorialJumpShort"));
    message.Hide();
    // Hiding must also drop the keys; otherwise this change of texts would fill the hidden labels
    // again.
    texts.SetVariant("", {{"key.jump", "K"}});
    EXPECT_EQ(main.text, "") << "a hidden message stays empty";
    message.ShowHint("tutorialJump", "");
    message.gameObject().SetActive(false);
    texts.SetVariant("", {{"key.jump", "L"}});
    // The text still names K and not L, so the change made after disabling did not reach it.
    EXPECT_NE(main.text.find("K"), std::string::npos) << "no longer listening once disabled";
}

// ---- countdown ----------------------------------------------------------------------------

TEST(HUDControllerTest, CountdownShowsEachSecondThenEndsThePlay) {
    Engine::World world;
    auto& label = world.CreateObject("Timer").AddComponent<Engine::Text>();
    auto& hud =
        Make<HUDController>(world, "HUD", [&](HUDController& h) { h.levelTimerText = &label; });
    auto& game = Make<GameState>(world, "Game", [&](GameState& g) { g.hud = &hud; });
    int dead = 0, win = 0;
    game.Dead.Add([&] { ++dead; });
    game.Win.Add([&] { ++win; });
    world.Step(0.1);
    // Without a countdown the label is hidden.
    EXPECT_FALSE(label.gameObject().activeSelf());

    // The second argument picks the ending: false raises Dead, true raises Win.
    game.StartTimer(3, false);
    std::vector<std::string> texts;
    for (int i = 0; i < 60; ++i) {
        world.Step(0.1);
        // Notes a text only when it differs from the last one, so the 60 frames shrink to the
        // sequence of seconds shown.
        if (label.gameObject().activeSelf() && (texts.empty() || texts.back() != label.text))
            texts.push_back(label.text);
        // At 1.6 s of 3 the label reads 0:02. The 3 s spent paused would have ended the countdown
        // if it ran on real time.
        if (i == 15) {  // a pause holds the countdown
            world.time().SetTimeScale(0);
            world.Run(30, 0.1);
            EXPECT_EQ(label.text, "0:02");
            world.time().SetTimeScale(1);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"0:03", "0:02", "0:01", "0:00"}));
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(win, 0);
    // The label stays on at 0:00 after the end.
    EXPECT_TRUE(label.gameObject().activeSelf());

    game.StartTimer(1, true);
    world.Run(20, 0.1);
    EXPECT_EQ(win, 1);
    EXPECT_EQ(dead, 1);

    game.StartTimer(5, true);
    // Only 0.5 s of the 5 s run before the HUD is disabled. The 8 s that follow would be enough to
    // finish, so an unchanged win count shows that the countdown stopped.
    world.Run(5, 0.1);
    hud.SetEnabled(false);  // disabling ends a running countdown
    world.Run(80, 0.1);
    EXPECT_EQ(win, 1);
}

}  // namespace
