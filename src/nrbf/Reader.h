#pragma once
// Reading an MS-NRBF stream of untrusted bytes into a Graph.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "nrbf/Model.h"

namespace Nrbf {

/// Bounds the reader holds any input to.
struct ReadLimits {
    /// Deepest nesting of inline objects (objects written inside another object's members).
    int maxDepth = 64;
    /// Member and element slots the whole stream may hold, per byte of input (plus 1024): keeps
    /// runs of ObjectNullMultiple from describing more than memory holds.
    std::size_t maxSlotsPerByte = 8;
};

/// The first problem found in a stream.
struct ReadError {
    /// Byte offset of the record or field at fault.
    std::size_t offset = 0;
    /// What is wrong ("unknown record type 0x2a").
    std::string message;
    /// "offset 123: unknown record type 0x2a".
    std::string ToString() const;
};

/// The outcome of Read: a graph, or the first error.
struct ReadResult {
    std::optional<Graph> graph;
    ReadError error;
    /// Offset of the byte after the MessageEnd record (the stream's length) when the stream was
    /// read; 0 otherwise.
    std::size_t endOffset = 0;
    /// True when the stream was read.
    explicit operator bool() const { return graph.has_value(); }
};

/// Reads one stream from its header record to its MessageEnd record (bytes after MessageEnd are
/// ignored; endOffset tells where they start). Resolves references in both directions. Never
/// throws for bad input and allocates no more than the input's size can describe: an array or
/// string longer than the rest of the input is an error. Invalid UTF-8 in strings becomes U+FFFD,
/// as .NET decodes it.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace Nrbf
