#pragma once
// Saved completion counts, one per quest in catalogue order.

#include <cstdint>
#include <vector>

#include "progression/ISavable.h"
#include "quests/LevelData.h"

namespace Quillomb::Data::Levels {

class LevelSaveData : public ISavable {
  public:
    std::vector<std::int32_t> completedLevels;

    /// The live quest catalogue, looked up on GameData at each use; nullptr without one.
    LevelData* Data() const;

    void Save() override;
    /// Quests missing from the stored array keep their live count; surplus entries are ignored.
    void Load() override;
    void LoadDefault() override;
};

}  // namespace Quillomb::Data::Levels
