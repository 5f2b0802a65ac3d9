#pragma once
// Whole-file reads and crash-safe whole-file writes.
//
// WriteFileAtomically writes the bytes to a new temporary file in the target's folder, flushes
// it to disk, renames it over the target and flushes the folder. A reader therefore sees either
// the old file or the new one, never a mix, even after a crash or power loss. When any step
// before the rename fails, the old file is left untouched and the temporary file is removed.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Replaces the file at `path` with `bytes` atomically. Returns false on failure and, when
/// `error` is given, sets it to one line naming the file and the reason. A failure of the final
/// folder flush (after the rename) also returns false: the new bytes are then in place but may
/// not survive a crash.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error);
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

/// Reads the whole file at `path` into `bytes` (replacing its contents). Returns false on
/// failure and sets `error` to one line naming the file and the reason; `notFound`, when given,
/// is set to whether the failure was that the file does not exist.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
              bool* notFound = nullptr);
bool ReadFile(const std::string& path, std::string& bytes, std::string* error,
              bool* notFound = nullptr);

}  // namespace Engine
