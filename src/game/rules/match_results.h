#pragma once
// MatchResults: the player's lifetime statistics. When a match ends its result (from this machine's
// player's view) is added to the record kept in the setting "stats": the totals, the winning streak and
// the counters per fighter and per mode. The record lives only in the settings store; this class keeps
// nothing between calls.
#include <cstdint>
#include <string>

#include "platform/core/value.h"

namespace vantrel {

struct MatchState;
class RulesHost;
class VantrelSettings;
class Fighter;

class MatchResults {
public:
    static constexpr const char* SETTING = "stats";
    // A counter read back from the settings file is outside input: it is held to this range.
    static constexpr int64_t MAX_COUNTER = 999999999;

    void setup(const MatchState* state, RulesHost* host, VantrelSettings* settings, const Fighter* player);

    // result above 0 a win, below 0 a loss, 0 a draw. Nothing is recorded in local versus, in training
    // or without a settings store; the online host first tells the guest its (negated) result.
    void record_match_result(int result);
    // The guest's replay of the host's "match_result" event.
    void _on_remote_match_result(const platform::Value& event);
    std::string stats_summary() const;

    // The record with one more match counted: a deep copy of `record` (which is left as it is), with
    // damaged entries (a bucket that is not a map, a counter that is not a number) started again.
    static platform::Value counted(const platform::Value& record, int result, const std::string& character_id,
                                   const std::string& mode_key);
    // A counter as stored: 0 when absent or not a number, held to 0..MAX_COUNTER.
    static int64_t counter(const platform::Value& map, const char* key);
    // The "modes" key of a match: "online" for every online match, else the mode's own name.
    std::string mode_key() const;

private:
    const MatchState* state_ = nullptr;
    RulesHost* host_ = nullptr;
    VantrelSettings* settings_ = nullptr;
    const Fighter* player_ = nullptr;
};

}  // namespace vantrel
