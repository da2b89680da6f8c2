#include "platform/core/log.h"

#include <cstdio>
#include <mutex>

namespace platform {

namespace {
std::mutex g_log_mutex;
LogCapture* g_capture = nullptr;
LogLevel g_min_level = LogLevel::Info;

const char* level_tag(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

std::string vstrformat(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n), '\0');
    std::vsnprintf(out.data(), out.size() + 1, fmt, args);
    return out;
}

std::string strformat(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vstrformat(fmt, args);
    va_end(args);
    return s;
}

void log_message(LogLevel level, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    bool echo = true;
    if (g_capture) {
        g_capture->entries_.push_back({level, text});
        echo = g_capture->echo_;
    }
    if (echo && level >= g_min_level) std::fprintf(stderr, "[%s] %s\n", level_tag(level), text.c_str());
}

void log_debug(const std::string& text) { log_message(LogLevel::Debug, text); }
void log_info(const std::string& text) { log_message(LogLevel::Info, text); }
void log_warn(const std::string& text) { log_message(LogLevel::Warning, text); }
void log_error(const std::string& text) { log_message(LogLevel::Error, text); }

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(g_log_mutex);
    g_capture = previous_;
}

std::vector<std::string> LogCapture::warnings() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        if (e.level >= LogLevel::Warning) out.push_back(e.text);
    return out;
}

bool LogCapture::contains(const std::string& fragment) const {
    for (const auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
