/*
 * Turns descriptions of members and elements into nodes owned by a Graph, choosing record kinds
 * and type names on the way. An ObjectBuilder gathers values member by member and ends in Build,
 * which hands layout and values to the graph. While the members match the class's last layout it
 * only steps along it; at the first difference it goes over to a layout of its own. The free
 * functions build on each other: NewList uses NewArray for its items and an ObjectBuilder for the
 * list. ListElements goes the other way and reads such a list back.
 */
#include "nrbf/Builder.h"

#include <stdexcept>

namespace Nrbf {

namespace {

// Null has no system type name and gives nullptr, which GenericArgumentName turns into an empty
// string and NewList into an exception.
const char* SystemPrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
            return "System.Boolean";
        case PrimitiveType::Byte:
            return "System.Byte";
        case PrimitiveType::Char:
            return "System.Char";
        case PrimitiveType::Decimal:
            return "System.Decimal";
        case PrimitiveType::Double:
            return "System.Double";
        case PrimitiveType::Int16:
            return "System.Int16";
        case PrimitiveType::Int32:
            return "System.Int32";
        case PrimitiveType::Int64:
            return "System.Int64";
        case PrimitiveType::SByte:
            return "System.SByte";
        case PrimitiveType::Single:
            return "System.Single";
        case PrimitiveType::TimeSpan:
            return "System.TimeSpan";
        case PrimitiveType::DateTime:
            return "System.DateTime";
        case PrimitiveType::UInt16:
            return "System.UInt16";
        case PrimitiveType::UInt32:
            return "System.UInt32";
        case PrimitiveType::UInt64:
            return "System.UInt64";
        case PrimitiveType::String:
            return "System.String";
        case PrimitiveType::Null:
            break;
    }
    return nullptr;
}

}  // namespace

ObjectBuilder::ObjectBuilder(Graph& graph, std::string className, std::string library)
    : graph_(graph) {
    // The lookup must come before the names are moved into layout_ below. A layout without member
    // types cannot be followed, because Member compares types as well as names.
    if (const auto* last = graph_.LastLayout(className, library); last && (*last)->hasMemberTypes) {
        reused_ = *last;
        values_.reserve(reused_->memberNames.size());
    }
    layout_.name = std::move(className);
    layout_.library = std::move(library);
}

// The values gathered so far all matched reused_, so their number is also the length of the prefix
// to copy. If the layout has gold, gems and level and the third member differs, values_ holds two
// entries and only gold and gems are taken over. The values themselves stay where they are.
void ObjectBuilder::Diverge() {
    const std::size_t count = values_.size();
    layout_.memberNames.assign(reused_->memberNames.begin(),
                               reused_->memberNames.begin() + static_cast<std::ptrdiff_t>(count));
    layout_.memberTypes.assign(reused_->memberTypes.begin(),
                               reused_->memberTypes.begin() + static_cast<std::ptrdiff_t>(count));
    // Dropped last, since the copies above read from it. From here on Member appends names and
    // types to layout_.
    reused_ = nullptr;
}

ObjectBuilder& ObjectBuilder::Member(std::string name, TypeInfo type, Value value) {
    // A null node pointer is stored as the empty alternative, so null has a single form. AsClass,
    // AsArray and AsString rely on this, as they dereference a node pointer without testing it.
    if (auto* node = std::get_if<Node*>(&value); node && *node == nullptr) value = std::monostate{};
    if (reused_) {
        // The number of values is the position of the member being added. Name and type must both
        // match at that position, so the same members in another order make a different layout.
        const std::size_t i = values_.size();
        if (i < reused_->memberNames.size() && reused_->memberNames[i] == name &&
            reused_->memberTypes[i] == type) {
            values_.push_back(std::move(value));
            return *this;
        }
        // The new member does not fit, or the reused layout has no more members. After the switch
        // it is appended below like the first member of a new class.
        Diverge();
    }
    if (layout_.memberNames.empty()) {
        // Most classes have a handful of members: one allocation instead of several regrowths.
        layout_.memberNames.reserve(8);
        layout_.memberTypes.reserve(8);
        values_.reserve(8);
    }
    layout_.memberNames.push_back(std::move(name));
    layout_.memberTypes.push_back(std::move(type));
    values_.push_back(std::move(value));
    return *this;
}

ObjectBuilder& ObjectBuilder::Primitive(std::string name, Value value) {
    // The kind is read before the value is moved away. A null or a node reference has no primitive
    // kind and throws.
    auto kind = PrimitiveTypeOf(value);
    if (!kind) throw std::invalid_argument("ObjectBuilder::Primitive needs a primitive value");
    return Member(std::move(name), TypeInfo::Primitive(*kind), std::move(value));
}

ObjectBuilder& ObjectBuilder::Bool(std::string name, bool value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Boolean), value);
}

ObjectBuilder& ObjectBuilder::Int32(std::string name, std::int32_t value) {
    return Member(std::move(name), TypeInfo::Primitive(PrimitiveType::Int32), value);
}

ObjectBuilder& ObjectBuilder::String(std::string name, std::string_view text) {
    return StringRef(std::move(name), graph_.NewString(std::string(text)));
}

ObjectBuilder& ObjectBuilder::StringRef(std::string name, StringNode* text) {
    // The cast selects the Node* alternative of Value, the one the readers look for. A null text
    // passes through it and becomes a null value in Member.
    return Member(std::move(name), TypeInfo::String(), static_cast<Node*>(text));
}

ObjectBuilder& ObjectBuilder::Null(std::string name, TypeInfo type) {
    return Member(std::move(name), std::move(type), std::monostate{});
}

ObjectBuilder& ObjectBuilder::Enum(std::string name, std::string enumClass, std::string library,
                                   std::int32_t value) {
    // The type takes copies of both names, because the next statement moves the originals into the
    // boxed value. An empty library selects a system class.
    TypeInfo type =
        library.empty() ? TypeInfo::SystemClass(enumClass) : TypeInfo::Class(enumClass, library);
    ClassNode* boxed = NewEnumValue(graph_, std::move(enumClass), std::move(library), value);
    return Member(std::move(name), std::move(type), static_cast<Node*>(boxed));
}

ObjectBuilder& ObjectBuilder::Object(std::string name, std::string className, std::string library,
                                     Node* node) {
    TypeInfo type = library.empty() ? TypeInfo::SystemClass(std::move(className))
                                    : TypeInfo::Class(std::move(className), std::move(library));
    return Member(std::move(name), std::move(type), node);
}

ObjectBuilder& ObjectBuilder::Int32Array(std::string name, std::span<const std::int32_t> values) {
    // Each std::int32_t becomes a Value of kind Int32, which is what NewPrimitiveArray checks for.
    std::vector<Value> elements(values.begin(), values.end());
    ArrayNode* array = NewPrimitiveArray(graph_, PrimitiveType::Int32, std::move(elements));
    return Member(std::move(name), TypeInfo::PrimitiveArray(PrimitiveType::Int32),
                  static_cast<Node*>(array));
}

ObjectBuilder& ObjectBuilder::BoolArray(std::string name, const std::vector<bool>& values) {
    std::vector<Value> elements;
    elements.reserve(values.size());
    // Iterating a std::vector<bool> yields proxy objects; the bool loop variable turns them into
    // real bools, so the Boolean alternative is stored.
    for (bool flag : values)
        elements.emplace_back(flag);
    ArrayNode* array = NewPrimitiveArray(graph_, PrimitiveType::Boolean, std::move(elements));
    return Member(std::move(name), TypeInfo::PrimitiveArray(PrimitiveType::Boolean),
                  static_cast<Node*>(array));
}

ClassNode* ObjectBuilder::Build(bool valueType) {
    // The members matched as far as they went but stopped early. With three members in the reused
    // layout and two values, the object needs its own two-member layout, or names and values would
    // no longer line up.
    if (reused_ && values_.size() != reused_->memberNames.size()) Diverge();
    // A complete match uses the shared layout directly and skips the graph's search. Otherwise the
    // graph returns an equal layout it already knows, or keeps this one.
    std::shared_ptr<const ClassLayout> layout =
        reused_ ? std::move(reused_) : graph_.Layout(std::move(layout_));
    ClassNode* node = graph_.NewClass(std::move(layout), std::move(values_));
    node->valueType = valueType;
    // One builder makes one object: the class name is cleared along with layout_, so the next
    // object needs a new builder.
    reused_ = nullptr;
    layout_ = {};
    values_.clear();
    return node;
}

ArrayNode* NewPrimitiveArray(Graph& graph, PrimitiveType type, std::vector<Value> elements) {
    // The check runs before the graph is asked for a node, so a wrong element throws without
    // leaving a half-filled array behind. An empty list passes for any kind.
    for (const Value& element : elements)
        if (PrimitiveTypeOf(element) != type)
            throw std::invalid_argument("NewPrimitiveArray: element of another kind");
    ArrayNode* array = graph.NewArray();
    array->record = RecordType::ArraySinglePrimitive;
    array->elementType = TypeInfo::Primitive(type);
    // The length has to be taken before the elements are moved out on the next line.
    array->lengths = {static_cast<std::int32_t>(elements.size())};
    array->elements = std::move(elements);
    return array;
}

ArrayNode* NewArray(Graph& graph, const TypeInfo& elementType, std::vector<Value> elements) {
    // Primitives go through the checked path. The element kinds handled below are not verified
    // against elementType, so the caller must pass values that fit it.
    if (elementType.binaryType == BinaryType::Primitive)
        return NewPrimitiveArray(graph, elementType.primitiveType, std::move(elements));
    ArrayNode* array = graph.NewArray();
    switch (elementType.binaryType) {
        case BinaryType::String:
            array->record = RecordType::ArraySingleString;
            break;
        case BinaryType::Object:
            array->record = RecordType::ArraySingleObject;
            break;
        default:
            // Class, system class and array element types have no short record of their own here,
            // so they use the general one.
            array->record = RecordType::BinaryArray;
            break;
    }
    array->elementType = elementType;
    array->lengths = {static_cast<std::int32_t>(elements.size())};
    // Null pointers become the empty alternative here too, for the same reason as in
    // ObjectBuilder::Member.
    for (Value& element : elements)
        if (auto* node = std::get_if<Node*>(&element); node && *node == nullptr)
            element = std::monostate{};
    array->elements = std::move(elements);
    return array;
}

ClassNode* NewEnumValue(Graph& graph, std::string enumClass, std::string library,
                        std::int32_t value) {
    // The temporary builder lives until the end of the full expression; the node it returns
    // belongs to the graph and outlives it.
    return ObjectBuilder(graph, std::move(enumClass), std::move(library))
        .Int32("value__", value)
        .Build(/*valueType=*/true);
}

// The square brackets are part of the result, and NewList adds a second pair around it. A system
// class named X gives "[X, mscorlib, ...]". The array kinds, and a primitive of kind Null, give an
// empty string, which callers must treat as unsupported.
std::string GenericArgumentName(const TypeInfo& type) {
    switch (type.binaryType) {
        case BinaryType::Class:
            return "[" + type.className + ", " + type.libraryName + "]";
        case BinaryType::SystemClass:
            return "[" + type.className + ", " + std::string(kMscorlib) + "]";
        case BinaryType::String:
            return "[System.String, " + std::string(kMscorlib) + "]";
        case BinaryType::Object:
            return "[System.Object, " + std::string(kMscorlib) + "]";
        case BinaryType::Primitive:
            if (const char* name = SystemPrimitiveName(type.primitiveType))
                return "[" + std::string(name) + ", " + std::string(kMscorlib) + "]";
            return {};
        default:
            return {};
    }
}

// Doubles from 4 until the count fits: 4 stays at 4, 5 gives 8 and 9 gives 16. Zero is handled
// apart because the loop would start from 4.
std::size_t ListCapacity(std::size_t count) {
    if (count == 0) return 0;
    std::size_t capacity = 4;
    while (capacity < count)
        capacity *= 2;
    return capacity;
}

ClassNode* NewList(Graph& graph, const TypeInfo& elementType, std::vector<Value> elements) {
    std::string argument = GenericArgumentName(elementType);
    // Rejecting the type first means that no items array is added to the graph for a list that
    // cannot be named.
    if (argument.empty()) throw std::invalid_argument("NewList: unsupported element type");
    // The declared type of _items is the array form of the element type: class X of a library
    // becomes "X[]" of the same library, while strings, objects and primitives have array types of
    // their own.
    TypeInfo itemsType;
    switch (elementType.binaryType) {
        case BinaryType::Class:
            itemsType = TypeInfo::Class(elementType.className + "[]", elementType.libraryName);
            break;
        case BinaryType::SystemClass:
            itemsType = TypeInfo::SystemClass(elementType.className + "[]");
            break;
        case BinaryType::String:
            itemsType = TypeInfo::StringArray();
            break;
        case BinaryType::Object:
            itemsType = TypeInfo::ObjectArray();
            break;
        default:
            itemsType = TypeInfo::PrimitiveArray(elementType.primitiveType);
            break;
    }
    // The count is saved before the resize below. Five elements give a size of 5 and a capacity of
    // 8, so three filler slots follow.
    auto size = static_cast<std::int32_t>(elements.size());
    std::size_t capacity = ListCapacity(elements.size());
    // Slots past _size hold the element type's default: null, or zero for primitives.
    Value filler = std::monostate{};
    // A primitive filler must have exactly the element kind, not just a zero of some type, because
    // NewPrimitiveArray rejects an array of mixed kinds. That is why the literals carry explicit
    // types.
    if (elementType.binaryType == BinaryType::Primitive) {
        switch (elementType.primitiveType) {
            case PrimitiveType::Boolean:
                filler = false;
                break;
            case PrimitiveType::Byte:
                filler = std::uint8_t{0};
                break;
            case PrimitiveType::Char:
                filler = Char{};
                break;
            case PrimitiveType::Decimal:
                filler = Decimal{"0"};
                break;
            case PrimitiveType::Double:
                filler = 0.0;
                break;
            case PrimitiveType::Int16:
                filler = std::int16_t{0};
                break;
            case PrimitiveType::Int32:
                filler = std::int32_t{0};
                break;
            case PrimitiveType::Int64:
                filler = std::int64_t{0};
                break;
            case PrimitiveType::SByte:
                filler = std::int8_t{0};
                break;
            case PrimitiveType::Single:
                filler = 0.0f;
                break;
            case PrimitiveType::TimeSpan:
                filler = TimeSpan{};
                break;
            case PrimitiveType::DateTime:
                filler = DateTime{};
                break;
            case PrimitiveType::UInt16:
                filler = std::uint16_t{0};
                break;
            case PrimitiveType::UInt32:
                filler = std::uint32_t{0};
                break;
            case PrimitiveType::UInt64:
                filler = std::uint64_t{0};
                break;
            default:
                break;
        }
    }
    // ListCapacity is never below the count, so this only grows the vector and cuts off no
    // element. An empty list stays empty.
    elements.resize(capacity, filler);
    ArrayNode* items = NewArray(graph, elementType, std::move(elements));
    // The members are added in the order _items, _size, _version, which fixes their position in
    // the layout. The version equals the size, as one Add per element would leave it.
    return ObjectBuilder(graph, "System.Collections.Generic.List`1[" + argument + "]", "")
        .Member("_items", std::move(itemsType), static_cast<Node*>(items))
        .Int32("_size", size)
        .Int32("_version", size)
        .Build();
}

// Nothing is returned for a malformed list, while an empty vector means a valid list without
// entries, so callers can tell the two apart.
std::optional<std::vector<Value>> ListElements(const ClassNode& list) {
    const Value* items = list.Get("_items");
    const Value* sizeValue = list.Get("_size");
    if (!items || !sizeValue) return std::nullopt;
    // The size must be held as an Int32; another integer kind counts as malformed.
    auto size = AsPrimitive<std::int32_t>(*sizeValue);
    if (!size || *size < 0) return std::nullopt;
    // A null _items is accepted only together with size 0, since there is nothing to read then.
    if (IsNull(*items)) {
        if (*size == 0) return std::vector<Value>{};
        return std::nullopt;
    }
    const ArrayNode* array = AsArray(*items);
    // Only one-dimensional arrays qualify. The size was found not negative above, so the cast to
    // an unsigned type keeps its value for the comparison.
    if (!array || array->lengths.size() != 1 ||
        static_cast<std::size_t>(*size) > array->elements.size())
        return std::nullopt;
    // Filler slots are left out: size 5 in an array of 8 gives the first five. Node pointers are
    // copied as they are, so the entries still refer to the graph's nodes.
    return std::vector<Value>(array->elements.begin(), array->elements.begin() + *size);
}

}  // namespace Nrbf
