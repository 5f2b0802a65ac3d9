#pragma once
// The persistent hub through which every part of the game reaches the shared data assets and
// the SaveData component. The first instance survives scene loads; later copies destroy their
// own object.

#include <memory>

#include "customization/CustomizationData.h"
#include "engine/core/Ref.h"
#include "progression/MoneyData.h"
#include "progression/SkillData.h"
#include "progression/UpgradeData.h"
#include "quests/LevelData.h"
#include "utils/Singleton.h"

namespace Quillomb::Data {

class SaveData;

class GameData : public Utils::Singleton<GameData> {
  public:
    std::shared_ptr<Menu::Upgrades::UpgradeData> upgradeData;
    std::shared_ptr<Menu::Customization::CustomizationData> customiztionData;
    std::shared_ptr<MoneyData> moneyData;
    std::shared_ptr<Levels::LevelData> levelData;
    Engine::Ref<SaveData> saveData;
    std::shared_ptr<Skills::SkillData> skillData;

    /// True when the game runs on a phone or tablet platform.
    static bool IsMobilePlatform();
};

}  // namespace Quillomb::Data
