/*
 * Searches for a graphics level by averaging frame times, one level at a time, and keeps the
 * outcome in a small text file. A remembered level ends the search in begin; otherwise
 * on_match_frame measures, moves through apply and finishes in settle. Frames are ignored until
 * begin has run, because the level is still negative.
 */
#include "game/world/auto_quality.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/value.h"
#include "platform/os/files.h"

namespace vantrel {

AutoQuality::AutoQuality(std::string memory_path) : path_(std::move(memory_path)) {}

bool AutoQuality::is_software_renderer(const std::string& name) {
    std::string n = name;
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* s : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render"})
        if (n.find(s) != std::string::npos) return true;
    return false;
}

std::string AutoQuality::memory_text(const std::string& renderer_name, int level) {
    platform::Value v = platform::Value::object();
    v["renderer"] = renderer_name.substr(0, MAX_NAME);
    v["level"] = std::clamp(level, 0, LEVELS - 1);
    return v.dump() + "\n";
}

int AutoQuality::read_memory(const std::string& text, const std::string& renderer_name) {
    const platform::Value v = platform::Value::parse(text, nullptr, false);
    if (!v.is_object()) return -1;
    const auto r = v.find("renderer");
    const auto l = v.find("level");
    if (r == v.end() || l == v.end() || !r->is_string() || !l->is_number_integer()) return -1;
    // The stored name was cut to MAX_NAME, so the live one is cut too; otherwise a longer name
    // would never match its own record.
    if (r->get<std::string>() != renderer_name.substr(0, MAX_NAME)) return -1;
    // Range-checked at 64 bits, before the narrowing cast, so a huge number cannot wrap into a
    // valid level.
    const int64_t level = l->get<int64_t>();
    if (level < 0 || level >= LEVELS) return -1;
    return static_cast<int>(level);
}

int AutoQuality::begin(const std::string& renderer_name) {
    if (level_ >= 0) return level_;
    renderer_ = renderer_name;
    std::string text;
    if (!path_.empty() && platform::os::read_text_file(path_, &text, 4096)) {
        const int remembered = read_memory(text, renderer_);
        if (remembered >= 0) {
            level_ = remembered;
            settled_ = true;
            return level_;
        }
    }
    apply(is_software_renderer(renderer_) ? 1 : LEVELS - 1);
    return level_;
}

// Restarts warm-up and averaging, so frames drawn at the previous level never count towards this
// one.
void AutoQuality::apply(int level) {
    level_ = std::clamp(level, 0, LEVELS - 1);
    since_apply_ = 0.0;
    measured_ = 0.0;
    measured_frames_ = 0;
}

int AutoQuality::on_match_frame(double seconds) {
    if (settled_ || level_ < 0 || !(seconds > 0.0)) return -1;
    since_apply_ += seconds;
    if (since_apply_ <= WARMUP_SECONDS) return -1;
    measured_ += seconds;
    ++measured_frames_;
    if (measured_ < MEASURE_SECONDS) return -1;
    const double mean = measured_ / measured_frames_;
    const int was = level_;
    // The limit is 16.67 ms * 1.05 = 17.5 ms.
    if (mean > TARGET_FRAME_SECONDS * HOLD_MARGIN) {
        failed_above_ = std::min(failed_above_, level_);
        if (level_ == 0) {
            settle();
            return -1;
        }
        apply(level_ - 1);
        // Back to a level that held before: nothing more to learn.
        if (tried_up_) settle();
        return level_ != was ? level_ : -1;
    }
    // Starting at level 1 with a mean of 8 ms (under about 9.17 ms), this tries level 2. If that
    // averages 20 ms, the branch above returns to 1 and settles.
    if (!tried_up_ && level_ + 1 < failed_above_ && level_ + 1 < LEVELS && mean < TARGET_FRAME_SECONDS * HEADROOM) {
        tried_up_ = true;
        apply(level_ + 1);
        return level_;
    }
    settle();
    return -1;
}

void AutoQuality::settle() {
    settled_ = true;
    static constexpr const char* NAMES[LEVELS] = {"low", "medium", "high"};
    platform::log_info(std::string("graphics: the automatic level settled on ") + NAMES[level_] + " for " + renderer_);
    if (path_.empty()) return;
    // Written beside the target and then renamed, so a failed write leaves the earlier memory
    // untouched.
    const std::string tmp = path_ + ".tmp";
    platform::FileResult w = platform::os::write_text_file(tmp, memory_text(renderer_, level_));
    if (w) w = platform::os::rename_file(tmp, path_);
    if (!w) platform::log_warn("the graphics level chosen for this machine could not be kept: " + w.message);
}

}  // namespace vantrel
