#pragma once
// A coin: one coin of money, 5 scores and a coin report.

#include <cstdint>
#include <string>

#include "items/InterractibleItem.h"

namespace Quillomb::Game {

class CoinItem : public InterractibleItem {
  public:
    static constexpr std::int32_t MONEY = 1;
    /// "+1".
    const std::string MONEY_STR = "+" + std::to_string(MONEY);

    void Interract() override;
};

}  // namespace Quillomb::Game
