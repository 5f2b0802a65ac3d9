/*
 * Holds an object graph in memory. A Graph owns its nodes and hands out raw pointers, through
 * which values refer to other nodes. Names and types of members sit in layouts that objects share,
 * so a class object carries only its values, matched to names by position. The graph keeps the
 * latest layout of a class at hand for quick reuse, with a keyed store of the shapes it has
 * registered behind it. The As functions read a Value back and report a mismatch as null or
 * nothing.
 */
#include "nrbf/Model.h"

#include <algorithm>

namespace Nrbf {

TypeInfo TypeInfo::Primitive(PrimitiveType type) {
    return TypeInfo{BinaryType::Primitive, type, {}, {}};
}
TypeInfo TypeInfo::String() {
    return TypeInfo{BinaryType::String, PrimitiveType::Null, {}, {}};
}
TypeInfo TypeInfo::Object() {
    return TypeInfo{BinaryType::Object, PrimitiveType::Null, {}, {}};
}
TypeInfo TypeInfo::SystemClass(std::string name) {
    return TypeInfo{BinaryType::SystemClass, PrimitiveType::Null, std::move(name), {}};
}
TypeInfo TypeInfo::Class(std::string name, std::string library) {
    return TypeInfo{BinaryType::Class, PrimitiveType::Null, std::move(name), std::move(library)};
}
TypeInfo TypeInfo::ObjectArray() {
    return TypeInfo{BinaryType::ObjectArray, PrimitiveType::Null, {}, {}};
}
TypeInfo TypeInfo::StringArray() {
    return TypeInfo{BinaryType::StringArray, PrimitiveType::Null, {}, {}};
}
TypeInfo TypeInfo::PrimitiveArray(PrimitiveType type) {
    return TypeInfo{BinaryType::PrimitiveArray, type, {}, {}};
}

// The table must keep the order of Value's alternatives: index 2 is read as Byte, for example.
// Index 0 is null, and an index past the table, such as that of a node pointer, is no primitive
// either; both give nothing.
std::optional<PrimitiveType> PrimitiveTypeOf(const Value& value) {
    // Indexes follow the alternatives of Value.
    static constexpr PrimitiveType kinds[] = {
        PrimitiveType::Null,     PrimitiveType::Boolean, PrimitiveType::Byte,
        PrimitiveType::Char,     PrimitiveType::Decimal, PrimitiveType::Double,
        PrimitiveType::Int16,    PrimitiveType::Int32,   PrimitiveType::Int64,
        PrimitiveType::SByte,    PrimitiveType::Single,  PrimitiveType::TimeSpan,
        PrimitiveType::DateTime, PrimitiveType::UInt16,  PrimitiveType::UInt32,
        PrimitiveType::UInt64,
    };
    std::size_t index = value.index();
    if (index == 0 || index >= std::size(kinds)) return std::nullopt;
    return kinds[index];
}

// A linear search that returns the first match if a name occurs twice, and -1 if it is absent.
int ClassLayout::IndexOf(std::string_view memberName) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == memberName) return static_cast<int>(i);
    return -1;
}

// The size is read through the member layout, because the parameter has already been moved from.
// This needs layout to be declared before values and to be non-null. The values start out null.
ClassNode::ClassNode(std::shared_ptr<const ClassLayout> classLayout)
    : Node(NodeKind::Class), layout(std::move(classLayout)), values(layout->memberNames.size()) {}

// The values are taken as given, without comparing their number with the layout's; the caller must
// supply one per member, in layout order.
ClassNode::ClassNode(std::shared_ptr<const ClassLayout> classLayout,
                     std::vector<Value> memberValues)
    : Node(NodeKind::Class), layout(std::move(classLayout)), values(std::move(memberValues)) {}

// Returns nullptr for an unknown name or a member without a stored value. A member that is present
// but null gives a pointer to an empty Value instead.
const Value* ClassNode::Get(std::string_view memberName) const {
    int index = layout->IndexOf(memberName);
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) return nullptr;
    return &values[static_cast<std::size_t>(index)];
}

Value* ClassNode::Get(std::string_view memberName) {
    return const_cast<Value*>(static_cast<const ClassNode*>(this)->Get(memberName));
}

StringNode* Graph::NewString(std::string text) {
    auto node = std::make_unique<StringNode>(std::move(text));
    // The raw pointer is taken before ownership moves into nodes_; afterwards node is empty. The
    // other New methods follow the same order.
    StringNode* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
}

ClassNode* Graph::NewClass(std::shared_ptr<const ClassLayout> layout) {
    auto node = std::make_unique<ClassNode>(std::move(layout));
    ClassNode* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
}

ClassNode* Graph::NewClass(std::shared_ptr<const ClassLayout> layout, std::vector<Value> values) {
    auto node = std::make_unique<ClassNode>(std::move(layout), std::move(values));
    ClassNode* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
}

ArrayNode* Graph::NewArray() {
    auto node = std::make_unique<ArrayNode>();
    ArrayNode* raw = node.get();
    nodes_.push_back(std::move(node));
    return raw;
}

std::shared_ptr<const ClassLayout> Graph::Layout(ClassLayout layout) {
    // Builders mostly repeat the class's last layout.
    for (const auto& known : lastLayouts_)
        if (*known == layout) return known;
    // The line break keeps library and name apart, so "ab" with "c" and "a" with "bc" get
    // different keys.
    std::string key = layout.library;
    key += '\n';
    key += layout.name;
    auto& candidates = layouts_[key];
    std::shared_ptr<const ClassLayout> shared;
    // One class can have several shapes, for instance with different member types, so the
    // candidates are compared in full.
    for (const auto& existing : candidates)
        if (*existing == layout) {
            shared = existing;
            break;
        }
    if (!shared) {
        shared = std::make_shared<const ClassLayout>(std::move(layout));
        candidates.push_back(shared);
    }
    // lastLayouts_ holds one entry per name and library. A class that changes shape replaces its
    // entry, so the next builder follows the newer shape.
    auto last = std::find_if(lastLayouts_.begin(), lastLayouts_.end(), [&](const auto& known) {
        return known->name == shared->name && known->library == shared->library;
    });
    if (last == lastLayouts_.end())
        lastLayouts_.push_back(shared);
    else
        *last = shared;
    return shared;
}

// Takes over the other graph's latest layouts by sharing them, not copying their contents, and
// replaces entries for the same class. No nodes are touched.
void Graph::ShareLayouts(const Graph& other) {
    for (const auto& layout : other.lastLayouts_) {
        auto last = std::find_if(lastLayouts_.begin(), lastLayouts_.end(), [&](const auto& known) {
            return known->name == layout->name && known->library == layout->library;
        });
        if (last == lastLayouts_.end())
            lastLayouts_.push_back(layout);
        else
            *last = layout;
    }
}

// The result points into lastLayouts_, so a later Layout or ShareLayouts call can change what it
// refers to. ObjectBuilder copies the shared pointer at once for that reason.
const std::shared_ptr<const ClassLayout>* Graph::LastLayout(std::string_view name,
                                                            std::string_view library) const {
    for (const auto& known : lastLayouts_)
        if (known->name == name && known->library == library) return &known;
    return nullptr;
}

const ClassNode* AsClass(const Value& value) {
    // The node is dereferenced without a null test, so a null reference must be stored as the
    // empty alternative, as Member and NewArray do.
    if (auto* const* node = std::get_if<Node*>(&value); node && (*node)->Kind() == NodeKind::Class)
        return static_cast<const ClassNode*>(*node);
    return nullptr;
}

const ArrayNode* AsArray(const Value& value) {
    if (auto* const* node = std::get_if<Node*>(&value); node && (*node)->Kind() == NodeKind::Array)
        return static_cast<const ArrayNode*>(*node);
    return nullptr;
}

// The view refers to the text inside the string node and is valid only while that node lives and
// its text is unchanged.
std::optional<std::string_view> AsString(const Value& value) {
    if (auto* const* node = std::get_if<Node*>(&value); node && (*node)->Kind() == NodeKind::String)
        return std::string_view(static_cast<const StringNode*>(*node)->value);
    return std::nullopt;
}

std::optional<std::int32_t> AsEnum(const Value& value) {
    // A bare Int32 is accepted as well as the boxed form that NewEnumValue makes. The box must
    // hold exactly one value, named "value__"; an Int32 inside it is returned, another kind gives
    // nothing.
    if (auto plain = AsPrimitive<std::int32_t>(value)) return plain;
    const ClassNode* boxed = AsClass(value);
    if (!boxed || boxed->values.size() != 1 || boxed->layout->memberNames[0] != "value__")
        return std::nullopt;
    return AsPrimitive<std::int32_t>(boxed->values[0]);
}

}  // namespace Nrbf
