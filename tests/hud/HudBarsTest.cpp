/*
 * Checks the HUD's bars, icons and counters, the combo counter and the floating health bar in
 * small worlds built by hand. The two fixtures wire their components through Make, run one frame
 * so that start-up work is done, and keep plain pointers to objects that the world owns. The tests
 * then change the player, the money record, the score or a bot and read the result from the
 * graphics, often with no frame in between, because the displays react to the change itself.
 * Frames are run where time matters: flashes, pulses, fades, cooldowns and the completion of a
 * destroy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "hud/GUIComboCounter.h"
#include "hud/HUDController.h"
#include "hud/HealthBar.h"
#include "hud/MakeComponent.h"
#include "play/GameState.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "progression/SkillData.h"
#include "wildlife/AnimalBotBase.h"

namespace {

using namespace Quillomb::Game;
using Engine::Color;
using Quillomb::Skills::SkillData;

// Exact in binary: 16 frames are one second.
constexpr double kFrame = 0.0625;

using HudTestSupport::Make;

// Compares channel by channel with a tolerance of 1e-4, so that a colour brought back by a tween
// still matches its start value despite float rounding.
bool Near(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
           std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// The game data (coins, food, a player record), the hub counting deaths, a player with 10 of 10
// health and 20 of 20 energy, and the HUD wired to its own bars, icons and labels.
class HudScene : public ::testing::Test {
  protected:
    // Owns the objects behind the plain pointers below. Being declared first, it is destroyed
    // last, after the fixture has let go of its shares in the records.
    Engine::World world;
    std::shared_ptr<Quillomb::Data::MoneyData> money =
        std::make_shared<Quillomb::Data::MoneyData>();
    std::shared_ptr<SkillData> skills = std::make_shared<SkillData>();
    SkillData::CharacterPtr hero;
    GameState* game = nullptr;
    Player* player = nullptr;
    HUDController* hud = nullptr;
    Engine::Image *healthBar = nullptr, *energyBar = nullptr, *healthIcon = nullptr,
                  *energyIcon = nullptr;
    Engine::RectTransform *energyParent = nullptr, *xpFill = nullptr;
    Engine::Text *coins = nullptr, *food = nullptr;
    const Color labelColor{1, 1, 0.5f, 1};
    const Color warning{1, 0, 0, 1};
    int deaths = 0;

    // The order follows the references: the records go into the hub, the hub exists before the HUD
    // that shows its values, and the HUD exists before the GameState that points to it.
    void SetUp() override {
        money->money = 7;
        money->food = 3;
        hero = std::make_shared<SkillData::CharacterSkills>("Hero", SkillData::CharType::Player,
                                                            SkillData::Gender::Male);
        skills->characters.Add(hero);
        auto& data = world.CreateObject("GameData");
        // The object stays inactive while the component is added, so both records are in place by
        // the time it is switched on.
        data.SetActive(false);
        auto& hub = data.AddComponent<Quillomb::Data::GameData>();
        hub.moneyData = money;
        hub.skillData = skills;
        data.SetActive(true);

        auto& vitals = world.CreateObject("Player");
        // Life and maximum health are both 10, which makes the bar start full. Energy is not set
        // here: the fills expected below (10 energy gives 0.5) rest on the player's default
        // maximum of 20.
        vitals.AddComponent<Engine::Animal>().life = 10;
        player = &vitals.AddComponent<Player>();
        player->SetMaxHealth(10);

        auto image = [&](const std::string& name) -> Engine::Image& {
            auto& go = world.CreateObject(name);
            go.AddComponent<Engine::RectTransform>();
            return go.AddComponent<Engine::Image>();
        };
        auto label = [&](const std::string& name) -> Engine::Text& {
            // All labels start in one known colour, which the flash test expects them to return
            // to.
            auto& t = world.CreateObject(name).AddComponent<Engine::Text>();
            t.color = labelColor;
            return t;
        };
        healthBar = &image("HealthBar");
        energyBar = &image("EnergyBar");
        healthIcon = &image("HealthIcon");
        energyIcon = &image("EnergyIcon");
        energyParent = energyIcon->rectTransform();
        xpFill = image("XpFill").rectTransform();
        coins = &label("Coins");
        food = &label("Food");
        auto& timer = label("Timer");
        hud = &Make<HUDController>(world, "HUD", [&](HUDController& h) {
            h.healthIconImage = healthIcon;
            h.healthNormalSprite = "heart";
            h.healthInvincibleSprite = "heartShield";
            h.energyIconImage = energyIcon;
            h.energyParentRectTransform = energyParent;
            h.energyIconImageWarningColor = warning;
            h.energyNormalSprite = "bolt";
            h.energyInfiniteSprite = "boltStar";
            h.xpBottomImageRectTransform = xpFill;
            h.levelTimerText = &timer;
            h.foodText = food;
            h.coinsText = coins;
            h.healthImage = healthBar;
            h.energyImage = energyBar;
            h.player = player;
        });
        game = &Make<GameState>(world, "Game", [&](GameState& g) {
            g.hud = hud;
            g.player = player;
        });
        game->Dead.Add([this] { ++deaths; });
        // Runs the first frame, after which the labels, the bars and the XP fill show the starting
        // values.
        world.Step(kFrame);
    }

    // Runs frames until the counters' start-up flashes are over.
    void Settle() {
        // One second outlasts a counter flash, which is over within 10 frames (0.625 s), so no
        // tween is left to disturb counts or colours.
        world.Run(16, kFrame);
        player->lastTimeEnergyUsing = 0;  // no refill during the test
    }
};

TEST_F(HudScene, FirstFrameShowsCountersHealthAndXp) {
    EXPECT_EQ(coins->text, "7");
    EXPECT_EQ(food->text, "3");
    EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.0f);
    EXPECT_EQ(healthIcon->sprite, "heart");
    EXPECT_FLOAT_EQ(xpFill->anchorMax.x, 0.0f);
    EXPECT_FLOAT_EQ(xpFill->anchorMax.y, 1.0f);
    EXPECT_EQ(deaths, 0);

    // The XP event moves the bar with no frame in between. The expected width is computed from the
    // record instead of being written as 0.25, so it holds even if the quarter was rounded.
    hero->AddXp(hero->NeedXpForLevelUp() / 4);
    EXPECT_FLOAT_EQ(xpFill->anchorMax.x, static_cast<float>(hero->CurrentXp()) /
                                             static_cast<float>(hero->NeedXpForLevelUp()));
    EXPECT_GT(xpFill->anchorMax.x, 0.0f);
}

TEST_F(HudScene, BarsAndIconsFollowThePlayer) {
    // Each fill is the value over its maximum: 5 of 10 health gives 0.5 and 4 of 20 energy gives
    // 0.2. The two flags are never on together, which shows that each icon follows its own flag.
    struct Case {
        float health, energy;
        bool invincible, infinite;
        float healthFill, energyFill;
        const char *healthSprite, *energySprite;
    };
    const Case cases[] = {
        {5, 10, false, false, 0.5f, 0.5f, "heart", "bolt"},
        {10, 20, true, false, 1.0f, 1.0f, "heartShield", "bolt"},
        {2.5f, 4, false, true, 0.25f, 0.2f, "heart", "boltStar"},
    };
    for (const Case& c : cases) {
        // The flags are set before the values, so the refreshes caused by SetHealth and SetEnergy
        // already see them.
        player->SetInvincible(c.invincible);
        player->SetInfiniteEnergy(c.infinite);
        player->SetHealth(c.health);
        player->SetEnergy(c.energy);
        EXPECT_FLOAT_EQ(healthBar->fillAmount(), c.healthFill) << c.health;
        EXPECT_FLOAT_EQ(energyBar->fillAmount(), c.energyFill) << c.energy;
        EXPECT_EQ(healthIcon->sprite, c.healthSprite) << c.health;
        EXPECT_EQ(energyIcon->sprite, c.energySprite) << c.energy;
    }
    EXPECT_EQ(deaths, 0);
}

TEST_F(HudScene, EveryRefreshWithoutHealthReportsTheDeath) {
    // Health is not clamped: 10 - 12 leaves -2, while the bar stops at 0. The second hit on the
    // dead player raises Dead again, so a listener has to cope with repeated reports.
    player->GetHit(nullptr, 12);  // health -2
    EXPECT_FLOAT_EQ(player->Health(), -2.0f);
    EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.0f);
    EXPECT_EQ(deaths, 1);
    player->GetHit(nullptr, 1);
    EXPECT_EQ(deaths, 2);
    world.Run(4, kFrame);
    EXPECT_EQ(deaths, 2);  // only refreshes report
}

TEST_F(HudScene, LowEnergyStartsOneWarningThatPulsesTwiceOnGameTime) {
    Settle();
    auto& tweens = world.Service<Engine::Tweens>();
    // With no tween running at the start, the count of 1 below can only be the warning, started
    // once although three low values were set.
    ASSERT_EQ(tweens.ActiveCount(), 0);
    // The threshold lies between 2.9 and 3.2 of 20 energy. The warning starts inside SetEnergy,
    // before any frame has run.
    player->SetEnergy(3.2f);
    EXPECT_FALSE(hud->warningEnergyTween().IsActive());
    player->SetEnergy(2.9f);
    EXPECT_TRUE(hud->warningEnergyTween().IsActive());
    player->SetEnergy(2.5f);
    player->SetEnergy(1.0f);
    EXPECT_EQ(tweens.ActiveCount(), 1);

    world.time().SetTimeScale(0);  // paused: the warning stands still
    // These 20 frames last 1.25 s, longer than the whole 1.2 s warning, so a tween on real time
    // would have changed the colour by now.
    world.Run(20, kFrame);
    EXPECT_TRUE(Near(energyIcon->color, Color::white()));
    world.time().SetTimeScale(1);

    // 0.3 s up to the warning colour and 1.1 times the size, 0.3 s back; twice.
    std::vector<float> peaks;
    float lastScale = 1;
    // A peak is recorded at the first sample below the one before it, while the scale was still
    // rising. Samples come every 0.03125 s and can miss the exact top, hence the tolerance of 0.01
    // below.
    bool rising = true;
    for (int i = 0; i < 36; ++i) {  // 1.125 s
        world.Step(kFrame / 2);
        const float s = energyParent->localScale().x;
        if (rising && s < lastScale) peaks.push_back(lastScale);
        rising = s >= lastScale;
        lastScale = s;
    }
    ASSERT_EQ(peaks.size(), 2u);
    for (float p : peaks)
        EXPECT_NEAR(p, 1.1f, 0.01f);
    // At 1.125 s the second pulse is still on its way back. Two more frames bring the total to
    // 1.25 s, past the end at 1.2 s, and scale and colour must then be back at their start values.
    EXPECT_TRUE(hud->warningEnergyTween().IsActive());
    world.Run(2, kFrame);
    EXPECT_FALSE(hud->warningEnergyTween().IsActive());
    EXPECT_FLOAT_EQ(energyParent->localScale().x, 1.0f);
    EXPECT_TRUE(Near(energyIcon->color, Color::white()));

    player->SetEnergy(0.5f);  // once it has ended, low energy warns again
    EXPECT_TRUE(hud->warningEnergyTween().IsActive());
    // After 0.25 s of the 0.3 s rise the colour is well on its way from white to red. Red is 1 in
    // both, so the gap to the falling green channel measures the progress.
    world.Run(4, kFrame);
    EXPECT_GT(energyIcon->color.r - energyIcon->color.g, 0.1f);  // turning red
}

TEST_F(HudScene, CountersFlashGreenAndReturnToTheirColour) {
    Settle();
    EXPECT_TRUE(Near(coins->color, labelColor));
    // The text changes at once; only the colour takes time.
    money->SetMoney(42);
    EXPECT_EQ(coins->text, "42");
    world.Run(5, kFrame);  // 0.3125 s: green reached, on the way back
    // The label's own green is already 1, so it is the drop in red from 1 to below 0.1 that proves
    // the flash.
    EXPECT_GT(coins->color.g, 0.95f);
    EXPECT_LT(coins->color.r, 0.1f);
    world.Run(5, kFrame);
    EXPECT_TRUE(Near(coins->color, labelColor));

    // Changes during a flash restart it; the label still ends in its own colour.
    money->SetFood(4);
    // The next changes come after 0.1875 s and 0.125 s, both in the middle of a flash. A restart
    // that took the current colour as the one to return to would leave the label tinted.
    world.Run(3, kFrame);
    money->SetFood(5);
    world.Run(2, kFrame);
    money->SetFood(6);
    EXPECT_EQ(food->text, "6");
    world.Run(12, kFrame);
    EXPECT_TRUE(Near(food->color, labelColor));
    EXPECT_TRUE(Near(coins->color, labelColor));
}

TEST_F(HudScene, ADisabledHudFollowsNothing) {
    Settle();
    hud->SetEnabled(false);
    money->SetMoney(99);
    money->SetFood(99);
    // The death count stays 0 even at -1 health, because the report comes from the HUD's own
    // refresh and the HUD is disabled.
    player->SetHealth(-1);
    player->SetEnergy(1);
    hero->AddXp(hero->NeedXpForLevelUp() / 2);
    EXPECT_EQ(coins->text, "7");
    EXPECT_EQ(food->text, "3");
    EXPECT_FLOAT_EQ(healthBar->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(energyBar->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(xpFill->anchorMax.x, 0.0f);
    EXPECT_EQ(deaths, 0);

    hud->SetEnabled(true);
    // Both values change again after enabling, so this shows that the HUD listens again, not that
    // enabling alone catches up on missed changes.
    money->SetMoney(100);
    player->SetHealth(5);
    EXPECT_EQ(coins->text, "100");
    EXPECT_FLOAT_EQ(healthBar->fillAmount(), 0.5f);

    world.Destroy(hud->gameObject());
    // The step lets the destroy complete before the values change.
    world.Step(kFrame);
    money->SetMoney(1);  // the destroyed HUD is no longer called
    player->SetHealth(-5);
    EXPECT_EQ(deaths, 0);
}

// ---- combo counter ------------------------------------------------------------------------

class ComboScene : public ::testing::Test {
  protected:
    Engine::World world;
    GameState* game = nullptr;
    GUIComboCounter* combo = nullptr;
    Engine::Text *total = nullptr, *count = nullptr, *word = nullptr;
    Engine::Image* hitImage = nullptr;
    Engine::GameObject* hit = nullptr;
    std::vector<int> levelScores;

    void SetUp() override {
        // The starting score of 20 is set before the counter exists, so its first frame has
        // something to show.
        game = &Make<GameState>(world, "Game", [](GameState&) {});
        game->scores = 20;
        game->LevelScoresChanged.Add([this](int s) { levelScores.push_back(s); });
        hit = &world.CreateObject("ComboHit");
        hitImage = &hit->AddComponent<Engine::Image>();
        // Count and word are children of the hit object, so switching that object off hides the
        // whole combo display.
        count = &world.CreateObject("Count", &hit->transform()).AddComponent<Engine::Text>();
        word = &world.CreateObject("Word", &hit->transform()).AddComponent<Engine::Text>();
        word->text = "Combo";
        // A leftover text, so the test can tell that the first frame clears it.
        count->text = "old";
        total = &world.CreateObject("Total").AddComponent<Engine::Text>();
        total->color = Color(0.2f, 0.4f, 0.6f, 1);
        combo = &Make<GUIComboCounter>(world, "Combo", [&](GUIComboCounter& c) {
            c.totalScores = total;
            c.comboTextStatic = word;
            c.comboCooldown = 2;
            c.comboText = count;
            c.comboHitGameobject = hit;
            c.comboHitImage = hitImage;
        });
        world.Step(kFrame);
    }
};

TEST_F(ComboScene, FirstFrameShowsTheScoreAndHidesTheCombo) {
    EXPECT_EQ(total->text, "20");
    EXPECT_EQ(count->text, "");
    EXPECT_FALSE(hit->activeSelf());
    EXPECT_EQ(combo->ComboCount(), 0);
}

TEST_F(ComboScene, ReportsWithinTheCooldownMultiplyTheirPoints) {
    // Seconds waited before each 5-point report, and the combo it makes.
    const struct {
        // The cooldown of 2 s is 32 frames. A report after exactly 32 frames still extends the
        // combo, while 33 frames (2.0625 s) or 40 start again at 1. Frame times are exact in
        // binary, so the boundary case does not depend on rounding.
        int frames;
        int combo;
    } reports[] = {{8, 1}, {8, 2}, {8, 3}, {40, 1}, {32, 2}, {33, 1}};
    int expected = 20;
    std::vector<int> totals;
    for (const auto& r : reports) {
        world.Run(r.frames, kFrame);
        game->AddScores(5);
        // The points are multiplied by the combo that this report has just reached, not by the one
        // before it.
        expected += 5 * r.combo;
        totals.push_back(expected);
        EXPECT_EQ(combo->ComboCount(), r.combo) << r.frames;
        EXPECT_EQ(game->Scores(), expected);
        EXPECT_EQ(total->text, std::to_string(expected));
        EXPECT_EQ(count->text, std::to_string(r.combo));
        EXPECT_TRUE(hit->activeSelf());
    }
    // One event per report, carrying the new total and not the points added.
    EXPECT_EQ(levelScores, totals);  // 25, 35, 50 (5 at combo 3 adds 15), 55, 65, 70
}

TEST_F(ComboScene, TheComboFadesOutOnGameTime) {
    world.Run(40, kFrame);
    game->AddScores(5);
    EXPECT_TRUE(hit->activeSelf());
    EXPECT_FLOAT_EQ(count->color.a, 1.0f);
    world.time().SetTimeScale(0);
    // The pause is 6.25 s of real time, far beyond the cooldown, yet neither the fade nor the
    // combo may notice it.
    world.Run(100, kFrame);
    EXPECT_TRUE(hit->activeSelf());
    EXPECT_FLOAT_EQ(word->color.a, 1.0f);
    world.time().SetTimeScale(1);
    world.Run(8, kFrame);  // 0.5 s: 8 of the 0.05 s steps (one per frame at most)
    // Number, word and image share one opacity, so two of them are compared with the third.
    const float half = count->color.a;
    EXPECT_LT(half, 1.0f);
    EXPECT_FLOAT_EQ(word->color.a, half);
    EXPECT_FLOAT_EQ(hitImage->color.a, half);
    EXPECT_TRUE(hit->activeSelf());

    game->AddScores(5);  // a new score restarts the fade at full opacity
    // Only 0.5 s of game time passed since the last report, so this one counts as the second of
    // the combo.
    EXPECT_EQ(combo->ComboCount(), 2);
    EXPECT_FLOAT_EQ(count->color.a, 1.0f);
    int frames = 0;
    // The limit of 100 frames keeps a fade that never ends from hanging the test.
    while (hit->activeSelf() && frames < 100) {
        world.Step(kFrame);
        ++frames;
    }
    // A step waits 0.05 s but cannot finish before the next frame, so at 0.0625 s a frame the fade
    // takes 41 frames (about 2.56 s).
    EXPECT_EQ(frames, 41);  // 40 steps of 0.05 s, one a frame, then hidden
    EXPECT_FALSE(hit->activeSelf());
}

TEST_F(ComboScene, ADestroyedCounterNoLongerAddsScores) {
    world.Destroy(combo->gameObject());
    world.Step(kFrame);
    game->AddScores(5);
    // AddScores only reports points. The counter is what turns them into score, so without it the
    // total and the event stay untouched.
    EXPECT_EQ(game->Scores(), 20);
    EXPECT_TRUE(levelScores.empty());
}

// ---- floating health bar ------------------------------------------------------------------

class TestBot : public AnimalBotBase {
  public:
    float health = 40, maxHealth = 40;
    float CurrHealth() const override { return health; }
    void SetCurrHealth(float value) override {
        // The value is stored before the notification, so a listener that reads CurrHealth gets
        // the new health.
        health = value;
        ChangedHealth();
    }
    float MaxHealth() const override { return maxHealth; }
    void SetMaxHealth(float value) override { maxHealth = value; }
};

TEST(HealthBarTest, WidthFollowsHealthClampedAndTheBarFacesTheCameraWhileSeen) {
    Engine::World world;
    auto& camera = world.CreateObject("Camera");
    // The tag is set before the first frame, in which the bar finds its camera; the test never
    // assigns it.
    camera.tag = "MainCamera";
    camera.AddComponent<Engine::Camera>();
    camera.transform().SetPosition({0, 5, -10});
    auto& botObject = world.CreateObject("Wolf");
    auto& bot = botObject.AddComponent<TestBot>();
    // The bar is a child of the bot and finds it from there. Only the pivot is assigned by hand.
    auto& barObject = world.CreateObject("HealthBar", &botObject.transform());
    barObject.transform().SetLocalPosition({0, 2, 0});
    auto& pivot = world.CreateObject("Pivot", &barObject.transform());
    auto& bar = barObject.AddComponent<HealthBar>();
    bar.pivotTransform = &pivot.transform();
    world.Step(kFrame);
    EXPECT_EQ(bar.animal.get(), &bot);
    EXPECT_EQ(bar.mainCameraTr.get(), &camera.transform());

    // The width is health over the maximum of 40, held within 0 and 1: 60 would give 1.5 and shows
    // as 1, and -5 shows as 0. Only x is scaled, and a bar at 0 can grow again.
    const struct { float health, width; } cases[] = {{20, 0.5f}, {-5, 0}, {60, 1}, {0, 0}, {40, 1}};
    for (const auto& c : cases) {
        bot.SetCurrHealth(c.health);
        EXPECT_EQ(pivot.transform().localScale(), Engine::Vector3(c.width, 1, 1)) << c.health;
    }

    const Engine::Quaternion before = barObject.transform().rotation();
    world.Step(kFrame);
    EXPECT_EQ(barObject.transform().rotation(), before);  // not seen: left alone
    // Visibility is reported by hand here; from then on the bar turns in each frame.
    bar.OnBecameVisible();
    world.Step(kFrame);
    const Engine::Vector3 toCamera =
        (camera.transform().position() - barObject.transform().position()).normalized();
    // Both vectors have length 1, so a dot product of 1 means that the bar's forward axis points
    // straight at the camera.
    EXPECT_NEAR(Engine::Vector3::Dot(barObject.transform().forward(), toCamera), 1.0f, 1e-4f);
    bar.OnBecameInvisible();
    EXPECT_FALSE(bar.lookOnCamera);

    // The reference turns false once its object is gone, which lets the test check that the pivot
    // was destroyed along with its parent.
    Engine::Ref<Engine::GameObject> pivotRef(&pivot);
    world.Destroy(barObject);
    world.Step(kFrame);
    EXPECT_FALSE(pivotRef);
    bot.SetCurrHealth(10);  // the destroyed bar was unsubscribed: nothing is called
    EXPECT_FLOAT_EQ(bot.CurrHealth(), 10.0f);
}

}  // namespace
