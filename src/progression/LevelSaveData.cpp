/*
 * Moves completion counts between the record and the live quest catalogue by position, so entry i
 * belongs to quest i.
 */
#include "progression/LevelSaveData.h"

#include "progression/GameData.h"

namespace Quillomb::Data::Levels {

LevelData* LevelSaveData::Data() const {
    GameData* hub = GameData::Instance();
    return hub ? hub->levelData.get() : nullptr;
}

void LevelSaveData::Save() {
    auto* data = Data();
    if (!data) return;
    completedLevels.clear();
    // An empty slot is stored as 0 instead of being skipped, so that the counts after it keep
    // their index.
    for (const auto& level : data->levels)
        completedLevels.push_back(level ? level->completed : 0);
}

void LevelSaveData::Load() {
    auto* data = Data();
    if (!data) return;
    for (std::size_t i = 0; i < data->levels.size() && i < completedLevels.size(); ++i)
        if (data->levels[i]) data->levels[i]->completed = completedLevels[i];
}

void LevelSaveData::LoadDefault() {
    auto* data = Data();
    if (!data) return;
    for (auto& level : data->levels)
        if (level) level->completed = 0;
}

}  // namespace Quillomb::Data::Levels
