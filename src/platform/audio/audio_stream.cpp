#include "platform/audio/audio_stream.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

namespace platform {

namespace {
// A decoded sound or a streaming chunk never asks for more than this at once.
constexpr int64_t MAX_DECODED_SAMPLES = 64ll * 1024 * 1024;

std::string sf_reason(SNDFILE* f) {
    return sf_strerror(f);
}
}  // namespace

void fold_channels(const int16_t* in, int from, int16_t* out, int to, int64_t frames) {
    if (from <= 0 || to <= 0) return;
    for (int64_t f = 0; f < frames; ++f) {
        const int16_t* src = in + f * from;
        int16_t* dst = out + f * to;
        if (from == to) {
            std::copy(src, src + from, dst);
            continue;
        }
        if (to == 1) {
            int32_t sum = 0;
            for (int c = 0; c < from; ++c)
                sum += src[c];
            dst[0] = static_cast<int16_t>(sum / from);
            continue;
        }
        // to stereo: even channels to the left, odd ones to the right (a mono source goes to both)
        for (int side = 0; side < 2; ++side) {
            int32_t sum = 0;
            int n = 0;
            for (int c = side; c < from; c += 2) {
                sum += src[c];
                ++n;
            }
            dst[side] = n ? static_cast<int16_t>(sum / n) : src[0];
        }
    }
}

std::shared_ptr<const AudioStream> AudioStream::open(const std::string& file, std::string* error) {
    auto fail = [&](std::string why) -> std::shared_ptr<const AudioStream> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    if (!f) return fail(sf_reason(nullptr));
    struct Closer {
        SNDFILE* f;
        ~Closer() { sf_close(f); }
    } closer{f};
    if (info.channels <= 0 || info.channels > MAX_CHANNELS) return fail("unsupported channel count");
    if (info.samplerate < MIN_RATE || info.samplerate > MAX_RATE) return fail("unsupported sample rate");
    if (info.frames <= 0) return fail("no samples");

    auto s = std::make_shared<AudioStream>();
    s->path_ = file;
    s->channels_ = std::min(info.channels, 2);
    s->rate_ = info.samplerate;
    s->frames_ = info.frames;
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    if (seconds > STREAM_ABOVE_SECONDS || info.frames * info.channels > MAX_DECODED_SAMPLES) {
        if (!info.seekable) return fail("a long sound must be seekable");
        s->streamed_ = true;
        return s;
    }
    std::vector<int16_t> raw(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(f, raw.data(), info.frames);
    if (got <= 0) return fail("decoding failed: " + sf_reason(f));
    s->frames_ = got;
    if (info.channels == s->channels_) {
        raw.resize(static_cast<size_t>(got * info.channels));
        s->samples_ = std::move(raw);
    } else {
        s->samples_.resize(static_cast<size_t>(got * s->channels_));
        fold_channels(raw.data(), info.channels, s->samples_.data(), s->channels_, got);
    }
    return s;
}

std::shared_ptr<const AudioStream> AudioStream::from_samples(std::vector<int16_t> samples, int channels,
                                                             int sample_rate, std::string name) {
    if (channels < 1 || channels > 2 || sample_rate < MIN_RATE || sample_rate > MAX_RATE) return nullptr;
    if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0) return nullptr;
    auto s = std::make_shared<AudioStream>();
    s->path_ = std::move(name);
    s->channels_ = channels;
    s->rate_ = sample_rate;
    s->frames_ = static_cast<int64_t>(samples.size()) / channels;
    s->samples_ = std::move(samples);
    return s;
}

// ---------------------------------------------------------------- reader

AudioReader::AudioReader(std::shared_ptr<const AudioStream> stream) : stream_(std::move(stream)) {
    if (!stream_) return;
    if (!stream_->is_streamed()) {
        ok_ = true;
        return;
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(stream_->path().c_str(), SFM_READ, &info);
    if (!f) return;
    if (info.channels <= 0 || info.channels > AudioStream::MAX_CHANNELS) {
        sf_close(f);
        return;
    }
    file_ = f;
    file_channels_ = info.channels;
    ok_ = true;
}

AudioReader::~AudioReader() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
}

int64_t AudioReader::read(int16_t* out, int64_t frames) {
    if (!ok_ || frames <= 0) return 0;
    const int ch = stream_->channels();
    if (!file_) {
        const int64_t n = std::min(frames, stream_->frames() - cursor_);
        if (n <= 0) return 0;
        const auto& s = stream_->samples();
        std::copy(s.begin() + cursor_ * ch, s.begin() + (cursor_ + n) * ch, out);
        cursor_ += n;
        return n;
    }
    frames = std::min<int64_t>(frames, MAX_DECODED_SAMPLES / std::max(1, file_channels_));
    if (file_channels_ == ch) {
        const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), out, frames);
        return got > 0 ? got : 0;
    }
    scratch_.resize(static_cast<size_t>(frames * file_channels_));
    const sf_count_t got = sf_readf_short(static_cast<SNDFILE*>(file_), scratch_.data(), frames);
    if (got <= 0) return 0;
    fold_channels(scratch_.data(), file_channels_, out, ch, got);
    return got;
}

bool AudioReader::seek(int64_t frame) {
    if (!ok_) return false;
    frame = std::clamp<int64_t>(frame, 0, stream_->frames());
    if (!file_) {
        cursor_ = frame;
        return true;
    }
    return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) >= 0;
}

}  // namespace platform
