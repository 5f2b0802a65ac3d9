/*
 * Reads whole files, replaces files by way of a temporary and a rename, and renumbers copies of
 * files kept aside. A system call wrapped in Step first asks the process-wide hook for an errno,
 * so injected and real failures reach the caller the same way. A write resolves links, creates a
 * temporary beside the final target, then sets its mode, fills, flushes, closes and renames it,
 * and last flushes the folder. ReadWholeFile and ReadFile share ReadInto and differ in their size
 * limit and in how they report its status.
 */
#include "engine/storage/AtomicFile.h"

#ifdef __EMSCRIPTEN__
#include "engine/storage/BrowserStorage.h"
#endif

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {

// The function-local static is built on first use, so the hook can be set or asked even while
// other files' statics are still being initialised.
FileFaultHook& Hook() {
    static FileFaultHook hook;
    return hook;
}

// The errno an installed hook asks `step` to fail with, or 0.
int Injected(FileStep step, const std::string& path) {
    const FileFaultHook& hook = Hook();
    return hook ? hook(step, path) : 0;
}

// Runs `call` unless the hook fails the step; returns -1 with errno set on failure.
template <class Call>
auto Step(FileStep step, const std::string& path, Call call) -> decltype(call()) {
    // An injected failure skips the call altogether, so the step has no effect on the disk. The -1
    // takes the call's own return type, int or ssize_t, so callers test it like a real result.
    if (int err = Injected(step, path)) {
        errno = err;
        return -1;
    }
    return call();
}

// Takes the errno as a value and copies the text, because strerror may reuse its buffer on a later
// call.
std::string Reason(int err) {
    return std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// "save/a.dat" gives "save", "a.dat" gives "." and "/a.dat" gives "/", so the result can always be
// opened as a folder.
std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "save/a.dat" gives "save/.a.dat.tmp-". Staying in the target's folder matters because rename
// cannot cross file systems. RemoveStaleTemporaries builds the same name pattern itself, so the
// two must change together.
std::string TemporaryPrefixFor(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + "." + BaseOf(path) + ".tmp-";
}

// A name beside the target that no other writer (another thread or process) picks.
std::string TemporaryNameFor(const std::string& path) {
    // The process id separates processes and the counter separates threads and successive writes:
    // the third call in process 812 ends in "812-2".
    static std::atomic<unsigned> counter{0};
    return TemporaryPrefixFor(path) + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

// write may take fewer bytes than offered, so this loops over the rest: with 10 bytes of which 4
// are taken, the next call offers 6 from data + 4. Empty data succeeds without a call.
bool WriteAll(int fd, const std::string& path, const std::uint8_t* data, std::size_t size,
              int& err) {
    while (size > 0) {
        ssize_t n = Step(FileStep::Write, path, [&] { return ::write(fd, data, size); });
        if (n < 0) {
            // An interrupted call wrote nothing, so data and size still describe what is left and
            // the same call can be repeated.
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file a write to `path` replaces: `path` itself, or the final target of the symbolic
// links at `path`. False (errno set) when a link cannot be followed.
bool ResolveLinks(const std::string& path, std::string& target) {
    target = path;
    // The hop limit ends a cycle such as a -> b -> a, which is then reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (Step(FileStep::ResolveLink, target, [&] { return ::lstat(target.c_str(), &st); }) != 0)
            return errno == ENOENT;  // a new file
        if (!S_ISLNK(st.st_mode)) return true;
        // st_size is the length of the link's text, or 0 on file systems that do not report it.
        // The two spare bytes let a complete text be told from a cut one: a 9-byte text gets 11
        // bytes, so a result of 11 means the link changed and may be truncated.
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        ssize_t n = ::readlink(target.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= buffer.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        // readlink adds no terminating zero, so the length has to be passed.
        std::string next(buffer.data(), static_cast<std::size_t>(n));
        // Relative link text counts from the link's own folder, not the working folder: "/d/a"
        // pointing at "b/c" becomes "/d/b/c".
        target = next.front() == '/' ? next : FolderOf(target) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

// Serves both the byte vector and the string overloads. The data is gathered in a local buffer and
// moved into `bytes` at the very end, so a failure halfway leaves the caller's contents as they
// were.
template <class Bytes>
ReadStatus ReadInto(const std::string& path, Bytes& bytes, std::size_t maxBytes,
                    std::string* error) {
    // Non-blocking, so that a FIFO without a writer opens at once instead of waiting.
    int fd = Step(FileStep::Open, path,
                  [&] { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0) {
        // Copied at once, since building the message could change errno before the status is
        // chosen from it.
        int err = errno;
        SetError(error, "Cannot open " + path + ": " + Reason(err));
        return err == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    }
    auto fail = [&](ReadStatus status, const std::string& text) {
        ::close(fd);
        SetError(error, text);
        return status;
    };
    struct stat st {};
    // Asks the open descriptor rather than the path, so the type and size belong to the very file
    // that is read, even if the path is replaced meanwhile.
    if (Step(FileStep::Stat, path, [&] { return ::fstat(fd, &st); }) != 0)
        return fail(ReadStatus::Failed, "Cannot read " + path + ": " + Reason(errno));
    if (!S_ISREG(st.st_mode))
        return fail(ReadStatus::NotRegular,
                    "Cannot read " + path + ": " +
                        (S_ISDIR(st.st_mode) ? Reason(EISDIR) : "it is not a regular file"));
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return fail(ReadStatus::TooLarge,
                    "Cannot read " + path + ": its " + std::to_string(st.st_size) +
                        " bytes are more than the " + std::to_string(maxBytes) + " allowed");
    Bytes out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = Step(FileStep::Read, path, [&] { return ::read(fd, buffer, sizeof buffer); });
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadStatus::Failed, "Cannot read " + path + ": " + Reason(errno));
        }
        if (n == 0) break;
        // The file may have grown since fstat.
        if (out.size() + static_cast<std::size_t>(n) > maxBytes)
            return fail(ReadStatus::TooLarge, "Cannot read " + path + ": it is more than the " +
                                                  std::to_string(maxBytes) + " bytes allowed");
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    bytes = std::move(out);
    return ReadStatus::Read;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) {
    Hook() = std::move(hook);
}

bool WriteFileAtomically(const std::string& requested, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    // "save/" or an empty path has no last component to name the temporary after or to rename
    // over.
    if (requested.empty() || requested.back() == '/') {
        SetError(error, "Cannot write \"" + requested + "\": not a file name");
        return false;
    }
    std::string path;
    // Links are resolved first because rename would otherwise replace the link itself instead of
    // the file it points at.
    if (!ResolveLinks(requested, path)) {
        SetError(error, "Cannot write " + requested + ": " + Reason(errno));
        return false;
    }
    // The old file's permission bits carry over; a new file is the user's alone.
    mode_t mode = 0600;
    struct stat old {};
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    if (Step(FileStep::ResolveLink, path, [&] { return ::stat(path.c_str(), &old); }) == 0)
        mode = old.st_mode & 07777;
    else if (errno != ENOENT) {
        SetError(error, "Cannot write " + path + ": " + Reason(errno));
        return false;
    }

    std::string temporary;
    int fd = -1;
    // O_EXCL refuses a name that exists, for example one left by an earlier process with the same
    // id. Only that case tries the next counter value; other errors end the loop at once, with
    // errno kept for the message.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path);
        fd = Step(FileStep::CreateTemporary, temporary, [&] {
            return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error,
                 "Cannot write " + path + ": cannot create a temporary file: " + Reason(errno));
        return false;
    }

    // Valid only until the rename, while the temporary still exists. The errno arrives as an
    // argument, so close and unlink cannot change the reported reason.
    auto fail = [&](const char* step, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        SetError(error, "Cannot write " + path + ": " + step + ": " + Reason(err));
        return false;
    };

    int err = 0;
    // The mode given to open is reduced by the umask, while fchmod sets the bits exactly.
    if (Step(FileStep::SetMode, temporary, [&] { return ::fchmod(fd, mode); }) != 0)
        return fail("cannot set its mode", errno);
    if (!WriteAll(fd, temporary, bytes.data(), bytes.size(), err)) return fail("write failed", err);
    // The data must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at missing or partial contents.
    if (Step(FileStep::Sync, temporary, [&] { return ::fsync(fd); }) != 0)
        return fail("flush failed", errno);
    // close can still report a write error, so it comes before the rename. Setting fd to -1 keeps
    // fail from closing the number again, which another thread may have been given by then.
    int closed = ::close(fd);
    fd = -1;
    // Asks the hook directly instead of through Step, so the descriptor is really closed even when
    // a failure is injected.
    if (int injected = Injected(FileStep::Close, temporary)) {
        closed = -1;
        errno = injected;
    }
    if (closed != 0) return fail("close failed", errno);
    if (Step(FileStep::Rename, path, [&] { return ::rename(temporary.c_str(), path.c_str()); }) !=
        0)
        return fail("rename failed", errno);
#ifdef __EMSCRIPTEN__
    // The browser's folder is in memory: the write lasts once it has reached IndexedDB.
    SyncBrowserStorage();
#endif

    // The rename is only durable once the folder's entry is flushed.
    std::string folder = FolderOf(path);
    // From here the temporary no longer exists under its name, so failures return directly instead
    // of through fail.
    int dir = Step(FileStep::OpenFolder, folder,
                   [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dir < 0) {
        SetError(error, "Wrote " + path + " but cannot flush its folder: " + Reason(errno));
        return false;
    }
    int synced = Step(FileStep::SyncFolder, folder, [&] { return ::fsync(dir); });
    // Saved before closing the folder, which may overwrite errno.
    int syncErr = errno;
    ::close(dir);
    // Some file systems cannot flush folders at all; their renames are as durable as it gets.
    if (synced != 0 && syncErr != EINVAL && syncErr != EROFS) {
        SetError(error, "Wrote " + path + " but cannot flush its folder: " + Reason(syncErr));
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    return WriteFileAtomically(
        path,
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                      bytes.size()),
        error);
}

ReadStatus ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes,
                         std::size_t maxBytes, std::string* error) {
    return ReadInto(path, bytes, maxBytes, error);
}

ReadStatus ReadWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes,
                         std::string* error) {
    return ReadInto(path, bytes, maxBytes, error);
}

// Reads without a size limit. `notFound` is true for Missing alone, so a caller can tell a first
// start from a file that exists but cannot be read.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
              bool* notFound) {
    ReadStatus status = ReadInto(path, bytes, std::numeric_limits<std::size_t>::max(), error);
    if (notFound) *notFound = status == ReadStatus::Missing;
    return status == ReadStatus::Read;
}

bool ReadFile(const std::string& path, std::string& bytes, std::string* error, bool* notFound) {
    ReadStatus status = ReadInto(path, bytes, std::numeric_limits<std::size_t>::max(), error);
    if (notFound) *notFound = status == ReadStatus::Missing;
    return status == ReadStatus::Read;
}

bool KeepAside(const std::string& path, std::string_view suffix, int maxCopies, std::string* keptAs,
               std::string* error) {
    if (keptAs) keptAs->clear();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // With nothing to move, this succeeds and `keptAs` stays empty, which is how the caller
        // knows that no copy was made.
        if (errno == ENOENT) return true;
        SetError(error, "Cannot keep " + path + " aside: " + Reason(errno));
        return false;
    }
    const std::string base = path + std::string(suffix) + ".";
    auto rename = [&](const std::string& from, const std::string& to) {
        if (Step(FileStep::Rename, to, [&] { return ::rename(from.c_str(), to.c_str()); }) == 0)
            return true;
        SetError(error, "Cannot keep " + path + " aside: cannot rename " + from + " to " + to +
                            ": " + Reason(errno));
        return false;
    };
    // Oldest first, so that every rename goes to a free number (the last replaces the oldest).
    for (int n = maxCopies - 1; n >= 1; --n) {
        // With maxCopies 3 and copies 1 to 3 present, 2 goes over 3, then 1 to 2, and the file
        // itself becomes 1. A missing number is skipped. With maxCopies 1 the loop does not run
        // and the file replaces copy 1.
        const std::string from = base + std::to_string(n);
        if (::lstat(from.c_str(), &st) != 0) continue;
        if (!rename(from, base + std::to_string(n + 1))) return false;
    }
    const std::string first = base + "1";
    // Moved last, once number 1 is free, so a failed renumbering leaves the file at its path.
    if (!rename(path, first)) return false;
    if (keptAs) *keptAs = first;
    return true;
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string prefix = "." + BaseOf(path) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    // A folder that cannot be opened counts as having nothing to remove.
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<n>", digits only.
        const std::string rest = name.substr(prefix.size());
        // "812-3" passes, while "-3", "812-", "812-3-4" and "1234567890-1" are skipped. At most
        // nine digits before the dash keep stol from overflowing and the number within pid_t.
        const auto dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size() ||
            rest.find_first_not_of("0123456789-") != std::string::npos ||
            rest.find('-', dash + 1) != std::string::npos || dash > 9)
            continue;
        const long pid = std::stol(rest.substr(0, dash));
        // Another thread of this process may be writing that file right now.
        if (pid == ::getpid()) continue;
        // A live writer (another copy of the game on the same folder) still needs its file.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
        // Signal 0 only tests whether the process exists, and EPERM means that it does but belongs
        // to another user. Zero is kept from kill because it would address the caller's own
        // process group.
        if (pid > 0 && errno == EPERM) continue;
        const std::string full = folder + "/" + name;
        struct stat st {};
        // lstat does not follow links, so a link or folder that happens to have such a name is
        // left alone.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace Engine
