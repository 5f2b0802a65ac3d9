/*
 * Copies upgrade levels to and from the live catalogue by position, not by name, so reordering
 * catalogue entries would give stored levels to the wrong upgrades.
 */
#include "progression/UpgradeSaveData.h"

#include "progression/GameData.h"

namespace Quillomb::Data {

Menu::Upgrades::UpgradeData* UpgradeSaveData::Data() const {
    GameData* hub = GameData::Instance();
    return hub ? hub->upgradeData.get() : nullptr;
}

void UpgradeSaveData::Save() {
    auto* data = Data();
    if (!data) return;
    currentUpgradeLevel.clear();
    for (const auto& e : *data)
        currentUpgradeLevel.push_back(e.currentUpgradeLevel);
}

void UpgradeSaveData::Load() {
    auto* data = Data();
    if (!data) return;
    // Stops at the shorter list: with three stored levels and five entries, only indexes 0 to 2
    // are written.
    for (std::size_t i = 0; i < data->elements.size() && i < currentUpgradeLevel.size(); ++i)
        data->elements[i].currentUpgradeLevel = currentUpgradeLevel[i];
}

void UpgradeSaveData::LoadDefault() {
    auto* data = Data();
    if (!data) return;
    for (auto& e : *data)
        e.currentUpgradeLevel = 0;
}

}  // namespace Quillomb::Data
