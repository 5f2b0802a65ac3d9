#pragma once
// What a run earned and spent, and when it first bought something: the coins side of a
// scripted player's summary (`quillomb sim`).
//
//   Autoplay::SpendingTally tally(world);
//   every frame, after the step:  tally.Update();
//   then read tally.earned, tally.spent, tally.firstPurchase, ...
//
// Every write of the coins (MoneyData.MoneyChanged) counts: a rise as earned, a fall as spent;
// the first fall is the first purchase. A level bought in the upgrades shop (the shop's
// Upgraded) and a hat newly owned (the customization data's hat catalogue) are timed as well.
// Times are game seconds since the World began.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Event.h"

namespace Engine {
class World;
}
namespace Quillomb::Data {
class MoneyData;
}

namespace Quillomb::Autoplay {

class SpendingTally {
  public:
    explicit SpendingTally(Engine::World& world);
    ~SpendingTally();
    SpendingTally(const SpendingTally&) = delete;
    SpendingTally& operator=(const SpendingTally&) = delete;

    /// Follows the game data's coins (subscribing when they first show) and counts the hats
    /// owned. Call once a frame.
    void Update();

    std::int64_t earned = 0, spent = 0;
    std::optional<float> firstPurchase, firstUpgrade, firstHat;

  private:
    void OnMoneyChanged();
    int HatsOwned() const;

    Engine::World& world_;
    std::weak_ptr<Data::MoneyData> money_;
    Engine::EventToken moneyToken_{}, upgradeToken_{};
    std::int64_t last_ = 0;
    int hats_ = -1;
};

}  // namespace Quillomb::Autoplay
