/*
 * Moves typed values between a map in memory and one JSON file. Opening a folder fixes the path
 * and loads at once; after that the getters and setters touch only the map, and nothing reaches
 * the disk until Save turns the whole map into text. Loading also leaves two flags for that later
 * Save: a damaged file has to be moved aside first, and an unreadable one blocks the write
 * altogether. An empty path means there is no file, and Save then succeeds without looking at the
 * flags.
 */
#include "engine/storage/Settings.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/storage/AtomicFile.h"

namespace Engine {

namespace {

using Json = nlohmann::json;

const char* TypeName(const Json& j) {
    return j.type_name();
}

}  // namespace

Settings::Settings(Log& log) : log_(log) {}

Settings::Settings(Log& log, std::string folder) : log_(log) {
    Open(std::move(folder));
}

// Trailing slashes are cut so the path gets exactly one before the file name: "/data//" gives
// "/data/settings.json". A lone "/" survives the loop and gives "/settings.json".
void Settings::Open(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // The two flags may keep old values here: Save returns early on an empty path, and the next
    // Open with a folder resets them in Load.
    if (folder.empty()) {
        filePath_.clear();
        values_.clear();
        return;
    }
    filePath_ = folder + (folder == "/" ? "" : "/") + std::string(kFileName);
    Load();
}

// Clears values and flags first, so it can run again for another folder. Each early return below
// therefore leaves an empty map.
void Settings::Load() {
    values_.clear();
    damaged_ = false;
    unreadable_ = false;
    RemoveStaleTemporaries(filePath_);
    std::string text, error;
    const ReadStatus status =
        ReadWholeFile(filePath_, text, std::numeric_limits<std::size_t>::max(), &error);
    if (status == ReadStatus::Missing) return;
    // Nothing is known about the contents at this point, so the flag makes Save refuse instead of
    // replacing what may be good settings.
    if (status != ReadStatus::Read) {
        unreadable_ = true;
        log_.Warning("Settings file " + filePath_ + " is unreadable (" + error +
                     "); using empty settings, and the file is left as it is");
        return;
    }
    // With exceptions off, a syntax error comes back as a discarded value. An empty file is not
    // valid JSON either, so it counts as damaged.
    Json root = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        damaged_ = true;
        log_.Warning("Settings file " + filePath_ + " is not valid JSON; using empty settings");
        return;
    }
    if (!root.is_object()) {
        damaged_ = true;
        log_.Warning("Settings file " + filePath_ + " holds " + TypeName(root) +
                     " instead of an object; using empty settings");
        return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        const Json& entry = it.value();
        // One dropped entry marks the whole file as damaged: the next Save would write the file
        // without that entry, so the original must be kept first.
        auto drop = [&](const std::string& what) {
            damaged_ = true;
            log_.Warning("Settings file " + filePath_ + ": entry \"" + key + "\" ignored (" + what +
                         ")");
        };
        if (!entry.is_object()) {
            drop(std::string("an object was expected, found ") + TypeName(entry));
            continue;
        }
        auto type = entry.find("type");
        auto value = entry.find("value");
        if (type == entry.end() || !type->is_string()) {
            drop("no \"type\" text");
            continue;
        }
        if (value == entry.end()) {
            drop("no \"value\"");
            continue;
        }
        const std::string& kind = type->get_ref<const std::string&>();
        if (kind == "int") {
            bool fits = false;
            // The parser stores non-negative integers as unsigned, and is_number_integer is true
            // for those too, so unsigned has to be tested first. Otherwise 18446744073709551615
            // would be read as -1 and pass. A value written as 2.0 is a float to the parser and is
            // dropped.
            if (value->is_number_unsigned())
                fits = value->get<std::uint64_t>() <=
                       static_cast<std::uint64_t>(std::numeric_limits<int>::max());
            else if (value->is_number_integer())
                fits = value->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                       value->get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (fits)
                values_[key] = static_cast<int>(value->get<std::int64_t>());
            else
                drop("an int value must be a 32-bit integer");
        } else if (kind == "float") {
            // NAN stands for "not a number at all", so one isfinite test refuses both cases. The
            // range is checked before the cast: 1e39 is finite as a double but does not fit in a
            // float.
            double d = value->is_number() ? value->get<double>() : NAN;
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                values_[key] = static_cast<float>(d);
            else
                drop("a float value must be a finite number");
        } else if (kind == "string") {
            if (value->is_string())
                values_[key] = value->get<std::string>();
            else
                drop("a string value must be a text");
        } else {
            drop("unknown type \"" + kind + "\"");
        }
    }
}

// The map's std::less<> lets a string_view be looked up without building a string.
bool Settings::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

bool Settings::HasInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second);
}

// Erases through the iterator found; a key that is not there is no error.
void Settings::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Settings::DeleteAll() {
    values_.clear();
}

bool Settings::Save() {
    if (filePath_.empty()) return true;
    if (unreadable_) {
        log_.Error("Cannot save settings: " + filePath_ +
                   " could not be read, so it is not written over");
        return false;
    }
    // The flag is cleared only once the file has been kept, so after a failure the next Save tries
    // again and the damaged file is still not written over.
    if (damaged_) {
        std::string keptAs, error;
        if (!KeepAside(filePath_, ".unreadable", kKeptUnreadableCopies, &keptAs, &error)) {
            log_.Error("Cannot save settings: " + error);
            return false;
        }
        damaged_ = false;
        if (!keptAs.empty()) log_.Warning("Settings file kept as " + keptAs);
    }
    Json root = Json::object();
    for (const auto& [key, value] : values_) {
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["type"] = "int";
            entry["value"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            // JSON has no notation for NaN or infinity. Only this entry is left out: the value
            // stays in memory and the save goes on.
            if (!std::isfinite(*f)) {
                log_.Warning("Settings: float \"" + key + "\" is not a finite number; not saved");
                continue;
            }
            entry["type"] = "float";
            // Widening to double is exact, so loading gives the same float back: 0.1f is written
            // as 0.10000000149011612.
            entry["value"] = static_cast<double>(*f);
        } else {
            entry["type"] = "string";
            entry["value"] = std::get<std::string>(value);
        }
        root[key] = std::move(entry);
    }
    // Replacing invalid UTF-8 keeps dump() from throwing on text that came from outside.
    std::string text = root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (WriteFileAtomically(filePath_, std::string_view(text), &error)) return true;
    log_.Error("Cannot save settings: " + error);
    return false;
}

// Types are not converted: a key holding the float 2.0 gives the default here, not 2.
int Settings::GetInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Settings::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string Settings::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void Settings::SetInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
}

void Settings::SetFloat(std::string_view key, float value) {
    values_[std::string(key)] = value;
}

void Settings::SetString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}

}  // namespace Engine
