#pragma once
// The upgrades shop: a window listing every upgrade of the catalogue as a row (UpgradeElement)
// with its name, description, price, level pips and buy button, a coin counter and a rewarded
// video button worth coins. Opening pauses the game and rebuilds the rows; closing resumes it.
// Buying an upgrade raises its level, takes the coins, saves and announces the purchase through
// the static event Upgraded, on which the stats of the player and of the family are recomputed.
// The statics are shared by every shop and are reset when a World ends.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectables.h"
#include "progression/UpgradeData.h"

namespace Quillomb::Data {
class MoneyData;
class SaveData;
}  // namespace Quillomb::Data
namespace Quillomb::Game {
class GameTimeController;
}
namespace Quillomb::Ad {
class RewardVideoButton;
}

namespace Quillomb::Menu::Upgrades {

class UpgradeController : public Engine::Behaviour {
  public:
    /// Coins a watched video in the shop pays: kRewardBase + kRewardPerEconomyLevel x the
    /// economy level.
    static constexpr std::int32_t kRewardBase = 40;
    static constexpr std::int32_t kRewardPerEconomyLevel = 20;

    // Scene values.
    Engine::Ref<Engine::RectTransform> upgradeRect;
    /// Template of one row, carrying an UpgradeElement.
    Engine::Ref<Engine::GameObject> upgradePrefab;
    Engine::Ref<Engine::Transform> container;
    Engine::Ref<Engine::GameObject> upgradeGameobject;
    Engine::Ref<Engine::Button> openButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Text> moneyText;
    Engine::Ref<Ad::RewardVideoButton> reward;
    Engine::Ref<Game::GameTimeController> time;

    // Run time.
    std::shared_ptr<UpgradeData> data;
    Engine::Color moneyTextColor;
    /// The rows made by the last rebuild; owned here.
    std::vector<Engine::Ref<Engine::GameObject>> upgradesElementList;

    /// The save component and the coins the shop buys with, shared by all shops.
    static Engine::Ref<Data::SaveData> saveData;
    static std::shared_ptr<Data::MoneyData> moneyData;
    /// Raised after an upgrade was bought, with its new level already in the catalogue.
    static Engine::Event<> Upgraded;

    /// Rebuilds the rows while the window is open (else nothing) and sets the reward button's
    /// amount and action from the economy level.
    void FillContainerWithData();
    /// Writes the coins into the counter and flashes it green while it is shown.
    void ChangeMoneyText();
    /// Opens the window: rebuilds the rows, pauses game time, pops the window in (real time).
    void Open();
    /// Closes the window and resumes game time.
    void Close();

    /// Takes `price` coins through MoneyData (raising MoneyChanged); nothing without coins.
    static void Buy(std::int32_t price);
    /// Saves through saveData; nothing without it.
    static void Save();
    /// Coins >= the price of the next level of `info` (false without coins).
    static bool CanPlayerBuyUpgrade(const UpgradeData::UpgradeInfo& info);
    /// The coins a watched video pays with the catalogue's economy level (a negative level
    /// counts as 0).
    static std::int32_t RewardAmount(const UpgradeData* catalogue);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    std::weak_ptr<Data::MoneyData> subscribedMoney_;
};

}  // namespace Quillomb::Menu::Upgrades
