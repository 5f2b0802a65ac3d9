#pragma once
// The vitals of a family member that SkillUpgrade writes: its maximum health, current health
// and the damage of its strikes. Implemented by the family member's companion component.

namespace Quillomb::Skills {

class IMemberStats {
  public:
    virtual ~IMemberStats() = default;
    virtual void SetMaxHealth(float value) = 0;
    virtual void SetHealth(float value) = 0;
    virtual void SetDamage(float value) = 0;
};

}  // namespace Quillomb::Skills
