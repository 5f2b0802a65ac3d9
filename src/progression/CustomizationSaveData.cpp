/*
 * Moves bought marks, worn indexes and body values between the record's own fields and the live
 * customization data. Bought marks are stored by position, so a saved flag goes to whichever item
 * stands at that index when it is loaded. Saving, loading and defaulting each look the live data
 * up first and do nothing when there is none.
 */
#include "progression/CustomizationSaveData.h"

#include "progression/GameData.h"

namespace Quillomb::Data {

using Menu::Customization::CustomizationData;

namespace {

template <class Item>
std::vector<bool> BoughtFlags(const std::vector<Item>& items) {
    std::vector<bool> flags;
    flags.reserve(items.size());
    for (const auto& item : items)
        flags.push_back(item.bought);
    return flags;
}

template <class Item>
void ApplyBought(std::vector<Item>& items, const std::vector<bool>& flags) {
    for (std::size_t i = 0; i < items.size() && i < flags.size(); ++i)
        items[i].bought = flags[i];
}

template <class Item>
void DefaultBought(std::vector<Item>& items) {
    // The first item starts out bought because LoadDefault sets the worn indexes to 0, so what is
    // worn is also owned.
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].bought = i == 0;
}

}  // namespace

CustomizationData* CustomizationSaveData::Data() const {
    GameData* hub = GameData::Instance();
    return hub ? hub->customiztionData.get() : nullptr;
}

void CustomizationSaveData::Save() {
    auto* data = Data();
    if (!data) return;
    firstLaunch = data->firstLaunch;
    showTutorial = data->showTutorial;
    boughtMagic = BoughtFlags(data->magic);
    boughtSkins = BoughtFlags(data->skins);
    boughtSpots = BoughtFlags(data->spots);
    // The record's tusk index holds the live magic index. Load pairs the same two, so a change
    // here needs one there.
    tuskCurrentIndex = data->magicCurrentIndex;
    skinCurrentIndex = data->skinCurrentIndex;
    spotsCurrentIndex = data->spotCurrentIndex;
    phenotype = CustomizationData::Phenotype(data->phenotype);
}

void CustomizationSaveData::Load() {
    auto* data = Data();
    if (!data) return;
    data->firstLaunch = firstLaunch;
    data->showTutorial = showTutorial;
    ApplyBought(data->magic, boughtMagic);
    ApplyBought(data->skins, boughtSkins);
    ApplyBought(data->spots, boughtSpots);
    data->skinCurrentIndex = skinCurrentIndex;
    data->magicCurrentIndex = tuskCurrentIndex;
    data->spotCurrentIndex = spotsCurrentIndex;
    data->phenotype.SetValues(phenotype);
}

void CustomizationSaveData::LoadDefault() {
    auto* data = Data();
    if (!data) return;
    // Both flags become true here although the record's fields start as false, so loading a
    // freshly made record does not give the first-run state.
    data->firstLaunch = true;
    data->showTutorial = true;
    DefaultBought(data->magic);
    DefaultBought(data->skins);
    DefaultBought(data->spots);
    data->skinCurrentIndex = 0;
    data->magicCurrentIndex = 0;
    data->spotCurrentIndex = 0;
    data->phenotype.SetValues(CustomizationData::Phenotype());
}

}  // namespace Quillomb::Data
