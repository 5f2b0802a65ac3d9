#pragma once
// The player's coins and food.

#include <cstdint>

#include "engine/core/Event.h"

namespace Quillomb::Data {

class MoneyData {
  public:
    /// Shipped values; loading or defaulting the save overwrites both at start-up.
    std::int32_t money = 0;
    std::int32_t food = 0;
    /// Raised after Money is written (also when the value did not change).
    Engine::Event<> MoneyChanged;
    /// Raised after Food is written (also when the value did not change).
    Engine::Event<> FoodChanged;

    std::int32_t Money() const { return money; }
    void SetMoney(std::int32_t value) {
        money = value;
        MoneyChanged.Raise();
    }
    std::int32_t Food() const { return food; }
    void SetFood(std::int32_t value) {
        food = value;
        FoodChanged.Raise();
    }
};

}  // namespace Quillomb::Data
