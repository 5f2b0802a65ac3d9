#include "progression/SaveData.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Settings.h"
#include "progression/CustomizationSaveData.h"
#include "progression/GameData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace Quillomb::Data {

namespace fs = std::filesystem;

SavableList SaveData::GetISavableData() {
    SavableList list;
    list.push_back(std::make_unique<UpgradeSaveData>());
    list.push_back(std::make_unique<CustomizationSaveData>());
    list.push_back(std::make_unique<Levels::LevelSaveData>());
    list.push_back(std::make_unique<MoneySaveData>());
    list.push_back(std::make_unique<Skills::SkillSaveData>());
    return list;
}

std::string SaveData::Folder() const {
    return world().Service<Engine::DataFolder>().Path();
}

std::string SaveData::FullPath() const {
    return Folder() + savePath;
}

void SaveData::Awake() {
    // Only the hub's own SaveData loads: the copy on a later duplicate of the game-data object
    // is destroyed with it and must not overwrite the live data.
    GameData* hub = GameData::Instance();
    if (!IsAlive() || !hub || &hub->gameObject() != &gameObject()) return;
    Load();
}

void SaveData::OnApplicationQuit() {
    GameData* hub = GameData::Instance();
    if (!hub || &hub->gameObject() != &gameObject()) return;
    Save();
}

void SaveData::Save() {
    Engine::Log& log = world().log();
    try {
        SavableList records = GetISavableData();
        for (auto& r : records)
            r->Save();
        const std::vector<std::uint8_t> bytes = EncodeSaveFile(records);
        log.Info("<b>File saved at: </b>" + Folder() + savePath);
        if (unreadable_ && !KeepUnreadableFile()) return;
        std::string error;
        if (!world().Service<Engine::DataFolder>().Ensure(&error) ||
            !Engine::WriteFileAtomically(FullPath(), bytes, &error))
            log.Error(error);
    } catch (const std::exception& e) {
        log.Error(e.what());
    }
}

bool SaveData::KeepUnreadableFile() {
    std::error_code ec;
    const fs::path path = FullPath();
    if (!fs::exists(path, ec)) {
        unreadable_ = false;
        return true;
    }
    const fs::path aside = FullPath() + unreadableSuffix;
    fs::remove_all(aside, ec);
    fs::rename(path, aside, ec);
    if (ec) {
        // Overwriting now would lose the only copy of the player's old progress.
        world().log().Error("The unreadable save file " + path.string() +
                            " could not be kept aside, the save is not written: " + ec.message());
        return false;
    }
    unreadable_ = false;
    return true;
}

void SaveData::Load() {
    Engine::Log& log = world().log();
    try {
        std::error_code ec;
        const std::string path = FullPath();
        if (!fs::exists(path, ec)) {
            LoadDefault();
            return;
        }
        log.Info("<b>Load File:</b> " + Folder() + savePath);
        std::vector<std::uint8_t> bytes;
        std::string error;
        SavableList records;
        if (!Engine::ReadFile(path, bytes, &error) || !DecodeSaveFile(bytes, records, error)) {
            log.Error(error);
            unreadable_ = true;
            LoadDefault();
            return;
        }
        unreadable_ = false;
        for (auto& r : records)
            r->Load();
    } catch (const std::exception& e) {
        log.Error(e.what());
        LoadDefault();
    }
}

void SaveData::ClearData() {
    Engine::Log& log = world().log();
    try {
        std::error_code ec;
        fs::remove(FullPath(), ec);
        if (ec) log.Error(ec.message());
        unreadable_ = false;
        world().Service<Engine::Settings>().DeleteAll();
        LoadDefault();
    } catch (const std::exception& e) {
        log.Error(e.what());
    }
}

void SaveData::LoadDefault() {
    SavableList records = GetISavableData();
    for (auto& r : records)
        r->LoadDefault();
}

}  // namespace Quillomb::Data
