#pragma once
// The shared data assets of one run, built from the catalogues in the content folder.

#include <filesystem>
#include <memory>

#include "customization/CustomizationData.h"
#include "progression/MoneyData.h"
#include "progression/SkillData.h"
#include "progression/UpgradeData.h"
#include "quests/LevelData.h"

namespace Quillomb::Content {

struct DataAssets {
    std::shared_ptr<Menu::Upgrades::UpgradeData> upgradeData;
    std::shared_ptr<Menu::Customization::CustomizationData> customiztionData;
    std::shared_ptr<Data::MoneyData> moneyData;
    std::shared_ptr<Data::Levels::LevelData> levelData;
    std::shared_ptr<Skills::SkillData> skillData;
};

/// Reads "upgrades.json" from `contentDir`. Throws ContentError.
std::shared_ptr<Menu::Upgrades::UpgradeData> LoadUpgradeData(
    const std::filesystem::path& contentDir);
/// Reads "customization.json" from `contentDir`. Throws ContentError.
std::shared_ptr<Menu::Customization::CustomizationData> LoadCustomizationData(
    const std::filesystem::path& contentDir);
/// Reads "quests.json" from `contentDir`. Throws ContentError.
std::shared_ptr<Data::Levels::LevelData> LoadLevelData(const std::filesystem::path& contentDir);

/// Every data asset: the three catalogues above, plus empty money and character data that the
/// save record fills at start-up. Throws ContentError naming the file and field at fault.
DataAssets LoadDataAssets(const std::filesystem::path& contentDir);

}  // namespace Quillomb::Content
