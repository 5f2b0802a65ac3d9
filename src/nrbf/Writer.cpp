/*
 * Turns a graph into bytes in one pass, driven by a queue of objects still to write. Run queues
 * the root and takes nodes in order; their members go through Slot, which queues newly met classes
 * and arrays but writes strings and value types on the spot. IdTable remembers which nodes have
 * ids, the library and metadata maps remember what the stream already defines, and one counter
 * numbers them all. Records go straight into the output buffer, so a library record must be
 * finished before the record that needs it is begun.
 */
#include "nrbf/Writer.h"

#include <bit>
#include <cstring>
#include <string>
#include <unordered_map>

namespace Nrbf {

namespace {

// Deepest chain of value-type objects written inside each other (the reader accepts the same
// depth); value types that hold each other in a cycle stop here.
constexpr int kMaxInlineDepth = 64;

// Object ids by node: an open-addressing table, since a graph's nodes each get one entry and a
// node-based map would allocate per node.
class IdTable {
  public:
    // Picks a power of two, at least 16 and at least twice `expected`, so that Find can mask
    // instead of divide and a correct estimate never causes a Grow. For 100 nodes the capacity
    // doubles from 16 to 256, as 128 is still below 200.
    explicit IdTable(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        slots_.resize(capacity);
    }

    // The id of `node`, inserting `id` if it has none yet; second is true when inserted.
    std::pair<std::int32_t, bool> Emplace(const Node* node, std::int32_t id) {
        // Growing comes before Find because it replaces the slots and would leave `entry`
        // dangling. It also keeps at least half the slots empty: with 16 slots, the ninth
        // insertion doubles them to 32.
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Entry& entry = Find(node);
        // An existing id wins and the offered one is dropped, so a caller may advance its counter
        // only when second is true.
        if (entry.node) return {entry.id, false};
        entry = Entry{node, id};
        ++count_;
        return {id, true};
    }

    // Expects a node that went through Emplace before; for another node the empty slot's id, 0,
    // comes back.
    std::int32_t At(const Node* node) { return Find(node).id; }

  private:
    struct Entry {
        const Node* node = nullptr;
        std::int32_t id = 0;
    };

    // Linear probing: returns the slot that holds `node`, or the first empty one where it belongs.
    // The loop ends only because an empty slot always exists, and the mask needs a power-of-two
    // size. The reference lasts until the next Grow.
    Entry& Find(const Node* node) {
        const std::size_t mask = slots_.size() - 1;
        auto key = reinterpret_cast<std::uintptr_t>(node);
        // Low address bits differ little between aligned nodes, so they are shifted out before the
        // multiplication spreads the rest.
        std::size_t i = static_cast<std::size_t>((key >> 4) * 0x9e3779b97f4a7c15ull) & mask;
        while (slots_[i].node && slots_[i].node != node)
            i = (i + 1) & mask;
        return slots_[i];
    }

    void Grow() {
        // After the swap `slots_` is the larger, empty table and `old` holds the entries. They
        // must be placed again through Find, since a wider mask changes their home slots; count_
        // stays the same.
        std::vector<Entry> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Entry& entry : old)
            if (entry.node) Find(entry.node) = entry;
    }

    std::vector<Entry> slots_;
    std::size_t count_ = 0;
};

class StreamWriter {
  public:
    explicit StreamWriter(const Graph& graph) : graph_(graph), ids_(graph.Nodes().size()) {}

    // Good for one call per writer: the buffer is moved out at the end, while ids and known
    // metadata stay behind.
    std::vector<std::uint8_t> Run() {
        if (!graph_.root) throw WriteError("Nrbf::Write: the graph has no root");
        // Objects of a save take up to a hundred bytes each.
        out_.reserve(256 + graph_.Nodes().size() * 96);
        queue_.reserve(graph_.Nodes().size());
        Byte(static_cast<std::uint8_t>(RecordType::SerializedStreamHeader));
        Int32(1);   // root id
        Int32(-1);  // header id
        Int32(1);   // major version
        Int32(0);   // minor version
        std::int32_t rootId = nextId_++;
        // Registering the root before anything is written makes a cycle back to it a reference to
        // id 1, the same number the header just announced.
        ids_.Emplace(graph_.root, rootId);
        queue_.push_back(graph_.root);
        // Indexed on purpose: WriteObject appends to `queue_`, which may reallocate and would
        // invalidate iterators. The loop ends once no object adds a new one.
        for (std::size_t next = 0; next < queue_.size(); ++next) {
            const Node* node = queue_[next];
            WriteObject(*node, ids_.At(node), 0);
        }
        Byte(static_cast<std::uint8_t>(RecordType::MessageEnd));
        return std::move(out_);
    }

  private:
    void Byte(std::uint8_t b) { out_.push_back(b); }
    template <class T>
    void Raw(T value) {
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The stream is little-endian, so a big-endian host reverses the bytes of each value.
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        out_.insert(out_.end(), bytes, bytes + sizeof(T));
    }
    void Int32(std::int32_t value) { Raw(value); }
    void String(std::string_view text) {
        // The byte length goes first in groups of seven bits, lowest group first, with the high
        // bit set while more follow. 300 becomes 0xac 0x02. The do loop makes an empty string
        // write its single zero byte.
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            std::uint8_t b = length & 0x7f;
            length >>= 7;
            if (length) b |= 0x80;
            Byte(b);
        } while (length);
        out_.insert(out_.end(), text.begin(), text.end());
    }
    // Encodes one code point in one to four bytes. U+20AC takes the three-byte branch and gives
    // 0xe2 0x82 0xac.
    void Utf8(char32_t code) {
        if (code < 0x80) {
            Byte(static_cast<std::uint8_t>(code));
        } else if (code < 0x800) {
            Byte(static_cast<std::uint8_t>(0xc0 | (code >> 6)));
            Byte(static_cast<std::uint8_t>(0x80 | (code & 0x3f)));
        } else if (code < 0x10000) {
            Byte(static_cast<std::uint8_t>(0xe0 | (code >> 12)));
            Byte(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | (code & 0x3f)));
        } else {
            Byte(static_cast<std::uint8_t>(0xf0 | ((code >> 18) & 0x07)));
            Byte(static_cast<std::uint8_t>(0x80 | ((code >> 12) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | ((code >> 6) & 0x3f)));
            Byte(static_cast<std::uint8_t>(0x80 | (code & 0x3f)));
        }
    }

    // A primitive value without its record, as members of that type and primitive arrays hold it.
    void PrimitiveValue(PrimitiveType type, const Value& value) {
        // The visitor below picks the width from the value itself, while a reader goes by the
        // declared type. A mismatch would shift everything after it, so it is refused before a
        // byte is written.
        if (PrimitiveTypeOf(value) != type)
            throw WriteError("Nrbf::Write: a value does not match its primitive type");
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // bool counts as arithmetic too, so it needs its own branch ahead of the general
                // one; it is written as exactly 0 or 1.
                if constexpr (std::is_same_v<T, bool>) {
                    Byte(v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, Char>) {
                    Utf8(v.code);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    String(v.text);
                } else if constexpr (std::is_same_v<T, TimeSpan>) {
                    Raw(v.ticks);
                } else if constexpr (std::is_same_v<T, DateTime>) {
                    Raw(v.raw);
                } else if constexpr (std::is_arithmetic_v<T>) {
                    Raw(v);
                }
            },
            value);
    }

    // Returns the library's id, emitting its BinaryLibrary record on first use. Because of that
    // possible output, call it only between records, never after a record's first byte.
    std::int32_t Library(const std::string& name) {
        auto found = libraries_.find(name);
        if (found != libraries_.end()) return found->second;
        std::int32_t id = nextId_++;
        libraries_.emplace(name, id);
        Byte(static_cast<std::uint8_t>(RecordType::BinaryLibrary));
        Int32(id);
        String(name);
        return id;
    }

    void TypeAdditionalInfo(const TypeInfo& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                Byte(static_cast<std::uint8_t>(type.primitiveType));
                break;
            case BinaryType::SystemClass:
                String(type.className);
                break;
            case BinaryType::Class:
                String(type.className);
                // Throws std::out_of_range for a name not yet passed to Library, so WriteClass and
                // WriteArray register their libraries first.
                Int32(libraries_.at(type.libraryName));
                break;
            default:
                break;
        }
    }

    void WriteObject(const Node& node, std::int32_t id, int depth) {
        switch (node.Kind()) {
            case NodeKind::String:
                Byte(static_cast<std::uint8_t>(RecordType::BinaryObjectString));
                Int32(id);
                String(static_cast<const StringNode&>(node).value);
                break;
            case NodeKind::Class:
                WriteClass(static_cast<const ClassNode&>(node), id, depth);
                break;
            case NodeKind::Array:
                WriteArray(static_cast<const ArrayNode&>(node), id, depth);
                break;
        }
    }

    // The id of metadata already written for a layout equal to `layout`, or 0.
    std::int32_t KnownMetadata(const ClassLayout* layout) {
        // Looks up by address first, which is cheap, then compares contents with the layouts of
        // the same name. This lets separate but equal layout objects share one metadata record,
        // while same-named layouts that differ each get their own.
        auto found = metadataByLayout_.find(layout);
        if (found != metadataByLayout_.end()) return found->second;
        auto& candidates = metadataByName_[layout->name];
        for (const auto& [known, id] : candidates)
            if (*known == *layout) {
                // Remembers this address as well, so the next object with the same layout skips
                // the comparison.
                metadataByLayout_.emplace(layout, id);
                return id;
            }
        return 0;
    }

    // Writes either a short record pointing at earlier metadata or the full class description,
    // then the member values in layout order.
    void WriteClass(const ClassNode& node, std::int32_t id, int depth) {
        const ClassLayout& layout = *node.layout;
        const std::size_t count = layout.memberNames.size();
        // Checked before any output, because the member loop indexes values and types by the same
        // `i` up to `count`.
        if (node.values.size() != count ||
            (layout.hasMemberTypes && layout.memberTypes.size() != count))
            throw WriteError("Nrbf::Write: class " + layout.name + " has " +
                             std::to_string(node.values.size()) + " values for " +
                             std::to_string(count) + " members");
        if (std::int32_t metadata = KnownMetadata(&layout)) {
            Byte(static_cast<std::uint8_t>(RecordType::ClassWithId));
            Int32(id);
            Int32(metadata);
        } else {
            // All libraries are emitted here, ahead of the class record, since one in the middle
            // would split it. The object already has its id, so a root with id 1 whose library is
            // new gives that library id 2.
            std::int32_t libraryId = layout.IsSystem() ? 0 : Library(layout.library);
            if (layout.hasMemberTypes)
                for (const TypeInfo& type : layout.memberTypes)
                    if (type.binaryType == BinaryType::Class) Library(type.libraryName);
            RecordType record =
                layout.hasMemberTypes
                    ? (layout.IsSystem() ? RecordType::SystemClassWithMembersAndTypes
                                         : RecordType::ClassWithMembersAndTypes)
                    : (layout.IsSystem() ? RecordType::SystemClassWithMembers
                                         : RecordType::ClassWithMembers);
            Byte(static_cast<std::uint8_t>(record));
            Int32(id);
            String(layout.name);
            Int32(static_cast<std::int32_t>(count));
            for (const std::string& name : layout.memberNames)
                String(name);
            if (layout.hasMemberTypes) {
                // Two passes are needed: the format lists all the type bytes first and only then
                // the extra details of those types that have any.
                for (const TypeInfo& type : layout.memberTypes)
                    Byte(static_cast<std::uint8_t>(type.binaryType));
                for (const TypeInfo& type : layout.memberTypes)
                    TypeAdditionalInfo(type);
            }
            if (!layout.IsSystem()) Int32(libraryId);
            // Registered before the members are written, so an inline value type with an equal
            // layout inside this object already finds the metadata. For an inline object the
            // remembered id is the negative one it was written with.
            metadataByLayout_.emplace(&layout, id);
            metadataByName_[layout.name].emplace_back(&layout, id);
        }
        // A member declared primitive is written bare, as its type is in the metadata. Without
        // member types even a number goes through Slot, which puts its type in front.
        for (std::size_t i = 0; i < count; ++i) {
            const TypeInfo* type = layout.hasMemberTypes ? &layout.memberTypes[i] : nullptr;
            if (type && type->binaryType == BinaryType::Primitive)
                PrimitiveValue(type->primitiveType, node.values[i]);
            else
                Slot(node.values[i], depth);
        }
    }

    // A value in a slot that holds records: a null, a typed primitive, a string, an inline value
    // type or a reference.
    void Slot(const Value& value, int depth) {
        if (IsNull(value)) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
            return;
        }
        if (auto type = PrimitiveTypeOf(value)) {
            Byte(static_cast<std::uint8_t>(RecordType::MemberPrimitiveTyped));
            Byte(static_cast<std::uint8_t>(*type));
            PrimitiveValue(*type, value);
            return;
        }
        const Node* node = std::get<Node*>(value);
        if (!node) throw WriteError("Nrbf::Write: a node reference is nullptr");
        // Value types are copied, not shared: they skip `ids_`, so meeting the same node twice
        // writes it twice. Each copy uses up a number, so with nextId_ at 7 it gets -7 and the
        // next object gets 8. The depth check ends the recursion, which a cycle would otherwise
        // keep going.
        if (node->Kind() == NodeKind::Class && static_cast<const ClassNode*>(node)->valueType) {
            if (depth >= kMaxInlineDepth)
                throw WriteError("Nrbf::Write: value-type objects nested without end");
            WriteObject(*node, -(nextId_++), depth + 1);
            return;
        }
        // nextId_ is only offered here and is used up if the node is new. A new string is complete
        // after its own record; a new class or array is queued and leaves just a reference in this
        // slot.
        auto [id, isNew] = ids_.Emplace(node, nextId_);
        if (isNew) {
            ++nextId_;
            if (node->Kind() == NodeKind::String) {
                WriteObject(*node, id, depth);
                return;
            }
            queue_.push_back(node);
        }
        Byte(static_cast<std::uint8_t>(RecordType::MemberReference));
        Int32(id);
    }

    // Expects at least one null. The middle form holds its count in one byte, so 255 is its
    // largest run and 256 moves to the four-byte form.
    void Nulls(std::size_t count) {
        if (count == 1) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNull));
        } else if (count < 256) {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256));
            Byte(static_cast<std::uint8_t>(count));
        } else {
            Byte(static_cast<std::uint8_t>(RecordType::ObjectNullMultiple));
            Int32(static_cast<std::int32_t>(count));
        }
    }

    // Counts nulls and writes them out as one run before the next real element, or after the loop
    // if the array ends in nulls. For null, null, A, null that gives a run of 2, the slot for A,
    // and a single ObjectNull.
    void Elements(const ArrayNode& array, int depth) {
        std::size_t nulls = 0;
        for (const Value& element : array.elements) {
            if (IsNull(element)) {
                ++nulls;
                continue;
            }
            if (nulls) Nulls(nulls);
            nulls = 0;
            Slot(element, depth);
        }
        if (nulls) Nulls(nulls);
    }

    void WriteArray(const ArrayNode& array, std::int32_t id, int depth) {
        // The elements are stored flat, so lengths 2 and 3 need 6 of them, and a zero length needs
        // none. An empty list of lengths would leave the product at 1 and is therefore rejected
        // separately.
        std::size_t expected = 1;
        for (std::int32_t length : array.lengths) {
            if (length < 0) throw WriteError("Nrbf::Write: negative array length");
            expected *= static_cast<std::size_t>(length);
        }
        if (array.lengths.empty() || expected != array.elements.size())
            throw WriteError("Nrbf::Write: array lengths do not match its elements");
        bool single = array.record != RecordType::BinaryArray;
        if (single && array.lengths.size() != 1)
            throw WriteError("Nrbf::Write: a single array with more than one dimension");
        switch (array.record) {
            case RecordType::ArraySinglePrimitive:
                Byte(static_cast<std::uint8_t>(array.record));
                Int32(id);
                Int32(array.lengths[0]);
                Byte(static_cast<std::uint8_t>(array.elementType.primitiveType));
                for (const Value& element : array.elements)
                    PrimitiveValue(array.elementType.primitiveType, element);
                return;
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                Byte(static_cast<std::uint8_t>(array.record));
                Int32(id);
                Int32(array.lengths[0]);
                Elements(array, depth);
                return;
            case RecordType::BinaryArray:
                break;
            default:
                throw WriteError("Nrbf::Write: an array node with a non-array record kind");
        }
        // Only the offset shapes carry lower bounds in the stream; for other shapes `lowerBounds`
        // is neither checked nor written.
        bool offset = array.shape == ArrayShape::SingleOffset ||
                      array.shape == ArrayShape::JaggedOffset ||
                      array.shape == ArrayShape::RectangularOffset;
        if (offset && array.lowerBounds.size() != array.lengths.size())
            throw WriteError("Nrbf::Write: array lower bounds do not match its rank");
        // Has to precede the BinaryArray byte, and makes the name known to TypeAdditionalInfo
        // below.
        if (array.elementType.binaryType == BinaryType::Class)
            Library(array.elementType.libraryName);
        Byte(static_cast<std::uint8_t>(RecordType::BinaryArray));
        Int32(id);
        Byte(static_cast<std::uint8_t>(array.shape));
        Int32(static_cast<std::int32_t>(array.lengths.size()));
        for (std::int32_t length : array.lengths)
            Int32(length);
        if (offset)
            for (std::int32_t bound : array.lowerBounds)
                Int32(bound);
        Byte(static_cast<std::uint8_t>(array.elementType.binaryType));
        TypeAdditionalInfo(array.elementType);
        // Primitive elements have no records, so a null among them fails the type check in
        // PrimitiveValue instead of joining a run.
        if (array.elementType.binaryType == BinaryType::Primitive) {
            for (const Value& element : array.elements)
                PrimitiveValue(array.elementType.primitiveType, element);
        } else {
            Elements(array, depth);
        }
    }

    const Graph& graph_;
    std::vector<std::uint8_t> out_;
    // Shared by objects, libraries and inline value types, so no two of them use the same number.
    std::int32_t nextId_ = 1;
    IdTable ids_;
    // Keys view names held by the graph's layouts, which outlive the writer.
    std::unordered_map<std::string_view, std::int32_t> libraries_;
    // Keyed by layout address, so the graph must stay alive and unchanged while the writer runs.
    std::unordered_map<const ClassLayout*, std::int32_t> metadataByLayout_;
    std::unordered_map<std::string_view, std::vector<std::pair<const ClassLayout*, std::int32_t>>>
        metadataByName_;
    // Objects to write, in encounter order; written up to the end as it grows.
    std::vector<const Node*> queue_;
};

}  // namespace

// Each call starts with fresh tables, and an exception discards the partial output with the
// writer.
std::vector<std::uint8_t> Write(const Graph& graph) {
    return StreamWriter(graph).Run();
}

}  // namespace Nrbf
