/*
 * Keeps the player's match record in the settings and turns it into a line of text. A result is
 * positive for a win, negative for a loss and 0 for a draw, seen from this player's side.
 * Recording reads the stored map, has counted() build an updated copy and writes that back. An
 * online host also sends the result to the other side, where the remote handler feeds it into the
 * same recording path. setup() comes first: without a state or settings nothing is recorded.
 */
#include "game/rules/match_results.h"

#include <algorithm>
#include <cstdio>

#include "game/fighter/fighter.h"
#include "game/rules/match_state.h"
#include "game/rules/rules_host.h"
#include "game/shell/settings_manager.h"

namespace vantrel {

using platform::Value;

namespace {

// One match counted into a map of "played", "wins" and "losses".
void count_into(Value& bucket, int result) {
    // A draw raises only this count. A missing or unusable count reads as 0, so the first match
    // makes it 1.
    bucket["played"] = MatchResults::counter(bucket, "played") + 1;
    if (result > 0) bucket["wins"] = MatchResults::counter(bucket, "wins") + 1;
    if (result < 0) bucket["losses"] = MatchResults::counter(bucket, "losses") + 1;
}

// The map under `key`, started again when it is missing or is not a map.
Value& map_entry(Value& parent, const std::string& key) {
    // Indexing adds a missing key as null, which the next line turns into an empty map. The
    // reference points into the parent, so writes through it change the record.
    Value& entry = parent[key];
    if (!entry.is_object()) entry = Value::object();
    return entry;
}

}  // namespace

void MatchResults::setup(const MatchState* state, RulesHost* host, VantrelSettings* settings,
                         const Fighter* player) {
    state_ = state;
    host_ = host;
    settings_ = settings;
    player_ = player;
}

// Reads damaged entries without failing: a missing key, a text or a value that is not finite gives
// 0, -4 gives 0 and 3.7 gives 3.
int64_t MatchResults::counter(const Value& map, const char* key) {
    if (!map.is_object()) return 0;
    const Value* v = platform::value::find(map, key);
    if (!v || !platform::value::is_finite_number(*v)) return 0;
    // Clamped while still a double, because casting one outside the range of int64_t is undefined.
    if (v->is_number_float())
        return static_cast<int64_t>(std::clamp(v->get<double>(), 0.0, static_cast<double>(MAX_COUNTER)));
    return std::clamp<int64_t>(platform::value::to_int(*v, 0), 0, MAX_COUNTER);
}

Value MatchResults::counted(const Value& stored, int result, const std::string& character_id,
                            const std::string& mode_key) {
    // Value is a value type: the copy is whole, nested maps included, so the stored record stays as it is.
    Value record = stored.is_object() ? stored : Value::object();
    count_into(record, result);
    if (result > 0) {
        // With streak 2 and best 2, a win gives 3 and 3, and a loss then gives 0 and 3. A draw
        // leaves both alone.
        const int64_t streak = std::min(counter(record, "streak") + 1, MAX_COUNTER);
        record["streak"] = streak;
        if (streak > counter(record, "best_streak")) record["best_streak"] = streak;
    } else if (result < 0) {
        record["streak"] = 0;
    }
    count_into(map_entry(map_entry(record, "fighters"), character_id), result);
    count_into(map_entry(map_entry(record, "modes"), mode_key), result);
    return record;
}

std::string MatchResults::mode_key() const {
    if (!state_) return "duel";
    // Tested before the game mode, so an online turf match counts under "online" and not under
    // "turf".
    if (state_->online_mode) return "online";
    return std::string(game_mode_name(state_->game_mode));
}

void MatchResults::record_match_result(int result) {
    if (!state_ || state_->local_versus || state_->game_mode == GameMode::Training || !settings_) return;
    if (host_ && host_->_is_online_host())
        host_->_send_combat_event(Value{{"kind", "match_result"}, {"result", -result}});
    const std::string fighter = player_ ? player_->character_id : std::string("nova");
    const Value record = settings_->get_value(SETTING, Value::object());
    settings_->set_value(SETTING, counted(record, result, fighter, mode_key()));
}

void MatchResults::_on_remote_match_result(const Value& event) {
    // A missing or unusable result stays 0 and is recorded as a draw; larger numbers are cut to -1
    // or 1.
    int result = 0;
    if (const Value* r = platform::value::find(event, "result"); r && platform::value::is_finite_number(*r))
        result = static_cast<int>(std::clamp<int64_t>(platform::value::to_int(*r, 0), -1, 1));
    record_match_result(result);
}

std::string MatchResults::stats_summary() const {
    char text[160];
    // Local versus matches are not recorded, so their score comes from the session tally.
    if (state_ && state_->local_versus) {
        std::snprintf(text, sizeof text, "This session:  P1 %d  -  %d P2", state_->_versus_tally[0],
                      state_->_versus_tally[1]);
        return text;
    }
    if (!settings_) return {};
    const Value record = settings_->get_value(SETTING, Value::object());
    const int64_t wins = counter(record, "wins"), losses = counter(record, "losses");
    // The casts match %lld, since int64_t is plain long on some platforms. One win and no losses
    // reads "1 win  -  0 losses".
    std::snprintf(text, sizeof text, "%lld %s  -  %lld %s  -  streak %lld (best %lld)", static_cast<long long>(wins),
                  wins == 1 ? "win" : "wins", static_cast<long long>(losses), losses == 1 ? "loss" : "losses",
                  static_cast<long long>(counter(record, "streak")),
                  static_cast<long long>(counter(record, "best_streak")));
    return text;
}

}  // namespace vantrel
