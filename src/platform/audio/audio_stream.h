#pragma once
// A sound: its format and length, and either its samples decoded once (short sounds) or the file it
// is read from while it plays (long ones, such as music). Files load through AudioServer::load,
// which caches them by path; sounds made in code come from from_samples.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AudioStream {
public:
    // Sounds longer than this are read from their file while they play instead of decoded whole.
    static constexpr double STREAM_ABOVE_SECONDS = 12.0;
    // Files outside these limits are refused.
    static constexpr int MAX_CHANNELS = 8;
    static constexpr int MIN_RATE = 1000;
    static constexpr int MAX_RATE = 384000;

    // Reads a WAV, Ogg Vorbis or FLAC file. Null, with the reason in *error, when it cannot be used.
    static std::shared_ptr<const AudioStream> open(const std::string& file, std::string* error = nullptr);
    // A sound made in code from interleaved 16-bit samples (1 or 2 channels); null when malformed.
    static std::shared_ptr<const AudioStream> from_samples(std::vector<int16_t> samples, int channels,
                                                           int sample_rate, std::string name = "generated");

    // The file it was read from, or the name it was given.
    const std::string& path() const { return path_; }
    // 1 or 2: files with more channels are folded into stereo.
    int channels() const { return channels_; }
    int sample_rate() const { return rate_; }
    int64_t frames() const { return frames_; }
    // In seconds, at pitch 1.
    double length() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }
    bool is_streamed() const { return streamed_; }
    // Interleaved samples of a decoded sound; empty for a streamed one.
    const std::vector<int16_t>& samples() const { return samples_; }

private:
    std::string path_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
    bool streamed_ = false;
    std::vector<int16_t> samples_;
};

// Reads a sound's frames in order, for playing a streamed sound (one reader per playing voice).
// Decoded sounds are read from memory, streamed ones from their file.
class AudioReader {
public:
    explicit AudioReader(std::shared_ptr<const AudioStream> stream);
    ~AudioReader();
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    bool ok() const { return ok_; }
    // Reads up to `frames` frames of the stream's channels into out; returns the frames read (0 at the end).
    int64_t read(int16_t* out, int64_t frames);
    bool seek(int64_t frame);

private:
    std::shared_ptr<const AudioStream> stream_;
    void* file_ = nullptr;  // SNDFILE*
    int file_channels_ = 0;
    std::vector<int16_t> scratch_;
    int64_t cursor_ = 0;
    bool ok_ = false;
};

// Folds interleaved frames of `from` channels into `to` (1 or 2) channels, averaging.
void fold_channels(const int16_t* in, int from, int16_t* out, int to, int64_t frames);

}  // namespace platform
