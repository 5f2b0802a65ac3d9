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
    /// Bytes of memory the graph may take, per byte of input, on top of fixedMemory. Checked
    /// before each allocation, so that a small stream cannot describe more than memory holds
    /// (runs of ObjectNullMultiple, long arrays of one-byte values, many tiny objects).
    std::size_t memoryPerByte = 6;
    /// Bytes of memory every stream may take whatever its size: room for saves of thousands
    /// of characters, which take about 16 bytes per byte.
    std::size_t fixedMemory = std::size_t{32} << 20;

    /// The memory budget for a stream of `inputSize` bytes.
    std::size_t MemoryBudget(std::size_t inputSize) const {
        return fixedMemory + inputSize * memoryPerByte;
    }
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
    /// Bytes of memory the graph was counted to take (an estimate that errs high).
    std::size_t memoryUsed = 0;
    /// True when the stream was read.
    explicit operator bool() const { return graph.has_value(); }
};

/// Reads one stream from its header record to its MessageEnd record (bytes after MessageEnd are
/// ignored; endOffset tells where they start). Resolves references in both directions. Never
/// throws for bad input and allocates no more than the input's size can describe: an array or
/// string longer than the rest of the input is an error, and so is a graph that would take more
/// than limits.MemoryBudget(bytes.size()) bytes. Invalid UTF-8 in strings becomes U+FFFD,
/// as .NET decodes it.
ReadResult Read(std::span<const std::uint8_t> bytes, const ReadLimits& limits = {});

}  // namespace Nrbf
