/*
 * Parses a binary object stream into a Graph in one forward pass over a byte span. StreamReader
 * takes top-level records in a loop and recurses through slot values, so objects nested inside
 * members or array elements become nodes as they are met. References are only noted during that
 * pass and patched in after the end record, because a target may come later than its use. Memory
 * is counted against a budget derived from the input size, and nesting has a limit, so a short
 * input cannot claim huge structures. Errors travel as an internal exception that Read turns into
 * a ReadError, so Read is the one entry point.
 */
#include "nrbf/Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <unordered_map>

namespace Nrbf {

// Gives one line such as "offset 12: object id 0".
std::string ReadError::ToString() const {
    return "offset " + std::to_string(offset) + ": " + message;
}

namespace {

// The exception behind StreamReader::Fail. It stays inside this file: Read catches it and copies
// both fields into a ReadError.
struct Failure {
    std::size_t offset;
    std::string message;
};

// Formats one byte as two hex digits, so 23 gives "0x17". Bits above the low eight are dropped,
// which is enough for record types because they are read from a single byte.
std::string Hex(unsigned value) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "0x";
    text += digits[(value >> 4) & 0xf];
    text += digits[value & 0xf];
    return text;
}

// Accepts the kinds that have a value encoding. Null (17) and String (18) lie outside the range
// because Primitive reads no bytes for them.
bool ValidPrimitive(std::uint8_t type) {
    return type >= 1 && type <= 16 && type != 4;
}

// Fewest bytes one value of a primitive kind takes.
std::size_t MinimumSize(PrimitiveType type) {
    // ArrayRecord divides the bytes left by this figure to reject impossible lengths before
    // allocating, so a result larger than the real minimum would turn away valid arrays.
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Double:
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // One-byte kinds and the variable-length ones: a Char takes at least one byte, and a
        // Decimal at least its length prefix.
        default:
            return 1;
    }
}

// Replaces every invalid UTF-8 sequence by U+FFFD, as .NET's decoder does.
void SanitizeUtf8(std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    // Pure ASCII text, the common case for names, leaves here without a copy.
    while (i < n && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    if (i == n) return;
    std::string clean = text.substr(0, i);
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    while (i < n) {
        unsigned char b = byte(i);
        std::size_t length = 0;
        char32_t code = 0;
        if (b < 0x80) {
            length = 1;
            code = b;
        } else if (b >= 0xc2 && b <= 0xdf) {
            // Lead bytes 0xc0 and 0xc1 are left out because they could only start overlong forms
            // of ASCII. Such a byte, like a stray continuation byte, keeps length 0 and is
            // replaced.
            length = 2;
            code = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            length = 3;
            code = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            length = 4;
            code = b & 0x07;
        }
        // The length test comes first so that the loop below never indexes past the end of a
        // sequence cut off by the end of the text.
        bool ok = length > 0 && i + length <= n;
        for (std::size_t k = 1; ok && k < length; ++k) {
            if ((byte(i + k) & 0xc0) != 0x80) ok = false;
            code = (code << 6) | (byte(i + k) & 0x3f);
        }
        // Well-formed bit patterns can still encode forbidden values: E0 80 80 is an overlong
        // zero, ED A0 80 is the surrogate 0xd800, and F4 90 80 80 is 0x110000, just above the
        // Unicode range.
        if (ok && ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
                   (length == 4 && (code < 0x10000 || code > 0x10ffff))))
            ok = false;
        if (ok) {
            clean.append(text, i, length);
            i += length;
        } else {
            // Only the lead byte is given up and decoding resumes at the next one, so E2 41
            // becomes U+FFFD followed by "A" and the valid letter survives.
            clean += "\xEF\xBF\xBD";
            ++i;
        }
    }
    text = std::move(clean);
}

// State of a single read. Run moves the graph out at its end, so an instance serves for one stream
// only. The position never passes the end of the data, because each advance follows a check of the
// bytes left.
class StreamReader {
  public:
    // Can throw Failure, since the node table is charged before it is reserved; construct it
    // inside the try block. The guess is one node per 24 bytes, so 2400 bytes reserve room for 100
    // nodes.
    StreamReader(std::span<const std::uint8_t> bytes, const ReadLimits& limits)
        : data_(bytes), limits_(limits), budget_(limits.MemoryBudget(bytes.size())) {
        // Saves take about a hundred bytes per object; allocations of a kilobyte and more cost
        // the allocator a consolidation pass, so stay below that for small streams.
        Charge(bytes.size() / 24 * sizeof(std::unique_ptr<Node>), 0);
        graph_.Reserve(bytes.size() / 24);
    }

    /// Offset of the byte after MessageEnd, once Run has returned.
    std::size_t EndOffset() const { return pos_; }
    /// Bytes of memory counted so far.
    std::size_t MemoryUsed() const { return used_; }

    // Checks the header, reads records up to MessageEnd, then resolves references and finally the
    // root. The root id comes first in the stream but can be looked up only when all objects are
    // registered. Bytes after MessageEnd are left unread, and EndOffset tells where they begin.
    Graph Run() {
        std::size_t start = pos_;
        if (Byte() != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader))
            Fail(start, "the stream does not start with a header record");
        std::size_t rootOffset = pos_;
        std::int32_t rootId = Int32();
        Int32();  // header id
        std::size_t versionOffset = pos_;
        std::int32_t major = Int32();
        std::int32_t minor = Int32();
        if (major != 1 || minor != 0)
            Fail(versionOffset, "unsupported format version " + std::to_string(major) + "." +
                                    std::to_string(minor));
        for (;;) {
            std::size_t offset = pos_;
            // Any byte may be cast here because the enum has a fixed underlying type; values that
            // name no record are sorted out by IsObjectRecord and Unexpected.
            auto type = static_cast<RecordType>(Byte());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                Library(offset);
                continue;
            }
            if (!IsObjectRecord(type)) Unexpected(type, offset, "at the top level");
            ObjectRecord(type, offset, 0);
        }
        // All slots of pending references still hold null at this point. Afterwards each holds a
        // non-null node, which keeps the rule that a Node* in a Value is never nullptr.
        for (const Fixup& fixup : fixups_) {
            Node* target = Find(fixup.id);
            if (!target)
                Fail(fixup.offset, "reference to unknown object id " + std::to_string(fixup.id));
            (*fixup.slots)[fixup.index] = target;
        }
        Node* root = Find(rootId);
        if (!root)
            Fail(rootOffset, "root object id " + std::to_string(rootId) + " is not in the stream");
        graph_.root = root;
        return std::move(graph_);
    }

  private:
    // A reference waiting for its target. It keeps the vector and an index; the vector belongs to
    // a node that the graph holds by pointer, so its address stays valid while more nodes are
    // added. The vector must keep its size until Run has applied the fixups.
    struct Fixup {
        std::vector<Value>* slots;
        std::size_t index;
        std::int32_t id;
        std::size_t offset;
    };

    [[noreturn]] static void Fail(std::size_t offset, std::string message) {
        throw Failure{offset, std::move(message)};
    }

    // Separates bytes that name no record kind from known records in the wrong place, such as a
    // null record at the top level.
    [[noreturn]] static void Unexpected(RecordType type, std::size_t offset, const char* where) {
        auto raw = static_cast<unsigned>(type);
        if (raw > static_cast<unsigned>(RecordType::ArraySingleString))
            Fail(offset, "unknown record type " + Hex(raw));
        Fail(offset, "record type " + Hex(raw) + " not allowed " + where);
    }

    // Records that create a node with an id. The rest are framing, libraries, nulls, references
    // and inline primitives, which callers handle themselves before asking here.
    static bool IsObjectRecord(RecordType type) {
        switch (type) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    std::size_t Remaining() const { return data_.size() - pos_; }

    // Reports the end of the data as the offset, not the start of the value that did not fit.
    void Need(std::size_t count) {
        if (count > Remaining()) Fail(data_.size(), "unexpected end of input");
    }

    std::uint8_t Byte() {
        Need(1);
        return data_[pos_++];
    }

    // Reads a little-endian value of fixed size, so 2A 00 00 00 gives 42 as an Int32. Going
    // through memcpy avoids unaligned access, since values sit at arbitrary offsets in the stream.
    template <class T>
    T Raw() {
        Need(sizeof(T));
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, data_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (std::size_t i = 0; i < sizeof(T) / 2; ++i)
                std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
        pos_ += sizeof(T);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

    std::int32_t Int32() { return Raw<std::int32_t>(); }

    // Reads a string with a length prefix of seven bits per byte, low bits first, where the high
    // bit means more follows: AC 02 is 0x2c + (2 << 7) = 300 bytes. The length is checked against
    // the input and charged before the text is allocated.
    std::string String() {
        std::size_t offset = pos_;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            std::uint8_t b = Byte();
            // The fifth byte may add only three bits and may not continue, which holds the length
            // to 2^31 - 1 and ends the loop before a shift could exceed the width of the integer.
            if (shift == 28 && (b & 0xf8)) Fail(offset, "invalid string length prefix");
            length |= static_cast<std::uint32_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > Remaining())
            Fail(offset, "string of " + std::to_string(length) + " bytes runs past the end");
        Charge(sizeof(std::string) + length, offset);
        std::string text(reinterpret_cast<const char*>(data_.data() + pos_), length);
        pos_ += length;
        SanitizeUtf8(text);
        // Each invalid byte becomes three.
        if (text.size() > length) Charge(text.size() - length, offset);
        return text;
    }

    // Counts `bytes` of memory about to be allocated against the budget.
    void Charge(std::size_t bytes, std::size_t offset) {
        // Written as a subtraction because a sum could overflow. It cannot wrap, since used_ never
        // exceeds budget_.
        if (bytes > budget_ - used_)
            Fail(offset, "the stream describes more members and elements than its size allows");
        used_ += bytes;
    }

    // What `count` slots of a new object cost, with the node itself and its place in the graph.
    template <class NodeType>
    void ChargeNode(std::size_t count, std::size_t offset) {
        constexpr std::size_t kAllocation = 16;  // the allocator's own bytes per block
        constexpr std::size_t kGraphEntry = 2 * sizeof(std::unique_ptr<Node>);  // with growth
        ChargeSlots(count, offset);
        Charge(sizeof(NodeType) + 2 * kAllocation + kGraphEntry, offset);
    }

    void ChargeSlots(std::size_t count, std::size_t offset) {
        // Dividing the remaining budget keeps the product on the next line from overflowing for a
        // huge count.
        if (count > (budget_ - used_) / sizeof(Value))
            Fail(offset, "the stream describes more members and elements than its size allows");
        Charge(count * sizeof(Value), offset);
    }

    // Library ids form a number space of their own, apart from object ids, so library 2 and object
    // 2 can exist side by side. A library must come before the first record that names it.
    void Library(std::size_t offset) {
        Charge(sizeof(std::pair<std::int32_t, std::string>) * 2, offset);
        std::int32_t id = Int32();
        std::string name = String();
        for (const auto& known : libraries_)
            if (known.first == id) Fail(offset, "duplicate library id " + std::to_string(id));
        libraries_.emplace_back(id, std::move(name));
    }

    // Object ids of .NET streams count up from 1 (down from -1 for value types), so most fit a
    // dense table; the table never grows beyond the input's size.
    Node** Slot(std::int32_t id, bool create) {
        std::vector<Node*>& table = id > 0 ? positive_ : negative_;
        // Widened to 64 bits before negating, because the negation of the smallest 32-bit id does
        // not fit in 32 bits.
        std::uint64_t index = id > 0 ? static_cast<std::uint64_t>(id)
                                     : static_cast<std::uint64_t>(-static_cast<std::int64_t>(id));
        if (index <= data_.size()) {
            if (index >= table.size()) {
                if (!create) return nullptr;
                // Doubling keeps growth rare: in a stream of 5000 bytes, id 100 gives 200 entries
                // and id 3000 gives 5001. As index is at most the data size, the new table always
                // has room for it. Growth moves the entries, so a returned slot pointer must be
                // used before the next creating call.
                const std::size_t size =
                    std::min<std::size_t>(data_.size() + 1, std::max<std::size_t>(64, index * 2));
                Charge((size - table.size()) * sizeof(Node*), pos_);
                table.resize(size);
            }
            return &table[index];
        }
        if (!create) {
            auto found = sparse_.find(id);
            return found == sparse_.end() ? nullptr : &found->second;
        }
        // A hash node and its share of the bucket array.
        Charge(4 * sizeof(void*) + 2 * sizeof(std::pair<std::int32_t, Node*>), pos_);
        return &sparse_[id];
    }

    // Gives nullptr both for an id outside the tables and for an entry in a table that no object
    // has claimed yet.
    Node* Find(std::int32_t id) {
        Node** slot = Slot(id, false);
        return slot ? *slot : nullptr;
    }

    // Makes a node findable by its id. Positive and negative ids go through the same duplicate
    // check. The graph already owns the node, so a failure here leaks nothing.
    void Register(std::int32_t id, Node* node, std::size_t offset) {
        node->id = id;
        // Keeping 0 out means Find(0) yields nullptr, so a reference or a root id of 0 is reported
        // as unknown.
        if (id == 0) Fail(offset, "object id 0");
        Node** slot = Slot(id, true);
        if (*slot) Fail(offset, "duplicate object id " + std::to_string(id));
        *slot = node;
    }

    PrimitiveType PrimitiveKind(bool allowStringAndNull = false) {
        std::size_t offset = pos_;
        std::uint8_t raw = Byte();
        if (!ValidPrimitive(raw) && !(allowStringAndNull && (raw == 17 || raw == 18)))
            Fail(offset, "invalid primitive type " + std::to_string(raw));
        return static_cast<PrimitiveType>(raw);
    }

    BinaryType BinaryKind() {
        std::size_t offset = pos_;
        std::uint8_t raw = Byte();
        if (raw > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            Fail(offset, "invalid binary type " + std::to_string(raw));
        return static_cast<BinaryType>(raw);
    }

    // Reads what follows a type kind, if that kind has anything. The kind itself must already be
    // set in `type`; String, Object and the two object and string array kinds consume no bytes.
    void AdditionalInfo(TypeInfo& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitiveType = PrimitiveKind();
                break;
            case BinaryType::SystemClass:
                type.className = String();
                break;
            case BinaryType::Class: {
                type.className = String();
                // Saved in a statement of its own because the evaluation order of function
                // arguments is unspecified: taken inside the call, it could end up after the id.
                std::size_t offset = pos_;
                type.libraryName = LibraryName(Int32(), offset);
                break;
            }
            default:
                break;
        }
    }

    // The reference points into libraries_ and may dangle once another library is added, so
    // callers copy the name at once.
    const std::string& LibraryName(std::int32_t id, std::size_t offset) {
        for (const auto& known : libraries_)
            if (known.first == id) return known.second;
        Fail(offset, "unknown library id " + std::to_string(id));
    }

    // Reads the bare value with no kind byte in front; the kind comes from the member type, the
    // array header or a MemberPrimitiveTyped record.
    Value Primitive(PrimitiveType type) {
        switch (type) {
            case PrimitiveType::Boolean:
                return Byte() != 0;
            case PrimitiveType::Byte:
                return Byte();
            case PrimitiveType::Char:
                return CharValue();
            case PrimitiveType::Decimal:
                return Decimal{String()};
            case PrimitiveType::Double:
                return Raw<double>();
            case PrimitiveType::Int16:
                return Raw<std::int16_t>();
            case PrimitiveType::Int32:
                return Raw<std::int32_t>();
            case PrimitiveType::Int64:
                return Raw<std::int64_t>();
            case PrimitiveType::SByte:
                return Raw<std::int8_t>();
            case PrimitiveType::Single:
                return Raw<float>();
            case PrimitiveType::TimeSpan:
                return TimeSpan{Raw<std::int64_t>()};
            case PrimitiveType::DateTime:
                return DateTime{Raw<std::uint64_t>()};
            case PrimitiveType::UInt16:
                return Raw<std::uint16_t>();
            case PrimitiveType::UInt32:
                return Raw<std::uint32_t>();
            case PrimitiveType::UInt64:
                return Raw<std::uint64_t>();
            default:
                break;
        }
        return std::monostate{};
    }

    // Decodes one character whose lead byte gives the length: C3 A9 has length 2, the mask 0x7f >>
    // 2 keeps 3, and (3 << 6) | 0x29 is 0xe9. Malformed input gives U+FFFD and does not fail the
    // read.
    Char CharValue() {
        std::uint8_t b = Byte();
        std::size_t length = b < 0x80 ? 1 : b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc0 ? 2 : 0;
        if (length == 0) return Char{0xfffd};
        char32_t code = length == 1 ? b : (b & (0x7f >> length));
        for (std::size_t k = 1; k < length; ++k) {
            // The byte is only peeked at, so one that is not a continuation stays unread and
            // belongs to the next value.
            if (Remaining() == 0 || (data_[pos_] & 0xc0) != 0x80) return Char{0xfffd};
            code = (code << 6) | (Byte() & 0x3f);
        }
        return Char{code};
    }

    // Reads the values of `slots` (already sized) from `first` on; `types` is nullptr when the
    // slots hold records only.
    void Values(std::vector<Value>& slots, const TypeInfo* types, bool sameType, int depth) {
        std::size_t i = 0;
        while (i < slots.size()) {
            // Class members each have their own type, while an array passes one type for all
            // elements. Without types, a primitive has to arrive as a MemberPrimitiveTyped record
            // that names its own kind.
            const TypeInfo* type = types ? (sameType ? types : &types[i]) : nullptr;
            if (type && type->binaryType == BinaryType::Primitive) {
                slots[i++] = Primitive(type->primitiveType);
                continue;
            }
            // Advances by the number of slots filled, so a null run of 3 at slot 2 continues at
            // slot 5.
            i += RecordValue(slots, i, depth);
        }
    }

    // One record in a slot; returns how many slots it filled (null runs fill several).
    std::size_t RecordValue(std::vector<Value>& slots, std::size_t index, int depth) {
        for (;;) {
            std::size_t offset = pos_;
            auto type = static_cast<RecordType>(Byte());
            switch (type) {
                case RecordType::BinaryLibrary:
                    // A library record may stand in front of the value that needs it. It fills no
                    // slot, so the loop goes on to the record behind it.
                    Library(offset);
                    continue;
                case RecordType::ObjectNull:
                    slots[index] = std::monostate{};
                    return 1;
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    std::int64_t count = type == RecordType::ObjectNullMultiple256
                                             ? std::int64_t{Byte()}
                                             : std::int64_t{Int32()};
                    // A run has to end within the current object: at index 2 of 5 slots, at most 3
                    // nulls fit. A count of zero is refused as well, so each call fills at least
                    // one slot.
                    if (count < 1 || static_cast<std::uint64_t>(count) > slots.size() - index)
                        Fail(offset, "null run of " + std::to_string(count) + " does not fit the " +
                                         std::to_string(slots.size() - index) + " slots left");
                    return static_cast<std::size_t>(count);  // slots start out null
                }
                case RecordType::MemberReference: {
                    Charge(2 * sizeof(Fixup), offset);  // with the vector's growth
                    std::int32_t id = Int32();
                    // The slot stays null until Run patches it, even if the target is already
                    // known, so backward, forward and cyclic references take the same path.
                    fixups_.push_back(Fixup{&slots, index, id, offset});
                    return 1;
                }
                case RecordType::MemberPrimitiveTyped:
                    slots[index] = Primitive(PrimitiveKind());
                    return 1;
                default:
                    if (!IsObjectRecord(type)) Unexpected(type, offset, "as a value");
                    slots[index] = ObjectRecord(type, offset, depth + 1);
                    return 1;
            }
        }
    }

    Node* ObjectRecord(RecordType type, std::size_t offset, int depth) {
        // Top-level objects have depth 0 and each nesting adds one. As parsing recurses through
        // RecordValue and Values, this limit also bounds the use of the call stack.
        if (depth > limits_.maxDepth)
            Fail(offset, "objects nested deeper than " + std::to_string(limits_.maxDepth));
        switch (type) {
            case RecordType::BinaryObjectString: {
                ChargeNode<StringNode>(0, offset);
                std::int32_t id = Int32();
                StringNode* node = graph_.NewString(String());
                Register(id, node, offset);
                return node;
            }
            case RecordType::ClassWithId: {
                std::int32_t id = Int32();
                std::size_t metadataOffset = pos_;
                std::int32_t metadataId = Int32();
                // Only full class records enter metadata_, so the id must name one of those that
                // came earlier, not another ClassWithId object. Objects made this way share the
                // layout of that record.
                auto found = metadata_.find(metadataId);
                if (found == metadata_.end())
                    Fail(metadataOffset, "unknown metadata id " + std::to_string(metadataId));
                return ClassObject(id, found->second, offset, depth);
            }
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                             type == RecordType::ClassWithMembersAndTypes;
                bool system = type == RecordType::SystemClassWithMembers ||
                              type == RecordType::SystemClassWithMembersAndTypes;
                std::int32_t id = Int32();
                ClassLayout layout;
                layout.name = String();
                std::size_t countOffset = pos_;
                std::int32_t count = Int32();
                // Every member takes at least one byte for its name.
                if (count < 0 || static_cast<std::size_t>(count) > Remaining())
                    Fail(countOffset, "member count " + std::to_string(count) + " is impossible");
                // The layout, its entry in metadata_, and per member a name (charged as it is
                // read) and a type.
                Charge(sizeof(ClassLayout) + 128, countOffset);
                if (static_cast<std::size_t>(count) > (budget_ - used_) / sizeof(TypeInfo))
                    Fail(countOffset,
                         "the stream describes more members and elements than its size allows");
                Charge(static_cast<std::size_t>(count) * (typed ? sizeof(TypeInfo) : 0),
                       countOffset);
                layout.memberNames.reserve(static_cast<std::size_t>(count));
                for (std::int32_t i = 0; i < count; ++i)
                    layout.memberNames.push_back(String());
                layout.hasMemberTypes = typed;
                if (typed) {
                    layout.memberTypes.resize(static_cast<std::size_t>(count));
                    // All kinds come first and their additional info follows in a second pass. For
                    // an Int32 member and a Class member the bytes are 00 04, then 08, then the
                    // class name and library id; one combined loop would misread them.
                    for (TypeInfo& member : layout.memberTypes)
                        member.binaryType = BinaryKind();
                    for (TypeInfo& member : layout.memberTypes)
                        AdditionalInfo(member);
                }
                if (!system) {
                    std::size_t libraryOffset = pos_;
                    layout.library = LibraryName(Int32(), libraryOffset);
                }
                // Entered before the member values are read, because an object nested in them may
                // already reuse this layout through ClassWithId.
                auto [entry, isNew] = metadata_.emplace(id, nullptr);
                if (!isNew) Fail(offset, "duplicate object id " + std::to_string(id));
                entry->second = std::make_shared<const ClassLayout>(std::move(layout));
                return ClassObject(id, entry->second, offset, depth);
            }
            default:
                return ArrayRecord(type, offset, depth);
        }
    }

    // `layout` stays in metadata_ for the whole read.
    Node* ClassObject(std::int32_t id, const std::shared_ptr<const ClassLayout>& layout,
                      std::size_t offset, int depth) {
        // Charged before NewClass allocates one slot per member; a ClassWithId record of a few
        // bytes can stand for a class with many members.
        ChargeNode<ClassNode>(layout->memberNames.size(), offset);
        ClassNode* node = graph_.NewClass(layout);
        node->valueType = id < 0;
        Register(id, node, offset);
        Values(node->values, layout->hasMemberTypes ? layout->memberTypes.data() : nullptr, false,
               depth);
        return node;
    }

    // Reads the header of any of the four array records, then fills the elements through Values.
    // Slots are charged separately from the node because their number is known only after the
    // header.
    Node* ArrayRecord(RecordType type, std::size_t offset, int depth) {
        ChargeNode<ArrayNode>(0, offset);
        ArrayNode* array = graph_.NewArray();
        array->record = type;
        std::int32_t id = Int32();
        Register(id, array, offset);
        std::size_t lengthOffset = pos_;
        std::size_t count = 0;
        if (type == RecordType::BinaryArray) {
            std::size_t shapeOffset = pos_;
            std::uint8_t shape = Byte();
            if (shape > static_cast<std::uint8_t>(ArrayShape::RectangularOffset))
                Fail(shapeOffset, "invalid array shape " + std::to_string(shape));
            array->shape = static_cast<ArrayShape>(shape);
            std::size_t rankOffset = pos_;
            std::int32_t rank = Int32();
            if (rank < 1 || rank > 32)
                Fail(rankOffset, "invalid array rank " + std::to_string(rank));
            lengthOffset = pos_;
            count = 1;
            for (std::int32_t i = 0; i < rank; ++i) {
                std::int32_t length = Int32();
                if (length < 0)
                    Fail(lengthOffset, "negative array length " + std::to_string(length));
                array->lengths.push_back(length);
                // Capped (at 2^40, or 2^30 where size_t has 32 bits) so that the product cannot
                // overflow (a zero length still makes it zero); the real bound follows below.
                constexpr std::size_t cap = static_cast<std::size_t>(
                    std::uint64_t{1} << (sizeof(std::size_t) >= 8 ? 40 : 30));
                const auto n = static_cast<std::size_t>(length);
                // For lengths 3 and 4 the count goes 1, 3, 12. With three lengths of 2^20 and a
                // cap of 2^40, it reaches 2^40 after the second and stays there. Count never
                // exceeds the cap, and once it is zero it remains zero.
                count = n == 0 ? 0 : count > cap / n ? cap : count * n;
            }
            bool offsetShape = array->shape == ArrayShape::SingleOffset ||
                               array->shape == ArrayShape::JaggedOffset ||
                               array->shape == ArrayShape::RectangularOffset;
            if (offsetShape)
                for (std::int32_t i = 0; i < rank; ++i)
                    array->lowerBounds.push_back(Int32());
            array->elementType.binaryType = BinaryKind();
            AdditionalInfo(array->elementType);
        } else {
            std::int32_t length = Int32();
            if (length < 0) Fail(lengthOffset, "negative array length " + std::to_string(length));
            array->lengths.push_back(length);
            count = static_cast<std::size_t>(length);
            if (type == RecordType::ArraySinglePrimitive)
                array->elementType = TypeInfo::Primitive(PrimitiveKind());
            else if (type == RecordType::ArraySingleString)
                array->elementType = TypeInfo::String();
            else
                array->elementType = TypeInfo::Object();
        }
        bool primitive = array->elementType.binaryType == BinaryType::Primitive;
        std::size_t perElement = primitive ? MinimumSize(array->elementType.primitiveType) : 1;
        // Compares by division so that nothing overflows: with 40 bytes left, an Int32 array may
        // have at most 10 elements.
        if (count > Remaining() / perElement)
            Fail(lengthOffset, "array of " + std::to_string(count) +
                                   " elements is longer than the rest of the input");
        ChargeSlots(count, offset);
        // Sized once, before any element is read. The new slots are null, which null runs and
        // pending references rely on.
        array->elements.resize(count);
        // The type is passed only for primitive elements, which are stored back to back without
        // record bytes. Other elements arrive as records that describe themselves.
        Values(array->elements, primitive ? &array->elementType : nullptr, true, depth);
        return array;
    }

    // Borrowed from the caller and needed only during the read: text is copied into the nodes, so
    // the finished graph holds no pointer into it.
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    ReadLimits limits_;
    std::size_t budget_;
    std::size_t used_ = 0;
    Graph graph_;
    // Nodes by id for positive ids, and by the absolute value for negative ones. A null entry is
    // an unclaimed id.
    std::vector<Node*> positive_, negative_;
    // Nodes whose id is larger in magnitude than the input size, which would make a dense table
    // too big.
    std::unordered_map<std::int32_t, Node*> sparse_;
    // Streams name few libraries.
    std::vector<std::pair<std::int32_t, std::string>> libraries_;
    // Layouts by the object id of the class record that defined them. References to entries
    // survive later insertions, so ClassObject can hold one while nested classes are added.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassLayout>> metadata_;
    std::vector<Fixup> fixups_;
};

}  // namespace

// Failures come back in result.error, not as a Failure exception. The graph and the two counters
// are assigned only after Run has succeeded; a partly built graph is destroyed with the reader.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits) {
    ReadResult result;
    try {
        StreamReader reader(bytes, limits);
        result.graph = reader.Run();
        result.endOffset = reader.EndOffset();
        result.memoryUsed = reader.MemoryUsed();
    } catch (const Failure& failure) {
        result.error = ReadError{failure.offset, failure.message};
    } catch (const std::bad_alloc&) {
        // An allocation failure has no position in the stream, so offset 0 is only a filler here.
        result.error = ReadError{0, "out of memory"};
    }
    return result;
}

}  // namespace Nrbf
