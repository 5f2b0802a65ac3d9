#pragma once
// Writing a Graph as .NET's BinaryFormatter writes the same object graph.

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "nrbf/Model.h"

namespace Nrbf {

/// Thrown by Write for a graph that cannot be written (no root, a value that does not fit its
/// member type, value-type objects nested without end).
class WriteError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

/// The stream for `graph`, starting at its root, laid out as .NET's BinaryFormatter lays it out:
/// header (root id 1, header id -1, version 1.0); object ids in order of first encounter,
/// breadth first from the root; a BinaryLibrary record just before the first record that needs
/// it, with an id from the same counter; full class metadata on a class's first object and
/// ClassWithId afterwards; strings inline as BinaryObjectString where first met, then as
/// MemberReference; other objects as MemberReference and written later in encounter order;
/// value-type objects inline with negative ids; null runs in arrays as ObjectNull (1),
/// ObjectNullMultiple256 (2..255) or ObjectNullMultiple (256 and more); nulls in member lists
/// one ObjectNull each; primitives in Object-typed slots as MemberPrimitiveTyped; MessageEnd.
std::vector<std::uint8_t> Write(const Graph& graph);

}  // namespace Nrbf
