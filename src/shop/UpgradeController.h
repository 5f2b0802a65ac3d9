#pragma once
// The upgrades shop. Buying an upgrade raises its level, takes the coins, saves and announces
// the purchase through the static event Upgraded, on which the stats of the player and of the
// family are recomputed. The statics are shared by every shop and are reset when a World ends.

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Data {
class MoneyData;
class SaveData;
}  // namespace Quillomb::Data

namespace Quillomb::Menu::Upgrades {

class UpgradeController : public Engine::Behaviour {
  public:
    /// The save component and the coins the shop buys with, shared by all shops.
    static Engine::Ref<Data::SaveData> saveData;
    static std::shared_ptr<Data::MoneyData> moneyData;
    /// Raised after an upgrade was bought, with its new level already in the catalogue.
    static Engine::Event<> Upgraded;

    /// Takes `price` coins through MoneyData (raising MoneyChanged); nothing without coins.
    static void Buy(std::int32_t price);
    /// Saves through saveData; nothing without it.
    static void Save();
    /// Coins >= the price of the next level of `info` (false without coins).
    static bool CanPlayerBuyUpgrade(const UpgradeData::UpgradeInfo& info);
};

}  // namespace Quillomb::Menu::Upgrades
