#include "shop/UpgradeController.h"

#include "engine/core/World.h"
#include "progression/MoneyData.h"
#include "progression/SaveData.h"

namespace Quillomb::Menu::Upgrades {

Engine::Ref<Data::SaveData> UpgradeController::saveData;
std::shared_ptr<Data::MoneyData> UpgradeController::moneyData;
Engine::Event<> UpgradeController::Upgraded;

namespace {
// Handlers of one World must not outlive it: the statics are cleared when a World ends.
[[maybe_unused]] const bool kResetRegistered = [] {
    Engine::World::AddStaticReset([] {
        UpgradeController::Upgraded.Clear();
        UpgradeController::moneyData.reset();
        UpgradeController::saveData.Reset();
    });
    return true;
}();
}  // namespace

void UpgradeController::Buy(std::int32_t price) {
    if (Data::MoneyData* money = moneyData.get()) money->SetMoney(money->Money() - price);
}

void UpgradeController::Save() {
    if (Data::SaveData* save = saveData.get()) save->Save();
}

bool UpgradeController::CanPlayerBuyUpgrade(const UpgradeData::UpgradeInfo& info) {
    const Data::MoneyData* money = moneyData.get();
    return money && money->Money() >= info.Price();
}

}  // namespace Quillomb::Menu::Upgrades
