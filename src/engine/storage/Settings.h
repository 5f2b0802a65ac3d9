#pragma once
// The stored key/value settings: int, float and string values per key, kept in one file,
// "settings.json", in the data folder.
//
//  - Each key holds one value of one type. Setting a key replaces its value and its type.
//    Getting a key that holds another type (or no value) returns the given default.
//  - Changes live in memory until Save(), which replaces the file atomically. The owner of the
//    World also saves at quit.
//  - Loading never throws: a missing file means no settings; an unreadable or corrupt file is
//    logged as a warning naming the file and read as empty; single bad entries of a file that
//    parses are logged and dropped, the others kept.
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
    void DeleteKey(std::string_view key);
    void DeleteAll();
    /// Writes every value to the file atomically. Returns false and logs an error naming the
    /// file when it cannot be written (the previous file is then kept). True without a folder.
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
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace Engine
