#pragma once
// A clip output for fighter tests: it holds a chosen set of clip names, records every play request
// and lets the test say which clip is still running.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/fighter/fighter_animation.h"

namespace fighter_test {

class RecordingClips : public vantrel::FighterClipOutput {
public:
    struct Play {
        std::string name;
        float blend = 0.0f;
        float speed = 0.0f;
    };
    explicit RecordingClips(std::set<std::string, std::less<>> clips) : clips_(std::move(clips)) {}

    bool has_clip(std::string_view name) const override { return clips_.find(name) != clips_.end(); }
    void play(const std::string& name, float blend, float speed) override {
        plays->push_back({name, blend, speed});
        *running = name;
    }
    bool is_playing(std::string_view name) const override { return *running == name; }
    void set_speed_scale(float scale) override { *speed_scale = scale; }
    void seek(double clip_time) override { seeks->push_back({*running, clip_time}); }

    // Shared with the test, which keeps reading them after the fighter owns the output.
    std::shared_ptr<std::vector<Play>> plays = std::make_shared<std::vector<Play>>();
    std::shared_ptr<std::string> running = std::make_shared<std::string>();
    std::shared_ptr<float> speed_scale = std::make_shared<float>(1.0f);
    std::shared_ptr<std::vector<std::pair<std::string, double>>> seeks =
        std::make_shared<std::vector<std::pair<std::string, double>>>();

private:
    std::set<std::string, std::less<>> clips_;
};

// Gives the fighter a clip output holding `clips`; returns the recorder's shared records.
inline RecordingClips* give_clips(vantrel::Fighter& f, std::set<std::string, std::less<>> clips) {
    auto out = std::make_unique<RecordingClips>(std::move(clips));
    RecordingClips* raw = out.get();
    f.animation().set_output_for_test(std::move(out));
    return raw;
}

}  // namespace fighter_test
