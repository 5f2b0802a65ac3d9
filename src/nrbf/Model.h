#pragma once
// The neutral record model of an MS-NRBF stream: values, string objects, class objects and
// arrays, owned by one Graph. References between objects are plain pointers to nodes of the
// same Graph, so an object referenced twice is one node and cycles are harmless.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Nrbf {

/// Record kinds of the format (RecordTypeEnumeration).
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

/// Member and element type kinds (BinaryTypeEnumeration).
enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

/// Primitive kinds (PrimitiveTypeEnumeration). 4 is unused by the format.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

/// Shapes of a BinaryArray record (BinaryArrayTypeEnumeration).
enum class ArrayShape : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

/// The type of a member or of an array's elements: a BinaryType plus its additional info.
struct TypeInfo {
    BinaryType binaryType = BinaryType::Object;
    /// Element kind for Primitive and PrimitiveArray; Null otherwise.
    PrimitiveType primitiveType = PrimitiveType::Null;
    /// Full type name for SystemClass and Class; empty otherwise.
    std::string className;
    /// Library name for Class; empty otherwise.
    std::string libraryName;

    /// A primitive member of kind `type`.
    static TypeInfo Primitive(PrimitiveType type);
    /// A string member.
    static TypeInfo String();
    /// A member declared as System.Object.
    static TypeInfo Object();
    /// A member whose type is the system-library class `name`.
    static TypeInfo SystemClass(std::string name);
    /// A member whose type is class `name` of library `library`.
    static TypeInfo Class(std::string name, std::string library);
    /// A member declared as object[].
    static TypeInfo ObjectArray();
    /// A member declared as string[].
    static TypeInfo StringArray();
    /// A member that is a single-dimension array of primitive kind `type`.
    static TypeInfo PrimitiveArray(PrimitiveType type);

    bool operator==(const TypeInfo&) const = default;
};

/// A Char primitive: one UTF-16 code unit as .NET keeps it (written as UTF-8).
struct Char {
    char32_t code = 0;
    bool operator==(const Char&) const = default;
};
/// A Decimal primitive, kept as the text the stream carries ("1.5").
struct Decimal {
    std::string text;
    bool operator==(const Decimal&) const = default;
};
/// A TimeSpan primitive: 100-nanosecond ticks.
struct TimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpan&) const = default;
};
/// A DateTime primitive as stored: ticks in the low 62 bits, the kind in the top 2 bits.
struct DateTime {
    std::uint64_t raw = 0;
    bool operator==(const DateTime&) const = default;
};

class Node;

/// One value: null (std::monostate), a primitive, or a reference to a node of the same Graph.
/// A Node* held in a Value is never nullptr; null is always std::monostate.
using Value = std::variant<std::monostate, bool, std::uint8_t, Char, Decimal, double, std::int16_t,
                           std::int32_t, std::int64_t, std::int8_t, float, TimeSpan, DateTime,
                           std::uint16_t, std::uint32_t, std::uint64_t, Node*>;

/// True if `value` is null.
inline bool IsNull(const Value& value) {
    return std::holds_alternative<std::monostate>(value);
}
/// The primitive kind of `value`, or nothing for null and node references.
std::optional<PrimitiveType> PrimitiveTypeOf(const Value& value);

/// Kinds of node.
enum class NodeKind : std::uint8_t { String, Class, Array };

/// An object of the stream: a string, a class object or an array.
class Node {
  public:
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// What kind of node this is.
    NodeKind Kind() const { return kind_; }
    /// The object id the stream gave this node (0 for nodes built in code). The writer assigns
    /// its own ids and ignores this one.
    std::int32_t id = 0;

  protected:
    explicit Node(NodeKind kind) : kind_(kind) {}

  private:
    NodeKind kind_;
};

/// A string object (BinaryObjectString). Text is UTF-8.
class StringNode : public Node {
  public:
    explicit StringNode(std::string text) : Node(NodeKind::String), value(std::move(text)) {}
    std::string value;
};

/// A class's stored layout: shared by every object of that class.
struct ClassLayout {
    /// Full class name ("Quillomb.Data.MoneySaveData", nested classes joined by '+').
    std::string name;
    /// Library name; empty for a system-library class.
    std::string library;
    /// Member names in stored order.
    std::vector<std::string> memberNames;
    /// Member types in stored order (same length as memberNames) when hasMemberTypes is true.
    std::vector<TypeInfo> memberTypes;
    /// False for layouts read from ClassWithMembers / SystemClassWithMembers records.
    bool hasMemberTypes = true;

    /// True for a system-library class.
    bool IsSystem() const { return library.empty(); }
    /// Index of member `memberName`, or -1.
    int IndexOf(std::string_view memberName) const;
    bool operator==(const ClassLayout&) const = default;
};

/// A class object: its layout and one value per member.
class ClassNode : public Node {
  public:
    explicit ClassNode(std::shared_ptr<const ClassLayout> classLayout);
    /// An object of `classLayout` holding `memberValues` (one per member).
    ClassNode(std::shared_ptr<const ClassLayout> classLayout, std::vector<Value> memberValues);

    /// Full class name of the object.
    const std::string& ClassName() const { return layout->name; }
    /// The value of member `memberName`, or nullptr if the class has no such member.
    const Value* Get(std::string_view memberName) const;
    /// The value of member `memberName`, or nullptr if the class has no such member.
    Value* Get(std::string_view memberName);

    std::shared_ptr<const ClassLayout> layout;
    /// One value per member, in layout order.
    std::vector<Value> values;
    /// A boxed value type (an enumeration or struct): written inline with a negative id, never
    /// shared. Read objects get this from their negative id.
    bool valueType = false;
};

/// An array object of any of the four array records.
class ArrayNode : public Node {
  public:
    ArrayNode() : Node(NodeKind::Array) {}

    /// ArraySinglePrimitive, ArraySingleObject, ArraySingleString or BinaryArray.
    RecordType record = RecordType::BinaryArray;
    /// Shape for BinaryArray; Single for the other three records.
    ArrayShape shape = ArrayShape::Single;
    /// Length per dimension (one entry for single-dimension arrays).
    std::vector<std::int32_t> lengths;
    /// Lower bound per dimension for the *Offset shapes; empty otherwise.
    std::vector<std::int32_t> lowerBounds;
    /// Element type: Primitive(kind) for ArraySinglePrimitive, Object() for ArraySingleObject,
    /// String() for ArraySingleString, as stored for BinaryArray.
    TypeInfo elementType;
    /// Elements in stored (row-major) order; their count is the product of `lengths`.
    std::vector<Value> elements;
};

/// Owner of all nodes of one object graph and of its root.
class Graph {
  public:
    Graph() = default;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    /// A new string object owned by this graph.
    StringNode* NewString(std::string text);
    /// A new class object of `layout` with every member null.
    ClassNode* NewClass(std::shared_ptr<const ClassLayout> layout);
    /// A new class object of `layout` holding `values`, one per member in layout order (Write
    /// rejects an object whose value count differs from its member count).
    ClassNode* NewClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values);
    /// A new, empty array object owned by this graph.
    ArrayNode* NewArray();
    /// The graph's shared copy of `layout`: equal layouts give the same pointer.
    std::shared_ptr<const ClassLayout> Layout(ClassLayout layout);
    /// The layout of class `name` in `library` that Layout gave last, or nullptr: lets builders
    /// of many objects of one class reuse it without building it again.
    const std::shared_ptr<const ClassLayout>* LastLayout(std::string_view name,
                                                         std::string_view library) const;

    /// Makes the last layouts of `other` this graph's last layouts, so that builders here reuse
    /// them (layouts are immutable and may be shared between graphs).
    void ShareLayouts(const Graph& other);

    /// Makes room for `count` nodes (an optimisation only).
    void Reserve(std::size_t count) { nodes_.reserve(count); }

    /// Every node, in creation order.
    const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }

    /// The root object (nullptr until set).
    Node* root = nullptr;

  private:
    std::vector<std::unique_ptr<Node>> nodes_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<const ClassLayout>>> layouts_;
    // The last layout per class, most recent first; graphs hold few classes.
    std::vector<std::shared_ptr<const ClassLayout>> lastLayouts_;
};

/// The class object `value` refers to, or nullptr.
const ClassNode* AsClass(const Value& value);
/// The array object `value` refers to, or nullptr.
const ArrayNode* AsArray(const Value& value);
/// The text of the string object `value` refers to, or nothing.
std::optional<std::string_view> AsString(const Value& value);
/// `value` if it holds a T, else nothing (AsPrimitive<std::int32_t>(v)).
template <class T>
std::optional<T> AsPrimitive(const Value& value) {
    if (const T* p = std::get_if<T>(&value)) return *p;
    return std::nullopt;
}
/// The 32-bit value of an enumeration member: a boxed enum object (one member "value__" of
/// Int32) or a plain Int32. Nothing otherwise.
std::optional<std::int32_t> AsEnum(const Value& value);

}  // namespace Nrbf
