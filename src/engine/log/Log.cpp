/*
 * Sends each line to two independent outputs, standard error and the in-memory list; Contains
 * searches only the list.
 */
#include "engine/log/Log.h"

#include <cstdio>

namespace Engine {

void Log::Write(LogLevel level, std::string_view text) {
    if (echo_) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        // The explicit length is needed because a string_view need not end in a null character.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    if (capture_) entries_.push_back(LogEntry{level, std::string(text)});
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
