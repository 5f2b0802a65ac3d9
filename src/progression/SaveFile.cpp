/*
 * Converts the list of save records to and from the bytes of a save file. EncodeSaveFile hands the
 * list to SaveFileWriter, while DecodeSaveFile tries SaveFileReader first and falls back to a
 * slower route that parses a general object graph and checks it. The encoding half builds such
 * graphs from records, both for EncodeThroughGraph and for the one-time LayoutTemplates graph
 * whose class layouts later graphs share. The decoding half walks a parsed graph through Fields,
 * charges every copy to one Budget and reports a problem by throwing from Fail, which
 * DecodeThroughGraph turns into an error text.
 */
#include "progression/SaveFile.h"

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "nrbf/Nrbf.h"
#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SaveFileReader.h"
#include "progression/SaveFileWriter.h"
#include "progression/SaveStreamFormat.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

// The record list is described as the object graph the game's C# classes form (a
// List<ISavable> of the five record objects) and handed to the Nrbf writer, which lays it out as
// .NET's binary formatter does. Reading goes the other way: the Nrbf reader gives a graph, and
// the graph is checked member by member while it is copied into the record classes.

namespace Quillomb::Data {

namespace {

using Menu::Customization::CustomizationData;
using Nrbf::BinaryType;
using Nrbf::PrimitiveType;
using Nrbf::TypeInfo;
using Skills::SkillData;
using Phenotype = CustomizationData::Phenotype;

// Built at program start, so no static initialiser in another source file may encode a save: this
// string might not exist yet.
const std::string kLibrary(kGameLibraryName);
// These names go into the stream and are compared for exact equality when a file is read back, so
// changing one makes existing saves unreadable. A plus sign separates a nested C# class from the
// class around it.
constexpr const char* kUpgradeClass = "Quillomb.Data.UpgradeSaveData";
constexpr const char* kCustomizationClass = "Quillomb.Data.CustomizationSaveData";
constexpr const char* kLevelClass = "Quillomb.Data.Levels.LevelSaveData";
constexpr const char* kMoneyClass = "Quillomb.Data.MoneySaveData";
constexpr const char* kSkillClass = "Quillomb.Skills.SkillSaveData";
constexpr const char* kPhenotypeClass = "Quillomb.Menu.Customization.CustomizationData+Phenotype";
constexpr const char* kCharacterClass = "Quillomb.Skills.SkillData+CharacterSkills";
constexpr const char* kCharTypeClass = "Quillomb.Skills.SkillData+CharType";
constexpr const char* kGenderClass = "Quillomb.Skills.SkillData+Gender";
constexpr const char* kSavableClass = "Quillomb.Data.ISavable";
constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";

using SaveStream::kPhenotypeFields;
using SaveStream::kPhenotypeMembers;

// ---------------------------------------------------------------------------------------------
// Encoding: the graph of the C# objects

Nrbf::ClassNode* CharacterObject(Nrbf::Graph& g, const SkillData::CharacterSkills& c) {
    // The three events are plain delegate fields in C#; copies carry no subscribers, so null.
    static const TypeInfo levelChanged = TypeInfo::SystemClass("System.Action`1[[System.Int32, " +
                                                               std::string(Nrbf::kMscorlib) + "]]");
    static const TypeInfo action = TypeInfo::SystemClass("System.Action");
    // Member names are the stored ones, and Character reads them back by the same names. A member
    // added here also has to be set in CharacterStamp::Make, or every later character repeats the
    // first one's value.
    return Nrbf::ObjectBuilder(g, kCharacterClass, kLibrary)
        .Null("LevelChanged", levelChanged)
        .Null("XpChanged", action)
        .Null("SkillPointsChanged", action)
        .String("name", c.name)
        .Int32("skillPointsAvailable", c.skillPointsAvailable)
        .Int32("skillLifePoints", c.skillLifePoints)
        .Int32("skillEnergyPoints", c.skillEnergyPoints)
        .Int32("skillAttackPoints", c.skillAttackPoints)
        .Int32("level", c.level)
        .Int32("currentXp", c.currentXp)
        .Enum("charType", kCharTypeClass, kLibrary, static_cast<std::int32_t>(c.charType))
        .Enum("gender", kGenderClass, kLibrary, static_cast<std::int32_t>(c.gender))
        .Build();
}

// Further characters as copies of the first one's object: the same layouts, new values. Saves
// may hold many characters, and this skips the builder's per-member work.
class CharacterStamp {
  public:
    // Looks up each slot once, so that Make can write by index. The node is kept by reference and
    // must outlive the stamp.
    explicit CharacterStamp(const Nrbf::ClassNode& first)
        : first_(first),
          name_(Index("name")),
          available_(Index("skillPointsAvailable")),
          life_(Index("skillLifePoints")),
          energy_(Index("skillEnergyPoints")),
          attack_(Index("skillAttackPoints")),
          level_(Index("level")),
          xp_(Index("currentXp")),
          charType_(Index("charType")),
          gender_(Index("gender")) {}

    // Starts from a copy of all the first character's values, which carries over the three null
    // events, then overwrites the nine that differ per character. The layout is shared, not
    // copied.
    Nrbf::ClassNode* Make(Nrbf::Graph& g, const SkillData::CharacterSkills& c) const {
        std::vector<Nrbf::Value> values = first_.values;
        values[name_] = static_cast<Nrbf::Node*>(g.NewString(c.name));
        values[available_] = c.skillPointsAvailable;
        values[life_] = c.skillLifePoints;
        values[energy_] = c.skillEnergyPoints;
        values[attack_] = c.skillAttackPoints;
        values[level_] = c.level;
        values[xp_] = c.currentXp;
        values[charType_] = Enum(g, charType_, static_cast<std::int32_t>(c.charType));
        values[gender_] = Enum(g, gender_, static_cast<std::int32_t>(c.gender));
        return g.NewClass(first_.layout, std::move(values));
    }

  private:
    // Throws when a name here and a name in CharacterObject have drifted apart, instead of letting
    // Make write to a wrong slot.
    std::size_t Index(const char* member) const {
        const int i = first_.layout->IndexOf(member);
        if (i < 0) throw std::logic_error("CharacterStamp: no member " + std::string(member));
        return static_cast<std::size_t>(i);
    }

    // A boxed enumeration value like the first character's member `index`.
    Nrbf::Node* Enum(Nrbf::Graph& g, std::size_t index, std::int32_t value) const {
        // Relies on CharacterObject having stored this member as a boxed enumeration, which is a
        // class node; the static cast does not check that. Only the layout is taken from it, and
        // the number comes from `value`.
        const auto* boxed =
            static_cast<const Nrbf::ClassNode*>(std::get<Nrbf::Node*>(first_.values[index]));
        Nrbf::ClassNode* node = g.NewClass(boxed->layout, std::vector<Nrbf::Value>{value});
        node->valueType = true;
        return node;
    }

    // Has to stay declared before the indexes: members are initialised in declaration order, and
    // Index reads first_.
    const Nrbf::ClassNode& first_;
    std::size_t name_, available_, life_, energy_, attack_, level_, xp_, charType_, gender_;
};

// Picks the stored class by the record's dynamic type. A new kind of record needs a branch here,
// in Record and in StoredClassName, and an entry in LayoutTemplates.
Nrbf::ClassNode* RecordObject(Nrbf::Graph& g, const ISavable& record) {
    if (auto* r = dynamic_cast<const UpgradeSaveData*>(&record))
        return Nrbf::ObjectBuilder(g, kUpgradeClass, kLibrary)
            .Int32Array("currentUpgradeLevel", r->currentUpgradeLevel)
            .Build();
    if (auto* r = dynamic_cast<const CustomizationSaveData*>(&record)) {
        Nrbf::ObjectBuilder phenotype(g, kPhenotypeClass, kLibrary);
        // The two tables run in parallel: entry i of the names belongs to entry i of the member
        // pointers. Record uses the same pair for reading, so reordering only one of them would
        // swap values between fields.
        for (std::size_t i = 0; i < std::size(kPhenotypeMembers); ++i)
            phenotype.Int32(kPhenotypeMembers[i], r->phenotype.*kPhenotypeFields[i]);
        Nrbf::ClassNode* body = phenotype.Build();
        return Nrbf::ObjectBuilder(g, kCustomizationClass, kLibrary)
            .Bool("firstLaunch", r->firstLaunch)
            .Bool("showTutorial", r->showTutorial)
            .BoolArray("boughtMagic", r->boughtMagic)
            .BoolArray("boughtSkins", r->boughtSkins)
            .BoolArray("boughtSpots", r->boughtSpots)
            .Object("phenotype", kPhenotypeClass, kLibrary, body)
            .Int32("tuskCurrentIndex", r->tuskCurrentIndex)
            .Int32("skinCurrentIndex", r->skinCurrentIndex)
            .Int32("spotsCurrentIndex", r->spotsCurrentIndex)
            .Build();
    }
    if (auto* r = dynamic_cast<const Levels::LevelSaveData*>(&record))
        return Nrbf::ObjectBuilder(g, kLevelClass, kLibrary)
            .Int32Array("completedLevels", r->completedLevels)
            .Build();
    if (auto* r = dynamic_cast<const MoneySaveData*>(&record))
        return Nrbf::ObjectBuilder(g, kMoneyClass, kLibrary)
            .Int32("gold", r->gold)
            .Int32("food", r->food)
            .Build();
    if (auto* r = dynamic_cast<const Skills::SkillSaveData*>(&record)) {
        std::vector<Nrbf::Value> characters;
        characters.reserve(r->characters.size());
        // Empty until the first character that is not null has been built in full. For a list of
        // null, A, B and C, A goes through CharacterObject, and B and C are stamped from A's node.
        std::optional<CharacterStamp> stamp;
        for (const auto& c : r->characters) {
            if (!c) {
                // A missing character still takes up its place, so the entries after it keep their
                // positions.
                characters.emplace_back();
            } else if (stamp) {
                characters.emplace_back(static_cast<Nrbf::Node*>(stamp->Make(g, *c)));
            } else {
                Nrbf::ClassNode* first = CharacterObject(g, *c);
                stamp.emplace(*first);
                characters.emplace_back(static_cast<Nrbf::Node*>(first));
            }
        }
        const TypeInfo element = TypeInfo::Class(kCharacterClass, kLibrary);
        Nrbf::ClassNode* list = Nrbf::NewList(g, element, std::move(characters));
        // The declared type of the member is taken from the list node just built, so declaration
        // and object cannot name different list classes.
        return Nrbf::ObjectBuilder(g, kSkillClass, kLibrary)
            .Member("characters", TypeInfo::SystemClass(list->ClassName()), list)
            .Build();
    }
    // A logic_error, because an unknown record type is a mistake in the calling code and not a
    // matter of file contents.
    throw std::logic_error("EncodeSaveFile: not a save record");
}

// ---------------------------------------------------------------------------------------------
// Decoding: the graph checked against the record classes

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The way every check below gives up. It never returns, so callers may use the checked value
// straight afterwards, and Record can end in it without a return statement.
[[noreturn]] void Fail(const std::string& what) {
    throw DecodeError(what);
}

// The element class of a List`1 class name, without its library ("" if it is no list).
std::string_view ListElementClass(std::string_view listName) {
    // For a name that begins "System.Collections.Generic.List`1[[Quillomb.Data.ISavable,
    // Assembly-CSharp", the result is "Quillomb.Data.ISavable". The result is a view into the
    // argument and lives no longer than it.
    if (listName.substr(0, kListPrefix.size()) != kListPrefix) return {};
    // A comma ends the class name when a library follows it, and a bracket ends it when none does.
    const auto end = listName.find_first_of(",]", kListPrefix.size());
    if (end == std::string_view::npos) return {};
    return listName.substr(kListPrefix.size(), end - kListPrefix.size());
}

// Where an object sits in the graph, for error texts. The text is only put together when an
// error is reported; a Where refers to its parent, which outlives it.
struct Where {
    const Where* parent = nullptr;
    // The root's name, or the member name below the parent.
    const char* member = nullptr;
    // The list entry below the parent, if any.
    std::optional<std::size_t> entry;
    // The entry's class, once known.
    const std::string* className = nullptr;

    // Builds the path from the outermost parent inwards, for example "the root: entry 4
    // (Quillomb.Skills.SkillSaveData): characters: entry 2".
    std::string Text() const {
        std::string out = parent ? parent->Text() : std::string();
        if (member) {
            if (parent) out += ": ";
            out += member;
        }
        if (entry) out += ": entry " + std::to_string(*entry);
        if (className) out += " (" + *className + ")";
        return out;
    }
};

// The memory the decoded records may still take. One stored object may be referenced many
// times, and every reference becomes a copy, so copies are counted, not stored bytes.
class Budget {
  public:
    explicit Budget(std::size_t bytes) : left_(bytes) {}
    void Take(std::size_t bytes) {
        // Compares before subtracting, since left_ is unsigned and would wrap round to a huge
        // allowance. With 100 bytes left, a request for 120 fails and a request for 100 leaves 0.
        if (bytes > left_) Fail("the save describes more data than its size allows");
        left_ -= bytes;
    }

  private:
    std::size_t left_;
};

// The allocator's own bytes per block, counted with every allocation.
constexpr std::size_t kAllocation = 16;

// One class object being read, with where it is for errors.
class Fields {
  public:
    Fields(const Nrbf::ClassNode& node, Where where, Budget& budget)
        : node_(node), where_(where), budget_(&budget) {}

    // Hands out the shared budget even from a const Fields, so that Character and Record charge
    // the same allowance as the array and string readers.
    Budget& Memory() const { return *budget_; }

    const Nrbf::ClassNode& Node() const { return node_; }
    const Where& At() const { return where_; }
    std::string Text() const { return where_.Text(); }

    // Fails only when the member does not exist. A member that is present but null is returned as
    // it is, and each caller decides what null means: String accepts it, the arrays and objects
    // refuse it.
    const Nrbf::Value& Get(const char* name) const {
        const Nrbf::Value* v = node_.Get(name);
        if (!v) Fail(Text() + " lacks the member " + name);
        return *v;
    }
    std::int32_t Int(const char* name) const {
        auto i = Nrbf::AsPrimitive<std::int32_t>(Get(name));
        if (!i) Fail(Text() + ": " + name + " is not an Int32");
        return *i;
    }
    bool Bool(const char* name) const {
        auto b = Nrbf::AsPrimitive<bool>(Get(name));
        if (!b) Fail(Text() + ": " + name + " is not a Boolean");
        return *b;
    }
    // A single-dimension array of `kind` ("Int32", "Boolean" in errors).
    const Nrbf::ArrayNode& PrimitiveArray(const char* name, PrimitiveType kind,
                                          const char* kindName) const {
        const Nrbf::Value& v = Get(name);
        if (Nrbf::IsNull(v)) Fail(Text() + ": " + name + " is null");
        const Nrbf::ArrayNode* a = Nrbf::AsArray(v);
        // The element type is checked on the array itself, so an empty array of the wrong kind is
        // refused too. More than one dimension is refused because the callers copy `elements` as
        // one flat run.
        if (!a || a->lengths.size() != 1 || a->elementType.binaryType != BinaryType::Primitive ||
            a->elementType.primitiveType != kind)
            Fail(Text() + ": " + name + " is not an " + kindName + " array");
        return *a;
    }
    std::vector<std::int32_t> IntArray(const char* name) const {
        std::vector<std::int32_t> out;
        const auto& a = PrimitiveArray(name, PrimitiveType::Int32, "Int32");
        // Charged before the reserve, so an oversized array fails here without the memory being
        // allocated. Five values cost 5 * 4 + 16 = 36 bytes.
        budget_->Take(a.elements.size() * sizeof(std::int32_t) + kAllocation);
        out.reserve(a.elements.size());
        for (const auto& e : a.elements) {
            auto i = Nrbf::AsPrimitive<std::int32_t>(e);
            if (!i) Fail(Text() + ": " + name + " holds a value that is not an Int32");
            out.push_back(*i);
        }
        return out;
    }
    std::vector<bool> BoolArray(const char* name) const {
        std::vector<bool> out;
        const auto& a = PrimitiveArray(name, PrimitiveType::Boolean, "Boolean");
        // A std::vector<bool> normally packs eight flags into a byte. The extra word covers the
        // rounding up to whole words: with an 8-byte size_t, 20 flags are charged 2 + 8 + 16 = 26
        // bytes.
        budget_->Take(a.elements.size() / 8 + sizeof(std::size_t) + kAllocation);
        out.reserve(a.elements.size());
        for (const auto& e : a.elements) {
            auto b = Nrbf::AsPrimitive<bool>(e);
            if (!b) Fail(Text() + ": " + name + " holds a value that is not a Boolean");
            out.push_back(*b);
        }
        return out;
    }
    // A class object member of class `className` (any library).
    Fields Object(const char* name, std::string_view className) const {
        // Points at this object's own where_, so this Fields has to stay alive and in place for as
        // long as the returned one is used.
        const Where what{&where_, name, std::nullopt, nullptr};
        const Nrbf::Value& v = Get(name);
        if (Nrbf::IsNull(v)) Fail(what.Text() + " is null");
        const Nrbf::ClassNode* c = Nrbf::AsClass(v);
        if (!c) Fail(what.Text() + " is not a class object");
        if (c->ClassName() != className) Fail(what.Text() + " is a " + c->ClassName());
        return Fields(*c, what, *budget_);
    }
    // An enumeration member: boxed as a value of `enumClass`, or a plain Int32.
    std::int32_t Enum(const char* name, std::string_view enumClass) const {
        // The plain form is tried first. A boxed value must also carry the expected class name, so
        // a value of some other enumeration is not taken for this one.
        const Nrbf::Value& v = Get(name);
        if (auto plain = Nrbf::AsPrimitive<std::int32_t>(v)) return *plain;
        const Nrbf::ClassNode* boxed = Nrbf::AsClass(v);
        auto value = boxed && boxed->ClassName() == enumClass ? Nrbf::AsEnum(v) : std::nullopt;
        if (!value) Fail(Text() + ": " + name + " is not a " + std::string(enumClass) + " value");
        return *value;
    }
    // A string member; a null string reads as empty, as the live record has no null name.
    std::string String(const char* name) const {
        const Nrbf::Value& v = Get(name);
        if (Nrbf::IsNull(v)) return {};
        auto text = Nrbf::AsString(v);
        if (!text) Fail(Text() + ": " + name + " is not a string");
        // Charges the text for each reference to it, even when many characters share one stored
        // string. A null string returned above costs nothing.
        budget_->Take(text->size() + kAllocation);
        return std::string(*text);
    }

  private:
    const Nrbf::ClassNode& node_;
    // Held by value, but Object and At let child positions point to it, so children must not
    // outlive this Fields.
    Where where_;
    Budget* budget_;
};

// The first _size entries of a List<T> whose T is `elementClass`, each a class object. The
// entries' Where refer to `where`.
std::vector<Fields> ListItems(const Nrbf::ClassNode& list, std::string_view elementClass,
                              const Where& where, const char* what, Budget& budget) {
    // Only the element class is compared and its library is ignored, so a list written under
    // another library name is accepted.
    if (ListElementClass(list.ClassName()) != elementClass)
        Fail(where.Text() + " is a " + list.ClassName() + ", not a list of " + what);
    const Fields f(list, where, budget);
    // A C# list keeps spare capacity: with _size 5 and an _items array of 8, the entries 0 to 4
    // are read and the last three are ignored.
    const std::int32_t size = f.Int("_size");
    // The value is not used. The call checks that the member exists and is an Int32, as it must be
    // in a real list.
    f.Int("_version");
    const Nrbf::Value& items = f.Get("_items");
    const Nrbf::ArrayNode* array = Nrbf::AsArray(items);
    if (!array && !Nrbf::IsNull(items)) Fail(where.Text() + ": _items is not an array");
    const std::size_t length = array ? array->elements.size() : 0;
    if (array && array->lengths.size() != 1) Fail(where.Text() + ": _items is not a single array");
    // The negative test comes first because the cast would turn -1 into a huge number. A null
    // _items counts as length 0, so it passes only with _size 0, and the loop below then never
    // touches the null array pointer.
    if (size < 0 || static_cast<std::size_t>(size) > length)
        Fail(where.Text() + ": _size " + std::to_string(size) + " does not fit _items of length " +
             std::to_string(length));
    std::vector<Fields> out;
    budget.Take(static_cast<std::size_t>(size) * sizeof(Fields) + kAllocation);
    out.reserve(static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < static_cast<std::size_t>(size); ++i) {
        const Nrbf::Value& e = array->elements[i];
        const Where item{&where, nullptr, i, nullptr};
        if (Nrbf::IsNull(e)) Fail(item.Text() + " is null");
        const Nrbf::ClassNode* c = Nrbf::AsClass(e);
        if (!c) Fail(item.Text() + " is not a class object");
        // Stores the address of the node's class name, so the graph must outlive the returned
        // items. Their parent is the caller's `where`, not another element, so moving the vector
        // does not break the chain.
        out.emplace_back(*c, Where{&where, nullptr, i, &c->ClassName()}, budget);
    }
    return out;
}

SkillData::CharacterPtr Character(const Fields& c) {
    // The list's declared element class says nothing certain about its entries, so each one is
    // checked by its own class name.
    if (c.Node().ClassName() != kCharacterClass) Fail(c.Text() + " is not a character record");
    // The record, its shared-pointer block and its place in the list.
    c.Memory().Take(sizeof(SkillData::CharacterSkills) + 2 * kAllocation + 2 * sizeof(void*) +
                    sizeof(SkillData::CharacterPtr));
    std::string name = c.String("name");
    const std::int32_t available = c.Int("skillPointsAvailable");
    const std::int32_t life = c.Int("skillLifePoints");
    const std::int32_t energy = c.Int("skillEnergyPoints");
    const std::int32_t attack = c.Int("skillAttackPoints");
    const std::int32_t level = c.Int("level");
    const std::int32_t xp = c.Int("currentXp");
    const auto charType = static_cast<SkillData::CharType>(c.Enum("charType", kCharTypeClass));
    const auto gender = static_cast<SkillData::Gender>(c.Enum("gender", kGenderClass));
    // The constructor takes attack before energy, while the stored members have energy before
    // attack. All of them are plain integers, so a swapped pair would compile and silently
    // exchange the two skills.
    return std::make_shared<SkillData::CharacterSkills>(std::move(name), available, life, attack,
                                                        energy, level, xp, charType, gender);
}

// Chooses the record type by the stored class name, so the records may come in whatever order the
// file has them. One unknown class fails the whole decode rather than being skipped.
std::unique_ptr<ISavable> Record(const Fields& f) {
    const std::string& name = f.Node().ClassName();
    // The largest record, with its place in the list.
    f.Memory().Take(sizeof(CustomizationSaveData) + kAllocation +
                    sizeof(std::unique_ptr<ISavable>));
    if (name == kUpgradeClass) {
        auto r = std::make_unique<UpgradeSaveData>();
        r->currentUpgradeLevel = f.IntArray("currentUpgradeLevel");
        return r;
    }
    if (name == kCustomizationClass) {
        auto r = std::make_unique<CustomizationSaveData>();
        r->firstLaunch = f.Bool("firstLaunch");
        r->showTutorial = f.Bool("showTutorial");
        r->boughtMagic = f.BoolArray("boughtMagic");
        r->boughtSkins = f.BoolArray("boughtSkins");
        r->boughtSpots = f.BoolArray("boughtSpots");
        // Read through its own Fields, so an error in a phenotype member names the path down to
        // the phenotype.
        const Fields p = f.Object("phenotype", kPhenotypeClass);
        for (std::size_t i = 0; i < std::size(kPhenotypeMembers); ++i)
            r->phenotype.*kPhenotypeFields[i] = p.Int(kPhenotypeMembers[i]);
        r->tuskCurrentIndex = f.Int("tuskCurrentIndex");
        r->skinCurrentIndex = f.Int("skinCurrentIndex");
        r->spotsCurrentIndex = f.Int("spotsCurrentIndex");
        return r;
    }
    if (name == kLevelClass) {
        auto r = std::make_unique<Levels::LevelSaveData>();
        r->completedLevels = f.IntArray("completedLevels");
        return r;
    }
    if (name == kMoneyClass) {
        auto r = std::make_unique<MoneySaveData>();
        r->gold = f.Int("gold");
        r->food = f.Int("food");
        return r;
    }
    if (name == kSkillClass) {
        auto r = std::make_unique<Skills::SkillSaveData>();
        const Nrbf::Value& v = f.Get("characters");
        // Declared before `items`, whose positions point to it, and it points in turn to the
        // position inside `f`.
        const Where where{&f.At(), "characters", std::nullopt, nullptr};
        if (Nrbf::IsNull(v)) Fail(where.Text() + " is null");
        const Nrbf::ClassNode* list = Nrbf::AsClass(v);
        if (!list) Fail(where.Text() + " is not a class object");
        const std::vector<Fields> items =
            ListItems(*list, kCharacterClass, where, "characters", f.Memory());
        r->characters.reserve(items.size());
        for (const Fields& c : items)
            r->characters.push_back(Character(c));
        return r;
    }
    Fail(f.Text() + " is not a save record");
}

SavableList Records(const Nrbf::Graph& graph, Budget& budget) {
    const Nrbf::ClassNode* root = graph.root ? Nrbf::AsClass(Nrbf::Value(graph.root)) : nullptr;
    if (!root) Fail("the root is not a class object, not a list of save records");
    SavableList out;
    const Where where{nullptr, "the root", std::nullopt, nullptr};
    // The temporary vector lives until the loop ends, and `where` until the function does, so the
    // position chains stay valid while Record runs. Repeated records of one kind are all kept, in
    // file order.
    for (const Fields& f : ListItems(*root, kSavableClass, where, "save records", budget))
        out.push_back(Record(f));
    return out;
}

// Returns the list node without attaching it: the caller has to set it as graph.root. A null
// record becomes a null entry.
Nrbf::Node* SaveGraph(Nrbf::Graph& graph, const SavableList& records) {
    std::vector<Nrbf::Value> list;
    list.reserve(records.size());
    for (const auto& r : records)
        list.emplace_back(r ? static_cast<Nrbf::Node*>(RecordObject(graph, *r)) : Nrbf::Value{});
    return Nrbf::NewList(graph, TypeInfo::Class(kSavableClass, kLibrary), std::move(list));
}

}  // namespace

// A graph of one record of each kind, built once: every save's graph starts from its layouts
// instead of building them again, and the save's own writer and reader take their metadata
// from them.
const Nrbf::Graph& SaveStream::LayoutTemplates() {
    // Built on the first call, and the language guarantees that this happens once even with
    // several threads. Later calls return the same unchanging graph.
    static const Nrbf::Graph templates = [] {
        SavableList records;
        records.push_back(std::make_unique<UpgradeSaveData>());
        records.push_back(std::make_unique<CustomizationSaveData>());
        records.push_back(std::make_unique<Levels::LevelSaveData>());
        records.push_back(std::make_unique<MoneySaveData>());
        auto skills = std::make_unique<Skills::SkillSaveData>();
        // The values do not matter, but one character has to be there: with an empty list, the
        // layouts of the character class and its two enumerations would never be built.
        skills->characters.push_back(std::make_shared<SkillData::CharacterSkills>(
            std::string(), SkillData::CharType::Player, SkillData::Gender::Male));
        records.push_back(std::move(skills));
        Nrbf::Graph graph;
        graph.root = SaveGraph(graph, records);
        return graph;
    }();
    return templates;
}

// Has to give the same name as RecordObject for each type. Unlike that function, it answers an
// unknown type with an empty string instead of throwing.
std::string StoredClassName(const ISavable& record) {
    if (dynamic_cast<const UpgradeSaveData*>(&record)) return kUpgradeClass;
    if (dynamic_cast<const CustomizationSaveData*>(&record)) return kCustomizationClass;
    if (dynamic_cast<const Levels::LevelSaveData*>(&record)) return kLevelClass;
    if (dynamic_cast<const MoneySaveData*>(&record)) return kMoneyClass;
    if (dynamic_cast<const Skills::SkillSaveData*>(&record)) return kSkillClass;
    return {};
}

std::vector<std::uint8_t> SaveStream::EncodeThroughGraph(const SavableList& records) {
    Nrbf::Graph graph;
    // Has to come before SaveGraph, which then finds the layouts ready. The templates are static,
    // so they outlive this graph.
    graph.ShareLayouts(LayoutTemplates());
    graph.root = SaveGraph(graph, records);
    return Nrbf::Write(graph);
}

std::vector<std::uint8_t> EncodeSaveFile(const SavableList& records) {
    return SaveFileWriter().Write(records);
}

bool DecodeSaveFile(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error,
                    DecodeNotes* notes) {
    out.clear();
    if (notes) *notes = DecodeNotes{};
    const std::string prefix = "The save file cannot be read: ";
    // Checked before any parsing. The limit is 16 * 1024 * 1024 = 16777216 bytes, and a file of
    // exactly that size is still let through.
    if (bytes.size() > kMaxSaveFileBytes) {
        error = prefix + "its " + std::to_string(bytes.size()) + " bytes are more than the " +
                std::to_string(kMaxSaveFileBytes) + " allowed";
        return false;
    }
    // The game's own layout (what it and .NET's formatter write) is read directly; any other
    // stream, and every damaged one, goes through the general reader below.
    if (std::size_t end = 0; SaveFileReader().Read(bytes, out, end)) {
        // `end` is where the direct reader stopped: a 1000-byte file whose stream ends at 990
        // gives 10. `error` is not touched on success, so callers must go by the return value.
        if (notes) notes->trailingBytes = bytes.size() - end;
        return true;
    }
    return SaveStream::DecodeThroughGraph(bytes, out, error, notes);
}

bool SaveStream::DecodeThroughGraph(std::span<const std::uint8_t> bytes, SavableList& out,
                                    std::string& error, DecodeNotes* notes) {
    // Clears again because the direct reader was given the same list before this call and may have
    // stopped partway.
    out.clear();
    if (notes) *notes = DecodeNotes{};
    const std::string prefix = "The save file cannot be read: ";
    const Nrbf::ReadLimits limits;
    Nrbf::ReadResult result = Nrbf::Read(bytes, limits);
    if (!result) {
        error = prefix + result.error.ToString();
        return false;
    }
    try {
        // The graph and the records share one budget.
        const std::size_t total = limits.MemoryBudget(bytes.size());
        // The subtraction is guarded against unsigned wrap. With a total of 1000 and 700 used by
        // the graph, 300 remain for the records; with 1000 or more used, 0 remain and the first
        // charge fails.
        Budget budget(total > result.memoryUsed ? total - result.memoryUsed : 0);
        out = Records(*result.graph, budget);
        // The reader stops at the stream's end record, as .NET's formatter does.
        if (notes) notes->trailingBytes = bytes.size() - result.endOffset;
        return true;
    } catch (const std::exception& e) {
        // Catches more than DecodeError, so a failed allocation while copying the records is also
        // reported as a decoding error instead of reaching the caller.
        error = prefix + e.what();
    }
    // Keeps the promise that `out` is empty after a failure, whichever statement in the try block
    // threw.
    out.clear();
    return false;
}

bool DecodeSaveFile(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error) {
    return DecodeSaveFile(bytes, out, error, nullptr);
}

}  // namespace Quillomb::Data
