#pragma once
// Where the game's shipped data (content/) is found.

#include <string>
#include <string_view>

namespace Engine {

/// The content folder, without a trailing slash: $QUILLOMB_CONTENT_DIR when set and not empty;
/// else the first folder named "content" holding a "locale" folder beside the executable or
/// beside one of its first four parent folders (an installed or built game); else the source
/// tree's content folder (QUILLOMB_SOURCE_DIR "/content").
std::string ContentFolder();

/// ContentFolder() with its inputs given: `envValue` stands for $QUILLOMB_CONTENT_DIR (empty
/// when unset), `executablePath` for the running program's path.
std::string ContentFolder(std::string_view envValue, const std::string& executablePath);

}  // namespace Engine
