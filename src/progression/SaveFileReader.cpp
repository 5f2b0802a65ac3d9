/*
 * Decodes a save stream into record objects in one forward pass. Read sets the cursor and calls
 * Run, which reads the fixed start and the root list and then works through a queue: a reference
 * met in one object adds an entry with the id expected next and the address to fill, and
 * ReadPending reads the objects in that order. The helpers share the cursor, the next id and the
 * metadata ids, so their calls must follow the stream's byte order. A mismatch throws Decline,
 * which Read turns into false.
 */
#include "progression/SaveFileReader.h"

#include <cstring>
#include <exception>

#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace Quillomb::Data {

namespace {

using Nrbf::RecordType;
using SaveStream::Kind;
using SaveStream::R;
using Skills::SkillData;

// Thrown where the stream leaves the game's layout; Read declines the stream.
struct Decline {};

// Whether `text` is well-formed UTF-8 (which the general reader keeps unchanged).
bool WellFormedUtf8(const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t min = 0;
        std::uint32_t code = 0;
        // Bytes 0x80 to 0xc1 cannot lead a character: they are continuation bytes or would spend
        // two bytes on a value below 0x80.
        if (b >= 0xc2 && b <= 0xdf) {
            length = 2, min = 0x80, code = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            length = 3, min = 0x800, code = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            length = 4, min = 0x10000, code = b & 0x07;
        } else {
            return false;
        }
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((p[i + k] & 0xc0) != 0x80) return false;
            code = (code << 6) | (p[i + k] & 0x3f);
        }
        // The first test rejects overlong forms: e0 80 80 decodes to 0, below the 0x800 that three
        // bytes must reach. The others reject values past Unicode's end, such as f4 90 80 80 for
        // 0x110000, and surrogates, such as ed a0 80 for 0xd800.
        if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

}  // namespace

// Compares the bytes left with the demand instead of forming at_ + bytes, which could point past
// the buffer. Code that reads through at_ directly relies on an earlier call covering what it
// takes.
void SaveFileReader::Need(std::size_t bytes) const {
    if (static_cast<std::size_t>(end_ - at_) < bytes) throw Decline{};
}

std::uint8_t SaveFileReader::Byte() {
    Need(1);
    return *at_++;
}

std::int32_t SaveFileReader::Int32() {
    Need(4);
    const std::int32_t v = SaveStream::Get32(at_);
    at_ += 4;
    return v;
}

void SaveFileReader::Expect(std::span<const std::uint8_t> expected) {
    Need(expected.size());
    if (std::memcmp(at_, expected.data(), expected.size()) != 0) throw Decline{};
    at_ += expected.size();
}

// A class object's record up to its values: the class's metadata the first time, a reference
// to it later.
void SaveFileReader::Header(Kind kind, std::int32_t id) {
    // 0 means that no object of this kind has carried its metadata yet. Inline enumerations store
    // a negative id here, so the tests ask for nonzero, not positive.
    std::int32_t& known = metadataId_[static_cast<int>(kind)];
    const std::uint8_t record = Byte();
    if (record == R(RecordType::ClassWithId)) {
        if (!known || Int32() != id || Int32() != known) throw Decline{};
        return;
    }
    const SaveStream::Metadata& m = SaveStream::TheFormat().metadata[static_cast<int>(kind)];
    if (known || record != m.record || Int32() != id) throw Decline{};
    Expect(m.body);
    known = id;
}

// A record's header, which tells its class.
Kind SaveFileReader::RecordHeader(std::int32_t id) {
    static constexpr Kind kRecords[] = {Kind::Upgrade, Kind::Customization, Kind::Level,
                                        Kind::Money, Kind::Skill};
    // Nine bytes cover a whole ClassWithId header: the record byte, the id at offset 1 and the
    // metadata id at offset 5. This method only peeks; Header then reads the same bytes from the
    // start and checks the object's id.
    Need(9);
    if (at_[0] == R(RecordType::ClassWithId)) {
        const std::int32_t metadata = SaveStream::Get32(at_ + 5);
        for (Kind k : kRecords)
            if (metadataId_[static_cast<int>(k)] == metadata) {
                Header(k, id);
                return k;
            }
        throw Decline{};
    }
    for (Kind k : kRecords) {
        const SaveStream::Metadata& m = SaveStream::TheFormat().metadata[static_cast<int>(k)];
        // The body begins after the record byte and the 4-byte id, so it identifies the class
        // before anything is consumed. The size test keeps memcmp inside the stream.
        if (static_cast<std::size_t>(end_ - at_) >= 5 + m.body.size() &&
            std::memcmp(at_ + 5, m.body.data(), m.body.size()) == 0) {
            Header(k, id);
            return k;
        }
    }
    throw Decline{};
}

void SaveFileReader::Reference(Item item, void* target, std::int32_t size) {
    // Objects are numbered in the order they are referred to, so the id must equal nextId_; a
    // second reference to an earlier object fails here.
    if (Byte() != R(RecordType::MemberReference) || Int32() != nextId_) throw Decline{};
    queue_.push_back({item, nextId_++, target, size});
}

template <class T>
void SaveFileReader::Entries(std::int32_t size, std::int32_t capacity, Item item,
                             std::vector<T>& targets) {
    // Every reference takes 5 bytes: a size the stream cannot hold is no save of the game's.
    if (size < 0 || size > capacity ||
        static_cast<std::size_t>(size) > static_cast<std::size_t>(end_ - at_) / 5)
        throw Decline{};
    // Sized once, before the loop: the queue keeps the address of each slot, and a later resize
    // could move them.
    targets.resize(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < size; ++i)
        Reference(item, &targets[static_cast<std::size_t>(i)]);
    std::int64_t left = static_cast<std::int64_t>(capacity) - size;
    // The unused slots may come as several runs. With capacity 8 and size 5, left starts at 3 and
    // a run of 3 ends the loop. Another record type leaves nulls at 0 and is declined, like a run
    // that is empty, negative or too long.
    while (left > 0) {
        const std::uint8_t record = Byte();
        std::int64_t nulls = 0;
        if (record == R(RecordType::ObjectNull))
            nulls = 1;
        else if (record == R(RecordType::ObjectNullMultiple256))
            nulls = Byte();
        else if (record == R(RecordType::ObjectNullMultiple))
            nulls = Int32();
        if (nulls <= 0 || nulls > left) throw Decline{};
        left -= nulls;
    }
}

// A single-dimension array of class objects up to its entries; returns its length.
std::int32_t SaveFileReader::ClassArray(std::int32_t id, std::span<const std::uint8_t> type) {
    if (Byte() != R(RecordType::BinaryArray) || Int32() != id ||
        Byte() != static_cast<std::uint8_t>(Nrbf::ArrayShape::Single) || Int32() != 1)
        throw Decline{};
    const std::int32_t length = Int32();
    Expect(type);
    return length;
}

// A primitive array up to its values; returns its length, whose values the stream holds.
std::int32_t SaveFileReader::PrimitiveArray(std::int32_t id, Nrbf::PrimitiveType type,
                                            std::size_t size) {
    if (Byte() != R(RecordType::ArraySinglePrimitive) || Int32() != id) throw Decline{};
    const std::int32_t length = Int32();
    if (Byte() != static_cast<std::uint8_t>(type) || length < 0) throw Decline{};
    // A negative length has been refused by now, so the cast keeps its value. The callers then
    // read the values without further Need calls.
    Need(static_cast<std::size_t>(length) * size);
    return length;
}

// A character's name: a string object of its own.
std::string SaveFileReader::Name() {
    if (Byte() != R(RecordType::BinaryObjectString) || Int32() != nextId_++) throw Decline{};
    std::uint32_t length = 0;
    // The length comes in groups of 7 bits, lowest first, with the top bit set while more follow:
    // c8 01 gives 72 + (1 << 7) = 200.
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = Byte();
        // A fifth byte may add only bits 28 to 30, so the length stays within 31 bits and the loop
        // ends here at the latest.
        if (shift == 28 && (b & 0xf8)) throw Decline{};
        length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    Need(length);
    if (!WellFormedUtf8(at_, length)) throw Decline{};
    std::string name(reinterpret_cast<const char*>(at_), length);
    at_ += length;
    return name;
}

// Reads the object whose reference queued p and stores it through p.target, whose real type
// follows from p.item. With a skill record alone in the list, the record is object 4, its
// character list 5, the array 6 and two characters 7 and 8; the first character's name is then 9
// and its enumerations -10 and -11.
void SaveFileReader::ReadPending(const Pending& p) {
    const SaveStream::Format& format = SaveStream::TheFormat();
    switch (p.item) {
        case Item::Record: {
            auto& slot = *static_cast<std::unique_ptr<ISavable>*>(p.target);
            switch (RecordHeader(p.id)) {
                case Kind::Upgrade: {
                    auto r = std::make_unique<UpgradeSaveData>();
                    // The queued address points into the heap object, so it stays valid when r is
                    // moved into slot.
                    Reference(Item::Int32s, &r->currentUpgradeLevel);
                    slot = std::move(r);
                    break;
                }
                case Kind::Customization: {
                    auto r = std::make_unique<CustomizationSaveData>();
                    r->firstLaunch = Byte() != 0;
                    r->showTutorial = Byte() != 0;
                    Reference(Item::Bools, &r->boughtMagic);
                    Reference(Item::Bools, &r->boughtSkins);
                    Reference(Item::Bools, &r->boughtSpots);
                    Reference(Item::Phenotype, &r->phenotype);
                    r->tuskCurrentIndex = Int32();
                    r->skinCurrentIndex = Int32();
                    r->spotsCurrentIndex = Int32();
                    slot = std::move(r);
                    break;
                }
                case Kind::Level: {
                    auto r = std::make_unique<Levels::LevelSaveData>();
                    Reference(Item::Int32s, &r->completedLevels);
                    slot = std::move(r);
                    break;
                }
                case Kind::Money: {
                    auto r = std::make_unique<MoneySaveData>();
                    r->gold = Int32();
                    r->food = Int32();
                    slot = std::move(r);
                    break;
                }
                default: {
                    auto r = std::make_unique<Skills::SkillSaveData>();
                    Reference(Item::CharacterList, r.get());
                    slot = std::move(r);
                    break;
                }
            }
            break;
        }
        case Item::Int32s: {
            auto& values = *static_cast<std::vector<std::int32_t>*>(p.target);
            const std::int32_t n = PrimitiveArray(p.id, Nrbf::PrimitiveType::Int32, 4);
            values.resize(static_cast<std::size_t>(n));
            for (std::int32_t& v : values) {
                v = SaveStream::Get32(at_);
                at_ += 4;
            }
            break;
        }
        case Item::Bools: {
            auto& values = *static_cast<std::vector<bool>*>(p.target);
            const std::int32_t n = PrimitiveArray(p.id, Nrbf::PrimitiveType::Boolean, 1);
            values.resize(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i)
                values[static_cast<std::size_t>(i)] = *at_++ != 0;
            break;
        }
        case Item::Phenotype: {
            auto& phenotype = *static_cast<SaveStream::Phenotype*>(p.target);
            Header(Kind::Phenotype, p.id);
            for (auto field : SaveStream::kPhenotypeFields)
                phenotype.*field = Int32();
            break;
        }
        case Item::CharacterList: {
            Header(Kind::CharacterList, p.id);
            // The array's reference comes before its _size, so the count is filled into the queued
            // entry afterwards; the CharacterArray case passes it to Entries.
            const auto at = queue_.size();
            Reference(Item::CharacterArray, p.target);
            queue_[at].size = Int32();  // _size
            Int32();                    // _version: any
            break;
        }
        case Item::CharacterArray: {
            auto& characters = static_cast<Skills::SkillSaveData*>(p.target)->characters;
            const std::int32_t capacity = ClassArray(p.id, format.characterArrayType);
            Entries(p.size, capacity, Item::Character, characters);
            break;
        }
        case Item::Character: {
            auto& slot = *static_cast<SkillData::CharacterPtr*>(p.target);
            Header(Kind::Character, p.id);
            // The three events are null.
            for (int i = 0; i < 3; ++i)
                if (Byte() != R(RecordType::ObjectNull)) throw Decline{};
            std::string name = Name();
            // Read into locals because C++ leaves the evaluation order of call arguments open. The
            // stream gives energy before attack, while the constructor call lists attack first.
            const std::int32_t available = Int32();
            const std::int32_t life = Int32();
            const std::int32_t energy = Int32();
            const std::int32_t attack = Int32();
            const std::int32_t level = Int32();
            const std::int32_t xp = Int32();
            // An inline enumeration carries a negative id but uses up a number from the same
            // sequence.
            Header(Kind::CharType, -(nextId_++));
            const auto charType = static_cast<SkillData::CharType>(Int32());
            Header(Kind::Gender, -(nextId_++));
            const auto gender = static_cast<SkillData::Gender>(Int32());
            slot = std::make_shared<SkillData::CharacterSkills>(
                std::move(name), available, life, attack, energy, level, xp, charType, gender);
            break;
        }
    }
}

void SaveFileReader::Run(SavableList& out) {
    const SaveStream::Format& format = SaveStream::TheFormat();
    Expect(format.start);
    // The root list is object 1, the library 2, the list's array 3.
    nextId_ = 3;
    Header(Kind::RootList, 1);
    if (Byte() != R(RecordType::MemberReference) || Int32() != nextId_++) throw Decline{};
    const std::int32_t size = Int32();
    Int32();  // _version: any
    const std::int32_t capacity = ClassArray(3, format.recordArrayType);
    Entries(size, capacity, Item::Record, out);
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy, since ReadPending appends to queue_ and may move its storage. The loop also
        // reaches entries added meanwhile, which gives breadth-first order.
        const Pending p = queue_[i];
        ReadPending(p);
    }
    if (Byte() != R(RecordType::MessageEnd)) throw Decline{};
}

// Resets what an earlier call left, so one reader can be used again. end is written only on
// success.
bool SaveFileReader::Read(std::span<const std::uint8_t> bytes, SavableList& out, std::size_t& end) {
    at_ = bytes.data();
    end_ = bytes.data() + bytes.size();
    queue_.clear();
    std::fill(std::begin(metadataId_), std::end(metadataId_), 0);
    out.clear();
    try {
        Run(out);
        end = static_cast<std::size_t>(at_ - bytes.data());
        return true;
    } catch (const Decline&) {
    } catch (const std::exception&) {
    }
    // Drops records filled before the failure. The second catch also covers failed allocations and
    // errors from building the format.
    out.clear();
    return false;
}

}  // namespace Quillomb::Data
