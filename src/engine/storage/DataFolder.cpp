/*
 * Picks the data folder once, at construction, and creates it on request. Each source is tried
 * only while the path is still empty, and the result is normalised before FilePath and Ensure
 * build on it.
 */
#include "engine/storage/DataFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace Engine {

namespace {

std::string Value(const DataFolder::EnvLookup& env, const char* name) {
    const char* v = env(name);
    return v ? std::string(v) : std::string();
}

std::string HomeFolder(const DataFolder::EnvLookup& env) {
    std::string home = Value(env, "HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it knows no limit, hence the fallback size. The entry's strings live
    // in this buffer, so the folder is copied into the returned string before the buffer goes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_dir)
        return result->pw_dir;
    return {};
}

std::string Normalized(std::string path) {
    if (path.empty()) return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (!ec) path = absolute.string();
    // Stops at one character, so "/" stays the root while "/data//" becomes "/data".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

DataFolder::DataFolder(std::string_view explicitPath)
    : DataFolder(explicitPath, [](const char* name) { return std::getenv(name); }) {}

DataFolder::DataFolder(std::string_view explicitPath, const EnvLookup& env) {
    std::string path(explicitPath);
    if (path.empty()) path = Value(env, "QUILLOMB_DATA_DIR");
    if (path.empty()) {
        std::string xdg = Value(env, "XDG_DATA_HOME");
        if (!xdg.empty() && xdg.front() == '/') path = xdg + "/quillomb";
    }
    if (path.empty()) {
        std::string home = HomeFolder(env);
        if (!home.empty()) path = home + "/.local/share/quillomb";
    }
    path_ = Normalized(std::move(path));
}

std::string DataFolder::FilePath(std::string_view fileName) const {
    std::string out = path_;
    // The root already ends in a slash, so "/" and "a" give "/a" rather than "//a".
    if (out != "/") out += '/';
    out += fileName;
    return out;
}

bool DataFolder::Ensure(std::string* error) const {
    auto fail = [&](const std::string& reason) {
        if (error) *error = "Cannot create the data folder " + path_ + ": " + reason;
        return false;
    };
    if (path_.empty()) return fail("no data folder is known (HOME is not set)");
    // mkdir -p, one component at a time, so that created parents get 0700 too.
    for (std::size_t i = 1; i <= path_.size(); ++i) {
        // For "/home/u" this makes "/home" at i = 5 and the whole path at i = 7; starting at 1
        // skips the root.
        if (i != path_.size() && path_[i] != '/') continue;
        std::string prefix = path_.substr(0, i);
        // An existing component is accepted whatever it is, so the stat after the loop has to find
        // out whether the path is really a folder.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return fail(std::strerror(errno));
    }
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISDIR(st.st_mode)) return fail("it exists and is not a folder");
    return true;
}

bool DataFolder::Ensure(Log& log) const {
    std::string error;
    if (Ensure(&error)) return true;
    log.Error(error);
    return false;
}

}  // namespace Engine
