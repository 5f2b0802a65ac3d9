/*
 * Turns a save file into JSON text and JSON text back into a save file. RunSaveTool checks the
 * arguments, settles which file is meant and hands over to Dump, which decodes the file and prints
 * an array of records, or to Write, which builds the records from the input and stores them.
 * ToJson and FromJson mirror each other, and Fields refuses missing and unknown members, so a
 * member added to one must be added to the other. Input that does not fit travels as a JsonError
 * up to Write. The exit status is 0 for success, 1 for a failed read, conversion or write, and 2
 * for wrong arguments.
 */
#include "SaveTool.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "engine/i18n/Utf8.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveData.h"
#include "progression/SaveFile.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace {

using nlohmann::ordered_json;
using Quillomb::Data::CustomizationSaveData;
using Quillomb::Data::ISavable;
using Quillomb::Data::MoneySaveData;
using Quillomb::Data::SavableList;
using Quillomb::Data::UpgradeSaveData;
using Quillomb::Data::Levels::LevelSaveData;
using Quillomb::Menu::Customization::CustomizationData;
using Quillomb::Skills::SkillData;
using Quillomb::Skills::SkillSaveData;

constexpr const char* kUsage = "usage: quillomb save dump [FILE] | quillomb save write [FILE]";

// The thirteen body values in stored order.
struct PhenotypeField {
    // The key in the JSON object; the member pointer beside it says which value it stands for.
    const char* name;
    std::int32_t CustomizationData::Phenotype::*member;
};
// ToJson and FromJson both loop over this table, so a new row takes effect in both directions. The
// row order is the order of the printed keys; reading goes by key and accepts any order.
constexpr PhenotypeField kPhenotype[] = {
    {"eyes", &CustomizationData::Phenotype::eyes},
    {"face1", &CustomizationData::Phenotype::face1},
    {"face2", &CustomizationData::Phenotype::face2},
    {"ears", &CustomizationData::Phenotype::ears},
    {"bellyThin", &CustomizationData::Phenotype::bellyThin},
    {"bellyFat", &CustomizationData::Phenotype::bellyFat},
    {"back", &CustomizationData::Phenotype::back},
    {"neckThin", &CustomizationData::Phenotype::neckThin},
    {"tail", &CustomizationData::Phenotype::tail},
    {"legsFrontThin", &CustomizationData::Phenotype::legsFrontThin},
    {"legsBackThin", &CustomizationData::Phenotype::legsBackThin},
    {"legsFrontThick", &CustomizationData::Phenotype::legsFrontThick},
    {"legsBackThick", &CustomizationData::Phenotype::legsBackThick},
};

const char* CharTypeName(SkillData::CharType t) {
    switch (t) {
        case SkillData::CharType::Player:
            return "Player";
        case SkillData::CharType::Consort:
            return "Consort";
        case SkillData::CharType::Baby:
            return "Baby";
    }
    // Reached when the stored number matches no enumerator; EnumToJson takes the null as its sign
    // to write the number.
    return nullptr;
}
const char* GenderName(SkillData::Gender g) {
    switch (g) {
        case SkillData::Gender::Male:
            return "Male";
        case SkillData::Gender::Female:
            return "Female";
    }
    return nullptr;
}

// Stored enumeration values outside the named ones are kept as their number.
template <class E, class F>
ordered_json EnumToJson(E value, F name) {
    // The null test must come first, because the JSON string is made straight from the pointer.
    if (const char* n = name(value)) return n;
    return static_cast<std::int32_t>(value);
}

// The record's dynamic type picks the members. A record of none of the five types comes out with
// its "type" alone. ordered_json keeps keys in the order they are assigned, so the order of these
// lines is the order in the output.
ordered_json ToJson(const ISavable& record) {
    ordered_json j;
    j["type"] = Quillomb::Data::StoredClassName(record);
    if (auto* r = dynamic_cast<const UpgradeSaveData*>(&record)) {
        j["currentUpgradeLevel"] = r->currentUpgradeLevel;
    } else if (auto* r = dynamic_cast<const CustomizationSaveData*>(&record)) {
        j["firstLaunch"] = r->firstLaunch;
        j["showTutorial"] = r->showTutorial;
        j["boughtMagic"] = r->boughtMagic;
        j["boughtSkins"] = r->boughtSkins;
        j["boughtSpots"] = r->boughtSpots;
        // The pointer to member is taken from the row first and then applied to this record's
        // phenotype, which is how one loop reaches all the named fields.
        ordered_json p = ordered_json::object();
        for (const auto& f : kPhenotype)
            p[f.name] = r->phenotype.*f.member;
        j["phenotype"] = p;
        j["tuskCurrentIndex"] = r->tuskCurrentIndex;
        j["skinCurrentIndex"] = r->skinCurrentIndex;
        j["spotsCurrentIndex"] = r->spotsCurrentIndex;
    } else if (auto* r = dynamic_cast<const LevelSaveData*>(&record)) {
        j["completedLevels"] = r->completedLevels;
    } else if (auto* r = dynamic_cast<const MoneySaveData*>(&record)) {
        j["gold"] = r->gold;
        j["food"] = r->food;
    } else if (auto* r = dynamic_cast<const SkillSaveData*>(&record)) {
        // Starting from an explicit array makes a save without characters print [] rather than
        // null.
        ordered_json list = ordered_json::array();
        for (const auto& c : r->characters) {
            ordered_json o;
            o["name"] = c->name;
            o["skillPointsAvailable"] = c->skillPointsAvailable;
            o["skillLifePoints"] = c->skillLifePoints;
            o["skillEnergyPoints"] = c->skillEnergyPoints;
            o["skillAttackPoints"] = c->skillAttackPoints;
            o["level"] = c->level;
            o["currentXp"] = c->currentXp;
            o["charType"] = EnumToJson(c->charType, CharTypeName);
            o["gender"] = EnumToJson(c->gender, GenderName);
            list.push_back(std::move(o));
        }
        j["characters"] = std::move(list);
    }
    return j;
}

// Marks input that is well-formed JSON but not an acceptable save. A type of its own lets Write
// word this differently from the parser's own errors.
struct JsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one JSON object strictly: every member required, nothing unknown.
class Fields {
  public:
    // `where` is the path of the node in the input, such as "[0].characters[2]", and opens each
    // error message. The node is held by reference and must outlive this object.
    Fields(const ordered_json& node, std::string where) : node_(node), where_(std::move(where)) {
        if (!node_.is_object()) throw JsonError(where_ + " must be an object");
    }
    // Every typed reader below goes through here, which is what marks a key as seen for Done. The
    // returned reference points into the node.
    const ordered_json& Get(const std::string& key) {
        auto it = node_.find(key);
        if (it == node_.end()) throw JsonError(where_ + " lacks \"" + key + "\"");
        seen_.insert(key);
        return *it;
    }
    std::int32_t Int(const std::string& key) { return AsInt(Get(key), Where(key)); }
    bool Bool(const std::string& key) {
        const auto& v = Get(key);
        if (!v.is_boolean()) throw JsonError(Where(key) + " must be true or false");
        return v.get<bool>();
    }
    std::string String(const std::string& key) {
        const auto& v = Get(key);
        if (!v.is_string()) throw JsonError(Where(key) + " must be a string");
        return v.get<std::string>();
    }
    // The index goes into the path, so a bad fourth element is reported as "[0].completedLevels[3]
    // must be a whole number".
    std::vector<std::int32_t> IntArray(const std::string& key) {
        std::vector<std::int32_t> out;
        const auto& v = Array(key);
        for (std::size_t i = 0; i < v.size(); ++i)
            out.push_back(AsInt(v[i], Where(key) + "[" + std::to_string(i) + "]"));
        return out;
    }
    std::vector<bool> BoolArray(const std::string& key) {
        std::vector<bool> out;
        const auto& v = Array(key);
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_boolean())
                throw JsonError(Where(key) + "[" + std::to_string(i) + "] must be true or false");
            out.push_back(v[i].get<bool>());
        }
        return out;
    }
    const ordered_json& Array(const std::string& key) {
        const auto& v = Get(key);
        if (!v.is_array()) throw JsonError(Where(key) + " must be an array");
        return v;
    }
    // Call this after the last read: a key that has not been asked for yet would be reported as
    // unknown. Nothing calls it automatically, so a Fields without a Done lets extra members pass.
    void Done() const {
        for (const auto& [key, value] : node_.items())
            if (!seen_.count(key)) throw JsonError(Where(key) + " is not a stored member");
    }
    std::string Where(const std::string& key) const { return where_ + "." + key; }

  private:
    static std::int32_t AsInt(const ordered_json& v, const std::string& where) {
        // A number written with a fraction or exponent, even 1.0, is held as floating point and
        // refused here.
        if (!v.is_number_integer()) throw JsonError(where + " must be a whole number");
        // The parser holds non-negative whole numbers as unsigned and negative ones as signed, and
        // each must be compared in its own type. Read as signed, 18446744073709551615 would turn
        // into -1 and pass; as unsigned it is above 2147483647 and refused. Past this check the
        // cast cannot lose anything.
        if (v.is_number_unsigned()
                ? v.get<std::uint64_t>() > INT32_MAX
                : v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
            throw JsonError(where + " does not fit in 32 bits");
        return static_cast<std::int32_t>(v.get<std::int64_t>());
    }
    // Not owned; refers to a part of the parsed input.
    const ordered_json& node_;
    std::string where_;
    std::set<std::string> seen_;
};

template <class E>
E EnumFromJson(Fields& f, const std::string& key, std::initializer_list<const char*> names) {
    // The position of the matching name becomes the enumeration value: in {"Player", "Consort",
    // "Baby"}, "Baby" gives 2. The list must therefore follow the enumeration's numbering from 0
    // without gaps.
    const auto& v = f.Get(key);
    if (v.is_string()) {
        std::int32_t i = 0;
        for (const char* n : names) {
            if (v.get<std::string>() == n) return static_cast<E>(i);
            ++i;
        }
    }
    // Reached for an unknown name and for a value that is not a string alike; the message lists
    // the names that would do.
    std::string allowed;
    for (const char* n : names)
        allowed += std::string(allowed.empty() ? "" : ", ") + "\"" + n + "\"";
    throw JsonError(f.Where(key) + " must be one of " + allowed);
}

std::unique_ptr<ISavable> FromJson(const ordered_json& node, const std::string& where) {
    Fields f(node, where);
    // Read first, because it decides which members are required. The names compared below have to
    // equal what StoredClassName gives in ToJson, or dumped text could not be read back.
    const std::string type = f.String("type");
    std::unique_ptr<ISavable> out;
    if (type == "Quillomb.Data.UpgradeSaveData") {
        auto r = std::make_unique<UpgradeSaveData>();
        r->currentUpgradeLevel = f.IntArray("currentUpgradeLevel");
        out = std::move(r);
    } else if (type == "Quillomb.Data.CustomizationSaveData") {
        auto r = std::make_unique<CustomizationSaveData>();
        r->firstLaunch = f.Bool("firstLaunch");
        r->showTutorial = f.Bool("showTutorial");
        r->boughtMagic = f.BoolArray("boughtMagic");
        r->boughtSkins = f.BoolArray("boughtSkins");
        r->boughtSpots = f.BoolArray("boughtSpots");
        // The nested object has its own record of seen keys and so needs its own Done; the outer
        // one notes only that "phenotype" was read.
        Fields p(f.Get("phenotype"), f.Where("phenotype"));
        for (const auto& field : kPhenotype)
            r->phenotype.*field.member = p.Int(field.name);
        p.Done();
        r->tuskCurrentIndex = f.Int("tuskCurrentIndex");
        r->skinCurrentIndex = f.Int("skinCurrentIndex");
        r->spotsCurrentIndex = f.Int("spotsCurrentIndex");
        out = std::move(r);
    } else if (type == "Quillomb.Data.Levels.LevelSaveData") {
        auto r = std::make_unique<LevelSaveData>();
        r->completedLevels = f.IntArray("completedLevels");
        out = std::move(r);
    } else if (type == "Quillomb.Data.MoneySaveData") {
        auto r = std::make_unique<MoneySaveData>();
        r->gold = f.Int("gold");
        r->food = f.Int("food");
        out = std::move(r);
    } else if (type == "Quillomb.Skills.SkillSaveData") {
        auto r = std::make_unique<SkillSaveData>();
        const auto& list = f.Array("characters");
        for (std::size_t i = 0; i < list.size(); ++i) {
            Fields c(list[i], f.Where("characters") + "[" + std::to_string(i) + "]");
            auto name = c.String("name");
            // The game cuts longer names when it loads them; a file written here holds none.
            if (Engine::CodePointCount(name) > SkillData::kMaxNameLength)
                throw JsonError(c.Where("name") + " is longer than " +
                                std::to_string(SkillData::kMaxNameLength) + " characters");
            // Reading into locals fixes the order of the checks, so the first bad member in this
            // order is the one reported; the evaluation order of function arguments is
            // unspecified.
            auto available = c.Int("skillPointsAvailable");
            auto life = c.Int("skillLifePoints");
            auto energy = c.Int("skillEnergyPoints");
            auto attack = c.Int("skillAttackPoints");
            auto level = c.Int("level");
            auto xp = c.Int("currentXp");
            auto charType =
                EnumFromJson<SkillData::CharType>(c, "charType", {"Player", "Consort", "Baby"});
            auto gender = EnumFromJson<SkillData::Gender>(c, "gender", {"Male", "Female"});
            c.Done();
            // The constructor takes attack before energy, unlike the reads above. The points are
            // all plain integers, so the compiler would not notice a swap.
            r->characters.push_back(std::make_shared<SkillData::CharacterSkills>(
                std::move(name), available, life, attack, energy, level, xp, charType, gender));
        }
        out = std::move(r);
    } else {
        throw JsonError(where + ".type \"" + type + "\" is not a save record");
    }
    // Shared by all the branches: each has read its own members by now, and whatever is left over
    // in the object is refused.
    f.Done();
    return out;
}

// One line, whatever the message held.
std::string OneLine(std::string s) {
    // Each break becomes one space, so "\r\n" leaves two. This keeps every report on a single line
    // of err.
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

int Dump(const std::string& file, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    const Engine::ReadStatus status =
        Engine::ReadWholeFile(file, bytes, Quillomb::Data::kMaxSaveFileBytes, &error);
    // Kept apart from the read failures below: the file could be opened, but its size rules it out
    // as a save.
    if (status == Engine::ReadStatus::TooLarge) {
        err << file << ": not a save file: " << OneLine(error) << "\n";
        return 1;
    }
    if (status != Engine::ReadStatus::Read) {
        err << file << ": cannot be read: " << OneLine(error) << "\n";
        return 1;
    }
    SavableList records;
    Quillomb::Data::DecodeNotes notes;
    if (!Quillomb::Data::DecodeSaveFile(bytes, records, error, &notes)) {
        err << file << ": not a save file: " << OneLine(error) << "\n";
        return 1;
    }
    // Only a warning: the records are still printed and the status stays 0. It goes to err so that
    // out holds nothing but JSON.
    if (notes.trailingBytes > 0)
        err << file << ": warning: " << notes.trailingBytes
            << " bytes after the end of the stream are ignored\n";
    ordered_json list = ordered_json::array();
    for (const auto& r : records)
        list.push_back(ToJson(*r));
    // The whole text is made before any of it is written. The JSON library throws on a string that
    // is not valid UTF-8; that ends in RunSaveTool's catch with nothing printed to out.
    out << list.dump(2) << "\n";
    return 0;
}

// Parses `in`, refusing an object that names one key twice (the parser would keep the last).
ordered_json ParseWithoutDuplicateKeys(std::istream& in) {
    // One set of keys for each object still open, the innermost last. In {"a": {"b": 1}, "b": 2}
    // the two "b" land in different sets and are accepted; {"b": 1, "b": 2} is refused at the
    // second key. Arrays add no set, and each object in an array starts with an empty one.
    std::vector<std::set<std::string>> open;
    std::string path;
    auto callback = [&](int depth, nlohmann::json::parse_event_t event, ordered_json& parsed) {
        using Event = nlohmann::json::parse_event_t;
        if (event == Event::object_start) {
            open.emplace_back();
        } else if (event == Event::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == Event::key && !open.empty()) {
            // At a key event the parser passes the key itself as a JSON string.
            const auto& key = parsed.get_ref<const std::string&>();
            if (!open.back().insert(key).second)
                throw JsonError("the key \"" + key + "\" appears twice in one object (depth " +
                                std::to_string(depth) + ")");
        }
        // Keeps the value just parsed; false would make the parser drop it from the result.
        return true;
    };
    return ordered_json::parse(in, callback);
}

// `folder`, when given, is created first if it is missing.
int Write(const std::string& file, std::istream& in, std::ostream& err, const std::string* folder) {
    // All records are read and checked before the disk is touched, so refused input leaves an
    // existing file as it was. Their order in the array is their order in the save.
    SavableList records;
    try {
        ordered_json root = ParseWithoutDuplicateKeys(in);
        if (!root.is_array()) throw JsonError("the input must be a JSON array of records");
        for (std::size_t i = 0; i < root.size(); ++i)
            records.push_back(FromJson(root[i], "[" + std::to_string(i) + "]"));
    } catch (const JsonError& e) {
        err << file << ": input does not fit: " << OneLine(e.what()) << "\n";
        return 1;
    } catch (const nlohmann::json::exception& e) {
        err << file << ": input is not valid JSON: " << OneLine(e.what()) << "\n";
        return 1;
    }
    std::string error;
    // The order matters: the folder has to exist before the file can be written into it. If Ensure
    // fails, the write is not tried and `error` still holds the folder's reason.
    if ((folder && !Engine::DataFolder(*folder).Ensure(&error)) ||
        !Engine::WriteFileAtomically(file, Quillomb::Data::EncodeSaveFile(records), &error)) {
        err << file << ": cannot be written: " << OneLine(error) << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& args, const std::string& dataFolder,
                std::istream& in, std::ostream& out, std::ostream& err) {
    // The test for no arguments comes first, since the later ones read args[0].
    if (args.empty() || args.size() > 2 || (args[0] != "dump" && args[0] != "write")) {
        err << kUsage << "\n";
        return 2;
    }
    // The two parts are joined as they are, with no separator put between them.
    const std::string file =
        args.size() == 2 ? args[1] : dataFolder + Quillomb::Data::SaveData::savePath;
    // An empty FILE argument is treated as wrong usage, not as a wish for the default file.
    if (file.empty()) {
        err << kUsage << "\n";
        return 2;
    }
    // Catches what Dump and Write do not report themselves, such as text that cannot be printed as
    // JSON, so that the caller gets a status and not an exception.
    try {
        if (args[0] == "dump") return Dump(file, out, err);
        // The game's own save goes where sim and play would put it, folder and all.
        return Write(file, in, err, args.size() == 1 ? &dataFolder : nullptr);
    } catch (const std::exception& e) {
        err << file << ": " << OneLine(e.what()) << "\n";
        return 1;
    }
}
