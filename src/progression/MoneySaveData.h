#pragma once
// Saved coins and food.

#include <cstdint>

#include "progression/ISavable.h"
#include "progression/MoneyData.h"

namespace Quillomb::Data {

class MoneySaveData : public ISavable {
  public:
    std::int32_t gold = 0;
    std::int32_t food = 0;

    /// The live money, looked up on GameData at each use; nullptr without one.
    MoneyData* Data() const;

    void Save() override;
    /// Sets coins, then food: MoneyChanged is raised before FoodChanged.
    void Load() override;
    void LoadDefault() override;
};

}  // namespace Quillomb::Data
