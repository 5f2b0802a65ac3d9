/*
 * Encodes records into a byte vector in one pass, in the layout SaveFileReader accepts. Write
 * copies the prepared start, writes the root list and then drains a queue: Refer writes a
 * reference with a fresh id and queues the object, and WritePending later writes that object,
 * queueing what it refers to in turn. The helpers write at at_ and advance it, after Ensure has
 * made room. The queue holds plain pointers into the records, so these must stay alive and
 * unchanged until Write returns.
 */
#include "progression/SaveFileWriter.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "nrbf/Nrbf.h"
#include "progression/CustomizationSaveData.h"
#include "progression/LevelSaveData.h"
#include "progression/MoneySaveData.h"
#include "progression/SkillSaveData.h"
#include "progression/UpgradeSaveData.h"

namespace Quillomb::Data {

namespace {

using Nrbf::RecordType;
using SaveStream::Kind;
using SaveStream::Put32;
using SaveStream::R;
using Skills::SkillData;

}  // namespace

// Makes room for that many more bytes at at_. With a size of 4096, 4000 used and 200 wanted, the
// vector grows to max(8192, 4200) = 8192. Since resize can move the storage, at_ is rebuilt from
// its offset; no other pointer into out_ may be kept across this call.
void SaveFileWriter::Ensure(std::size_t bytes) {
    const auto used = static_cast<std::size_t>(at_ - out_.data());
    if (out_.size() - used >= bytes) return;
    out_.resize(std::max(out_.size() * 2, used + bytes));
    at_ = out_.data() + used;
}

void SaveFileWriter::Refer(Item item, const void* object) {
    // The id is given when the object is referred to, not when it is written, and the reader
    // counts the same way, so the order of Refer calls is part of the layout.
    const std::int32_t id = nextId_++;
    queue_.push_back({item, id, object});
    Ensure(5);
    *at_++ = R(RecordType::MemberReference);
    Put32(at_, id);
}

void SaveFileWriter::Header(Kind kind, std::int32_t id) {
    // The first object of a kind writes the whole metadata; later ones name that object's id
    // instead. If the first CharType is -10, the next is a ClassWithId record with its own id
    // followed by -10.
    std::int32_t& known = metadataId_[static_cast<int>(kind)];
    if (known) {
        Ensure(9);
        *at_++ = R(RecordType::ClassWithId);
        Put32(at_, id);
        Put32(at_, known);
        return;
    }
    const SaveStream::Metadata& m = SaveStream::TheFormat().metadata[static_cast<int>(kind)];
    Ensure(5 + m.body.size());
    *at_++ = m.record;
    Put32(at_, id);
    std::memcpy(at_, m.body.data(), m.body.size());
    at_ += m.body.size();
    known = id;
}

void SaveFileWriter::Nulls(std::size_t count) {
    if (count == 0) return;
    // Five bytes fit the largest form. A count of 255 still fits the one-byte form; 256 takes the
    // 4-byte one.
    Ensure(5);
    if (count == 1) {
        *at_++ = R(RecordType::ObjectNull);
    } else if (count < 256) {
        *at_++ = R(RecordType::ObjectNullMultiple256);
        *at_++ = static_cast<std::uint8_t>(count);
    } else {
        *at_++ = R(RecordType::ObjectNullMultiple);
        Put32(at_, static_cast<std::int32_t>(count));
    }
}

// The references of an array's entries, runs of nulls (the unused capacity among them) as one
// record each.
template <class T>
void SaveFileWriter::Entries(const std::vector<T>& entries, std::size_t capacity, Item item) {
    std::size_t nulls = 0;
    for (const T& entry : entries) {
        if (!entry) {
            ++nulls;
            continue;
        }
        Nulls(nulls);
        nulls = 0;
        Refer(item, entry.get());
    }
    // Trailing nulls join the unused slots in one run: 3 entries ending in a null, with capacity
    // 4, give 1 + 4 - 3 = 2. capacity must not be below the number of entries, or the unsigned
    // result could wrap.
    Nulls(nulls + capacity - entries.size());
}

// The statements of each branch follow the member order on the stream, which
// SaveFileReader::ReadPending reads back in the same sequence. Vector and object members leave
// just a reference here; their contents come after the objects already queued.
void SaveFileWriter::WriteRecord(std::int32_t id, const ISavable& record) {
    if (auto* r = dynamic_cast<const UpgradeSaveData*>(&record)) {
        Header(Kind::Upgrade, id);
        Refer(Item::Int32s, &r->currentUpgradeLevel);
    } else if (auto* r = dynamic_cast<const CustomizationSaveData*>(&record)) {
        Header(Kind::Customization, id);
        Ensure(2);
        *at_++ = r->firstLaunch ? 1 : 0;
        *at_++ = r->showTutorial ? 1 : 0;
        Refer(Item::Bools, &r->boughtMagic);
        Refer(Item::Bools, &r->boughtSkins);
        Refer(Item::Bools, &r->boughtSpots);
        Refer(Item::Phenotype, &r->phenotype);
        Ensure(12);
        Put32(at_, r->tuskCurrentIndex);
        Put32(at_, r->skinCurrentIndex);
        Put32(at_, r->spotsCurrentIndex);
    } else if (auto* r = dynamic_cast<const Levels::LevelSaveData*>(&record)) {
        Header(Kind::Level, id);
        Refer(Item::Int32s, &r->completedLevels);
    } else if (auto* r = dynamic_cast<const MoneySaveData*>(&record)) {
        Header(Kind::Money, id);
        Ensure(8);
        Put32(at_, r->gold);
        Put32(at_, r->food);
    } else if (auto* r = dynamic_cast<const Skills::SkillSaveData*>(&record)) {
        Header(Kind::Skill, id);
        Refer(Item::CharacterList, r);
    } else {
        throw std::logic_error("EncodeSaveFile: not a save record");
    }
}

void SaveFileWriter::WritePending(const Pending& p) {
    const SaveStream::Format& format = SaveStream::TheFormat();
    // A single-dimension array of class objects: its record up to the entries.
    auto classArray = [&](std::size_t capacity, const std::vector<std::uint8_t>& type) {
        // 14 is 1 + 4 + 1 + 4 + 4: record, id, shape, rank and length.
        Ensure(14 + type.size());
        *at_++ = R(RecordType::BinaryArray);
        Put32(at_, p.id);
        *at_++ = static_cast<std::uint8_t>(Nrbf::ArrayShape::Single);
        Put32(at_, 1);
        Put32(at_, static_cast<std::int32_t>(capacity));
        std::memcpy(at_, type.data(), type.size());
        at_ += type.size();
    };
    auto primitiveArray = [&](std::size_t count, Nrbf::PrimitiveType type, std::size_t size) {
        // Makes room for the 10 header bytes and for the values, so the loops in the Int32s and
        // Bools cases write without further Ensure calls.
        Ensure(10 + count * size);
        *at_++ = R(RecordType::ArraySinglePrimitive);
        Put32(at_, p.id);
        Put32(at_, static_cast<std::int32_t>(count));
        *at_++ = static_cast<std::uint8_t>(type);
    };
    switch (p.item) {
        case Item::RecordArray: {
            const auto& records = *static_cast<const SavableList*>(p.object);
            // The array is written as long as the list's capacity, not its size; Entries covers
            // the difference with nulls.
            const std::size_t capacity = Nrbf::ListCapacity(records.size());
            classArray(capacity, format.recordArrayType);
            Entries(records, capacity, Item::Record);
            break;
        }
        case Item::Record:
            WriteRecord(p.id, *static_cast<const ISavable*>(p.object));
            break;
        case Item::Int32s: {
            const auto& values = *static_cast<const std::vector<std::int32_t>*>(p.object);
            primitiveArray(values.size(), Nrbf::PrimitiveType::Int32, 4);
            for (std::int32_t v : values)
                Put32(at_, v);
            break;
        }
        case Item::Bools: {
            const auto& values = *static_cast<const std::vector<bool>*>(p.object);
            primitiveArray(values.size(), Nrbf::PrimitiveType::Boolean, 1);
            for (bool v : values)
                *at_++ = v ? 1 : 0;
            break;
        }
        case Item::Phenotype: {
            const auto& phenotype = *static_cast<const SaveStream::Phenotype*>(p.object);
            Header(Kind::Phenotype, p.id);
            Ensure(4 * std::size(SaveStream::kPhenotypeFields));
            for (auto field : SaveStream::kPhenotypeFields)
                Put32(at_, phenotype.*field);
            break;
        }
        case Item::CharacterList: {
            const auto& skills = *static_cast<const Skills::SkillSaveData*>(p.object);
            Header(Kind::CharacterList, p.id);
            Refer(Item::CharacterArray, &skills);
            Ensure(8);
            Put32(at_, static_cast<std::int32_t>(skills.characters.size()));  // _size
            Put32(at_, static_cast<std::int32_t>(skills.characters.size()));  // _version
            break;
        }
        case Item::CharacterArray: {
            const auto& characters =
                static_cast<const Skills::SkillSaveData*>(p.object)->characters;
            const std::size_t capacity = Nrbf::ListCapacity(characters.size());
            classArray(capacity, format.characterArrayType);
            Entries(characters, capacity, Item::Character);
            break;
        }
        case Item::Character: {
            const auto& c = *static_cast<const SkillData::CharacterSkills*>(p.object);
            Header(Kind::Character, p.id);
            // The three events are null; the name is written where it is referred to.
            Ensure(8 + SaveStream::PrefixSize(c.name.size()) + c.name.size() + 24);
            *at_++ = R(RecordType::ObjectNull);
            *at_++ = R(RecordType::ObjectNull);
            *at_++ = R(RecordType::ObjectNull);
            *at_++ = R(RecordType::BinaryObjectString);
            // The name takes its id now, after those of the objects queued so far; the two
            // enumerations take the next two.
            Put32(at_, nextId_++);
            SaveStream::PutString(at_, c.name);
            Put32(at_, c.skillPointsAvailable);
            Put32(at_, c.skillLifePoints);
            Put32(at_, c.skillEnergyPoints);
            Put32(at_, c.skillAttackPoints);
            Put32(at_, c.level);
            Put32(at_, c.currentXp);
            // The enumerations, boxed inline.
            Header(Kind::CharType, -(nextId_++));
            Ensure(4);
            Put32(at_, static_cast<std::int32_t>(c.charType));
            Header(Kind::Gender, -(nextId_++));
            Ensure(4);
            Put32(at_, static_cast<std::int32_t>(c.gender));
            break;
        }
    }
}

// State from an earlier call is reset first, even if that call ended in the exception from
// WriteRecord.
std::vector<std::uint8_t> SaveFileWriter::Write(const SavableList& records) {
    const SaveStream::Format& format = SaveStream::TheFormat();
    out_.assign(4096, 0);
    at_ = out_.data();
    queue_.clear();
    std::fill(std::begin(metadataId_), std::end(metadataId_), 0);
    // Copied without Ensure, so the start has to fit in the 4096 bytes assigned above.
    std::memcpy(at_, format.start.data(), format.start.size());
    at_ += format.start.size();
    // The root list is object 1, the library 2.
    nextId_ = 3;
    Header(Kind::RootList, 1);
    Refer(Item::RecordArray, &records);
    Ensure(8);
    Put32(at_, static_cast<std::int32_t>(records.size()));  // _size
    // The size again, as in a .NET list filled by that many Add calls; the reader accepts any
    // value.
    Put32(at_, static_cast<std::int32_t>(records.size()));  // _version
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // A copy, because WritePending can append to queue_ and move its storage.
        const Pending p = queue_[i];
        WritePending(p);
    }
    Ensure(1);
    *at_++ = R(RecordType::MessageEnd);
    // Cuts off the surplus left by growth; at_ marks the true end.
    out_.resize(static_cast<std::size_t>(at_ - out_.data()));
    return std::move(out_);
}

}  // namespace Quillomb::Data
