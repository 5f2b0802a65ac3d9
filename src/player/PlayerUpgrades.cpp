/*
 * Start collects the Player, the Animal and the shared game data, subscribes to purchases and
 * family changes, and runs the first calculation. CalculatePlayerStats combines the start values,
 * upgrade levels and skill points, then writes the results to Player and Animal. Everything is
 * derived afresh from those inputs, so repeated runs do not accumulate. OnDisable drops the
 * subscriptions.
 */
#include "player/PlayerUpgrades.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "player/Player.h"
#include "progression/GameData.h"
#include "progression/SkillData.h"
#include "progression/UpgradeData.h"
#include "shop/UpgradeController.h"

namespace Quillomb::Menu::Upgrades {

using Skills::SkillData;

PlayerUpgrades::PlayerUpgrades(const PlayerUpgrades& other)
    : Behaviour(other),
      startSpeed(other.startSpeed),
      startLife(other.startLife),
      startJetpackTime(other.startJetpackTime),
      scoreMultiplier(other.scoreMultiplier),
      startAttackStrength(other.startAttackStrength),
      startHunterChanceToGetMoreFood(other.startHunterChanceToGetMoreFood) {}

// A null catalogue and an unknown name both give 0, so the formulas fall back to their other
// terms.
int PlayerUpgrades::Level(const UpgradeData* upgrades, const char* name) {
    if (!upgrades) return 0;
    const UpgradeData::UpgradeInfo* info = upgrades->GetUpgradeByName(name);
    return info ? info->CurrentUpgradeLevel() : 0;
}

void PlayerUpgrades::Start() {
    player = GetComponent<Game::Player>();
    animal = GetComponent<Engine::Animal>();
    if (const Data::GameData* hub = Data::GameData::Instance()) {
        upgrades = hub->upgradeData;
        skillData = hub->skillData;
    } else {
        world().log().Warning("PlayerUpgrades: no game data");
    }
    // This event is static and does not belong to this object, so OnDisable has to remove the
    // handler.
    UpgradeController::Upgraded.Add(this, &PlayerUpgrades::CalculatePlayerStats);
    if (skillData) {
        skillData->characters.Added.Add(this, &PlayerUpgrades::CalculatePlayerStats);
        skillData->characters.Removed.Add(this, &PlayerUpgrades::CalculatePlayerStats);
        subscribedSkills_ = skillData;
    }
    // The subscriptions report only later changes, so the initial stats need a direct call.
    CalculatePlayerStats();
}

void PlayerUpgrades::OnDisable() {
    UpgradeController::Upgraded.Remove(this, &PlayerUpgrades::CalculatePlayerStats);
    // If the data has already been destroyed the lock is empty and there is nothing to unsubscribe
    // from.
    if (std::shared_ptr<SkillData> skills = subscribedSkills_.lock()) {
        skills->characters.Added.Remove(this, &PlayerUpgrades::CalculatePlayerStats);
        skills->characters.Removed.Remove(this, &PlayerUpgrades::CalculatePlayerStats);
    }
    subscribedSkills_.reset();
}

void PlayerUpgrades::CalculatePlayerStats() {
    // Without data or a player record the stats already in place stay untouched.
    if (!skillData) return;
    const SkillData::CharacterPtr stats = skillData->GetPlayerStats();
    if (!stats) return;
    const UpgradeData* catalogue = upgrades.get();

    const float energyPoints = static_cast<float>(stats->EnergySkillPoints());
    const float maxEnergy = energyPoints * 5 + 20;
    if (Game::Player* p = player.get()) {
        // The maximum must come first because SetEnergy clamps to it. With 3 energy points it is 3
        // * 5 + 20 = 35, and the other order would cap the refill at the old maximum.
        p->SetMaxEnergy(maxEnergy);
        p->SetEnergy(maxEnergy);
    }

    // Attack points of babies and consorts raise the player's health, one unit per point, not its
    // attack.
    float babies = 0, consorts = 0;
    for (const auto& c : skillData->GetCharsOfType(SkillData::CharType::Baby))
        babies += static_cast<float>(c->AttackSkillPoints());
    for (const auto& c : skillData->GetCharsOfType(SkillData::CharType::Consort))
        consorts += static_cast<float>(c->AttackSkillPoints());

    // With startLife 20, life level 2, 3 life points and 3 family attack points: 20 + 4 + 15 + 3 =
    // 42.
    const float maxHealth = startLife + static_cast<float>(Level(catalogue, kLifeUpgrade)) * 2 +
                            static_cast<float>(stats->LifeSkillPoints()) * 5 + babies + consorts;
    if (Game::Player* p = player.get()) {
        p->SetMaxHealth(maxHealth);
        // SetMaxHealth has already filled the life value but raises nothing; this call is what
        // tells HealthChanged listeners.
        p->SetHealth(p->MaxHealth());
    }

    // From a start of 0.05, level 2 gives 0.45.
    currentHunterChanceToGetMoreFood = startHunterChanceToGetMoreFood +
                                       static_cast<float>(Level(catalogue, kHunterUpgrade)) * 0.2f;

    // With a start of 1, power level 2 and 3 attack points: 1 + 1 + 1.5 = 3.5.
    const float attack = startAttackStrength +
                         static_cast<float>(Level(catalogue, kPowerUpgrade)) * 0.5f +
                         static_cast<float>(stats->AttackSkillPoints()) * 0.5f;
    // Energy points count here as well as in maximum energy: runner level 2 with 3 points adds 0.2
    // + 0.6 = 0.8 to each gait.
    const float speed =
        static_cast<float>(Level(catalogue, kRunnerUpgrade)) * 0.1f + energyPoints * 0.2f;
    if (Engine::Animal* a = animal.get()) {
        a->attackStrength = attack;
        a->walkSpeed.additiveSpeed = speed;
        a->trotSpeed.additiveSpeed = speed;
        a->runSpeed.additiveSpeed = speed;
    }
}

}  // namespace Quillomb::Menu::Upgrades
