#include "game/main/main.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>

#include "game/effects/effect_host.h"
#include "game/fighter/fighter.h"
#include "game/hud/game_hud.h"
#include "game/ink/ink_host.h"
#include "game/menus/match_flow.h"
#include "game/net/lan_browser.h"
#include "game/net/lan_server.h"
#include "game/net/multiplayer_client.h"
#include "game/rules/match_results.h"
#include "game/shell/key_bindings.h"
#include "game/world/arena_builder.h"
#include "game/world/auto_quality.h"
#include "platform/core/log.h"

namespace vantrel {

static std::vector<std::string> numbered(const char* pattern, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i)
        out.push_back(platform::strformat(pattern, i));
    return out;
}

const std::vector<std::string>& Main::SPLAT_TEXTURES() {
    static const auto v = numbered("assets/ink/splat_%d.png", 1, 8);
    return v;
}
const std::vector<std::string>& Main::PUDDLE_TEXTURES() {
    static const auto v = numbered("assets/ink/puddle_%d.png", 1, 6);
    return v;
}
const std::vector<std::string>& Main::STROKE_TEXTURES() {
    static const auto v = numbered("assets/ink/stroke_%d.png", 1, 4);
    return v;
}
const std::vector<std::string>& Main::SWING_ARC_TEXTURES() {
    static const auto v = numbered("assets/ink/brush_arc_%d.png", 1, 3);
    return v;
}

uint64_t Main::start_seed() {
    if (const char* env = std::getenv("VANTREL_SEED"); env && *env) {
        char* end = nullptr;
        errno = 0;
        const unsigned long long v = std::strtoull(env, &end, 0);
        if (errno == 0 && end && *end == '\0') return v;
        platform::log_warn(std::string("VANTREL_SEED=") + env + " is not a number: this start uses a random seed");
    }
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ rd();
}

Main::Main(std::string settings_path) : platform::Node3D("Main"), settings_path_(std::move(settings_path)) {}
Main::~Main() = default;

void Main::enter_tree() {
    _startup();
}

long Main::clock_seconds(GameMode mode, double match_time) {
    if (mode == GameMode::Training) return -1;
    long seconds;
    if (mode == GameMode::Wells || is_paint_mode(mode)) {
        const double total = mode == GameMode::Wells ? WELLS_MATCH_TIME : TURF_MATCH_TIME;
        seconds = static_cast<long>(std::ceil(total - match_time));
    } else {
        seconds = static_cast<long>(match_time);  // the duel clock counts up
    }
    return seconds < 0 ? 0 : seconds;
}

std::string Main::clock_text(GameMode mode, double match_time) {
    const long seconds = clock_seconds(mode, match_time);
    if (seconds < 0) return "TRAIN";
    return platform::strformat("%ld:%02ld", seconds / 60, seconds % 60);
}

bool Main::advance_state_accumulator(double& accum, double dt) {
    accum += dt;
    return take_state_interval(accum);
}

bool Main::take_state_interval(double& accum) {
    if (accum < NET_STATE_INTERVAL) return false;
    // One state per step at most, and never more than one interval of backlog.
    accum = std::min(accum - NET_STATE_INTERVAL, NET_STATE_INTERVAL);
    return true;
}

}  // namespace vantrel
