#pragma once
// The player's stats from its skill points and the shop's upgrade levels: maximum energy and
// health, attack strength, the additive speed of the walk, trot and run gaits, and the chance of
// extra food from hunting. Recomputed on the first frame, after every purchase and whenever a
// family member joins or leaves; every recomputation refills health and energy.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Engine {
class Animal;
}
namespace Quillomb::Skills {
class SkillData;
}
namespace Quillomb::Game {
class Player;
}

namespace Quillomb::Menu::Upgrades {

class UpgradeData;

class PlayerUpgrades : public Engine::Behaviour {
  public:
    static constexpr const char* kLifeUpgrade = "lifeUpgradeName";
    static constexpr const char* kPowerUpgrade = "powerUpgrName";
    static constexpr const char* kHunterUpgrade = "hunterUpgrName";
    static constexpr const char* kRunnerUpgrade = "runnerUpgrName";

    /// Scene-set start values (startSpeed, startJetpackTime and scoreMultiplier enter no
    /// formula).
    float startSpeed = 3;
    float startLife = 20;
    float startJetpackTime = 15;
    float scoreMultiplier = 1;
    float startAttackStrength = 1;
    float startHunterChanceToGetMoreFood = 0.05f;
    /// The chance of extra food in use (read by the food controller).
    float currentHunterChanceToGetMoreFood = 0;
    /// Taken on the first frame: the controller and Player on this object, the catalogue and
    /// the records from the game-data hub.
    Engine::Ref<Engine::Animal> animal;
    std::shared_ptr<UpgradeData> upgrades;
    std::shared_ptr<Skills::SkillData> skillData;
    Engine::Ref<Game::Player> player;

    PlayerUpgrades() = default;
    /// A copy keeps the start values; it takes everything else on its first frame.
    PlayerUpgrades(const PlayerUpgrades& other);

    /// Recomputes and applies the stats; nothing without a player record.
    void CalculatePlayerStats();
    /// The current level of the catalogue entry `name`, 0 when the catalogue has none.
    static int Level(const UpgradeData* upgrades, const char* name);

  protected:
    void Start() override;
    void OnDisable() override;

  private:
    // The list subscribed to, so that the same one is left.
    std::weak_ptr<Skills::SkillData> subscribedSkills_;
};

}  // namespace Quillomb::Menu::Upgrades
