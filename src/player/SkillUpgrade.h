#pragma once
// The stats of one family member (consort or baby) from its own skill points and the shop's
// shared upgrade levels: maximum health, damage and the additive speed of its gaits.
// Recomputed at Setup, after every purchase and whenever the member spends a skill point.

#include <functional>

#include "engine/core/Component.h"
#include "progression/SkillData.h"

namespace Engine {
class GameObject;
}

namespace Quillomb::Skills {

class IMemberStats;

class SkillUpgrade : public Engine::Behaviour {
  public:
    /// Creates the member's companion component on `object` when the object has none (the
    /// family's member component; set by whoever builds the member's template). Must return
    /// the new component's stats.
    using AddMemberStats = std::function<IMemberStats*(Engine::GameObject& object)>;

    /// The member's record; set once by Setup.
    SkillData::CharacterPtr skills;
    /// Setup has run.
    bool setuped = false;
    AddMemberStats addMemberStats;

    SkillUpgrade() = default;
    /// A copy keeps only the way to add the member component: it is set up again.
    SkillUpgrade(const SkillUpgrade& other)
        : Behaviour(other), addMemberStats(other.addMemberStats) {}

    /// Takes the member's record and computes its stats; a second call does nothing.
    void Setup(SkillData::CharacterPtr memberSkills);
    /// Recomputes and applies the member's stats.
    void SetupUpgrades();

  protected:
    void OnDisable() override;

  private:
    IMemberStats* MemberStats();
};

}  // namespace Quillomb::Skills
