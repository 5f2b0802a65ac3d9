#pragma once
// The stored key/value settings: int, float and string values per key, kept in one file,
// "settings.json", in the data folder.
//
//  - Each key holds one value of one type. Setting a key replaces its value and its type.
//    Getting a key that holds another type (or no value) returns the given default.
//  - Changes live in memory until Save(), which replaces the file atomically. The owner of the
//    World also saves at quit.
//  - Loading never throws: a missing file means no settings. A corrupt file (not JSON, not an
//    object) is logged as a warning naming the file and read as empty; single bad entries of a
//    file that parses are logged and dropped (their getters give the caller's default), the
//    others kept. Either way the file as it was is kept aside, as "settings.json.unreadable.1"
//    (older copies renumbered, kKeptUnreadableCopies at most), before the next Save replaces it.
//  - A file that cannot be read at all (no permission, an input/output error, not a regular
//    file) is logged, read as empty and left where it is: Save() then refuses to write over it
//    for as long as this object lives.
//  - Opening removes the temporary files that a save killed before its rename left behind.
//  - Without a folder (tests) the values stay in memory and Save() writes nothing.
//
// File format (keys sorted, one object per key naming its type):
//   { "indQual": { "type": "int", "value": 2 },
//     "sndState": { "type": "string", "value": "Off" },
//     "volume": { "type": "float", "value": 0.5 } }
// Ints are 32-bit; floats are finite single-precision values (a non-finite float is not
// written, with a warning).

#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/log/Log.h"

namespace Engine {

class Settings {
  public:
    /// The settings file's name inside the data folder.
    static constexpr std::string_view kFileName = "settings.json";

    /// Settings in memory only; Open() attaches a folder later.
    explicit Settings(Log& log);
    /// Settings stored in `folder` (the data folder), loaded at once.
    Settings(Log& log, std::string folder);

    /// Attaches `folder` and replaces every value in memory with the file's contents. An empty
    /// folder detaches: memory only, no values.
    void Open(std::string folder);
    /// The settings file's path, or empty when in memory only.
    const std::string& FilePath() const { return filePath_; }

    bool HasKey(std::string_view key) const;
    /// Whether `key` holds an int (not a float or a string).
    bool HasInt(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Writes every value to the file atomically, after keeping a damaged file aside. Returns
    /// false and logs an error naming the file when it cannot be written (the previous file is
    /// then kept), or when the file could not be read. True without a folder.
    bool Save();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

  private:
    using Value = std::variant<int, float, std::string>;
    void Load();

    Log& log_;
    std::string filePath_;
    // The file on disk was damaged and has not been kept aside yet.
    bool damaged_ = false;
    // The file could not be read: it must not be written over.
    bool unreadable_ = false;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace Engine
