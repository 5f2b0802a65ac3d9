#pragma once
// The play scene's access to the player's progression record.

#include <memory>

#include "engine/core/Component.h"
#include "progression/SkillData.h"

namespace Quillomb::Skills {

class SkillController : public Engine::Behaviour {
  public:
    std::shared_ptr<SkillData> skills;
    SkillData::CharacterPtr playerSkills;

    void AddXpToPlayer(int xpPoints);
    void AddXpToCharacter(const SkillData::CharacterPtr& character, int xpPoints);

  protected:
    /// Takes the skill data from the game-data hub and the player's record from it.
    void Start() override;
};

}  // namespace Quillomb::Skills
