/*
 * Writes the coins into a label once at start and again on each MoneyChanged, until the component
 * is destroyed.
 */
#include "progression/MoneyTextRefresh.h"

#include <string>

#include "progression/GameData.h"

namespace Quillomb::Data {

void MoneyTextRefresh::Start() {
    auto* hub = GameData::Instance();
    // Without a hub or money data at this moment no subscription is made, and nothing here tries
    // again.
    if (!hub || !hub->moneyData) return;
    subscribed_ = hub->moneyData;
    ChangeMoneyText();
    subscribed_->MoneyChanged.Add(this, &MoneyTextRefresh::ChangeMoneyText);
}

void MoneyTextRefresh::ChangeMoneyText() {
    if (subscribed_ && moneyText) moneyText->text = std::to_string(subscribed_->Money());
}

void MoneyTextRefresh::OnDestroy() {
    if (subscribed_) subscribed_->MoneyChanged.Remove(this, &MoneyTextRefresh::ChangeMoneyText);
    subscribed_.reset();
}

}  // namespace Quillomb::Data
