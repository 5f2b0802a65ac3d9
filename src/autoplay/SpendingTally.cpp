/*
 * Turns changes of the coin balance into totals earned and spent, and notes the game time of the
 * first purchase, upgrade and hat. Coins and upgrades arrive through events, while hats are found
 * by comparing the owned count from one Update to the next.
 */
#include "autoplay/SpendingTally.h"

#include "customization/CustomizationData.h"
#include "engine/core/World.h"
#include "progression/GameData.h"
#include "progression/MoneyData.h"
#include "shop/UpgradeController.h"

namespace Quillomb::Autoplay {

SpendingTally::SpendingTally(Engine::World& world) : world_(world) {
    upgradeToken_ = Menu::Upgrades::UpgradeController::Upgraded.Add([this] {
        if (!firstUpgrade) firstUpgrade = world_.time().time();
    });
}

SpendingTally::~SpendingTally() {
    Menu::Upgrades::UpgradeController::Upgraded.Remove(upgradeToken_);
    if (auto money = money_.lock()) money->MoneyChanged.Remove(moneyToken_);
}

void SpendingTally::Update() {
    const Data::GameData* data = Data::GameData::Instance();
    if (!data) return;
    // When the money object is replaced, the subscription moves to the new one. Its balance
    // becomes the baseline, so coins already there do not count as earned.
    if (data->moneyData && data->moneyData != money_.lock()) {
        if (auto old = money_.lock()) old->MoneyChanged.Remove(moneyToken_);
        money_ = data->moneyData;
        last_ = data->moneyData->Money();
        moneyToken_ = data->moneyData->MoneyChanged.Add([this] { OnMoneyChanged(); });
    }
    const int hats = HatsOwned();
    // A previous count of -1 means that none was known yet, so hats owned from the start are not
    // taken for a purchase.
    if (hats_ >= 0 && hats > hats_ && !firstHat) firstHat = world_.time().time();
    hats_ = hats;
}

void SpendingTally::OnMoneyChanged() {
    const auto money = money_.lock();
    if (!money) return;
    const std::int64_t now = money->Money();
    if (now > last_) earned += now - last_;
    if (now < last_) {
        spent += last_ - now;
        if (!firstPurchase) firstPurchase = world_.time().time();
    }
    last_ = now;
}

int SpendingTally::HatsOwned() const {
    const Data::GameData* data = Data::GameData::Instance();
    if (!data || !data->customiztionData) return -1;
    int owned = 0;
    for (const auto& hat : data->customiztionData->magic)
        owned += hat.bought ? 1 : 0;
    return owned;
}

}  // namespace Quillomb::Autoplay
