/*
 * Checks the easing curves and then the Tweens service by stepping a World through frames of an
 * eighth of a second and reading the animated values in between. The service comes from the world
 * itself, so World::Run moves the clock and the tweens together. As the frame length adds up
 * without rounding, tests can name the exact frame in which a value, a callback or a completion is
 * due. The later tests cover sequences, kills, destroyed targets and callbacks that start or stop
 * tweens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace Engine;

TEST(Ease, ValuesMatchTheStandardFormulasAtKnownPoints) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Two of them worked out: OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. InBack
    // mirrors OutBack, so at 0.5 the two values add up to 1.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},      {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},  {Ease::InOutQuad, 0.5f, 0.5f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutBack, 0.5f, 1.0876975f}, {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},     {Ease::OutElastic, 0.1f, 1.25f},  // 2^-1 sin(pi/6) + 1
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5f)
            << static_cast<int>(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::OutElastic}) {
        // Exact comparison on purpose: a finished tween must rest on its target, not beside it.
        // The bare elastic formula gives about 1.0005 at 1, so the ends cannot be left to it.
        EXPECT_EQ(EaseValue(e, 0), 0.0f);
        EXPECT_EQ(EaseValue(e, 1), 1.0f);
        EXPECT_EQ(EaseValue(e, 2), 1.0f);  // clamped
    }
}

TEST(Ease, BackOvershootsAndElasticOscillatesAroundOne) {
    float maxBack = 0;
    int elasticCrossings = 0;
    float elasticMax = 0, elasticMin = 2;
    // Holds the last sample's distance from 1, negative at first because the curve starts near 0.
    float previous = EaseValue(Ease::OutElastic, 0.001f) - 1;
    for (int i = 1; i < 997; ++i) {
        float t = static_cast<float>(i) / 997;  // a grid that misses the exact crossings
        maxBack = std::max(maxBack, EaseValue(Ease::OutBack, t));
        float e = EaseValue(Ease::OutElastic, t);
        elasticMax = std::max(elasticMax, e);
        // The curve climbs from 0 and first passes 1 at t = 0.075. Counting the minimum earlier
        // would only measure that climb.
        if (t > 0.1f) elasticMin = std::min(elasticMin, e);
        // The product is negative when two neighbouring samples lie on opposite sides of 1; a
        // sample exactly on 1 would be missed.
        if ((e - 1) * previous < 0) ++elasticCrossings;
        previous = e - 1;
    }
    EXPECT_NEAR(maxBack, 1.1f, 0.01f);  // the classic 10 % overshoot
    EXPECT_GT(elasticMax, 1.2f);
    EXPECT_LT(elasticMin, 1.0f);
    // The formula crosses 1 at 0.075 and then every 0.15, seven times before t = 1, so five leaves
    // some slack.
    EXPECT_GE(elasticCrossings, 5);
}

class TweenTest : public ::testing::Test {
  protected:
    // Must stay the first member: the references below are initialised from it in declaration
    // order.
    World world;
    Tweens& tweens = world.Service<Tweens>();
    GameObject& object = world.CreateObject("object");
    Transform& t = object.transform();
    // Eight frames make exactly one second.
    static constexpr double kFrame = 0.125;  // exact in binary
    void Frames(int n) { world.Run(n, kFrame); }
    float X() const { return t.localScale().x; }
};

TEST_F(TweenTest, DelayThenDurationEndingExactlyWithOneCallback) {
    t.SetLocalScale({3, 3, 3});
    int done = 0;
    Tween tw = tweens.ScaleTo(t, 1.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] {
        ++done;
    });
    EXPECT_FLOAT_EQ(tw.TotalDuration(), 1.5f);
    // 0.375 s, still within the delay, so the scale of 3 has not been taken as the start value.
    Frames(3);
    t.SetLocalScale({0, 0, 0});  // the start value is read when the delay is over
    Frames(1);                   // 0.5 s: delay over, at the start
    EXPECT_FLOAT_EQ(X(), 0);
    Frames(4);  // 1.0 s
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_TRUE(tw.IsActive());
    Frames(4);  // 1.5 s
    EXPECT_EQ(t.localScale(), (Vector3{1, 1, 1}));
    EXPECT_TRUE(tw.IsComplete());
    EXPECT_FALSE(tw.IsActive());
    // Extra frames after the end would expose a second callback.
    Frames(4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = -1;
    tweens.FloatTo(0, 1, 1, [&](float x) { v = x; });
    Frames(4);
    // OutQuad at half time: 1 - 0.5^2 = 0.75, where Linear would give 0.5.
    EXPECT_FLOAT_EQ(v, 0.75f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartAndCompleteOnce) {
    float v = -1;
    int done = 0;
    tweens.FloatTo(10, 20, 1, [&](float x) { v = x; })
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnComplete([&] { ++done; });
    Frames(4);
    EXPECT_FLOAT_EQ(v, 15);
    Frames(8);  // 1.5 s: half of the second loop
    EXPECT_FLOAT_EQ(v, 15);
    Frames(11);  // 2.875 s
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(v, 20);
    EXPECT_EQ(done, 1);

    // A count of -1 loops without end: 40 frames are 5 s, ten full rounds of this tween.
    Tween forever = tweens.FloatTo(0, 1, 0.5f, [](float) {}).SetLoops(-1);
    Frames(40);
    EXPECT_TRUE(forever.IsActive());
}

TEST_F(TweenTest, GameTimeFreezesAtTimeScaleZeroRealTimeDoesNot) {
    auto& other = world.CreateObject("other").transform();
    tweens.ScaleTo(t, 2.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) runs the tween on real time, so the time scale does not reach it.
    tweens.ScaleTo(other, 2.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    world.time().SetTimeScale(0);
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 1);
    EXPECT_FLOAT_EQ(other.localScale().x, 1.5f);
    world.time().SetTimeScale(1);
    // Another half second brings the real-time tween to its end, while the game-time one has only
    // now covered half its way.
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 1.5f);
    EXPECT_FLOAT_EQ(other.localScale().x, 2);
}

TEST_F(TweenTest, SequencePlacesItemsOnATimeline) {
    std::vector<std::string> log;
    float joined = -1;
    auto seq = tweens.CreateSequence();
    // One loop runs like this: the first scale from 0 to 1 s with the joined float beside it until
    // 0.5 s, the second scale from 1 to 2 s, the pause until 2.5 s and then the end callback.
    // InsertCallback takes an absolute time and does not lengthen the loop. Two loops make the 5 s
    // checked below.
    seq.Append(tweens.ScaleXTo(t, 0.5f, 1).SetEase(Ease::Linear))
        .Join(tweens.FloatTo(0, 1, 0.5f, [&](float v) { joined = v; }).SetEase(Ease::Linear))
        .Append(tweens.ScaleXTo(t, 2, 1).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("second@" + std::to_string(world.time().time()));
        }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("end@" + std::to_string(world.time().time())); })
        .InsertCallback(0.25f, [&] { log.push_back("early"); });
    seq.SetLoops(2).OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(seq.TotalDuration(), 5);

    Frames(2);  // 0.25
    // A quarter of the way from 1 to 0.5.
    EXPECT_FLOAT_EQ(X(), 0.875f);
    EXPECT_FLOAT_EQ(joined, 0.5f);
    Frames(2);  // 0.5
    EXPECT_FLOAT_EQ(joined, 1);
    Frames(8);  // 1.5: the second tween starts where the first ended
    // Halfway from 0.5 to 2.
    EXPECT_FLOAT_EQ(X(), 1.25f);
    Frames(8);  // 2.5: end of the first loop
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "second@2.000000", "end@2.500000"}));
    Frames(2);  // 2.75: the second loop restarted from the start values
    // Again a quarter of the way from 1 to 0.5. Starting from the 2 left by the first loop would
    // give 1.625.
    EXPECT_FLOAT_EQ(X(), 0.875f);
    Frames(18);
    // Three entries from each loop and one "done" from the sequence as a whole.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(log.back(), "done");
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, ChainedCallbacksCountFromTheFrameTheyRunIn) {
    // The countdown pattern: each step's tween starts in the completion of the previous one.
    std::vector<float> changes;
    // A std::function so that the lambda can call itself through the captured reference. It and
    // changes must outlive the tweens, whose callbacks use both.
    std::function<void(int)> step = [&](int left) {
        changes.push_back(world.time().time());
        if (left == 0) return;
        t.SetLocalScale({0, 0, 0});
        // The first step has no delay and ends at 0.75 s; each later one takes 0.25 + 0.75 s.
        // Counting from the frame after the completion would lose 0.125 s per step and give 1.875
        // instead of 1.75.
        tweens.ScaleTo(t, 1.0f, 0.75f)
            .SetDelay(changes.size() > 1 ? 0.25f : 0)
            .OnComplete([&, left] { step(left - 1); });
    };
    step(3);
    Frames(40);
    EXPECT_EQ(changes, (std::vector<float>{0, 0.75f, 1.75f, 2.75f}));
}

TEST_F(TweenTest, KillByTargetReachesSequencesAndKilledTweensNeverComplete) {
    auto& canvas = world.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    auto& button = world.CreateObject("button", &canvas.transform());
    auto& rect = button.AddComponent<RectTransform>();
    auto& image = button.AddComponent<Image>();
    int completions = 0;
    auto count = [&] { ++completions; };

    auto seq = tweens.CreateSequence();
    seq.Append(tweens.ScaleTo(button.transform(), 0.9f, 0.5f)).OnComplete(count);
    Tween slide = tweens.AnchorPosXTo(rect, 120, 1).OnComplete(count);
    Tween fade = tweens.FadeTo(image, 0, 1).OnComplete(count);
    Tween elsewhere = tweens.ScaleTo(t, 2.0f, 1).SetId("pulse").OnComplete(count);
    Frames(1);
    EXPECT_TRUE(tweens.IsTweening(rect));
    EXPECT_EQ(tweens.Kill(rect), 2);  // the sequence and the slide share the object's Transform
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(slide.IsActive());
    // The fade's target is the Image, not the Transform, so killing by rect leaves it alone
    // although both sit on one object.
    EXPECT_TRUE(fade.IsActive());
    EXPECT_EQ(tweens.KillById("pulse"), 1);
    EXPECT_FALSE(elsewhere.IsActive());
    Frames(10);
    EXPECT_EQ(completions, 1);  // only the fade
    EXPECT_FLOAT_EQ(image.color.a, 0);
    // The fade has finished by now, and finished tweens are not counted as killed.
    EXPECT_EQ(tweens.Kill(image), 0);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweenSilently) {
    auto& victim = world.CreateObject("victim");
    auto& image = victim.AddComponent<Image>();
    bool completed = false;
    Tween a = tweens.ScaleTo(victim.transform(), 2.0f, 1).OnComplete([&] { completed = true; });
    Tween b = tweens.FillTo(image, 0, 1).OnComplete([&] { completed = true; });
    auto seq = tweens.CreateSequence();
    // The object goes at 0.25 s, while the sequence is still in its pause. The fade has not begun,
    // yet its dead target ends the whole sequence.
    seq.AppendInterval(0.5f).Append(tweens.FadeTo(image, 0, 1));
    Frames(2);
    world.Destroy(victim);
    Frames(20);  // the memory is gone after the first of these frames
    EXPECT_FALSE(completed);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_FALSE(seq.IsActive());
    // Being killed is not completing: both flags are false afterwards.
    EXPECT_FALSE(a.IsComplete());
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    std::vector<std::string> log;
    // Declared ahead of first so that the callback can capture it; it is assigned before any frame
    // runs.
    Tween second;
    Tween first = tweens.FloatTo(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        log.push_back("first");
        second.Kill();  // completes in this same frame: its callback is dropped
        tweens.ScaleTo(t, 4.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("new");
        });
        tweens.Kill(t);  // kills only what was there: the new tween is running
        // Zero, because first and second have played to the end and the tween started above was
        // just killed.
        log.push_back(std::to_string(tweens.ActiveCount()));
    });
    second = tweens.FloatTo(0, 1, 0.5f, [](float) {}).OnComplete([&] { log.push_back("second"); });
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "0"}));
    EXPECT_TRUE(second.IsComplete());  // it had finished playing before the kill

    tweens.ScaleTo(t, 4.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("again");
        // Starts from the completion of another tween on the same target. It begins at 4 and is
        // still there after this frame; two frames later it is halfway to 1, at 2.5.
        tweens.ScaleTo(t, 1.0f, 0.5f).SetEase(Ease::Linear);
    });
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 4);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    EXPECT_EQ(log.back(), "again");
}

TEST_F(TweenTest, RotationTakesTheShortWayRound) {
    t.SetLocalEulerAngles({0, 0, 350});
    // 350 to 10 is 20 degrees through 0. The long way would pass 180 at half time.
    tweens.LocalRotateTo(t, {0, 0, 10}, 1).SetEase(Ease::Linear);
    Frames(4);
    float z = t.localEulerAngles().z;
    // Rounding may leave the halfway angle just above 0 or just below 360.
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;
    Frames(4);
    EXPECT_NEAR(t.localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenTest, CanvasGroupAndColourTweens) {
    auto& go = world.CreateObject("ui");
    auto& group = go.AddComponent<CanvasGroup>();
    auto& text = go.AddComponent<Text>();
    group.alpha = 0;
    tweens.FadeTo(group, 1, 0.5f).SetEase(Ease::OutBack).SetUpdate(true);
    tweens.ColorTo(text, Color{0, 1, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Frames(2);
    // OutBack is at about 1.088 at half time, so the check sets only a lower bound.
    EXPECT_GT(group.alpha, 0.9f);
    EXPECT_FLOAT_EQ(text.color.r, 0.5f);
    Frames(2);
    // Exact in spite of the overshoot, since the curve ends on 1.
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(text.color, (Color{0, 1, 0, 1}));
}

}  // namespace
