#pragma once
// The sound device behind the audio server: OpenAL Soft (a real output or a loopback mix rendered on
// demand) or the null device, which plays nothing. Voices only render; when a sound starts, where
// it is and when it ends is decided by the players' own clocks, the same on every device.
// Used by the audio layer only.
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/audio/audio_stream.h"

namespace platform {

struct VoiceParams {
    float gain = 1.0f;  // linear, everything applied (volume, buses, distance)
    float pitch = 1.0f;
    bool positional = false;
    glm::vec3 position{0.0f};  // in the listener's frame (x right, y up, -z ahead)
};

class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    // Starts `stream` at `from` seconds. Positional voices play a mono mix of the sound.
    virtual void play(const std::shared_ptr<const AudioStream>& stream, double from, bool loop,
                      bool positional) = 0;
    virtual void stop() = 0;
    virtual void set_paused(bool paused) = 0;
    virtual void apply(const VoiceParams& params) = 0;
    // Once per frame: keeps a streamed sound fed.
    virtual void update() {}
    // Still making sound (a finished voice left to ring out reports false once it is silent).
    virtual bool is_sounding() const { return false; }
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string name() const = 0;
    virtual std::unique_ptr<AudioVoice> create_voice() = 0;
    // A loopback device renders interleaved stereo float frames of the mix; others return false.
    virtual bool render(float* /*out*/, int /*frames*/) { return false; }
    virtual int mix_rate() const { return 0; }
};

std::unique_ptr<AudioDevice> make_null_audio_device();
// The default output (loopback: a mix rendered by render() at `rate`); null with the reason when no
// device opens.
std::unique_ptr<AudioDevice> open_openal_device(bool loopback, int rate, std::string* error);

}  // namespace platform
