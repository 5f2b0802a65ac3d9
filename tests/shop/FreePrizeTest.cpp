/*
 * Checks the hourly free prize against a wall clock that the tests move by hand. Wall time and
 * game frames are separate here: `now` decides how long the wait has lasted, and stepping the
 * world gives the timer frames in which to notice. Nothing is built in SetUp, so a test can choose
 * the time or the stored setting before it calls Build.
 */
#include <chrono>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "ShopFixture.h"
#include "engine/ui/Graphics.h"

namespace ShopTests {
namespace {

using std::chrono::seconds;

class FreePrize : public ShopTest {
  protected:
    Engine::Settings& settings() { return world.Service<Engine::Settings>(); }
    bool Ready() { return prize->getRewardButton->interactable; }
    std::string TimeLeft() { return prize->timeRewardText->text; }
    float Fill() { return prize->imageBackground->fillAmount(); }
    // Moves the wall clock and lets the timer tick.
    void Advance(seconds by) {
        now += by;
        Tick();
    }
    // Runs one second of game time in 60 frames while `now` stays put, so the countdown has to
    // follow the clock and not the frames.
    void Tick() {
        for (int i = 0; i < 60; ++i)
            world.Step(1.0 / 60);
    }
    void Collect() {
        prize->getRewardButton->Click();
        world.Step(0.02);
    }
};

TEST_F(FreePrize, WithoutAStoredTimeThePrizeCountsFromOneOClockToday) {
    struct Case {
        int hh, mm;
        bool ready;
        float fill;
        const char* left;
    } cases[] = {
        {14, 30, true, 1.0f, ""},
        {1, 45, false, 0.75f, "15:00"},
        {2, 0, true, 1.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hh) + ":" + std::to_string(c.mm));
        ShopScene scene;
        scene.now = Local(c.hh, c.mm);
        scene.Build();
        EXPECT_EQ(scene.prize->getRewardButton->interactable, c.ready);
        EXPECT_FLOAT_EQ(scene.prize->imageBackground->fillAmount(), c.fill);
        EXPECT_FLOAT_EQ(scene.prize->freePrizeIcon->fillAmount(), c.fill);
        EXPECT_EQ(scene.prize->timeRewardText->text, c.left);
    }
}

TEST_F(FreePrize, BeforeOneOClockTheStoredTimeBecomesNowAndThePrizeComesAnHourLater) {
    now = Local(0, 30);
    Build();
    EXPECT_FALSE(Ready());
    EXPECT_EQ(settings().GetString("freePrize"), "2026-03-10 00:30:00");
    Advance(seconds(3599));
    EXPECT_FALSE(Ready());
    EXPECT_EQ(TimeLeft(), "0:01");
    Advance(seconds(1));
    EXPECT_TRUE(Ready());
}

TEST_F(FreePrize, ThePrizeIsReadyExactlyAnHourAfterTheLastAndNotBefore) {
    Build();
    ASSERT_TRUE(Ready());
    const int saves = Saves();
    Collect();
    EXPECT_TRUE(prize->rewardObject->activeSelf());
    EXPECT_EQ(money().Money(), prize->lastPrize());
    EXPECT_EQ(prize->prizeText->text, std::to_string(prize->lastPrize()));
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_FALSE(Ready());
    // Minutes don't roll over into hours, and the wall clock hasn't moved since the click, so the
    // full hour is left.
    EXPECT_EQ(TimeLeft(), "60:00");
    // The stored time is on disk at once.
    std::ifstream file(folder + "/settings.json");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("2026-03-10 14:30:00"), std::string::npos);

    prize->closePrizeMenuButton->Click();
    EXPECT_FALSE(prize->rewardObject->activeSelf());
    Advance(seconds(3599));
    EXPECT_FALSE(Ready());
    EXPECT_EQ(TimeLeft(), "0:01");
    // A click on a stale button pays nothing either.
    const int coins = money().Money();
    // Called directly, past the disabled button, so the refusal has to come from ShowPrize itself.
    prize->ShowPrize();
    EXPECT_EQ(money().Money(), coins);
    Advance(seconds(1));
    EXPECT_TRUE(Ready());
    EXPECT_EQ(TimeLeft(), "");
    EXPECT_FLOAT_EQ(Fill(), 1);
}

// A stored time ahead of the clock gives way to the clock's time. Set back 1800 s from 14:30, the
// clock reads 14:00 and an hour later 15:00: only 30 minutes after the collected 14:30, yet the
// prize is ready.
TEST_F(FreePrize, AClockSetBackGivesNoPrizeAndLocksItOutForAnHourAtMost) {
    for (const seconds back : {seconds(1800), seconds(86400 * 30)}) {
        SCOPED_TRACE(back.count());
        ShopScene scene;
        scene.Build();
        scene.prize->getRewardButton->Click();
        const int coins = scene.money().Money();
        scene.now -= back;
        for (int i = 0; i < 60; ++i)
            scene.world.Step(1.0 / 60);
        EXPECT_FALSE(scene.prize->getRewardButton->interactable);
        scene.prize->ShowPrize();
        EXPECT_EQ(scene.money().Money(), coins);
        scene.now += seconds(3600);
        for (int i = 0; i < 60; ++i)
            scene.world.Step(1.0 / 60);
        EXPECT_TRUE(scene.prize->getRewardButton->interactable);
    }
}

TEST_F(FreePrize, AStoredTextThatIsNoDateReadsAsNowAndStartsAFullHour) {
    // Build keeps a Settings service that already exists, so the prize starts from this text.
    world.EmplaceService<Engine::Settings>(world.log(), folder)
        .SetString("freePrize", "638400000000000000");
    Build();
    EXPECT_FALSE(Ready());
    Advance(seconds(3600));
    EXPECT_TRUE(Ready());
}

TEST_F(FreePrize, ThePrizeIsAWholeNumberFromMinPrizeBelowMaxPrize) {
    Build();
    std::set<int> seen;
    for (int i = 0; i < 120; ++i) {
        const int coins = money().Money();
        Collect();
        const int won = money().Money() - coins;
        ASSERT_GE(won, 10);
        ASSERT_LT(won, 20);
        seen.insert(won);
        Advance(seconds(3600));
    }
    // All ten values from 10 to 19 must turn up. If they are equally likely, 120 draws miss one
    // about 3 times in 100,000.
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
}  // namespace ShopTests
