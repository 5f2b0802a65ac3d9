#pragma once
// Convenience for describing object graphs without record-level details: typed class objects,
// primitive arrays, enumeration values and System.Collections.Generic.List`1 objects as .NET's
// List<T> holds them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nrbf/Model.h"

namespace Nrbf {

/// Library name of .NET's system classes in generic type arguments.
inline constexpr std::string_view kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

/// Builds one class object member by member, in stored order:
///   ObjectBuilder(graph, "Quillomb.Data.MoneySaveData", lib).Int32("gold", 5).Build();
/// Objects built with the same class name, library and members share one layout. While the
/// members follow the layout the graph last made for the class, no new layout is built, so
/// building many objects of one class costs no per-object layout.
class ObjectBuilder {
  public:
    /// A class object of class `className` in library `library` ("" for a system class).
    ObjectBuilder(Graph& graph, std::string className, std::string library);

    /// A member of any type with its value (a Node* of the same graph, a primitive or null).
    ObjectBuilder& Member(std::string name, TypeInfo type, Value value);
    /// A primitive member; its kind follows the value's C++ type (std::int32_t is Int32).
    ObjectBuilder& Primitive(std::string name, Value value);
    /// A Boolean member.
    ObjectBuilder& Bool(std::string name, bool value);
    /// An Int32 member.
    ObjectBuilder& Int32(std::string name, std::int32_t value);
    /// A string member holding a new string object with `text`.
    ObjectBuilder& String(std::string name, std::string_view text);
    /// A string member holding the string object `text` (nullptr for a null string).
    ObjectBuilder& StringRef(std::string name, StringNode* text);
    /// A null member declared with `type` (an event field is SystemClass "System.Action").
    ObjectBuilder& Null(std::string name, TypeInfo type);
    /// An enumeration member of enum class `enumClass` in `library`, holding `value`.
    ObjectBuilder& Enum(std::string name, std::string enumClass, std::string library,
                        std::int32_t value);
    /// A member referring to `node` (nullptr for null), declared as class `className` of
    /// `library` ("" for a system class).
    ObjectBuilder& Object(std::string name, std::string className, std::string library, Node* node);
    /// An Int32[] member holding a new primitive array.
    ObjectBuilder& Int32Array(std::string name, std::span<const std::int32_t> values);
    /// A Boolean[] member holding a new primitive array.
    ObjectBuilder& BoolArray(std::string name, const std::vector<bool>& values);
    /// The finished object. `valueType` makes it a boxed value type (written inline).
    ClassNode* Build(bool valueType = false);

  private:
    // Leaves the reused layout: copies its first members into layout_.
    void Diverge();

    Graph& graph_;
    ClassLayout layout_;
    std::vector<Value> values_;
    // The graph's last layout of this class while the members so far match it; else nullptr.
    std::shared_ptr<const ClassLayout> reused_;
};

/// A new single-dimension primitive array (ArraySinglePrimitive) of kind `type`. Every element
/// must hold that kind.
ArrayNode* NewPrimitiveArray(Graph& graph, PrimitiveType type, std::vector<Value> elements);

/// A new single-dimension array whose elements are declared as `elementType`, recorded as .NET
/// records it: ArraySinglePrimitive for primitives, ArraySingleString for strings,
/// ArraySingleObject for System.Object, a rank-1 BinaryArray otherwise.
ArrayNode* NewArray(Graph& graph, const TypeInfo& elementType, std::vector<Value> elements);

/// A boxed enumeration value: a value-type object of class `enumClass` with one Int32 member
/// "value__", as .NET stores an enum field.
ClassNode* NewEnumValue(Graph& graph, std::string enumClass, std::string library,
                        std::int32_t value);

/// The name .NET gives `type` as a generic argument ("[X, Library]" for a class;
/// "[System.Int32, mscorlib, ...]" for a primitive); empty for array and Object types.
std::string GenericArgumentName(const TypeInfo& type);

/// Capacity of a .NET List<T> after `count` calls of Add on a new list: 0, 4, 8, 16, ...
std::size_t ListCapacity(std::size_t count);

/// A System.Collections.Generic.List`1 object holding `elements` as .NET's List<T> holds them
/// after adding them one by one to a new list: members _items (an array of ListCapacity(count)
/// entries, nulls past the end), _size (count) and _version (count). `elementType` is T: a
/// Class, a String, a Primitive or Object.
ClassNode* NewList(Graph& graph, const TypeInfo& elementType, std::vector<Value> elements);

/// The first _size entries of a List`1 object's _items, or nothing if `list` does not have that
/// shape (missing members, _size negative or beyond the array).
std::optional<std::vector<Value>> ListElements(const ClassNode& list);

}  // namespace Nrbf
