#pragma once
// The persistent data folder: where the save file and the stored settings live.
//
// Resolution, first match wins:
//   1. the explicit path (the app's --data-dir flag);
//   2. the environment variable QUILLOMB_DATA_DIR;
//   3. $XDG_DATA_HOME/quillomb (ignored when empty or relative, as the XDG rules say);
//   4. $HOME/.local/share/quillomb (HOME falling back to the password database).
// Empty values count as unset. Relative paths are made absolute against the working folder at
// resolution time. The path never ends with a slash, so "<Path()>/brask.dat" is well formed.

#include <functional>
#include <string>
#include <string_view>

#include "engine/log/Log.h"

namespace Engine {

class DataFolder {
  public:
    /// Reads one environment variable; nullptr when unset. Defaults to std::getenv.
    using EnvLookup = std::function<const char*(const char* name)>;

    /// `explicitPath`: the --data-dir value, empty when the flag was not given.
    explicit DataFolder(std::string_view explicitPath = {});
    DataFolder(std::string_view explicitPath, const EnvLookup& env);

    /// The folder, absolute, without a trailing slash; empty only when no home folder is known.
    const std::string& Path() const { return path_; }
    /// Path() + "/" + fileName.
    std::string FilePath(std::string_view fileName) const;

    /// Creates the folder and its missing parents (mode 0700). Returns false and logs an error
    /// naming the folder when it cannot be created or is not a folder.
    bool Ensure(Log& log) const;
    /// As above, reporting the one-line reason through `error` instead of a log.
    bool Ensure(std::string* error) const;

  private:
    std::string path_;
};

}  // namespace Engine
