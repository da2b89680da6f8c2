#pragma once
// TimeScale: the one owner of the tree's time scale. Hit-stops, slow motions and the drawing pad's slow
// time each ask for a scale and get a token; the tree runs at the slowest scale still asked for (1 when
// none is). Ending a request takes away only that request, so a short slow motion ending never cuts a
// deeper one short, cancels a running hit-stop or speeds up the open drawing pad.
#include <vector>

#include "platform/core/node.h"

namespace vantrel {

class TimeScale : public platform::Node {
public:
    static constexpr double REST = 1.0;
    static constexpr int NO_TOKEN = 0;

    TimeScale();

    // Asks the time to run at `scale` at most (clamped to 0..1) until release(token). A match-bound
    // request also ends with the match (end_match_requests). A scale that is not a number asks nothing.
    int request(double scale, bool match_bound = true);
    // The same, ending by itself after `seconds` of real time (counted while the game is paused too).
    // The time is counted by the fixed steps (each is one step's length of real time, whatever the
    // scale), so the request ends on the same step however many steps a frame holds.
    int request_for(double scale, double seconds, bool match_bound = true);
    // Ends one request; a token already ended (or never given) changes nothing.
    void release(int token);
    // A new match: every match-bound request ends (the drawing pad's slow time stays while it is open).
    void end_match_requests();
    // Every request ends: the time runs at full speed.
    void clear();

    bool is_active(int token) const;
    size_t active_count() const { return requests_.size(); }
    // What the active requests ask: the slowest of them, 1 with none.
    double scale() const;

    void enter_tree() override { apply(); }
    void physics_process(double delta) override;

private:
    struct Request {
        int token;
        double scale;
        bool match_bound;
        bool timed;        // ends by itself after real_left
        double real_left;  // s of real time
    };
    void apply();

    std::vector<Request> requests_;
    int last_token_ = NO_TOKEN;
};

}  // namespace vantrel
