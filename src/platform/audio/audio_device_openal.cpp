#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

namespace {

// Several devices may be open at once (each tree has its own server): every call first makes its own
// context current, which costs nothing when it already is.
ALCcontext* g_current_context = nullptr;

struct AlContext {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    bool direct_channels = false;

    void make_current() {
        if (g_current_context == context) return;
        alcMakeContextCurrent(context);
        g_current_context = context;
    }
    ~AlContext() {
        if (context) {
            if (g_current_context == context) {
                alcMakeContextCurrent(nullptr);
                g_current_context = nullptr;
            }
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

// Streamed sounds play from a short queue of buffers refilled each frame.
constexpr int STREAM_BUFFERS = 4;
constexpr int64_t STREAM_CHUNK_FRAMES = 8192;

ALenum format_for(int channels) {
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

class AlVoice : public AudioVoice {
public:
    explicit AlVoice(std::shared_ptr<AlContext> c) : c_(std::move(c)) {
        c_->make_current();
        alGetError();
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) {
            source_ = 0;  // out of sources: this voice stays silent
            return;
        }
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source_, AL_MAX_GAIN, 16.0f);
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
    }
    ~AlVoice() override {
        if (!source_) return;
        release();
        alDeleteSources(1, &source_);
    }

    void play(const std::shared_ptr<const AudioStream>& stream, double from, bool loop,
              bool positional) override {
        if (!source_ || !stream) return;
        release();
        stream_ = stream;
        loop_ = loop;
        out_channels_ = positional ? 1 : stream->channels();
        if (c_->direct_channels) alSourcei(source_, AL_DIRECT_CHANNELS_SOFT, positional ? AL_FALSE : AL_TRUE);
        if (!positional) alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
        const int64_t start = std::clamp<int64_t>(static_cast<int64_t>(from * stream->sample_rate()), 0,
                                                  std::max<int64_t>(0, stream->frames() - 1));
        if (!stream->is_streamed()) {
            alGenBuffers(1, &static_buffer_);
            const std::vector<int16_t>& s = stream->samples();
            if (out_channels_ == stream->channels()) {
                upload(static_buffer_, s.data(), stream->frames());
            } else {
                std::vector<int16_t> mono(static_cast<size_t>(stream->frames()));
                fold_channels(s.data(), stream->channels(), mono.data(), 1, stream->frames());
                upload(static_buffer_, mono.data(), stream->frames());
            }
            alSourcei(source_, AL_BUFFER, static_cast<ALint>(static_buffer_));
            alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
            alSourcei(source_, AL_SAMPLE_OFFSET, static_cast<ALint>(start));
        } else {
            reader_ = std::make_unique<AudioReader>(stream);
            if (!reader_->ok() || !reader_->seek(start)) {
                reader_.reset();
                return;
            }
            alSourcei(source_, AL_LOOPING, AL_FALSE);
            alGenBuffers(STREAM_BUFFERS, stream_buffers_);
            streaming_ = true;
            eof_ = false;
            for (ALuint b : stream_buffers_)
                if (fill(b)) alSourceQueueBuffers(source_, 1, &b);
        }
        paused_ = false;
        alSourcePlay(source_);
    }

    void stop() override {
        if (!source_) return;
        release();
    }

    void set_paused(bool paused) override {
        if (!source_ || paused == paused_) return;
        c_->make_current();
        paused_ = paused;
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING)
            alSourcePause(source_);
        else if (!paused && state == AL_PAUSED)
            alSourcePlay(source_);
    }

    void apply(const VoiceParams& p) override {
        if (!source_) return;
        c_->make_current();
        alSourcef(source_, AL_GAIN, std::clamp(p.gain, 0.0f, 16.0f));
        alSourcef(source_, AL_PITCH, std::clamp(p.pitch, 0.01f, 16.0f));
        if (p.positional) alSource3f(source_, AL_POSITION, p.position.x, p.position.y, p.position.z);
    }

    void update() override {
        if (!source_ || !streaming_) return;
        c_->make_current();
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            if (!eof_ && fill(b)) alSourceQueueBuffers(source_, 1, &b);
        }
        ALint state = 0, queued = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        // A frame long enough to drain the queue stops the source: start it again where it is.
        if (state == AL_STOPPED && queued > 0 && !paused_) alSourcePlay(source_);
    }

    bool is_sounding() const override {
        if (!source_) return false;
        c_->make_current();
        ALint state = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
        if (!streaming_) return false;
        ALint queued = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
        return state != AL_STOPPED && queued > 0;
    }

private:
    void upload(ALuint buffer, const int16_t* data, int64_t frames) {
        alBufferData(buffer, format_for(out_channels_), data,
                     static_cast<ALsizei>(frames * out_channels_ * static_cast<int64_t>(sizeof(int16_t))),
                     stream_->sample_rate());
    }

    // Reads the next chunk into the buffer; a looping stream reads on from its start. False at the end.
    bool fill(ALuint buffer) {
        const int in_ch = stream_->channels();
        chunk_.resize(static_cast<size_t>(STREAM_CHUNK_FRAMES * in_ch));
        int64_t got = 0;
        int restarts = 0;
        while (got < STREAM_CHUNK_FRAMES) {
            const int64_t n = reader_->read(chunk_.data() + got * in_ch, STREAM_CHUNK_FRAMES - got);
            got += n;
            if (n > 0) continue;
            if (!loop_ || ++restarts > 1 || !reader_->seek(0)) break;
        }
        if (got == 0) {
            eof_ = true;
            return false;
        }
        if (out_channels_ == in_ch) {
            upload(buffer, chunk_.data(), got);
        } else {
            mono_.resize(static_cast<size_t>(got));
            fold_channels(chunk_.data(), in_ch, mono_.data(), 1, got);
            upload(buffer, mono_.data(), got);
        }
        return true;
    }

    void release() {
        c_->make_current();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        if (static_buffer_) alDeleteBuffers(1, &static_buffer_);
        static_buffer_ = 0;
        if (streaming_) alDeleteBuffers(STREAM_BUFFERS, stream_buffers_);
        streaming_ = false;
        reader_.reset();
        stream_.reset();
        alGetError();
    }

    std::shared_ptr<AlContext> c_;
    ALuint source_ = 0;
    ALuint static_buffer_ = 0;
    ALuint stream_buffers_[STREAM_BUFFERS] = {};
    bool streaming_ = false;
    bool eof_ = false;
    bool loop_ = false;
    bool paused_ = false;
    int out_channels_ = 1;
    std::shared_ptr<const AudioStream> stream_;
    std::unique_ptr<AudioReader> reader_;
    std::vector<int16_t> chunk_, mono_;
};

class AlDevice : public AudioDevice {
public:
    AlDevice(std::shared_ptr<AlContext> c, std::string name, int rate)
        : c_(std::move(c)), name_(std::move(name)), rate_(rate) {}
    std::string name() const override { return name_; }
    std::unique_ptr<AudioVoice> create_voice() override { return std::make_unique<AlVoice>(c_); }
    bool render(float* out, int frames) override {
        if (!c_->render) return false;
        c_->make_current();
        c_->render(c_->device, out, frames);
        return true;
    }
    int mix_rate() const override { return rate_; }

private:
    std::shared_ptr<AlContext> c_;
    std::string name_;
    int rate_;
};

}  // namespace

std::unique_ptr<AudioDevice> open_openal_device(bool loopback, int rate, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<AudioDevice> {
        if (error) *error = why;
        return nullptr;
    };
    auto c = std::make_shared<AlContext>();
    std::vector<ALCint> attrs;
    if (loopback) {
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return fail("no loopback support");
        auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        c->render =
            reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open_loopback || !c->render) return fail("no loopback support");
        c->device = open_loopback(nullptr);
        if (!c->device) return fail("the loopback device did not open");
        attrs = {ALC_FORMAT_CHANNELS_SOFT,
                 ALC_STEREO_SOFT,
                 ALC_FORMAT_TYPE_SOFT,
                 ALC_FLOAT_SOFT,
                 ALC_FREQUENCY,
                 rate,
                 ALC_HRTF_SOFT,
                 ALC_FALSE,
                 0};
    } else {
        c->device = alcOpenDevice(nullptr);
        if (!c->device) return fail("alcOpenDevice failed");
        attrs = {0};
    }
    c->context = alcCreateContext(c->device, attrs.data());
    if (!c->context) return fail("alcCreateContext failed");
    c->make_current();
    // Distance gain is computed by the players (the same on every device); OpenAL only pans.
    alDistanceModel(AL_NONE);
    c->direct_channels = alIsExtensionPresent("AL_SOFT_direct_channels");
    const ALCchar* n = alcGetString(c->device, ALC_DEVICE_SPECIFIER);
    std::string name = loopback ? "loopback" : (n ? n : "OpenAL");
    return std::make_unique<AlDevice>(std::move(c), std::move(name), loopback ? rate : 0);
}

}  // namespace platform
