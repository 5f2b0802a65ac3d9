#pragma once
// Reads the save stream in the layout the game and .NET's binary formatter write for the game's
// records (see SaveStreamFormat.h), straight into the records: metadata records are compared
// with the ones prepared once instead of being parsed and copied, ids are checked against the
// order they are handed out in. It takes only that layout: any other stream (other ids,
// libraries or layouts, shared objects, nulls where records belong) and every damaged one is
// declined, and the general reader decides on it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "nrbf/Nrbf.h"
#include "progression/SaveFile.h"
#include "progression/SaveStreamFormat.h"

namespace Quillomb::Data {

class SaveFileReader {
  public:
    /// The records of `bytes`, and the offset just after its end record. False (and `out`
    /// empty) when the stream is not in the game's layout or is damaged. Never throws. The
    /// records take less memory than the stream's size allows the general reader.
    bool Read(std::span<const std::uint8_t> bytes, SavableList& out, std::size_t& end);

  private:
    enum class Item { Record, Phenotype, CharacterList, CharacterArray, Character, Int32s, Bools };
    struct Pending {
        Item item;
        std::int32_t id;
        void* target;
        std::int32_t size = 0;
    };

    void Run(SavableList& out);
    void Need(std::size_t bytes) const;
    std::uint8_t Byte();
    std::int32_t Int32();
    void Expect(std::span<const std::uint8_t> expected);
    void Header(SaveStream::Kind kind, std::int32_t id);
    SaveStream::Kind RecordHeader(std::int32_t id);
    void Reference(Item item, void* target, std::int32_t size = 0);
    /// The entries of an array of `capacity` whose first `size` are references to `item`
    /// objects, targets[i] for entry i, and whose rest are null.
    template <class T>
    void Entries(std::int32_t size, std::int32_t capacity, Item item, std::vector<T>& targets);
    std::int32_t ClassArray(std::int32_t id, std::span<const std::uint8_t> type);
    std::int32_t PrimitiveArray(std::int32_t id, Nrbf::PrimitiveType type, std::size_t size);
    std::string Name();
    void ReadPending(const Pending& p);

    const std::uint8_t* at_ = nullptr;
    const std::uint8_t* end_ = nullptr;
    std::int32_t nextId_ = 1;
    std::int32_t metadataId_[SaveStream::kKindCount] = {};
    std::vector<Pending> queue_;
};

}  // namespace Quillomb::Data
