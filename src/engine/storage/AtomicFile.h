#pragma once
// Whole-file reads, crash-safe whole-file writes, and the copies kept of damaged files.
//
// WriteFileAtomically writes the bytes to a new temporary file in the target's folder, flushes
// it to disk, renames it over the target and flushes the folder. A reader therefore sees either
// the old file or the new one, never a mix, even after a crash or power loss. When any step
// before the rename fails, the old file is left untouched and the temporary file is removed.
// A temporary file is named ".<name>.tmp-<pid>-<n>" beside the target; one left by a process
// that was killed before its rename is removed by RemoveStaleTemporaries.
//
// Reads open the file without blocking and refuse anything that is not a regular file, so a
// FIFO or device in the file's place cannot hang the caller.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Replaces the file at `path` with `bytes` atomically. When `path` is a symbolic link the
/// link's final target is replaced and the link kept. The new file keeps the old file's
/// permission bits; a new file gets 0600. Returns false on failure and, when `error` is given,
/// sets it to one line naming the file and the reason. A failure of the final folder flush
/// (after the rename) also returns false: the new bytes are then in place but may not survive a
/// crash.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error);
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error);

/// How a whole-file read ended.
enum class ReadStatus {
    /// The bytes were read.
    Read,
    /// Nothing is at the path.
    Missing,
    /// Something other than a regular file is at the path (a folder, FIFO, device, socket).
    NotRegular,
    /// The file is larger than the caller allows; nothing was read.
    TooLarge,
    /// Opening or reading failed (permissions, an input/output error, no memory...): the file
    /// may be sound and readable later.
    Failed,
};

/// Reads the whole file at `path` into `bytes` (replaced only on success). A file larger than
/// `maxBytes` is refused before anything is read. On any status but Read, `error` (when given)
/// is set to one line naming the file and the reason.
ReadStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::size_t maxBytes, std::string* error);
ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                         std::string* error);

/// Reads the whole file at `path` into `bytes` (replacing its contents). Returns false on
/// failure and sets `error` to one line naming the file and the reason; `notFound`, when given,
/// is set to whether the failure was that the file does not exist.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
              bool* notFound = nullptr);
bool ReadFile(const std::string& path, std::string& bytes, std::string* error,
              bool* notFound = nullptr);

/// How many copies of damaged files KeepAside callers keep ("<file>.unreadable.1" to ".5").
inline constexpr int kKeptUnreadableCopies = 5;

/// Moves the file at `path` aside as "<path><suffix>.1", after renumbering the copies kept
/// before it (".1" becomes ".2" and so on). At most `maxCopies` copies are kept: the oldest one
/// beyond that is replaced. Nothing at `path` is not an error (`keptAs` is then empty). Returns
/// false when a rename fails, with `error` naming the file and the reason; the file is then
/// still at `path`.
bool KeepAside(const std::string& path, std::string_view suffix, int maxCopies, std::string* keptAs,
               std::string* error);

/// Removes the temporary files of WriteFileAtomically for `path` that a killed process left:
/// ".<name>.tmp-<pid>-<n>" regular files beside it whose process no longer runs. Returns how
/// many were removed.
int RemoveStaleTemporaries(const std::string& path);

/// The calls of this layer that can fail, for fault injection.
enum class FileStep {
    Open,             // opening a file to read
    Stat,             // the status of an opened file
    Read,             // reading
    ResolveLink,      // finding what a symbolic link points at, and the old file's mode
    CreateTemporary,  // creating the temporary file of a write
    SetMode,          // giving it its permission bits
    Write,            // writing it
    Sync,             // flushing it
    Close,            // closing it
    Rename,           // renaming it over the target, or a file aside
    OpenFolder,       // opening the folder to flush it
    SyncFolder,       // flushing the folder
};

/// Called before every FileStep with the path concerned; a non-zero return makes the step fail
/// with that errno value. For tests: install one, run the code under test, then remove it (an
/// empty function). Not thread-safe; install it while no other thread uses this layer.
using FileFaultHook = std::function<int(FileStep step, const std::string& path)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace Engine
