#pragma once
// Saved character records.

#include <memory>
#include <vector>

#include "progression/ISavable.h"
#include "progression/SkillData.h"

namespace Quillomb::Skills {

class SkillSaveData : public Data::ISavable {
  public:
    /// Copies of the live records (no subscribers), in list order.
    std::vector<SkillData::CharacterPtr> characters;

    /// The live records, looked up on GameData at each use; nullptr without one.
    SkillData* Data() const;

    void Save() override;
    /// Replaces the live list with a new one holding the stored records (no Added raised).
    void Load() override;
    /// Replaces the live list with one holding the first-run "Player" record.
    void LoadDefault() override;
};

}  // namespace Quillomb::Skills
