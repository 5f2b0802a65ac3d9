#pragma once
// The engine's log: info, warning and error lines, kept as written (rich-text tags included).
// Every World has one; tests read back what was logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    /// Logs one line; `text` is stored exactly as given.
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    /// Everything logged so far, oldest first, when capturing is on (it is by default).
    const std::vector<LogEntry>& Entries() const { return entries_; }
    void ClearEntries() { entries_.clear(); }
    void SetCapture(bool on) { capture_ = on; }
    /// When set, every line is also written to standard error, without its rich-text tags.
    void SetEcho(bool on) { echo_ = on; }
    /// True when some captured line contains `fragment`.
    bool Contains(std::string_view fragment) const;

  private:
    std::vector<LogEntry> entries_;
    bool capture_ = true;
    bool echo_ = false;
};

}  // namespace Engine
