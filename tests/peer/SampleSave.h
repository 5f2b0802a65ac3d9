/*
 * Converts save JSON into Nrbf object graphs and back, and enlarges a save for bigger tests.
 * GraphFromJson builds one node per record through Record, which chooses the members by the
 * record's type string and uses Character for the skill list. JsonFromGraph walks the same
 * structure by member name. The peer tests expect the JSON to survive the round trip unchanged, so
 * a field with its own handling must be kept in step on both sides. Names or shapes that do not
 * fit end in an exception rather than a partial result.
 */
#pragma once
// The five saved records as object graphs, mirroring the C# classes of Records.cs, built with
// the Nrbf builder from the save JSON that the peer and the save tool use, and the reverse.
// Shared by the peer tests, the nrbf tests and the benchmark.

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "nrbf/Nrbf.h"

namespace SampleSave {

// This text also goes into the generic type name of the characters list in Record, so a change
// here reaches more than the plain class names.
inline const std::string kLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline const std::string kCharacterSkills = "Quillomb.Skills.SkillData+CharacterSkills";
inline const std::string kPhenotype = "Quillomb.Menu.Customization.CustomizationData+Phenotype";
// Record adds the phenotype members in this order and JsonFromGraph reads them back by the same
// names. Reordering the array would reorder the builder calls, and the peer tests compare bytes.
inline const std::array<const char*, 13> kPhenotypeNames = {
    "eyes",     "face1", "face2",         "ears",         "bellyThin",      "bellyFat",     "back",
    "neckThin", "tail",  "legsFrontThin", "legsBackThin", "legsFrontThick", "legsBackThick"};
// The position in the array is the stored enumeration value, so "Consort" is 1 and "Baby" is 2.
// Inserting a name in the middle would renumber the ones after it.
inline const std::array<const char*, 3> kCharTypes = {"Player", "Consort", "Baby"};
inline const std::array<const char*, 2> kGenders = {"Male", "Female"};

// Gives the position of the name, for example 1 for "Female" in kGenders. An unknown name throws,
// so a typo in the JSON cannot turn into a valid value.
template <std::size_t N>
std::int32_t EnumIndex(const std::array<const char*, N>& names, const std::string& name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<std::int32_t>(i);
    throw std::invalid_argument("unknown enumeration name " + name);
}

// A JSON null gives a null node and an empty JSON array gives an array node without elements.
// Array keeps the same distinction on the way back.
inline Nrbf::Node* IntArray(Nrbf::Graph& g, const nlohmann::json& values) {
    if (values.is_null()) return nullptr;
    std::vector<Nrbf::Value> elements;
    for (const auto& v : values)
        elements.emplace_back(v.get<std::int32_t>());
    return Nrbf::NewPrimitiveArray(g, Nrbf::PrimitiveType::Int32, std::move(elements));
}

// Works as IntArray does, with the elements stored as Boolean so that Array can tell them from
// numbers.
inline Nrbf::Node* BoolArray(Nrbf::Graph& g, const nlohmann::json& values) {
    if (values.is_null()) return nullptr;
    std::vector<Nrbf::Value> elements;
    for (const auto& v : values)
        elements.emplace_back(v.get<bool>());
    return Nrbf::NewPrimitiveArray(g, Nrbf::PrimitiveType::Boolean, std::move(elements));
}

// Builds one character from its JSON object. The name may be null, but the key has to be there, as
// do the other keys, because the const operator[] cannot add a missing one.
inline Nrbf::ClassNode* Character(Nrbf::Graph& g, const nlohmann::json& c) {
    using Nrbf::TypeInfo;
    Nrbf::ObjectBuilder b(g, kCharacterSkills, kLibrary);
    // The three delegate members have no counterpart in the JSON. They are added as nulls with
    // their declared types to complete the class layout, and JsonFromGraph leaves them out again.
    b.Null("LevelChanged", TypeInfo::SystemClass("System.Action`1[[System.Int32, " +
                                                 std::string(Nrbf::kMscorlib) + "]]"))
        .Null("XpChanged", TypeInfo::SystemClass("System.Action"))
        .Null("SkillPointsChanged", TypeInfo::SystemClass("System.Action"));
    // A null name and an empty one stay different: the first becomes a null reference, the second
    // a string without characters.
    if (c["name"].is_null())
        b.StringRef("name", nullptr);
    else
        b.String("name", c["name"].get<std::string>());
    for (const char* field : {"skillPointsAvailable", "skillLifePoints", "skillEnergyPoints",
                              "skillAttackPoints", "level", "currentXp"})
        b.Int32(field, c[field].get<std::int32_t>());
    // The JSON holds the name and the graph holds the number, so "Baby" is stored as 2. The lookup
    // throws before the member is added if the name is unknown.
    b.Enum("charType", "Quillomb.Skills.SkillData+CharType", kLibrary,
           EnumIndex(kCharTypes, c["charType"].get<std::string>()));
    b.Enum("gender", "Quillomb.Skills.SkillData+Gender", kLibrary,
           EnumIndex(kGenders, c["gender"].get<std::string>()));
    return b.Build();
}

// Builds one record, with the type string serving both as the class name and as the choice of
// members. The null arrays, phenotype and characters of the JSON become null members that keep
// their declared type.
inline Nrbf::ClassNode* Record(Nrbf::Graph& g, const nlohmann::json& r) {
    using Nrbf::PrimitiveType;
    using Nrbf::TypeInfo;
    const std::string type = r["type"].get<std::string>();
    Nrbf::ObjectBuilder b(g, type, kLibrary);
    if (type == "Quillomb.Data.UpgradeSaveData") {
        b.Member("currentUpgradeLevel", TypeInfo::PrimitiveArray(PrimitiveType::Int32),
                 IntArray(g, r["currentUpgradeLevel"]));
    } else if (type == "Quillomb.Data.CustomizationSaveData") {
        b.Bool("firstLaunch", r["firstLaunch"].get<bool>())
            .Bool("showTutorial", r["showTutorial"].get<bool>());
        for (const char* field : {"boughtMagic", "boughtSkins", "boughtSpots"})
            b.Member(field, TypeInfo::PrimitiveArray(PrimitiveType::Boolean),
                     BoolArray(g, r[field]));
        // Stays null when the JSON has no phenotype. The member is still added below with its
        // class name, so the record keeps the same members either way.
        Nrbf::Node* phenotype = nullptr;
        if (!r["phenotype"].is_null()) {
            Nrbf::ObjectBuilder p(g, kPhenotype, kLibrary);
            for (const char* field : kPhenotypeNames)
                p.Int32(field, r["phenotype"][field].get<std::int32_t>());
            phenotype = p.Build();
        }
        b.Object("phenotype", kPhenotype, kLibrary, phenotype);
        for (const char* field : {"tuskCurrentIndex", "skinCurrentIndex", "spotsCurrentIndex"})
            b.Int32(field, r[field].get<std::int32_t>());
    } else if (type == "Quillomb.Data.Levels.LevelSaveData") {
        b.Member("completedLevels", TypeInfo::PrimitiveArray(PrimitiveType::Int32),
                 IntArray(g, r["completedLevels"]));
    } else if (type == "Quillomb.Data.MoneySaveData") {
        b.Int32("gold", r["gold"].get<std::int32_t>()).Int32("food", r["food"].get<std::int32_t>());
    } else if (type == "Quillomb.Skills.SkillSaveData") {
        // A null list and an empty one differ here too: null leaves this pointer unset, while an
        // empty JSON array builds a list without elements.
        Nrbf::Node* list = nullptr;
        if (!r["characters"].is_null()) {
            std::vector<Nrbf::Value> characters;
            for (const auto& c : r["characters"])
                characters.emplace_back(Character(g, c));
            list = Nrbf::NewList(g, TypeInfo::Class(kCharacterSkills, kLibrary),
                                 std::move(characters));
        }
        // The declared type is the full generic name, with the element class and its library
        // inside the double brackets, whether or not the list itself is null.
        b.Object("characters",
                 "System.Collections.Generic.List`1[[" + kCharacterSkills + ", " + kLibrary + "]]",
                 "", list);
    } else {
        // Reached before Build, so an unknown type never yields a record without members.
        throw std::invalid_argument("unknown record type " + type);
    }
    return b.Build();
}

/// The graph .NET serializes for the List<ISavable> of `records` (the save JSON).
inline Nrbf::Graph GraphFromJson(const nlohmann::json& records) {
    Nrbf::Graph g;
    std::vector<Nrbf::Value> list;
    for (const auto& r : records)
        list.emplace_back(Record(g, r));
    // The elements are declared as the interface, although each node carries its own concrete
    // class. The records keep the order of the JSON.
    g.root = Nrbf::NewList(g, Nrbf::TypeInfo::Class("Quillomb.Data.ISavable", kLibrary),
                           std::move(list));
    return g;
}

// Takes a pointer so that the result of Get can be passed straight in. A missing member and a
// member of another type end in the same exception.
inline nlohmann::json Int(const Nrbf::Value* v) {
    auto i = v ? Nrbf::AsPrimitive<std::int32_t>(*v) : std::nullopt;
    if (!i) throw std::runtime_error("expected an Int32");
    return *i;
}

// A missing member throws, while a member that is present but null becomes JSON null.
inline nlohmann::json Array(const Nrbf::Value* v) {
    if (!v) throw std::runtime_error("missing array member");
    if (Nrbf::IsNull(*v)) return nullptr;
    const Nrbf::ArrayNode* a = Nrbf::AsArray(*v);
    if (!a) throw std::runtime_error("expected an array");
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : a->elements) {
        // The element type is found value by value, with bool tried first. Anything else has to be
        // an Int32, or Int throws.
        if (auto b = Nrbf::AsPrimitive<bool>(e))
            out.push_back(*b);
        else
            out.push_back(Int(&e));
    }
    return out;
}

/// The save JSON of a graph read from a file of the five records (throws if it is not one).
inline nlohmann::json JsonFromGraph(const Nrbf::Graph& g) {
    // The kind is checked before the static_cast, which does no check of its own. A null root or
    // one of another kind ends in the exception below.
    const Nrbf::ClassNode* root = g.root && g.root->Kind() == Nrbf::NodeKind::Class
                                      ? static_cast<const Nrbf::ClassNode*>(g.root)
                                      : nullptr;
    auto records = root ? Nrbf::ListElements(*root) : std::nullopt;
    if (!records) throw std::runtime_error("the root is not a list");
    nlohmann::json out = nlohmann::json::array();
    for (const auto& value : *records) {
        const Nrbf::ClassNode* r = Nrbf::AsClass(value);
        if (!r) throw std::runtime_error("a record is not an object");
        nlohmann::json j = nlohmann::json::object();
        j["type"] = r->ClassName();
        // The values and the layout's member names run in parallel, so index i names the value at
        // i.
        for (std::size_t i = 0; i < r->values.size(); ++i) {
            const std::string& name = r->layout->memberNames[i];
            const Nrbf::Value& v = r->values[i];
            // Phenotype and characters have to be caught by name before the general branches. Both
            // hold nodes, and the node branch below would pass them to Array, which accepts only
            // arrays.
            if (name == "phenotype") {
                if (Nrbf::IsNull(v)) {
                    j[name] = nullptr;
                    continue;
                }
                const Nrbf::ClassNode* p = Nrbf::AsClass(v);
                if (!p) throw std::runtime_error("phenotype is not an object");
                nlohmann::json pj = nlohmann::json::object();
                // Only the listed names are read. A missing one makes Get's result fail in Int.
                for (const char* field : kPhenotypeNames)
                    pj[field] = Int(p->Get(field));
                j[name] = pj;
            } else if (name == "characters") {
                if (Nrbf::IsNull(v)) {
                    j[name] = nullptr;
                    continue;
                }
                const Nrbf::ClassNode* list = Nrbf::AsClass(v);
                auto chars = list ? Nrbf::ListElements(*list) : std::nullopt;
                if (!chars) throw std::runtime_error("characters is not a list");
                nlohmann::json cj = nlohmann::json::array();
                for (const auto& cv : *chars) {
                    const Nrbf::ClassNode* c = Nrbf::AsClass(cv);
                    if (!c) throw std::runtime_error("a character is not an object");
                    nlohmann::json one = nlohmann::json::object();
                    // A null name gives no text and becomes JSON null again, the reverse of the
                    // choice made in Character.
                    auto text = Nrbf::AsString(*c->Get("name"));
                    one["name"] = text ? nlohmann::json(std::string(*text)) : nlohmann::json();
                    for (const char* field :
                         {"skillPointsAvailable", "skillLifePoints", "skillEnergyPoints",
                          "skillAttackPoints", "level", "currentXp"})
                        one[field] = Int(c->Get(field));
                    // Both steps check: value() throws if the member is not an enumeration, and
                    // at() throws if the number has no name, such as 3 for charType.
                    one["charType"] = kCharTypes.at(Nrbf::AsEnum(*c->Get("charType")).value());
                    one["gender"] = kGenders.at(Nrbf::AsEnum(*c->Get("gender")).value());
                    cj.push_back(one);
                }
                j[name] = cj;
            } else if (std::holds_alternative<Nrbf::Node*>(v) || Nrbf::IsNull(v)) {
                // Nodes and nulls that were not handled by name are taken for arrays. A null gives
                // JSON null, and a node of another kind makes Array throw.
                j[name] = Array(&v);
            } else if (auto b = Nrbf::AsPrimitive<bool>(v)) {
                j[name] = *b;
            } else {
                // What is left has to be an Int32, and Int throws for other primitive types.
                j[name] = Int(&v);
            }
        }
        out.push_back(j);
    }
    return out;
}

/// A save with `characters` character records (the stress save), otherwise like `base`.
inline nlohmann::json WithCharacters(nlohmann::json base, int characters) {
    // The base is a by-value copy, so the caller can derive several sizes from one sample. Only
    // skill records change, and a base without one comes back as it was.
    for (auto& r : base)
        if (r["type"] == "Quillomb.Skills.SkillSaveData") {
            nlohmann::json list = nlohmann::json::array();
            // The values follow from the index, so the same count gives the same save. Index 0 is
            // a male Player, 1 a female Baby (1 + 1 % 2 = 2) and 2 a male Consort. Index 30 has
            // level 1 + 30 % 30 = 1 and 90 xp.
            for (int i = 0; i < characters; ++i)
                list.push_back({{"name", "Character " + std::to_string(i)},
                                {"skillPointsAvailable", i % 7},
                                {"skillLifePoints", i % 11},
                                {"skillEnergyPoints", i % 13},
                                {"skillAttackPoints", i % 17},
                                {"level", 1 + i % 30},
                                {"currentXp", i * 3},
                                {"charType", kCharTypes[i == 0 ? 0 : 1 + i % 2]},
                                {"gender", kGenders[i % 2]}});
            r["characters"] = list;
        }
    return base;
}

}  // namespace SampleSave
