#pragma once
// Progression records of the characters the player owns (the player, its consort, its babies).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "utils/ObservableList.h"

namespace Quillomb::Skills {

class SkillData {
  public:
    enum class Skill : std::int32_t { Life = 0, Energy = 1, Attack = 2 };
    enum class CharType : std::int32_t { Player = 0, Consort = 1, Baby = 2 };
    enum class Gender : std::int32_t { Male = 0, Female = 1 };

    /// The most characters (Unicode code points) a character's name holds: what the first-launch
    /// dialog's name field takes. Longer names in a save file are cut when it is loaded.
    static constexpr std::size_t kMaxNameLength = 25;

    /// Number of levels that LevelXpTable covers.
    static constexpr int MAX_LEVEL_DETERMINED_IN_TABLE = 20;
    /// XP needed to leave each level, indexed by the current level.
    static constexpr std::array<int, MAX_LEVEL_DETERMINED_IN_TABLE> LevelXpTable = {
        50,   100,  150,  225,  290,  390,  500,  640,  780,  1000,
        1200, 1600, 1900, 2300, 2700, 3200, 3800, 4500, 5500, 6900};

    /// One character's progression. Shared between the list and its holders; copies made with
    /// the copying constructor carry no subscribers.
    class CharacterSkills {
      public:
        /// Raised with the new level after a level-up.
        Engine::Event<int> LevelChanged;
        /// Raised after XP was added.
        Engine::Event<> XpChanged;
        /// Raised after a skill point was spent.
        Engine::Event<> SkillPointsChanged;

        std::string name;
        std::int32_t skillPointsAvailable = 0;
        std::int32_t skillLifePoints = 0;
        std::int32_t skillEnergyPoints = 0;
        std::int32_t skillAttackPoints = 0;
        std::int32_t level = 1;
        std::int32_t currentXp = 0;
        CharType charType = CharType::Player;
        Gender gender = Gender::Male;

        /// Level 1, no XP, no points.
        CharacterSkills(std::string name, CharType type, Gender gender);
        /// Every field from the arguments; attack comes before energy here.
        CharacterSkills(std::string name, std::int32_t skillAvailable, std::int32_t skillLife,
                        std::int32_t skillAttack, std::int32_t skillEnergy, std::int32_t level,
                        std::int32_t currentXp, CharType charType, Gender gender);
        /// Copies the name and the eight value fields; the copy has no subscribers.
        CharacterSkills(const CharacterSkills& other);
        CharacterSkills& operator=(const CharacterSkills&) = delete;

        const std::string& Name() const { return name; }
        void SetName(std::string value) { name = std::move(value); }
        std::int32_t Level() const { return level; }
        std::int32_t CurrentXp() const { return currentXp; }
        std::int32_t SkillPointsAvailable() const { return skillPointsAvailable; }
        std::int32_t AttackSkillPoints() const { return skillAttackPoints; }
        std::int32_t EnergySkillPoints() const { return skillEnergyPoints; }
        std::int32_t LifeSkillPoints() const { return skillLifePoints; }

        /// XP needed to leave the current level.
        std::int32_t NeedXpForLevelUp() const;
        /// Adds positive XP; gains at most one level per call.
        void AddXp(std::int32_t xp);
        /// Spends one available point on `skill`.
        void AddSkillPoint(Skill skill);
    };

    using CharacterPtr = std::shared_ptr<CharacterSkills>;

    /// All records; replaced as a whole when a save is loaded, so look it up again afterwards.
    Utils::ObservableList<CharacterPtr> characters;

    /// The records of the given kind, in list order.
    std::vector<CharacterPtr> GetCharsOfType(CharType type) const;
    /// The first Player record, or nullptr.
    CharacterPtr GetPlayerStats() const;
    /// True when no record is a Consort.
    bool HasNoCosort() const;
};

}  // namespace Quillomb::Skills
