/*
 * Holds the levelling rules of a character record and the lookups over the record list. AddXp
 * takes its threshold from NeedXpForLevelUp and turns a level-up into one available point, which
 * AddSkillPoint later moves into a chosen skill. Fields are updated before the events are raised,
 * so handlers read the finished state.
 */
#include "progression/SkillData.h"

#include <utility>

namespace Quillomb::Skills {

namespace {
// Stored records may carry any 32-bit value: count with two's-complement wrap-around instead
// of overflowing.
std::int32_t Wrap(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}
}  // namespace

using CharacterSkills = SkillData::CharacterSkills;

CharacterSkills::CharacterSkills(std::string name, CharType type, Gender gender)
    : name(std::move(name)), charType(type), gender(gender) {}

CharacterSkills::CharacterSkills(std::string name, std::int32_t skillAvailable,
                                 std::int32_t skillLife, std::int32_t skillAttack,
                                 std::int32_t skillEnergy, std::int32_t level,
                                 std::int32_t currentXp, CharType charType, Gender gender)
    : name(std::move(name)),
      skillPointsAvailable(skillAvailable),
      skillLifePoints(skillLife),
      skillEnergyPoints(skillEnergy),
      skillAttackPoints(skillAttack),
      level(level),
      currentXp(currentXp),
      charType(charType),
      gender(gender) {}

// Delegates to the value constructor, so the events start out empty. Attack must stay ahead of
// energy: both are the same integer type, and a swap would still compile.
CharacterSkills::CharacterSkills(const CharacterSkills& other)
    : CharacterSkills(other.name, other.skillPointsAvailable, other.skillLifePoints,
                      other.skillAttackPoints, other.skillEnergyPoints, other.level,
                      other.currentXp, other.charType, other.gender) {}

// From level 20 on, the last table entry is multiplied by the distance from level 19: level 20
// needs 6900 * 1 = 6900, level 21 needs 6900 * 2 = 13800.
std::int32_t CharacterSkills::NeedXpForLevelUp() const {
    constexpr int last = MAX_LEVEL_DETERMINED_IN_TABLE - 1;
    if (level < MAX_LEVEL_DETERMINED_IN_TABLE) {
        // Negative levels exist only in hand-edited saves; they need what level 0 needs.
        return LevelXpTable[static_cast<std::size_t>(level < 0 ? 0 : level)];
    }
    // Wraps like the 32-bit arithmetic it stands for once the level is absurdly high.
    return Wrap(static_cast<std::int64_t>(LevelXpTable[last]) * (level - last));
}

void CharacterSkills::AddXp(std::int32_t xp) {
    if (xp <= 0) return;
    // Read before the level rises, since the XP subtracted below is the cost of the level being
    // left.
    const std::int32_t need = NeedXpForLevelUp();
    currentXp = Wrap(std::int64_t{currentXp} + xp);
    // Surplus XP is kept. At level 1 with 90 XP, adding 250 gives 340; minus 100 that leaves level
    // 2 with 240, already above the 150 needed there, so the next positive gain levels up again.
    if (currentXp >= need) {
        currentXp = Wrap(std::int64_t{currentXp} - need);
        level = Wrap(std::int64_t{level} + 1);
        skillPointsAvailable = Wrap(std::int64_t{skillPointsAvailable} + 1);
        LevelChanged.Raise(level);
    }
    // Raised for every positive gain, after LevelChanged when both apply.
    XpChanged.Raise();
}

void CharacterSkills::AddSkillPoint(Skill skill) {
    // With no point to spend, nothing changes and no event is raised.
    if (skillPointsAvailable <= 0) return;
    switch (skill) {
        case Skill::Attack:
            skillAttackPoints = Wrap(std::int64_t{skillAttackPoints} + 1);
            break;
        case Skill::Energy:
            skillEnergyPoints = Wrap(std::int64_t{skillEnergyPoints} + 1);
            break;
        case Skill::Life:
            skillLifePoints = Wrap(std::int64_t{skillLifePoints} + 1);
            break;
    }
    skillPointsAvailable = skillPointsAvailable - 1;  // > 0, cannot overflow
    SkillPointsChanged.Raise();
}

std::vector<SkillData::CharacterPtr> SkillData::GetCharsOfType(CharType type) const {
    return characters.FindAll([type](const CharacterPtr& c) { return c && c->charType == type; });
}

SkillData::CharacterPtr SkillData::GetPlayerStats() const {
    for (const auto& c : characters)
        if (c && c->charType == CharType::Player) return c;
    return nullptr;
}

// An empty list, or one holding only null entries, also gives true.
bool SkillData::HasNoCosort() const {
    for (const auto& c : characters)
        if (c && c->charType == CharType::Consort) return false;
    return true;
}

}  // namespace Quillomb::Skills
