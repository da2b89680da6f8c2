#pragma once
// The log: messages go to stderr and to any capture installed (tests read warnings through it).
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// printf-style formatting into a std::string.
std::string strformat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrformat(const char* fmt, va_list args);

void log_message(LogLevel level, const std::string& text);
void log_debug(const std::string& text);
void log_info(const std::string& text);
void log_warn(const std::string& text);
void log_error(const std::string& text);

// While alive, collects every message logged (on any thread) and, unless echo is set, keeps them off stderr.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& entries() const { return entries_; }
    std::vector<std::string> warnings() const;
    bool contains(const std::string& fragment) const;
    void clear() { entries_.clear(); }

private:
    friend void log_message(LogLevel, const std::string&);
    std::vector<LogEntry> entries_;
    bool echo_;
    LogCapture* previous_;
};

}  // namespace platform
