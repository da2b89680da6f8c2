#include "platform/audio/audio_device.h"

namespace platform {

namespace {
class NullVoice : public AudioVoice {
public:
    void play(const std::shared_ptr<const AudioStream>&, double, bool, bool) override {}
    void stop() override {}
    void set_paused(bool) override {}
    void apply(const VoiceParams&) override {}
};

class NullDevice : public AudioDevice {
public:
    std::string name() const override { return "null"; }
    std::unique_ptr<AudioVoice> create_voice() override { return std::make_unique<NullVoice>(); }
};
}  // namespace

std::unique_ptr<AudioDevice> make_null_audio_device() {
    return std::make_unique<NullDevice>();
}

}  // namespace platform
