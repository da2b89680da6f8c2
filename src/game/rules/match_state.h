#pragma once
// MatchState: what the match rules share: the duel points, the match clock and generation, the mode
// and how the match is played (local versus, online and this side's role). Main holds it; the round
// flow and the hit feedback read and change it through a reference.
#include <array>

#include "game/net/online_role.h"
#include "game/rules/game_mode.h"

namespace vantrel {

struct MatchState {
    static constexpr int DUEL_POINTS = 3;  // a duel ends when either side has this many

    int score_player = 0;
    int score_enemy = 0;
    // A round end, a mode's match end or a reset is running: knock-outs are ignored meanwhile.
    bool round_resetting = false;
    bool match_started = false;
    double match_time = 0.0;  // s
    // Every sequence that waits keeps the generation it started in and gives up once it has changed.
    int _match_gen = 0;
    GameMode game_mode = GameMode::Duel;
    bool local_versus = false;
    bool online_mode = false;
    OnlineRole online_role = OnlineRole::None;
    std::array<int, 2> _versus_tally{0, 0};  // local versus wins of player 1 and player 2

    bool _is_online_guest() const { return online_mode && online_role == OnlineRole::Guest; }
    bool _offline_solo() const { return !online_mode && !local_versus; }
};

}  // namespace vantrel
