/*
 * Copies coins and food between the record and the live money data. Loading and defaulting go
 * through the setters, so listeners are told even when the values stay the same.
 */
#include "progression/MoneySaveData.h"

#include "progression/GameData.h"

namespace Quillomb::Data {

MoneyData* MoneySaveData::Data() const {
    GameData* hub = GameData::Instance();
    return hub ? hub->moneyData.get() : nullptr;
}

void MoneySaveData::Save() {
    auto* data = Data();
    if (!data) return;
    gold = data->Money();
    food = data->Food();
}

void MoneySaveData::Load() {
    auto* data = Data();
    if (!data) return;
    data->SetMoney(gold);
    data->SetFood(food);
}

void MoneySaveData::LoadDefault() {
    auto* data = Data();
    if (!data) return;
    data->SetMoney(0);
    data->SetFood(0);
}

}  // namespace Quillomb::Data
