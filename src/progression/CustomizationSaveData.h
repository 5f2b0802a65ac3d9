#pragma once
// Saved customization state: flags, bought marks, worn indexes and body values.

#include <cstdint>
#include <vector>

#include "customization/CustomizationData.h"
#include "progression/ISavable.h"

namespace Quillomb::Data {

class CustomizationSaveData : public ISavable {
  public:
    bool firstLaunch = false;
    bool showTutorial = false;
    std::vector<bool> boughtMagic;
    std::vector<bool> boughtSkins;
    std::vector<bool> boughtSpots;
    Menu::Customization::CustomizationData::Phenotype phenotype;
    /// The worn hat (CustomizationData::magicCurrentIndex).
    std::int32_t tuskCurrentIndex = 0;
    std::int32_t skinCurrentIndex = 0;
    /// The worn spot pattern (CustomizationData::spotCurrentIndex).
    std::int32_t spotsCurrentIndex = 0;

    /// The live customization data, looked up on GameData at each use; nullptr without one.
    Menu::Customization::CustomizationData* Data() const;

    void Save() override;
    /// Items missing from a stored array keep their live mark; surplus flags are ignored.
    void Load() override;
    void LoadDefault() override;
};

}  // namespace Quillomb::Data
