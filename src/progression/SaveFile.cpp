#include "progression/SaveFile.h"

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

// The stream is MS-NRBF as .NET's BinaryFormatter writes it: the root object first, then every
// referenced object in the order its id was handed out; strings and value types (the enums)
// written in place; a class's member list written with its first object only, later objects of
// the class pointing back to it; libraries announced just before the first record needing them.

namespace Quillomb::Data {

namespace {

using Menu::Customization::CustomizationData;
using Skills::SkillData;
using Phenotype = CustomizationData::Phenotype;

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
constexpr const char* kListPrefix = "System.Collections.Generic.List`1[[";
constexpr const char* kCorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

constexpr const char* kPhenotypeMembers[] = {
    "eyes",     "face1", "face2",         "ears",         "bellyThin",      "bellyFat",     "back",
    "neckThin", "tail",  "legsFrontThin", "legsBackThin", "legsFrontThick", "legsBackThick"};
std::int32_t Phenotype::*const kPhenotypeFields[] = {
    &Phenotype::eyes,          &Phenotype::face1,        &Phenotype::face2,
    &Phenotype::ears,          &Phenotype::bellyThin,    &Phenotype::bellyFat,
    &Phenotype::back,          &Phenotype::neckThin,     &Phenotype::tail,
    &Phenotype::legsFrontThin, &Phenotype::legsBackThin, &Phenotype::legsFrontThick,
    &Phenotype::legsBackThick};

// Record types, binary types and primitive types of the format.
enum Rec : std::uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kLibrary = 12,
    kNullMultiple256 = 13,
    kNullMultiple = 14,
    kArrayPrimitive = 15,
    kArrayObject = 16,
    kArrayString = 17,
};
enum BinType : std::uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};
enum Prim : std::uint8_t { kBoolean = 1, kInt32 = 8 };

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
  public:
    std::vector<std::uint8_t> out;

    void Byte(std::uint8_t b) { out.push_back(b); }
    void Int(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            out.push_back(b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }
};

// A member's declared type as the class record lists it.
struct MemberType {
    BinType type;
    std::uint8_t prim = 0;  // kPrimitive, kPrimitiveArray
    std::string className;  // kSystemClass, kClass
};
struct ClassShape {
    std::string name;
    bool system = false;
    std::vector<std::string> members;
    std::vector<MemberType> types;
};

MemberType Int32Member() {
    return {kPrimitive, kInt32, {}};
}
MemberType BoolMember() {
    return {kPrimitive, kBoolean, {}};
}
MemberType UserClass(std::string name) {
    return {kClass, 0, std::move(name)};
}

std::string ListOf(const std::string& element) {
    return std::string(kListPrefix) + element + ", " + std::string(kGameLibraryName) + "]]";
}

class GraphWriter {
  public:
    // An object whose id was handed out and that waits to be written.
    using Job = std::function<void()>;

    Writer w;

    std::int32_t Schedule(Job job) {
        const std::int32_t id = nextId_++;
        queue_.push_back({id, std::move(job)});
        return id;
    }
    void Run() {
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            currentId_ = queue_[i].first;
            auto job = std::move(queue_[i].second);
            job();
        }
    }
    std::int32_t currentId() const { return currentId_; }
    // Value types get a negative id of their own, taken from the same counter.
    std::int32_t ValueTypeId() { return -(nextId_++); }

    std::int32_t Library() {
        if (!libraryId_) {
            libraryId_ = nextId_++;
            w.Byte(kLibrary);
            w.Int(libraryId_);
            w.String(kGameLibraryName);
        }
        return libraryId_;
    }

    // Writes the class record head of object `id`; later objects of the same class refer back.
    void ClassHead(std::int32_t id, const ClassShape& shape) {
        auto it = firstOfClass_.find(shape.name);
        if (it != firstOfClass_.end()) {
            w.Byte(kClassWithId);
            w.Int(id);
            w.Int(it->second);
            return;
        }
        std::int32_t lib = 0;
        bool needsLib = !shape.system;
        for (const auto& t : shape.types)
            needsLib = needsLib || t.type == kClass;
        if (needsLib) lib = Library();
        firstOfClass_[shape.name] = id;
        w.Byte(shape.system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes);
        w.Int(id);
        w.String(shape.name);
        w.Int(static_cast<std::int32_t>(shape.members.size()));
        for (const auto& m : shape.members)
            w.String(m);
        for (const auto& t : shape.types)
            w.Byte(t.type);
        for (const auto& t : shape.types) {
            if (t.type == kPrimitive || t.type == kPrimitiveArray) w.Byte(t.prim);
            if (t.type == kSystemClass) w.String(t.className);
            if (t.type == kClass) {
                w.String(t.className);
                w.Int(lib);
            }
        }
        if (!shape.system) w.Int(lib);
    }

    void Ref(std::int32_t id) {
        w.Byte(kMemberReference);
        w.Int(id);
    }
    void Null() { w.Byte(kObjectNull); }
    void Nulls(std::int32_t count) {
        if (count <= 0) return;
        if (count == 1) {
            w.Byte(kObjectNull);
        } else if (count < 256) {
            w.Byte(kNullMultiple256);
            w.Byte(static_cast<std::uint8_t>(count));
        } else {
            w.Byte(kNullMultiple);
            w.Int(count);
        }
    }
    void InlineString(const std::string& s) {
        w.Byte(kObjectString);
        w.Int(nextId_++);
        w.String(s);
    }

    std::int32_t IntArray(const std::vector<std::int32_t>& values) {
        return Schedule([this, values] {
            w.Byte(kArrayPrimitive);
            w.Int(currentId());
            w.Int(static_cast<std::int32_t>(values.size()));
            w.Byte(kInt32);
            for (auto v : values)
                w.Int(v);
        });
    }
    std::int32_t BoolArray(const std::vector<bool>& values) {
        return Schedule([this, values] {
            w.Byte(kArrayPrimitive);
            w.Int(currentId());
            w.Int(static_cast<std::int32_t>(values.size()));
            w.Byte(kBoolean);
            for (bool v : values)
                w.Byte(v ? 1 : 0);
        });
    }

    // A List<T> as .NET's list holds it after adding `count` items one by one: capacity 0, then
    // 4, doubling; the version counts the additions.
    template <class Each>
    std::int32_t List(const std::string& element, std::int32_t count, Each writeItem) {
        return Schedule([this, element, count, writeItem] {
            ClassShape shape{ListOf(element),
                             true,
                             {"_items", "_size", "_version"},
                             {UserClass(element + "[]"), Int32Member(), Int32Member()}};
            ClassHead(currentId(), shape);
            std::int32_t capacity = 0;
            while (capacity < count)
                capacity = capacity == 0 ? 4 : capacity * 2;
            const std::int32_t items = Schedule([this, element, count, capacity, writeItem] {
                w.Byte(kBinaryArray);
                w.Int(currentId());
                w.Byte(0);  // single-dimensional
                w.Int(1);
                w.Int(capacity);
                w.Byte(kClass);
                w.String(element);
                w.Int(Library());
                for (std::int32_t i = 0; i < count; ++i)
                    writeItem(i);
                Nulls(capacity - count);
            });
            Ref(items);
            w.Int(count);
            w.Int(count);
        });
    }

    void Enum(const char* className, std::int32_t value) {
        ClassShape shape{className, false, {"value__"}, {Int32Member()}};
        ClassHead(ValueTypeId(), shape);
        w.Int(value);
    }

  private:
    std::int32_t nextId_ = 1;
    std::int32_t currentId_ = 0;
    std::int32_t libraryId_ = 0;
    std::vector<std::pair<std::int32_t, Job>> queue_;
    std::unordered_map<std::string, std::int32_t> firstOfClass_;
};

void WriteCharacter(GraphWriter& g, const SkillData::CharacterSkills& c) {
    const std::int32_t id = g.Schedule([&g, c = SkillData::CharacterSkills(c)] {
        ClassShape shape{
            kCharacterClass,
            false,
            {"LevelChanged", "XpChanged", "SkillPointsChanged", "name", "skillPointsAvailable",
             "skillLifePoints", "skillEnergyPoints", "skillAttackPoints", "level", "currentXp",
             "charType", "gender"},
            {MemberType{kSystemClass, 0,
                        std::string("System.Action`1[[System.Int32, ") + kCorlib + "]]"},
             MemberType{kSystemClass, 0, "System.Action"},
             MemberType{kSystemClass, 0, "System.Action"}, MemberType{kString, 0, {}},
             Int32Member(), Int32Member(), Int32Member(), Int32Member(), Int32Member(),
             Int32Member(), UserClass(kCharTypeClass), UserClass(kGenderClass)}};
        g.ClassHead(g.currentId(), shape);
        g.Null();
        g.Null();
        g.Null();
        g.InlineString(c.name);
        g.w.Int(c.skillPointsAvailable);
        g.w.Int(c.skillLifePoints);
        g.w.Int(c.skillEnergyPoints);
        g.w.Int(c.skillAttackPoints);
        g.w.Int(c.level);
        g.w.Int(c.currentXp);
        g.Enum(kCharTypeClass, static_cast<std::int32_t>(c.charType));
        g.Enum(kGenderClass, static_cast<std::int32_t>(c.gender));
    });
    g.Ref(id);
}

void WriteRecord(GraphWriter& g, const ISavable& record) {
    if (auto* r = dynamic_cast<const UpgradeSaveData*>(&record)) {
        const std::int32_t id = g.Schedule([&g, r] {
            g.ClassHead(g.currentId(), {kUpgradeClass,
                                        false,
                                        {"currentUpgradeLevel"},
                                        {MemberType{kPrimitiveArray, kInt32, {}}}});
            g.Ref(g.IntArray(r->currentUpgradeLevel));
        });
        g.Ref(id);
    } else if (auto* r = dynamic_cast<const CustomizationSaveData*>(&record)) {
        const std::int32_t id = g.Schedule([&g, r] {
            const MemberType flags{kPrimitiveArray, kBoolean, {}};
            g.ClassHead(
                g.currentId(),
                {kCustomizationClass,
                 false,
                 {"firstLaunch", "showTutorial", "boughtMagic", "boughtSkins", "boughtSpots",
                  "phenotype", "tuskCurrentIndex", "skinCurrentIndex", "spotsCurrentIndex"},
                 {BoolMember(), BoolMember(), flags, flags, flags, UserClass(kPhenotypeClass),
                  Int32Member(), Int32Member(), Int32Member()}});
            g.w.Byte(r->firstLaunch ? 1 : 0);
            g.w.Byte(r->showTutorial ? 1 : 0);
            g.Ref(g.BoolArray(r->boughtMagic));
            g.Ref(g.BoolArray(r->boughtSkins));
            g.Ref(g.BoolArray(r->boughtSpots));
            g.Ref(g.Schedule([&g, p = r->phenotype] {
                ClassShape shape{kPhenotypeClass, false, {}, {}};
                for (const char* m : kPhenotypeMembers) {
                    shape.members.emplace_back(m);
                    shape.types.push_back(Int32Member());
                }
                g.ClassHead(g.currentId(), shape);
                for (auto field : kPhenotypeFields)
                    g.w.Int(p.*field);
            }));
            g.w.Int(r->tuskCurrentIndex);
            g.w.Int(r->skinCurrentIndex);
            g.w.Int(r->spotsCurrentIndex);
        });
        g.Ref(id);
    } else if (auto* r = dynamic_cast<const Levels::LevelSaveData*>(&record)) {
        const std::int32_t id = g.Schedule([&g, r] {
            g.ClassHead(g.currentId(), {kLevelClass,
                                        false,
                                        {"completedLevels"},
                                        {MemberType{kPrimitiveArray, kInt32, {}}}});
            g.Ref(g.IntArray(r->completedLevels));
        });
        g.Ref(id);
    } else if (auto* r = dynamic_cast<const MoneySaveData*>(&record)) {
        const std::int32_t id = g.Schedule([&g, r] {
            g.ClassHead(g.currentId(),
                        {kMoneyClass, false, {"gold", "food"}, {Int32Member(), Int32Member()}});
            g.w.Int(r->gold);
            g.w.Int(r->food);
        });
        g.Ref(id);
    } else if (auto* r = dynamic_cast<const Skills::SkillSaveData*>(&record)) {
        const std::int32_t id = g.Schedule([&g, r] {
            g.ClassHead(g.currentId(), {kSkillClass,
                                        false,
                                        {"characters"},
                                        {MemberType{kSystemClass, 0, ListOf(kCharacterClass)}}});
            g.Ref(g.List(kCharacterClass, static_cast<std::int32_t>(r->characters.size()),
                         [&g, r](std::int32_t i) {
                             const auto& c = r->characters[static_cast<std::size_t>(i)];
                             if (c)
                                 WriteCharacter(g, *c);
                             else
                                 g.Null();
                         }));
        });
        g.Ref(id);
    } else {
        throw std::logic_error("EncodeSaveFile: not a save record");
    }
}

}  // namespace

std::string StoredClassName(const ISavable& record) {
    if (dynamic_cast<const UpgradeSaveData*>(&record)) return kUpgradeClass;
    if (dynamic_cast<const CustomizationSaveData*>(&record)) return kCustomizationClass;
    if (dynamic_cast<const Levels::LevelSaveData*>(&record)) return kLevelClass;
    if (dynamic_cast<const MoneySaveData*>(&record)) return kMoneyClass;
    if (dynamic_cast<const Skills::SkillSaveData*>(&record)) return kSkillClass;
    return {};
}

std::vector<std::uint8_t> EncodeSaveFile(const SavableList& records) {
    GraphWriter g;
    g.w.Byte(kHeader);
    g.w.Int(1);   // root id
    g.w.Int(-1);  // header id
    g.w.Int(1);   // major version
    g.w.Int(0);   // minor version
    g.List(kSavableClass, static_cast<std::int32_t>(records.size()), [&](std::int32_t i) {
        const auto& r = records[static_cast<std::size_t>(i)];
        if (r)
            WriteRecord(g, *r);
        else
            g.Null();
    });
    g.Run();
    g.w.Byte(kMessageEnd);
    return std::move(g.w.out);
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

struct DecodeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A member or array element: nothing, a primitive, or a reference to an object by id (objects
// written in place get an id of their own and are referred to the same way).
struct Value {
    enum Kind { Null, Primitive, Reference } kind = Null;
    std::uint8_t prim = 0;
    std::int64_t number = 0;  // integers and booleans; other primitives are only skipped
    std::int32_t ref = 0;
};

struct Shape {
    std::string name;
    std::vector<std::string> members;
};

struct Object {
    enum Kind { Class, String, PrimitiveArray, ReferenceArray } kind = Class;
    std::shared_ptr<const Shape> shape;                    // Class
    std::vector<Value> values;                             // Class members, PrimitiveArray elements
    std::string text;                                      // String
    std::uint8_t prim = 0;                                 // PrimitiveArray element type
    std::int32_t length = 0;                               // ReferenceArray
    std::vector<std::pair<std::int32_t, Value>> elements;  // ReferenceArray, non-null only
};

constexpr int kMaxNesting = 32;

class Parser {
  public:
    explicit Parser(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int32_t rootId = 0;
    std::unordered_map<std::int32_t, Object> objects;

    void Parse() {
        if (U8() != kHeader) Fail("the stream does not start with a serialization header");
        rootId = I32();
        I32();  // header id
        const std::int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0) Fail("unsupported format version");
        for (;;) {
            const std::uint8_t type = U8();
            if (type == kMessageEnd) break;
            if (type == kLibrary) {
                Library();
                continue;
            }
            const Value v = RecordValue(type, 0);
            if (v.kind != Value::Reference) Fail("a top-level record must be an object");
        }
        if (pos_ != bytes_.size()) Fail("data after the end of the stream");
    }

    [[noreturn]] void Fail(const std::string& what) const {
        throw DecodeError("at byte " + std::to_string(at_) + ": " + what);
    }

  private:
    void Need(std::size_t n) {
        if (bytes_.size() - pos_ < n) {
            at_ = bytes_.size();
            Fail("unexpected end of the stream");
        }
    }
    std::uint8_t U8() {
        at_ = pos_;
        Need(1);
        return bytes_[pos_++];
    }
    std::int32_t I32() {
        Need(4);
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(u);
    }
    std::int32_t Count(const char* what) {
        const std::int32_t n = I32();
        if (n < 0) Fail(std::string("negative ") + what);
        return n;
    }
    std::string Str() {
        std::uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail("string length too long");
            const std::uint8_t b = bytes_[(Need(1), pos_++)];
            n |= std::uint32_t{b & 0x7Fu} << shift;
            if (!(b & 0x80)) break;
        }
        if (n > 0x7FFFFFFFu) Fail("string length too long");
        Need(n);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }

    Value PrimitiveValue(std::uint8_t prim) {
        Value v;
        v.kind = Value::Primitive;
        v.prim = prim;
        switch (prim) {
            case kBoolean: {
                Need(1);
                v.number = bytes_[pos_++] != 0;
                break;
            }
            case 2:
            case 10:
                Skip(1);
                break;  // Byte, SByte
            case 7:
            case 14:
                Skip(2);
                break;  // Int16, UInt16
            case kInt32:
                v.number = I32();
                break;
            case 15:
            case 11:
                Skip(4);
                break;  // UInt32, Single
            case 6:
            case 9:
            case 12:
            case 13:
            case 16:
                Skip(8);
                break;
            case 5:
                Str();
                break;  // Decimal, as text
            case 3: {   // Char, one UTF-8 sequence
                Need(1);
                const std::uint8_t lead = bytes_[pos_];
                Skip(lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2);
                break;
            }
            default:
                Fail("invalid primitive type " + std::to_string(prim));
        }
        return v;
    }

    std::size_t PrimitiveSize(std::uint8_t prim) {
        switch (prim) {
            case kBoolean:
            case 2:
            case 10:
            case 3:
                return 1;
            case 7:
            case 14:
                return 2;
            case kInt32:
            case 15:
            case 11:
                return 4;
            case 6:
            case 9:
            case 12:
            case 13:
            case 16:
                return 8;
            case 5:
                return 1;
            default:
                Fail("invalid primitive type " + std::to_string(prim));
        }
    }

    void Library() {
        I32();
        Str();
    }

    std::int32_t NewObject(std::int32_t id, Object obj) {
        if (id == 0 || !objects.emplace(id, std::move(obj)).second)
            Fail("object id " + std::to_string(id) + " used twice or zero");
        return id;
    }

    struct TypeInfo {
        std::uint8_t bin = 0, prim = 0;
    };

    // Reads one record in value position (a member or array element) and returns the value.
    Value RecordValue(std::uint8_t type, int depth) {
        if (depth > kMaxNesting) Fail("objects nested too deep");
        // Libraries are announced just before the record that needs them.
        while (type == kLibrary) {
            Library();
            type = U8();
        }
        Value v;
        switch (type) {
            case kObjectNull:
                return v;
            case kMemberReference:
                v.kind = Value::Reference;
                v.ref = I32();
                return v;
            case kMemberPrimitiveTyped:
                return PrimitiveValue(U8());
            case kObjectString: {
                const std::int32_t id = I32();
                Object o;
                o.kind = Object::String;
                o.text = Str();
                v.kind = Value::Reference;
                v.ref = NewObject(id, std::move(o));
                return v;
            }
            case kClassWithId: {
                const std::int32_t id = I32();
                const std::int32_t meta = I32();
                auto it = shapes_.find(meta);
                if (it == shapes_.end()) Fail("class id refers to no earlier class");
                return ClassValues(id, it->second, shapeTypes_.at(meta), depth);
            }
            case kClassWithMembers:
            case kSystemClassWithMembers:
            case kClassWithMembersAndTypes:
            case kSystemClassWithMembersAndTypes: {
                const bool typed =
                    type == kClassWithMembersAndTypes || type == kSystemClassWithMembersAndTypes;
                const bool user = type == kClassWithMembers || type == kClassWithMembersAndTypes;
                const std::int32_t id = I32();
                auto shape = std::make_shared<Shape>();
                shape->name = Str();
                const std::int32_t n = Count("member count");
                // Every member takes at least one byte of name.
                Need(static_cast<std::size_t>(n));
                for (std::int32_t i = 0; i < n; ++i)
                    shape->members.push_back(Str());
                std::vector<TypeInfo> types;
                if (typed) {
                    Need(static_cast<std::size_t>(n));
                    types.resize(static_cast<std::size_t>(n));
                    for (auto& t : types) {
                        t.bin = U8();
                        if (t.bin > kPrimitiveArray) Fail("invalid member type");
                    }
                    for (auto& t : types) {
                        if (t.bin == kPrimitive || t.bin == kPrimitiveArray) {
                            t.prim = U8();
                            PrimitiveSize(t.prim);
                        } else if (t.bin == kSystemClass) {
                            Str();
                        } else if (t.bin == kClass) {
                            Str();
                            I32();
                        }
                    }
                }
                if (user) I32();  // library id
                shapes_[id] = shape;
                shapeTypes_[id] = types;
                return ClassValues(id, shape, types, depth);
            }
            case kArrayPrimitive: {
                const std::int32_t id = I32();
                const std::int32_t n = Count("array length");
                Object o;
                o.kind = Object::PrimitiveArray;
                o.prim = U8();
                Need(static_cast<std::size_t>(n) * PrimitiveSize(o.prim));
                o.values.reserve(static_cast<std::size_t>(n));
                for (std::int32_t i = 0; i < n; ++i)
                    o.values.push_back(PrimitiveValue(o.prim));
                v.kind = Value::Reference;
                v.ref = NewObject(id, std::move(o));
                return v;
            }
            case kArrayObject:
            case kArrayString: {
                const std::int32_t id = I32();
                const std::int32_t n = Count("array length");
                return Elements(id, n, depth);
            }
            case kBinaryArray: {
                const std::int32_t id = I32();
                const std::uint8_t shapeType = U8();
                const std::int32_t rank = I32();
                if (shapeType != 0 || rank != 1)
                    Fail("only single-dimensional arrays are supported");
                const std::int32_t n = Count("array length");
                const std::uint8_t bin = U8();
                if (bin == kPrimitive) {
                    // An array of primitives written element by element.
                    Object o;
                    o.kind = Object::PrimitiveArray;
                    o.prim = U8();
                    Need(static_cast<std::size_t>(n) * PrimitiveSize(o.prim));
                    for (std::int32_t i = 0; i < n; ++i)
                        o.values.push_back(PrimitiveValue(o.prim));
                    v.kind = Value::Reference;
                    v.ref = NewObject(id, std::move(o));
                    return v;
                }
                if (bin == kPrimitiveArray)
                    U8();
                else if (bin == kSystemClass)
                    Str();
                else if (bin == kClass) {
                    Str();
                    I32();
                } else if (bin > kPrimitiveArray)
                    Fail("invalid array element type");
                return Elements(id, n, depth);
            }
            default:
                Fail("unexpected record type " + std::to_string(type));
        }
    }

    Value Elements(std::int32_t id, std::int32_t n, int depth) {
        Object o;
        o.kind = Object::ReferenceArray;
        o.length = n;
        for (std::int32_t i = 0; i < n;) {
            const std::uint8_t t = U8();
            if (t == kNullMultiple256 || t == kNullMultiple) {
                const std::int32_t count = t == kNullMultiple256 ? U8() : Count("null count");
                if (count > n - i) Fail("more nulls than array elements");
                i += count;
                continue;
            }
            Value e = RecordValue(t, depth + 1);
            if (e.kind != Value::Null) o.elements.emplace_back(i, e);
            ++i;
        }
        Value v;
        v.kind = Value::Reference;
        v.ref = NewObject(id, std::move(o));
        return v;
    }

    Value ClassValues(std::int32_t id, std::shared_ptr<const Shape> shape,
                      const std::vector<TypeInfo>& types, int depth) {
        Object o;
        o.kind = Object::Class;
        o.shape = shape;
        for (std::size_t i = 0; i < shape->members.size(); ++i) {
            if (!types.empty() && types[i].bin == kPrimitive)
                o.values.push_back(PrimitiveValue(types[i].prim));
            else
                o.values.push_back(RecordValue(U8(), depth + 1));
        }
        Value v;
        v.kind = Value::Reference;
        v.ref = NewObject(id, std::move(o));
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::size_t at_ = 0;
    std::unordered_map<std::int32_t, std::shared_ptr<const Shape>> shapes_;
    std::unordered_map<std::int32_t, std::vector<TypeInfo>> shapeTypes_;
};

// Applies the neutral objects to the record classes, checking every member it uses.
class Mapper {
  public:
    explicit Mapper(const Parser& p) : p_(p) {}

    SavableList Records() {
        const Object& root = Class(p_.rootId, "the root");
        if (ListElement(root.shape->name) != kSavableClass)
            Fail("the root is a " + root.shape->name + ", not a list of save records");
        SavableList out;
        const auto items = ListItems(root, "the root list");
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string where = "record " + std::to_string(i);
            const Object& o = Class(items[i].ref, where);
            out.push_back(Record(o, where + " (" + o.shape->name + ")"));
        }
        return out;
    }

  private:
    [[noreturn]] static void Fail(const std::string& what) { throw DecodeError(what); }

    const Object& Get(std::int32_t id, const std::string& where) const {
        auto it = p_.objects.find(id);
        if (it == p_.objects.end())
            Fail(where + " refers to object " + std::to_string(id) + ", which is not in the file");
        return it->second;
    }
    const Object& Class(std::int32_t id, const std::string& where) const {
        const Object& o = Get(id, where);
        if (o.kind != Object::Class) Fail(where + " is not a class object");
        return o;
    }
    static std::string ListElement(const std::string& listName) {
        const std::string prefix = kListPrefix;
        if (listName.compare(0, prefix.size(), prefix) != 0) return {};
        const auto end = listName.find_first_of(",]", prefix.size());
        if (end == std::string::npos) return {};
        return listName.substr(prefix.size(), end - prefix.size());
    }
    const Value* Member(const Object& o, const char* name) const {
        for (std::size_t i = 0; i < o.shape->members.size(); ++i)
            if (o.shape->members[i] == name) return &o.values[i];
        return nullptr;
    }
    const Value& Required(const Object& o, const char* name, const std::string& where) const {
        const Value* v = Member(o, name);
        if (!v) Fail(where + " lacks the member " + name);
        return *v;
    }
    std::int32_t Int(const Object& o, const char* name, const std::string& where) const {
        const Value& v = Required(o, name, where);
        if (v.kind != Value::Primitive || v.prim != kInt32)
            Fail(where + ": " + name + " is not an Int32");
        return static_cast<std::int32_t>(v.number);
    }
    bool Bool(const Object& o, const char* name, const std::string& where) const {
        const Value& v = Required(o, name, where);
        if (v.kind != Value::Primitive || v.prim != kBoolean)
            Fail(where + ": " + name + " is not a Boolean");
        return v.number != 0;
    }
    const Object& PrimArray(const Object& o, const char* name, std::uint8_t prim,
                            const std::string& where) const {
        const Value& v = Required(o, name, where);
        const std::string what = where + ": " + name;
        if (v.kind != Value::Reference) Fail(what + " is null");
        const Object& a = Get(v.ref, what);
        if (a.kind != Object::PrimitiveArray || a.prim != prim)
            Fail(what + (prim == kInt32 ? " is not an Int32 array" : " is not a Boolean array"));
        return a;
    }
    std::vector<std::int32_t> IntArray(const Object& o, const char* name,
                                       const std::string& where) const {
        std::vector<std::int32_t> out;
        for (const Value& v : PrimArray(o, name, kInt32, where).values)
            out.push_back(static_cast<std::int32_t>(v.number));
        return out;
    }
    std::vector<bool> BoolArray(const Object& o, const char* name, const std::string& where) const {
        std::vector<bool> out;
        for (const Value& v : PrimArray(o, name, kBoolean, where).values)
            out.push_back(v.number);
        return out;
    }
    const Object& ClassMember(const Object& o, const char* name, const char* className,
                              const std::string& where) const {
        const Value& v = Required(o, name, where);
        const std::string what = where + ": " + name;
        if (v.kind != Value::Reference) Fail(what + " is null");
        const Object& c = Class(v.ref, what);
        if (c.shape->name != className) Fail(what + " is a " + c.shape->name);
        return c;
    }
    // An enumeration member: its boxed form with "value__", or a plain Int32.
    std::int32_t EnumValue(const Object& o, const char* name, const char* className,
                           const std::string& where) const {
        const Value& v = Required(o, name, where);
        if (v.kind == Value::Primitive && v.prim == kInt32)
            return static_cast<std::int32_t>(v.number);
        const Object& e = ClassMember(o, name, className, where);
        return Int(e, "value__", where + ": " + name);
    }

    // The first _size entries of a List<T>.
    std::vector<Value> ListItems(const Object& list, const std::string& where) const {
        const std::int32_t size = Int(list, "_size", where);
        Int(list, "_version", where);
        const Value& items = Required(list, "_items", where);
        if (items.kind != Value::Reference) Fail(where + ": _items is null");
        const Object& a = Get(items.ref, where + ": _items");
        if (a.kind != Object::ReferenceArray) Fail(where + ": _items is not an object array");
        if (size < 0 || size > a.length)
            Fail(where + ": _size " + std::to_string(size) + " does not fit _items of length " +
                 std::to_string(a.length));
        // Every used entry must be an object: stop at the first null instead of building a
        // list as long as _size claims.
        std::vector<Value> out;
        for (std::int32_t k = 0; k < size; ++k) {
            const auto i = static_cast<std::size_t>(k);
            if (i >= a.elements.size() || a.elements[i].first != k)
                Fail(where + ": entry " + std::to_string(k) + " is null");
            out.push_back(a.elements[i].second);
        }
        return out;
    }

    std::unique_ptr<ISavable> Record(const Object& o, const std::string& where) const {
        const std::string& name = o.shape->name;
        if (name == kUpgradeClass) {
            auto r = std::make_unique<UpgradeSaveData>();
            r->currentUpgradeLevel = IntArray(o, "currentUpgradeLevel", where);
            return r;
        }
        if (name == kCustomizationClass) {
            auto r = std::make_unique<CustomizationSaveData>();
            r->firstLaunch = Bool(o, "firstLaunch", where);
            r->showTutorial = Bool(o, "showTutorial", where);
            r->boughtMagic = BoolArray(o, "boughtMagic", where);
            r->boughtSkins = BoolArray(o, "boughtSkins", where);
            r->boughtSpots = BoolArray(o, "boughtSpots", where);
            const Object& p = ClassMember(o, "phenotype", kPhenotypeClass, where);
            for (std::size_t i = 0; i < std::size(kPhenotypeMembers); ++i)
                r->phenotype.*kPhenotypeFields[i] =
                    Int(p, kPhenotypeMembers[i], where + ": phenotype");
            r->tuskCurrentIndex = Int(o, "tuskCurrentIndex", where);
            r->skinCurrentIndex = Int(o, "skinCurrentIndex", where);
            r->spotsCurrentIndex = Int(o, "spotsCurrentIndex", where);
            return r;
        }
        if (name == kLevelClass) {
            auto r = std::make_unique<Levels::LevelSaveData>();
            r->completedLevels = IntArray(o, "completedLevels", where);
            return r;
        }
        if (name == kMoneyClass) {
            auto r = std::make_unique<MoneySaveData>();
            r->gold = Int(o, "gold", where);
            r->food = Int(o, "food", where);
            return r;
        }
        if (name == kSkillClass) {
            auto r = std::make_unique<Skills::SkillSaveData>();
            const Value& v = Required(o, "characters", where);
            if (v.kind != Value::Reference) Fail(where + ": characters is null");
            const Object& list = Class(v.ref, where + ": characters");
            if (ListElement(list.shape->name) != kCharacterClass)
                Fail(where + ": characters is a " + list.shape->name);
            const auto items = ListItems(list, where + ": characters");
            for (std::size_t i = 0; i < items.size(); ++i)
                r->characters.push_back(
                    Character(items[i], where + ": character " + std::to_string(i)));
            return r;
        }
        Fail(where + " is not a save record");
    }

    SkillData::CharacterPtr Character(const Value& v, const std::string& where) const {
        const Object& c = Class(v.ref, where);
        if (c.shape->name != kCharacterClass) Fail(where + " is a " + c.shape->name);
        std::string name;
        const Value& n = Required(c, "name", where);
        if (n.kind == Value::Reference) {
            const Object& s = Get(n.ref, where + ": name");
            if (s.kind != Object::String) Fail(where + ": name is not a string");
            name = s.text;
        } else if (n.kind != Value::Null) {
            Fail(where + ": name is not a string");
        }
        return std::make_shared<SkillData::CharacterSkills>(
            std::move(name), Int(c, "skillPointsAvailable", where),
            Int(c, "skillLifePoints", where), Int(c, "skillAttackPoints", where),
            Int(c, "skillEnergyPoints", where), Int(c, "level", where), Int(c, "currentXp", where),
            static_cast<SkillData::CharType>(EnumValue(c, "charType", kCharTypeClass, where)),
            static_cast<SkillData::Gender>(EnumValue(c, "gender", kGenderClass, where)));
    }

    const Parser& p_;
};

}  // namespace

bool DecodeSaveFile(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error) {
    out.clear();
    try {
        Parser parser(bytes);
        parser.Parse();
        out = Mapper(parser).Records();
        return true;
    } catch (const DecodeError& e) {
        error = std::string("The save file cannot be read: ") + e.what();
    } catch (const std::exception& e) {
        error = std::string("The save file cannot be read: ") + e.what();
    }
    out.clear();
    return false;
}

}  // namespace Quillomb::Data
