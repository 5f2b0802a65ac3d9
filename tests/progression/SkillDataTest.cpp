/*
 * Checks how a character turns experience into levels and points, how points are spent on skills,
 * and which events this raises in which order. Most tests build a character with chosen numbers,
 * attach a recorder before acting, and then compare both the values and the recorded events. The
 * last test covers the queries over a list of characters. Several expectations depend on earlier
 * calls in the same test, since experience, points and events carry over from one call to the
 * next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "progression/SkillData.h"

namespace {

using Quillomb::Skills::SkillData;
using CharacterSkills = SkillData::CharacterSkills;
using CharType = SkillData::CharType;
using Gender = SkillData::Gender;
using Skill = SkillData::Skill;

// Records every event of one character, in order.
struct Recorder {
    std::vector<std::string> events;
    // The handlers keep a pointer to this recorder, so it must stay where it is, uncopied, for as
    // long as the character can raise events.
    explicit Recorder(CharacterSkills& c) {
        c.LevelChanged.Add(
            [this](int level) { events.push_back("level" + std::to_string(level)); });
        c.XpChanged.Add([this] { events.push_back("xp"); });
        c.SkillPointsChanged.Add([this] { events.push_back("points"); });
    }
};

// The four zeros are the available, life, attack and energy points, in that order.
CharacterSkills AtLevel(int level, int xp) {
    return CharacterSkills("c", 0, 0, 0, 0, level, xp, CharType::Player, Gender::Male);
}

TEST(CharacterSkills, NonPositiveXpChangesNothingAndRaisesNothing) {
    for (int xp : {0, -5}) {
        CharacterSkills c = AtLevel(1, 10);
        Recorder rec(c);
        c.AddXp(xp);
        EXPECT_EQ(c.Level(), 1);
        EXPECT_EQ(c.CurrentXp(), 10);
        EXPECT_TRUE(rec.events.empty()) << xp;
    }
}

// Level 1 needs 100, so 250 leaves 150. That would already pay for level 2, which needs 150, but
// the next level waits for another call: 150 + 1 - 150 leaves 1.
TEST(CharacterSkills, GainsAtMostOneLevelPerCallAndKeepsTheSurplus) {
    CharacterSkills c("Player", CharType::Player, Gender::Male);
    Recorder rec(c);
    c.AddXp(250);
    EXPECT_EQ(c.Level(), 2);
    EXPECT_EQ(c.CurrentXp(), 150);
    EXPECT_EQ(c.SkillPointsAvailable(), 1);
    // The level is announced before the experience. The point gained with the level raises no
    // points event.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"level2", "xp"}));
    c.AddXp(1);
    EXPECT_EQ(c.Level(), 3);
    EXPECT_EQ(c.CurrentXp(), 1);
    EXPECT_EQ(c.SkillPointsAvailable(), 2);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"level2", "xp", "level3", "xp"}));
}

// From level 20 on the need is 6900 times (level - 19): 6900 at 20, 13800 at 21 and 41400 at 25.
// Level 20 therefore needs as much as level 19.
TEST(CharacterSkills, XpNeedFollowsTheTableThenGrowsLinearly) {
    struct Case {
        int level, need;
    } cases[] = {{0, 50},    {1, 100},   {2, 150},    {10, 1200},
                 {19, 6900}, {20, 6900}, {21, 13800}, {25, 41400}};
    for (auto [level, need] : cases)
        EXPECT_EQ(AtLevel(level, 0).NeedXpForLevelUp(), need) << level;
}

TEST(CharacterSkills, LevelNineteenReachesTwentyAndNeedsMoreAfterwards) {
    CharacterSkills c = AtLevel(19, 6899);
    // Reaching the need exactly is enough: 6899 + 1 = 6900 gives the level and leaves 0.
    c.AddXp(1);
    EXPECT_EQ(c.Level(), 20);
    EXPECT_EQ(c.CurrentXp(), 0);
    EXPECT_EQ(c.NeedXpForLevelUp(), 6900);
    c.AddXp(6900);
    EXPECT_EQ(c.Level(), 21);
    EXPECT_EQ(c.NeedXpForLevelUp(), 13800);
}

TEST(CharacterSkills, ExtremeStoredValuesWrapInsteadOfOverflowing) {
    // Hand-edited saves may hold any 32-bit value; the sanitizer build checks this for overflow.
    CharacterSkills c("c", 5, 2147483647, 0, 0, 2147483647, 2147483647, CharType::Player,
                      Gender::Male);
    c.AddXp(2147483647);
    // Either result is accepted, the level unchanged or wrapped to the lowest value; the test does
    // not fix which.
    EXPECT_TRUE(c.Level() == 2147483647 || c.Level() == -2147483647 - 1);
    c.AddSkillPoint(Skill::Life);
    // 2147483647 + 1 wraps to the lowest value, written as a difference because 2147483648 does
    // not fit an int.
    EXPECT_EQ(c.LifeSkillPoints(), -2147483647 - 1);
}

TEST(CharacterSkills, SkillPointGoesToTheNamedSkillOnlyWhenOneIsAvailable) {
    CharacterSkills c("c", 3, 0, 0, 0, 4, 0, CharType::Player, Gender::Male);
    Recorder rec(c);
    c.AddSkillPoint(Skill::Attack);
    c.AddSkillPoint(Skill::Energy);
    c.AddSkillPoint(static_cast<Skill>(7));  // consumed, counted nowhere
    c.AddSkillPoint(Skill::Life);            // none left
    EXPECT_EQ(c.AttackSkillPoints(), 1);
    EXPECT_EQ(c.EnergySkillPoints(), 1);
    EXPECT_EQ(c.LifeSkillPoints(), 0);
    EXPECT_EQ(c.SkillPointsAvailable(), 0);
    // Three points pay for three calls, the unknown skill included, and each raises one event. The
    // fourth call finds none left and raises nothing.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"points", "points", "points"}));
}

// All six numbers are ints, so swapped arguments would still compile; the distinct values 1 to 6
// reveal a swap.
TEST(CharacterSkills, FullConstructorTakesAttackBeforeEnergy) {
    CharacterSkills c("n", 1, 2, 3, 4, 5, 6, CharType::Baby, Gender::Female);
    EXPECT_EQ(c.SkillPointsAvailable(), 1);
    EXPECT_EQ(c.LifeSkillPoints(), 2);
    EXPECT_EQ(c.AttackSkillPoints(), 3);
    EXPECT_EQ(c.EnergySkillPoints(), 4);
    EXPECT_EQ(c.Level(), 5);
    EXPECT_EQ(c.CurrentXp(), 6);
    EXPECT_EQ(c.charType, CharType::Baby);
    EXPECT_EQ(c.gender, Gender::Female);
}

TEST(CharacterSkills, CopyHasTheValuesButNoneOfTheSubscribers) {
    CharacterSkills source("Mate", 1, 2, 3, 4, 5, 6, CharType::Consort, Gender::Female);
    Recorder rec(source);
    CharacterSkills copy(source);
    EXPECT_EQ(copy.Name(), "Mate");
    EXPECT_EQ(copy.AttackSkillPoints(), 3);
    EXPECT_EQ(copy.EnergySkillPoints(), 4);
    EXPECT_EQ(copy.charType, CharType::Consort);
    copy.AddXp(1000);
    // The copy has one point to spend, so this call does raise an event on the copy, and the
    // recorder of the source must not see it.
    copy.AddSkillPoint(Skill::Life);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(source.Level(), 5);
}

TEST(SkillData, QueriesByKind) {
    SkillData data;
    auto player = std::make_shared<CharacterSkills>("P", CharType::Player, Gender::Male);
    auto baby1 = std::make_shared<CharacterSkills>("B1", CharType::Baby, Gender::Male);
    auto baby2 = std::make_shared<CharacterSkills>("B2", CharType::Baby, Gender::Female);
    EXPECT_EQ(data.GetPlayerStats(), nullptr);
    EXPECT_TRUE(data.HasNoCosort());
    data.characters.AddRange(std::vector{baby1, player, baby2});
    EXPECT_EQ(data.GetPlayerStats(), player);
    EXPECT_TRUE(data.HasNoCosort());
    // The babies come back in list order, although the player stands between them.
    EXPECT_EQ(data.GetCharsOfType(CharType::Baby), (std::vector{baby1, baby2}));
    EXPECT_TRUE(data.GetCharsOfType(CharType::Consort).empty());
    data.characters.Add(std::make_shared<CharacterSkills>("M", CharType::Consort, Gender::Female));
    EXPECT_FALSE(data.HasNoCosort());
}

}  // namespace
