/*
 * Forwards XP to character records, using the skill data and player record picked up once in
 * Start. Without a hub or a Player record, AddXpToPlayer does nothing.
 */
#include "progression/SkillController.h"

#include "progression/GameData.h"

namespace Quillomb::Skills {

void SkillController::Start() {
    if (auto* hub = Data::GameData::Instance()) skills = hub->skillData;
    playerSkills = skills ? skills->GetPlayerStats() : nullptr;
}

void SkillController::AddXpToPlayer(int xpPoints) {
    if (playerSkills) playerSkills->AddXp(xpPoints);
}

void SkillController::AddXpToCharacter(const SkillData::CharacterPtr& character, int xpPoints) {
    if (character) character->AddXp(xpPoints);
}

}  // namespace Quillomb::Skills
