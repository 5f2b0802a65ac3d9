#pragma once
// Saved upgrade levels, one per catalogue entry in catalogue order.

#include <cstdint>
#include <vector>

#include "progression/ISavable.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Data {

class UpgradeSaveData : public ISavable {
  public:
    std::vector<std::int32_t> currentUpgradeLevel;

    /// The live catalogue, looked up on GameData at each use; nullptr without one.
    Menu::Upgrades::UpgradeData* Data() const;

    void Save() override;
    /// Entries missing from the stored array keep their live level; surplus entries are ignored.
    void Load() override;
    void LoadDefault() override;
};

}  // namespace Quillomb::Data
