#pragma once
// The save file's bytes: the record list as one MS-NRBF stream, laid out exactly as .NET's
// binary formatter lays out the game's record classes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "progression/ISavable.h"

namespace Quillomb::Data {

using SavableList = std::vector<std::unique_ptr<ISavable>>;

/// Library name the stream gives the game's own classes.
inline constexpr std::string_view kGameLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The largest save file the game reads: far above any real save (a few kilobytes).
inline constexpr std::size_t kMaxSaveFileBytes = std::size_t{16} << 20;

/// What DecodeSaveFile noticed in a stream it read.
struct DecodeNotes {
    /// Bytes after the stream's end record, which are ignored (as .NET's formatter does).
    std::size_t trailingBytes = 0;
};

/// Full stored class name of a record ("Quillomb.Data.MoneySaveData"), or "" for an unknown one.
std::string StoredClassName(const ISavable& record);

/// The stream for `records` in list order. Every record must be one of the five save records.
std::vector<std::uint8_t> EncodeSaveFile(const SavableList& records);

/// Decodes a stream of any conforming writer (any library names, ids, list capacity or record
/// order). On failure returns false and sets `error` to one line saying what is wrong; `out` is
/// then left empty. Never throws for bad input. Refuses input above kMaxSaveFileBytes, and
/// input whose graph and records would take more memory than a small multiple of its size
/// (Nrbf::ReadLimits). Bytes after the end record are ignored and counted in `notes`.
bool DecodeSaveFile(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error,
                    DecodeNotes* notes);
bool DecodeSaveFile(std::span<const std::uint8_t> bytes, SavableList& out, std::string& error);

}  // namespace Quillomb::Data
