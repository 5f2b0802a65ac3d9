/*
 * Sends each log line to up to two places, standard error and the captured entries, which Contains
 * searches afterwards.
 */
#include "engine/log/Log.h"

#include <cstdio>

#include "engine/log/RichText.h"

namespace Engine {

void Log::Write(LogLevel level, std::string_view text) {
    if (echo_) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        // The terminal shows what a person reads; the captured entry keeps the tags.
        const std::string plain = StripRichText(text);
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(plain.size()), plain.data());
    }
    if (capture_) entries_.push_back(LogEntry{level, std::string(text)});
}

// Case-sensitive search of captured lines; an empty fragment matches as soon as one line is held,
// and with nothing captured the answer is false.
bool Log::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace Engine
