#include "game/main/main.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <random>

#include "game/effects/effect_host.h"
#include "game/fighter/fighter.h"
#include "game/fighter/fighter_presentation.h"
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
#include "platform/anim/animation_world.h"
#include "platform/audio/audio_server.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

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

Main::Main(std::string settings_path)
    : platform::Node3D("Main"),
      settings_path_(std::move(settings_path)),
      online_(std::make_unique<OnlinePlay>(*this)),
      music_(std::make_unique<MusicSystem>(*this, *this)),
      grips_(std::make_unique<GripEditor>(player, enemy, settings, ui_layer)),
      manga_(std::make_unique<MangaFilter>(*this, [this](bool on) {
          for (Fighter* f : {player, enemy})
              if (f) f->presentation().set_manga_mode(on);
      })) {
    music_->on_stinger = [this](const std::string& sting) { online_->_mirror_stinger(sting); };
}
Main::~Main() = default;

std::shared_ptr<const platform::AudioStream> Main::audio_load(const std::string& path) const {
    return tree() ? platform::AudioServer::of(*tree()).load(path) : nullptr;
}

void Main::enter_tree() {
    // The fighters' strikes follow their weapon tips: the poses advance with the steps, so the match
    // is the same at any frame rate.
    if (platform::SceneTree* t = tree()) {
        platform::AnimationWorld::of(*t).set_driven_by_steps(true);
        // What a step recorded is shown once it is over; what a frame's replays recorded, at its end.
        t->physics_step_finished.connect(this, [this] { _present_events(); });
        t->process_frame_finished.connect(this, [this] { _present_events(); });
    }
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

}  // namespace vantrel
