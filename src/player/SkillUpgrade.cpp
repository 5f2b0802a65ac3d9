/*
 * Setup stores the member's record, computes the stats once and subscribes to skill point changes
 * and purchases, both of which run SetupUpgrades again. SetupUpgrades finds or creates the
 * component that takes health and damage, then sets the gait speeds on the Animal directly.
 * OnDisable removes both subscriptions.
 */
#include "player/SkillUpgrade.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locomotion/Animal.h"
#include "player/IMemberStats.h"
#include "player/PlayerUpgrades.h"
#include "progression/GameData.h"
#include "progression/UpgradeData.h"
#include "shop/UpgradeController.h"

namespace Quillomb::Skills {

using Menu::Upgrades::PlayerUpgrades;
using Menu::Upgrades::UpgradeController;

void SkillUpgrade::Setup(SkillData::CharacterPtr memberSkills) {
    // Keeps a second call from replacing the record and subscribing the handlers twice.
    if (setuped) return;
    skills = std::move(memberSkills);
    if (skills) skills->SkillPointsChanged.Add(this, &SkillUpgrade::SetupUpgrades);
    SetupUpgrades();
    setuped = true;
    UpgradeController::Upgraded.Add(this, &SkillUpgrade::SetupUpgrades);
}

void SkillUpgrade::OnDisable() {
    if (skills) skills->SkillPointsChanged.Remove(this, &SkillUpgrade::SetupUpgrades);
    UpgradeController::Upgraded.Remove(this, &SkillUpgrade::SetupUpgrades);
}

IMemberStats* SkillUpgrade::MemberStats() {
    for (const auto& c : gameObject().components())
        if (c->IsAlive())
            if (auto* stats = dynamic_cast<IMemberStats*>(c.get())) return stats;
    // Runs after the loop, so a component added here does not change the list while it is being
    // walked.
    if (addMemberStats) return addMemberStats(gameObject());
    world().log().Warning("SkillUpgrade: no family member component on " + gameObject().name);
    return nullptr;
}

void SkillUpgrade::SetupUpgrades() {
    // Comes before the record check, so the member component is created even when Setup was given
    // a null record.
    IMemberStats* member = MemberStats();
    if (!skills) return;
    const Data::GameData* hub = Data::GameData::Instance();
    // Without game data the catalogue is null and Level returns 0, leaving the skill points and
    // constants.
    const Menu::Upgrades::UpgradeData* upgrades = hub ? hub->upgradeData.get() : nullptr;
    const auto level = [upgrades](const char* name) {
        return static_cast<float>(PlayerUpgrades::Level(upgrades, name));
    };

    // With 3 life points and life level 2: 15 + 30 + 4 = 49.
    const float maxHealth = static_cast<float>(skills->LifeSkillPoints()) * 5 + 30 +
                            level(PlayerUpgrades::kLifeUpgrade) * 2;
    // With 4 attack points and power level 2: 2 + 0.5 + 0.4 = 2.9. A power level is worth 0.2
    // here, against 0.5 for the player.
    const float damage = static_cast<float>(skills->AttackSkillPoints()) * 0.5f + 0.5f +
                         level(PlayerUpgrades::kPowerUpgrade) * 0.2f;
    if (member) {
        member->SetMaxHealth(maxHealth);
        // Every recomputation heals the member fully, including one caused by a purchase.
        member->SetHealth(maxHealth);
        member->SetDamage(damage);
    }
    const float speed = level(PlayerUpgrades::kRunnerUpgrade) * 0.1f +
                        static_cast<float>(skills->EnergySkillPoints()) * 0.2f;
    // Applied even without a member component. The value is assigned, not added, so repeated runs
    // do not stack.
    if (Engine::Animal* animal = GetComponent<Engine::Animal>()) {
        animal->walkSpeed.additiveSpeed = speed;
        animal->trotSpeed.additiveSpeed = speed;
        animal->runSpeed.additiveSpeed = speed;
    }
}

}  // namespace Quillomb::Skills
