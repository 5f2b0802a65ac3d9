#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Engine {

namespace {

std::string Reason(int err) {
    return std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A name beside the target that no other writer (another thread or process) picks.
std::string TemporaryNameFor(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    auto slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int& err) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

template <class Bytes>
bool ReadInto(const std::string& path, Bytes& bytes, std::string* error, bool* notFound) {
    if (notFound) *notFound = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        int err = errno;
        if (notFound) *notFound = err == ENOENT;
        SetError(error, "Cannot open " + path + ": " + Reason(err));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        SetError(error, "Cannot read " + path + ": " + Reason(err));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, "Cannot read " + path + ": " +
                            (S_ISDIR(st.st_mode) ? Reason(EISDIR) : "not a regular file"));
        return false;
    }
    Bytes out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            SetError(error, "Cannot read " + path + ": " + Reason(err));
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    bytes = std::move(out);
    return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    if (path.empty() || path.back() == '/') {
        SetError(error, "Cannot write \"" + path + "\": not a file name");
        return false;
    }
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = TemporaryNameFor(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetError(error,
                 "Cannot write " + path + ": cannot create a temporary file: " + Reason(errno));
        return false;
    }

    auto fail = [&](const char* step, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.c_str());
        SetError(error, "Cannot write " + path + ": " + step + ": " + Reason(err));
        return false;
    };

    int err = 0;
    if (!WriteAll(fd, bytes.data(), bytes.size(), err)) return fail("write failed", err);
    if (::fsync(fd) != 0) return fail("flush failed", errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return fail("close failed", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("rename failed", errno);

    // The rename is only durable once the folder's entry is flushed.
    std::string folder = FolderOf(path);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        SetError(error, "Wrote " + path + " but cannot flush its folder: " + Reason(errno));
        return false;
    }
    int synced = ::fsync(dir);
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

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string* error,
              bool* notFound) {
    return ReadInto(path, bytes, error, notFound);
}

bool ReadFile(const std::string& path, std::string& bytes, std::string* error, bool* notFound) {
    return ReadInto(path, bytes, error, notFound);
}

}  // namespace Engine
