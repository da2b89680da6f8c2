// vantrel_headless: whole AI-against-AI matches without a window or sound, as fast as the machine
// steps them; a report per match. Both fighters run the rival's AI step (the player side on autopilot)
// under the rival's rules, so the win counts compare the styles and nothing else.
//
//   --mode NAME        the mode (duel; the others once their rules exist)
//   --matches N        how many matches (default 1); match i plays seed S + i
//   --seed S           the first match's seed (default 1)
//   --difficulty D     0..2 or easy, normal, hard, for both fighters (default 1)
//   --styles A,B       the player side's and the rival's style (default duelist,duelist); "mix" walks
//                      every pair in turn over the matches
//   --max-seconds T    game seconds after which a match ends with no winner (default 600)
//   --steps-per-frame K  fixed steps per frame, 1 to 4 (default 1, as the game runs); more is faster
//   --presented        run the poses, the interface, the view and the effects' drawing as on screen
//                      (slower; the match is the same)
//   --json             one JSON object per match on its own line instead of the text summary
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/fighter/ai_styles.h"
#include "game/main/match_runner.h"

namespace {

using vantrel::AI_STYLES;

bool parse_int(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end && *end == '\0' && end != s;
}

int usage() {
    std::fprintf(stderr,
                 "usage: vantrel_headless [--mode duel] [--matches N] [--seed S] [--difficulty 0|1|2|easy|normal|hard]\n"
                 "                        [--styles A,B|mix] [--max-seconds T] [--steps-per-frame K] [--presented]\n"
                 "                        [--json]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vantrel::MatchRunOptions o;
    long long matches = 1;
    bool json = false, mix = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (a == "--json") {
            json = true;
        } else if (a == "--mode" && next) {
            const auto m = vantrel::game_mode_from_name(argv[++i]);
            if (!m) return usage();
            o.mode = *m;
        } else if (a == "--matches" && next && parse_int(argv[++i], n) && n >= 1 && n <= 100000) {
            matches = n;
        } else if (a == "--seed" && next && parse_int(argv[++i], n) && n >= 0) {
            o.seed = static_cast<uint64_t>(n);
        } else if (a == "--max-seconds" && next && parse_int(argv[++i], n) && n >= 1 && n <= 86400) {
            o.max_match_seconds = static_cast<double>(n);
        } else if (a == "--presented") {
            o.presented = true;
        } else if (a == "--steps-per-frame" && next && parse_int(argv[++i], n) && n >= 1 && n <= 4) {
            o.steps_per_frame = static_cast<int>(n);
        } else if (a == "--difficulty" && next) {
            const std::string d = argv[++i];
            if (d == "easy" || d == "0") o.difficulty = 0;
            else if (d == "normal" || d == "1") o.difficulty = 1;
            else if (d == "hard" || d == "2") o.difficulty = 2;
            else return usage();
        } else if (a == "--styles" && next) {
            const std::string s = argv[++i];
            if (s == "mix") {
                mix = true;
                continue;
            }
            const size_t comma = s.find(',');
            if (comma == std::string::npos) return usage();
            const std::string ids[2] = {s.substr(0, comma), s.substr(comma + 1)};
            for (size_t k = 0; k < 2; ++k) {
                const auto style = vantrel::ai_style_from_name(ids[k]);
                if (!style) {
                    std::fprintf(stderr, "unknown style: %s\n", ids[k].c_str());
                    return 2;
                }
                o.styles[k] = *style;
            }
        } else {
            std::fprintf(stderr, "unknown or incomplete option: %s\n", a.c_str());
            return usage();
        }
    }
    if (!vantrel::match_runner_supports(o.mode)) {
        std::fprintf(stderr, "the %s mode has no rules in the game yet; only duel can be run\n",
                     std::string(vantrel::game_mode_name(o.mode)).c_str());
        return 2;
    }
    const uint64_t first_seed = o.seed;
    for (long long m = 0; m < matches; ++m) {
        o.seed = first_seed + static_cast<uint64_t>(m);
        if (mix) {
            const size_t n = AI_STYLES.size();
            o.styles = {AI_STYLES[static_cast<size_t>(m) % n].style, AI_STYLES[(static_cast<size_t>(m) / n) % n].style};
        }
        const auto report = vantrel::run_headless_match(o);
        if (!report) {
            std::fprintf(stderr, "match %lld could not be set up\n", m);
            return 1;
        }
        if (json) {
            std::printf("%s\n", vantrel::match_report_value(*report).dump().c_str());
        } else {
            const auto& r = *report;
            std::printf("match %lld seed %llu %s %s vs %s level %d: winner %s %d-%d, %d rounds, %.1f s, hits %d/%d, "
                        "marks %lld, %lld steps at %.0f steps/s (%.0fx real time, %.0fx its processor time), idle in reach %.2f/%.2f s, "
                        "longest without a hit %.1f s, peak %lld kB\n",
                        m, static_cast<unsigned long long>(r.seed), r.mode.c_str(),
                        std::string(vantrel::ai_style_name(r.styles[0])).c_str(),
                        std::string(vantrel::ai_style_name(r.styles[1])).c_str(), r.difficulty, r.winner.c_str(), r.scores[0], r.scores[1], r.rounds,
                        r.match_time, r.hits_landed[0], r.hits_landed[1], static_cast<long long>(r.marks_painted),
                        static_cast<long long>(r.steps), r.steps_per_second,
                        r.wall_seconds > 0 ? r.simulated_seconds / r.wall_seconds : 0.0,
                        r.cpu_seconds > 0 ? r.simulated_seconds / r.cpu_seconds : 0.0, r.longest_idle_in_reach[0],
                        r.longest_idle_in_reach[1], r.longest_without_hit, static_cast<long long>(r.peak_memory_kb));
        }
        std::fflush(stdout);
    }
    return 0;
}
