/*
 * Moves progress between the live game data and one save file, through a list of records that each
 * copy their own part. Loading runs once on waking; saving runs on a timer, on loss of focus and
 * on quit, in each case just for the component on the hub's object. Two flags set while loading
 * steer every later save: readFailed_ blocks writing, and unreadable_ makes the old file be set
 * aside first. When loading cannot use the file, the live data falls back to its defaults.
 */
#include "progression/SaveData.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/i18n/Utf8.h"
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

// Builds new records on each call, so nothing carries over from one save to the next. Saving and
// defaulting walk them in this order, upgrades first and skills last.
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

// Joins the two strings without adding a separator, so one of them has to bring it.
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

bool SaveData::IsHubs() const {
    GameData* hub = GameData::Instance();
    return hub && &hub->gameObject() == &gameObject();
}

void SaveData::OnEnable() {
    // The flag keeps a repeated enable from subscribing twice, which would leave the first token
    // lost and its handler impossible to remove.
    if (focusWired_) return;
    focusToken_ = world().Service<Engine::Application>().FocusChanged.Add(
        [this](bool focused) { OnFocusChanged(focused); });
    focusWired_ = true;
}

void SaveData::OnDisable() {
    if (!focusWired_) return;
    world().Service<Engine::Application>().FocusChanged.Remove(focusToken_);
    focusWired_ = false;
}

void SaveData::OnFocusChanged(bool focused) {
    // The system may end a program it has sent away without a word.
    if (!focused && IsHubs()) {
        Save();
        sinceSave_ = 0;
    }
}

void SaveData::Update() {
    if (autosaveSeconds <= 0 || !IsHubs()) return;
    sinceSave_ += world().time().deltaTime();
    if (sinceSave_ < autosaveSeconds) return;
    // Reset before saving, so a save that fails is tried again a full interval later and not on
    // every frame.
    sinceSave_ = 0;
    Save();
}

void SaveData::OnApplicationQuit() {
    if (!IsHubs()) return;
    Save();
}

void SaveData::Save() {
    Engine::Log& log = world().log();
    try {
        SavableList records = GetISavableData();
        for (auto& r : records)
            r->Save();
        // Everything is encoded in memory before the disk is touched, so an exception up to here
        // leaves the existing file as it was.
        const std::vector<std::uint8_t> bytes = EncodeSaveFile(records);
        log.Info("<b>File saved at: </b>" + Folder() + savePath);
        if (readFailed_) {
            log.Error("The save file " + FullPath() +
                      " could not be read at start, so it is not written over in this run");
            return;
        }
        if (unreadable_ && !KeepUnreadableFile()) return;
        std::string error;
        // The write is skipped when the folder cannot be ensured, and error then describes
        // whichever of the two steps failed.
        if (!world().Service<Engine::DataFolder>().Ensure(&error) ||
            !Engine::WriteFileAtomically(FullPath(), bytes, &error))
            log.Error(error);
    } catch (const std::exception& e) {
        log.Error(e.what());
    }
}

bool SaveData::KeepUnreadableFile() {
    std::string keptAs, error;
    if (!Engine::KeepAside(FullPath(), unreadableSuffix, Engine::kKeptUnreadableCopies, &keptAs,
                           &error)) {
        // Overwriting now would lose the only copy of the player's old progress.
        world().log().Error(
            "The unreadable save file could not be kept aside, the save is not "
            "written: " +
            error);
        return false;
    }
    if (!keptAs.empty()) world().log().Warning("The unreadable save file is kept as " + keptAs);
    // Cleared after success alone: a failed attempt is repeated at the next save, while later
    // saves replace the new file without setting it aside again.
    unreadable_ = false;
    return true;
}

void SaveData::Load() {
    Engine::Log& log = world().log();
    unreadable_ = false;
    readFailed_ = false;
    try {
        const std::string path = FullPath();
        Engine::RemoveStaleTemporaries(path);
        std::vector<std::uint8_t> bytes;
        std::string error;
        const Engine::ReadStatus status =
            Engine::ReadWholeFile(path, bytes, kMaxSaveFileBytes, &error);
        if (status == Engine::ReadStatus::Missing) {
            LoadDefault();
            return;
        }
        log.Info("<b>Load File:</b> " + Folder() + savePath);
        SavableList records;
        DecodeNotes notes;
        if (status == Engine::ReadStatus::NotRegular || status == Engine::ReadStatus::Failed) {
            // The file may be sound: leave it for a later run to read.
            log.Error(error + "; the save file is left as it is and not written over in this run");
            readFailed_ = true;
            LoadDefault();
            return;
        }
        // A file over the size limit skips decoding, so error still holds the reader's message;
        // otherwise it comes from the decoder.
        if (status == Engine::ReadStatus::TooLarge ||
            !DecodeSaveFile(bytes, records, error, &notes)) {
            log.Error(error);
            unreadable_ = true;
            LoadDefault();
            return;
        }
        if (notes.trailingBytes > 0)
            log.Warning("The save file " + path + " has " + std::to_string(notes.trailingBytes) +
                        " bytes after the end of its stream; they are ignored");
        // Names are cut in the records, before they reach the live data. The player check has to
        // wait until after the loop, because it works on the live character list.
        CutLongNames(records);
        for (auto& r : records)
            r->Load();
        EnsureOnePlayer();
    } catch (const std::exception& e) {
        log.Error(e.what());
        // The exception may have come after some records were applied, so defaults are put over
        // the mixture.
        LoadDefault();
    }
}

void SaveData::CutLongNames(SavableList& records) {
    for (auto& r : records) {
        auto* skills = dynamic_cast<Skills::SkillSaveData*>(r.get());
        if (!skills) continue;
        for (auto& c : skills->characters) {
            if (!c) continue;
            // Counted before the cut, which shortens the name in place, so that the warning can
            // give the old length. Code points are counted, not bytes: an accented letter of two
            // bytes counts as one.
            const std::size_t length = Engine::CodePointCount(c->name);
            if (!Engine::CutToCodePoints(c->name, Skills::SkillData::kMaxNameLength)) continue;
            world().log().Warning("The save file holds a name of " + std::to_string(length) +
                                  " characters; it is cut to its first " +
                                  std::to_string(Skills::SkillData::kMaxNameLength) + " (\"" +
                                  c->name + "\")");
        }
    }
}

void SaveData::EnsureOnePlayer() {
    GameData* hub = GameData::Instance();
    if (!hub || !hub->skillData) return;
    auto& characters = hub->skillData->characters;
    bool found = false;
    // The index stays put after a removal because the next entry slides into its place. With
    // player A, a baby and player B, A is kept at 0, the baby is passed at 1, B is removed at 2
    // and the loop ends at the new count of 2. Null entries are passed over and stay.
    for (std::size_t i = 0; i < characters.Count();) {
        const auto& c = characters[i];
        if (!c || c->charType != Skills::SkillData::CharType::Player) {
            ++i;
        } else if (!found) {
            found = true;
            ++i;
        } else {
            world().log().Warning("The save file holds a second player record (\"" + c->Name() +
                                  "\", level " + std::to_string(c->Level()) + "); it is dropped");
            characters.RemoveAt(i);
        }
    }
    if (found) return;
    world().log().Warning("The save file holds no player record; a new one is made");
    characters.Insert(
        0, std::make_shared<Skills::SkillData::CharacterSkills>(
               "Player", Skills::SkillData::CharType::Player, Skills::SkillData::Gender::Male));
}

void SaveData::ClearData() {
    Engine::Log& log = world().log();
    try {
        std::error_code ec;
        // Removing a file that does not exist sets no error, so this also lifts the write block
        // when there was nothing to delete. If removal fails, readFailed_ keeps its value and a
        // blocked file stays protected.
        fs::remove(FullPath(), ec);
        if (ec)
            log.Error(ec.message());
        else
            readFailed_ = false;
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
