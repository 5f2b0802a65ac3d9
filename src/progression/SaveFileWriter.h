#pragma once
// Writes the save stream of the game's records directly, byte for byte what the general Nrbf
// writer makes of their object graph (and so what .NET's binary formatter writes), without
// building the graph: metadata records come ready-made from SaveStream::TheFormat, objects are
// written in the formatter's breadth-first order with its ids.

#include <cstdint>
#include <vector>

#include "progression/SaveFile.h"
#include "progression/SaveStreamFormat.h"

namespace Quillomb::Data {

class SaveFileWriter {
  public:
    /// The stream of `records` (every one a save record or null; throws std::logic_error for
    /// another kind).
    std::vector<std::uint8_t> Write(const SavableList& records);

  private:
    // What a reference waits for: an object of a class, or an array.
    enum class Item {
        RecordArray,
        Record,
        Phenotype,
        CharacterList,
        CharacterArray,
        Character,
        Int32s,
        Bools,
    };
    struct Pending {
        Item item;
        std::int32_t id;
        const void* object;
    };

    void Ensure(std::size_t bytes);
    void Refer(Item item, const void* object);
    void Header(SaveStream::Kind kind, std::int32_t id);
    void Nulls(std::size_t count);
    template <class T>
    void Entries(const std::vector<T>& entries, std::size_t capacity, Item item);
    void WriteRecord(std::int32_t id, const ISavable& record);
    void WritePending(const Pending& p);

    std::vector<std::uint8_t> out_;
    std::uint8_t* at_ = nullptr;
    std::int32_t nextId_ = 1;
    // Id of the object that carried each class's metadata; 0 before it is written.
    std::int32_t metadataId_[SaveStream::kKindCount] = {};
    std::vector<Pending> queue_;
};

}  // namespace Quillomb::Data
