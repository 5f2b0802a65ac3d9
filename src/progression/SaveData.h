#pragma once
// Writes and reads the save file "/brask.dat" in the persistent data folder. Sits on the
// persistent game-data object beside GameData: loads when created, saves when the application
// quits, and saves whenever another part of the game asks. So that a crash or a killed window
// loses little, it also saves when the window loses the focus (or is minimised, or sent to the
// background) and every `autosaveSeconds` of play.

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "progression/SaveFile.h"

namespace Quillomb::Data {

class SaveData : public Engine::Behaviour {
  public:
    /// Appended directly to the data folder; carries the separating slash.
    static constexpr const char* savePath = "/brask.dat";
    /// Name of the copies kept of files that could not be decoded, beside them, before a number
    /// (".unreadable.1" is the newest; Engine::kKeptUnreadableCopies at most).
    static constexpr const char* unreadableSuffix = ".unreadable";

    /// Copies the live data into fresh records and writes the file atomically. A failure is
    /// logged and leaves the previous file as it was; the live data is never touched. Refused
    /// (logged) when the file could not be read in this run.
    void Save();
    /// Reads the file into the live data; a missing file gives the first-run state. A damaged
    /// file (one that cannot be decoded, or above kMaxSaveFileBytes) is logged, gives the
    /// first-run state and is kept aside before the next save replaces it. A file that cannot be
    /// read at all (permissions, an input/output error, not a regular file) is logged, gives the
    /// first-run state and is left where it is, and no save replaces it in this run. After a
    /// load exactly one character record of kind Player exists. Removes the temporary files of
    /// killed saves first.
    void Load();
    /// Deletes the save file and every stored setting and puts all live data into its first-run
    /// state.
    void ClearData();

    /// The data folder followed by savePath.
    std::string FullPath() const;

    /// Game seconds of play between two saves of their own (0: none).
    float autosaveSeconds = 60;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationQuit() override;

  private:
    // Whether this is the hub's own SaveData (a later duplicate neither loads nor saves).
    bool IsHubs() const;
    void OnFocusChanged(bool focused);
    void LoadDefault();
    static SavableList GetISavableData();
    std::string Folder() const;
    // Moves the unreadable file aside; false (logged) when that failed.
    bool KeepUnreadableFile();
    // Adds the first-run player record when the loaded characters have none, and drops
    // further ones (logged).
    void EnsureOnePlayer();
    // Cuts the decoded characters' names to SkillData::kMaxNameLength characters (logged);
    // the rest of the save is kept as it is.
    void CutLongNames(SavableList& records);

    // The file on disk could not be decoded and has not been set aside yet.
    bool unreadable_ = false;
    // The file on disk could not be read: saves must not replace it in this run.
    bool readFailed_ = false;
    float sinceSave_ = 0;
    Engine::EventToken focusToken_{};
    bool focusWired_ = false;
};

}  // namespace Quillomb::Data
