#pragma once
// Where the tests read the shipped content from.

#include <cstdlib>
#include <string>

namespace TestSupport {

/// The shipped content folder: QUILLOMB_CONTENT_DIR (ctest sets it), else the source tree's.
inline std::string ContentDir() {
    if (const char* dir = std::getenv("QUILLOMB_CONTENT_DIR")) return dir;
    return std::string(QUILLOMB_SOURCE_DIR) + "/content";
}

}  // namespace TestSupport
