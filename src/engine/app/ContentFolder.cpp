/*
 * Finds the game's data folder by trying the environment value, then the folders around the
 * executable, then the source tree. The overload without arguments only gathers the two inputs
 * from the process and passes them on.
 */
#include "engine/app/ContentFolder.h"

#include <cstdlib>
#include <filesystem>

#ifndef QUILLOMB_SOURCE_DIR
#error "QUILLOMB_SOURCE_DIR must name the source tree"
#endif

namespace Engine {

namespace {

std::string WithoutTrailingSlash(std::string path) {
    // The size check keeps the root folder "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string ContentFolder(std::string_view envValue, const std::string& executablePath) {
    if (!envValue.empty()) return WithoutTrailingSlash(std::string(envValue));
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!executablePath.empty()) {
        fs::path folder = fs::path(executablePath).parent_path();
        // For /opt/g/bin/game this tries /opt/g/bin/content, /opt/g/content, /opt/content and
        // /content.
        for (int level = 0; level < 5 && !folder.empty(); ++level) {
            fs::path candidate = folder / "content";
            if (fs::is_directory(candidate / "locale", ec)) return candidate.string();
            // The root is its own parent, so going on would test the same folder again.
            if (folder == folder.root_path()) break;
            folder = folder.parent_path();
        }
    }
    return QUILLOMB_SOURCE_DIR "/content";
}

std::string ContentFolder() {
    const char* env = std::getenv("QUILLOMB_CONTENT_DIR");
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ContentFolder(env ? env : "", ec ? std::string() : exe.string());
}

}  // namespace Engine
