// Audio: bus routing and gain, sound loading and its cache, player clocks on the null device
// (lengths, pitch, pause, loops, self-freeing one-shots), positional attenuation, and the real mix
// through OpenAL's loopback device.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_player.h"
#include "platform/audio/audio_server.h"
#include "platform/audio/audio_stream.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/core/tween.h"
#include "platform/render_alloc_count.h"

using namespace platform;

namespace {

// One tree frame, 1/60 s. The frame counts expected below follow from it: 1 s of sound takes 60
// frames and 0.25 s takes 15.
constexpr double FRAME = 1.0 / 60.0;

// Interleaved 16-bit samples, with the same wave in every channel. The amplitude is a share of
// full scale, so the default 0.5 peaks near 16384.
std::vector<int16_t> sine(int rate, double seconds, int channels, float amplitude = 0.5f, double hz = 440.0) {
    // Rounded, not cut, because a product that lands a hair under a whole number would otherwise
    // lose a frame. 22050 Hz for 0.5 s gives exactly 11025 frames, which the loading test counts.
    const int64_t frames = static_cast<int64_t>(std::llround(rate * seconds));
    std::vector<int16_t> s(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(f * channels + c)] =
                static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * f / rate)));
    return s;
}

// A sound built in memory, so the clock tests need no files. At the default rate one second is
// 48000 frames; two channels double the samples, not the length.
std::shared_ptr<const AudioStream> tone(double seconds, int channels = 1, int rate = 48000) {
    return AudioStream::from_samples(sine(rate, seconds, channels), channels, rate, "tone");
}

// Writes a sound file with libsndfile (format: SF_FORMAT_WAV | SF_FORMAT_PCM_16, or Ogg Vorbis).
bool write_sound(const std::string& path, int format, int rate, int channels, double seconds) {
    // For writing, libsndfile takes the rate, channels and format from this struct, so they must
    // be set before sf_open. The other fields start at zero.
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    auto s = sine(rate, seconds, channels);
    // This call counts frames, not samples, so the interleaved size is divided by the channels:
    // 0.25 s at 8000 Hz in four channels is 8000 samples but 2000 frames.
    sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size() / channels));
    // Closing finishes the header and whatever the encoder still holds, so it must come before the
    // path is loaded.
    sf_close(f);
    return true;
}

// The process id keeps test processes that run side by side out of each other's files. Tests in
// one process share the directory and remove it at their end, so each call makes it again if it is
// gone.
std::string temp_dir() {
    auto dir = std::filesystem::temp_directory_path() / ("vantrel_audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

// A tree with a root and the null device, advanced frame by frame.
class AudioTreeTest : public ::testing::Test {
protected:
    // The tree takes ownership of the root node, and the fixture keeps only a plain pointer to it.
    // The server is the one the tree supplies when no other was set.
    void SetUp() override {
        root = tree.set_root(std::make_unique<Node>("root"));
        server = &AudioServer::of(tree);
    }
    // Runs frames until the predicate holds; the number of frames run, or -1 after `limit`.
    template <class F>
    int frames_until(F&& done, int limit = 2000) {
        // Counts from 1 and asks the predicate after the frame, so the result is the number of
        // frames already run. A sound that ends in its very first frame gives 1, never 0.
        for (int i = 1; i <= limit; ++i) {
            tree.advance_frame(FRAME);
            if (done()) return i;
        }
        return -1;
    }
    SceneTree tree;
    Node* root = nullptr;
    AudioServer* server = nullptr;
};

// ---------------------------------------------------------------- buses

TEST(AudioBuses, GainFollowsTheSendsToMasterAndMuteSilences) {
    AudioServer s;
    // No send is set for this bus, so the -12 dB expected of it below also shows that a new bus
    // goes to Master.
    const int music = s.add_bus();
    s.set_bus_name(music, "Music");
    const int sub = s.add_bus();
    s.set_bus_name(sub, "Stingers");
    s.set_bus_send(sub, "Music");
    // Bus 0 is Master. Decibels add along the sends: Stingers has -8 of its own, -6 from Music and
    // -6 from Master, which makes -20.
    s.set_bus_volume_db(0, -6.0f);
    s.set_bus_volume_db(music, -6.0f);
    s.set_bus_volume_db(sub, -8.0f);

    EXPECT_NEAR(s.effective_bus_gain("Master"), AudioServer::db_to_linear(-6.0f), 1e-5);
    EXPECT_NEAR(s.effective_bus_gain("Music"), AudioServer::db_to_linear(-12.0f), 1e-5);
    // Every bus on the way counts, not only the first hop.
    EXPECT_NEAR(s.effective_bus_gain("Stingers"), AudioServer::db_to_linear(-20.0f), 1e-5);
    // An unknown bus plays through Master.
    EXPECT_NEAR(s.effective_bus_gain("NoSuchBus"), AudioServer::db_to_linear(-6.0f), 1e-5);

    // A mute in the middle silences the bus itself and those that send through it, but not Master,
    // which lies further on.
    s.set_bus_mute(music, true);
    EXPECT_EQ(s.effective_bus_gain("Music"), 0.0f);
    EXPECT_EQ(s.effective_bus_gain("Stingers"), 0.0f);
    EXPECT_GT(s.effective_bus_gain("Master"), 0.0f);
    // Music is opened again first, so only Master's mute can explain the silence of Stingers two
    // sends away.
    s.set_bus_mute(music, false);
    s.set_bus_mute(0, true);
    EXPECT_EQ(s.effective_bus_gain("Stingers"), 0.0f);
}

// Two buses that send to each other must not keep the gain walk going for ever. Each counts once
// and the walk then ends at Master: -6 for A, -6 for B and 0 for Master make -12 dB.
TEST(AudioBuses, LoopsEndAtMasterAndBadValuesAreRefused) {
    AudioServer s;
    const int a = s.add_bus();
    s.set_bus_name(a, "A");
    const int b = s.add_bus();
    s.set_bus_name(b, "B");
    s.set_bus_send(a, "B");
    s.set_bus_send(b, "A");
    s.set_bus_volume_db(a, -6.0f);
    s.set_bus_volume_db(b, -6.0f);
    EXPECT_NEAR(s.effective_bus_gain("A"), AudioServer::db_to_linear(-12.0f), 1e-5);

    // A NaN is dropped and the earlier -6 dB stays, while a number that is too high is held at
    // MAX_DB. One NaN let through would spoil every gain multiplied by it.
    s.set_bus_volume_db(a, std::nanf(""));
    EXPECT_EQ(s.bus_volume_db(a), -6.0f);
    s.set_bus_volume_db(a, 500.0f);
    EXPECT_EQ(s.bus_volume_db(a), AudioServer::MAX_DB);
    // Far below the lowest level the gain is exactly 0, not merely very small, even though B and
    // Master still let sound through.
    s.set_bus_volume_db(a, -1e9f);
    EXPECT_EQ(s.effective_bus_gain("A"), 0.0f);
    // Master keeps its name and its place.
    s.set_bus_name(0, "Other");
    EXPECT_EQ(s.bus_name(0), "Master");
    // Asking for place 0 gives place 1, because Master holds the first place.
    EXPECT_EQ(s.add_bus(0), 1);
    EXPECT_EQ(s.bus_name(0), "Master");
    EXPECT_EQ(s.bus_index("nothing"), -1);
    s.set_bus_volume_db(99, 1.0f);  // out of range: ignored
    // Reading an index that does not exist gives 0 dB, so the 1 dB written just before was stored
    // nowhere.
    EXPECT_EQ(s.bus_volume_db(99), 0.0f);
}

// Past the 64th bus the sends are followed and loops end at Master the same way.
TEST(AudioBuses, ManyBusesFollowTheirSendsAndLoopsBeyondTheSixtyFourth) {
    AudioServer s;
    // Bus 0 already exists, so the loop adds indices 1 to 69, and each name carries its own index.
    // The sends below can therefore use plain numbers: 69 is "B69".
    for (int i = 1; i < 70; ++i) {
        const int b = s.add_bus();
        s.set_bus_name(b, "B" + std::to_string(b));
        s.set_bus_volume_db(b, -1.0f);
    }
    // B69 -> B66 -> B2 -> Master; B67 <-> B68 loop.
    s.set_bus_send(69, "B66");
    s.set_bus_send(66, "B2");
    s.set_bus_send(67, "B68");
    s.set_bus_send(68, "B67");
    // Each added bus takes off 1 dB and Master 2. B69 passes itself, B66, B2 and Master: -1 -1 -1
    // -2 = -5. B67 passes itself and B68 once each, then Master: -1 -1 -2 = -4.
    s.set_bus_volume_db(0, -2.0f);
    struct Case {
        const char* bus;
        float db;
    } cases[] = {{"B69", -5.0f}, {"B66", -4.0f}, {"B2", -3.0f}, {"B67", -4.0f}, {"B68", -4.0f}, {"Master", -2.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(s.effective_bus_gain(c.bus), AudioServer::db_to_linear(c.db), 1e-5) << c.bus;
    // B69 sends through B66 and falls silent with it. The loop of B67 and B68 never passes B66, so
    // it stays audible.
    s.set_bus_mute(66, true);
    EXPECT_EQ(s.effective_bus_gain("B69"), 0.0f);
    EXPECT_GT(s.effective_bus_gain("B67"), 0.0f);
}

// The scale is 20 times the base-10 logarithm, so half the amplitude is about -6.02 dB. The ends
// are special: MIN_DB and NaN both give exactly 0, and a linear 0, whose logarithm would be minus
// infinity, gives MIN_DB.
TEST(AudioLevels, DecibelConversions) {
    EXPECT_FLOAT_EQ(AudioServer::db_to_linear(0.0f), 1.0f);
    EXPECT_NEAR(AudioServer::db_to_linear(-6.0206f), 0.5f, 1e-4);
    // A very quiet level that is still above the floor must keep its value and not be rounded down
    // to silence.
    EXPECT_NEAR(AudioServer::db_to_linear(20.0f * std::log10(0.0015f)), 0.0015f, 1e-6);  // about -56.5 dB
    EXPECT_EQ(AudioServer::db_to_linear(AudioServer::MIN_DB), 0.0f);
    EXPECT_EQ(AudioServer::db_to_linear(std::nanf("")), 0.0f);
    EXPECT_NEAR(AudioServer::linear_to_db(0.001f), -60.0f, 1e-3);
    EXPECT_EQ(AudioServer::linear_to_db(0.0f), AudioServer::MIN_DB);
}

// ---------------------------------------------------------------- loading

TEST(AudioLoading, FilesDecodeOrStreamAndAreCached) {
    const std::string dir = temp_dir();
    const std::string wav = dir + "/short.wav";
    const std::string ogg = dir + "/long.ogg";
    const std::string quad = dir + "/quad.wav";
    // The three files take the three ways through loading: a short one decoded whole, one a second
    // over STREAM_ABOVE_SECONDS that is streamed, and one with more channels than stereo.
    ASSERT_TRUE(write_sound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.5));
    ASSERT_TRUE(write_sound(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 2,
                            AudioStream::STREAM_ABOVE_SECONDS + 1.0));
    ASSERT_TRUE(write_sound(quad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 4, 0.25));

    AudioServer s;
    auto a = s.load(wav);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->is_streamed());
    EXPECT_EQ(a->channels(), 1);
    EXPECT_NEAR(a->length(), 0.5, 1e-4);
    EXPECT_EQ(a->samples().size(), 11025u);
    // Compares the pointers, not the contents: the second load must hand back the very same stream
    // object.
    EXPECT_EQ(s.load(wav), a) << "loaded once, then cached";

    auto b = s.load(ogg);
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->is_streamed());
    EXPECT_TRUE(b->samples().empty());
    EXPECT_EQ(b->channels(), 2);
    EXPECT_NEAR(b->length(), AudioStream::STREAM_ABOVE_SECONDS + 1.0, 0.05);
    // A streamed sound reads on from the file, the same frames as the length says.
    AudioReader r(b);
    ASSERT_TRUE(r.ok());
    // The reader counts in frames, so for two channels the buffer needs twice 4096 samples. A
    // buffer of 4096 samples would be overrun by a full read.
    std::vector<int16_t> buf(4096 * 2);
    int64_t total = 0;
    // Each read goes on where the last one stopped, and the loop ends when a read brings no more
    // frames.
    for (int64_t n; (n = r.read(buf.data(), 4096)) > 0;)
        total += n;
    EXPECT_EQ(total, b->frames());

    // Four channels fold into stereo.
    auto c = s.load(quad);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->channels(), 2);
    // 8000 Hz for 0.25 s is 2000 frames. Folding from four channels to two leaves the frame count
    // alone and halves the samples to 4000.
    EXPECT_EQ(c->samples().size(), 2u * 2000u);
    std::filesystem::remove_all(dir);
}

TEST(AudioLoading, AFileThatFailsIsWarnedOnceAndPlaysNothing) {
    const std::string dir = temp_dir();
    const std::string junk = dir + "/junk.wav";
    {
        // The text begins like a WAV file but holds no sound, so the file exists and opens, and
        // the failure comes from its contents. It is closed before the load, so that the bytes are
        // on disk.
        FILE* f = std::fopen(junk.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("RIFF this is no sound", f);
        std::fclose(f);
    }
    SceneTree tree;
    Node* root = tree.set_root(std::make_unique<Node>("root"));
    // Capturing starts before the first load, so none of the warnings is missed.
    LogCapture log;
    AudioServer& s = AudioServer::of(tree);
    EXPECT_FALSE(s.load(dir + "/missing.wav"));
    EXPECT_FALSE(s.load(dir + "/missing.wav"));
    EXPECT_FALSE(s.load(junk));
    // The missing file is asked for twice but warned about once, and the junk file adds the second
    // warning. The failure is remembered by path, not only the success.
    EXPECT_EQ(log.warnings().size(), 2u) << "one warning per failed path";

    auto* p = root->make_child<AudioPlayer3D>();
    EXPECT_FALSE(p->play_path(junk));
    EXPECT_FALSE(p->is_playing());
    tree.advance_frame(FRAME);
    EXPECT_EQ(s.playing_count(), 0u);
    EXPECT_FALSE(s.load(""));
    // Refused samples: none at all, three that do not make whole stereo frames, and two that do
    // not fill a single frame of three channels.
    EXPECT_FALSE(AudioStream::from_samples({}, 1, 48000));
    EXPECT_FALSE(AudioStream::from_samples({1, 2, 3}, 2, 48000));
    EXPECT_FALSE(AudioStream::from_samples({1, 2}, 3, 48000));
    std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------- clocks on the null device

TEST_F(AudioTreeTest, NullDeviceKeepsLengthsAndFinishTiming) {
    EXPECT_EQ(server->device_kind(), AudioDeviceKind::Null);
    struct Case {
        double seconds;
        float pitch;
        int frames;  // frame at which `finished` comes
    } cases[] = {{1.0, 1.0f, 60}, {1.0, 2.0f, 30}, {0.5, 0.5f, 60}, {0.01, 1.0f, 1}};
    // The frame of the end is seconds / pitch / FRAME, rounded up. 1 s at pitch 2 lasts 0.5 s or
    // 30 frames, 0.5 s at pitch 0.5 lasts 1 s or 60 frames, and 0.01 s is over within the first
    // frame.
    for (const auto& c : cases) {
        auto* p = root->make_child<AudioPlayer>();
        p->set_stream(tone(c.seconds));
        p->set_pitch_scale(c.pitch);
        int finished = 0;
        p->finished.connect([&] { ++finished; });
        p->play();
        EXPECT_NEAR(p->length(), c.seconds, 1e-6);
        const int at = frames_until([&] { return finished > 0; });
        EXPECT_EQ(at, c.frames) << c.seconds << " s at pitch " << c.pitch;
        EXPECT_FALSE(p->is_playing());
        // One more frame after the end shows that the signal comes once and is not repeated while
        // the player sits stopped.
        tree.advance_frame(FRAME);
        EXPECT_EQ(finished, 1);
        // The player goes before the next case, since its listener refers to a counter that lives
        // for one pass of the loop only.
        p->queue_free();
        tree.advance_frame(FRAME);
    }
}

TEST_F(AudioTreeTest, TimeScaleDoesNotStretchSoundsButPauseHoldsThem) {
    // If sounds followed the time scale, 30 frames would move the position by 0.015 s. The
    // expected 0.5 s is the unscaled time.
    tree.set_time_scale(0.03);  // hit-stop
    auto* p = root->make_child<AudioPlayer>();
    p->set_stream(tone(1.0));
    p->play();
    for (int i = 0; i < 30; ++i)
        tree.advance_frame(FRAME);
    EXPECT_NEAR(p->playback_position(), 0.5, 1e-6);

    // A pausable player holds while the tree is paused; one that always runs goes on.
    auto* always = root->make_child<AudioPlayer>();
    always->set_process_mode(ProcessMode::Always);
    always->set_stream(tone(1.0));
    always->play();
    tree.set_paused(true);
    for (int i = 0; i < 30; ++i)
        tree.advance_frame(FRAME);
    // Both positions read 0.5 for different reasons: the first player got there before the pause
    // and stood still, the second started at 0 and ran through all 30 paused frames.
    EXPECT_NEAR(p->playback_position(), 0.5, 1e-6);
    EXPECT_TRUE(p->is_playing());
    EXPECT_NEAR(always->playback_position(), 0.5, 1e-6);
    // The tree runs again before the stream is paused, so the ten frames that follow test the
    // player's own pause alone.
    tree.set_paused(false);
    p->set_stream_paused(true);
    for (int i = 0; i < 10; ++i)
        tree.advance_frame(FRAME);
    EXPECT_NEAR(p->playback_position(), 0.5, 1e-6);
    p->set_stream_paused(false);
    tree.advance_frame(FRAME);
    // The sound goes on from where it was held, one frame past 0.5 s, with none of the held time
    // made up.
    EXPECT_NEAR(p->playback_position(), 0.5 + FRAME, 1e-6);
}

TEST_F(AudioTreeTest, OneShotsFreeThemselvesLoopsAndStopsDoNot) {
    auto* shot = root->make_child<AudioPlayer3D>();
    shot->set_stream(tone(0.25));
    shot->set_free_on_finish(true);
    shot->play();
    // A reference that turns false when the node is freed. The plain pointer must not be used
    // after that point, so the checks below ask this one.
    Ref<AudioPlayer3D> shot_ref(shot);

    auto* looped = root->make_child<AudioPlayer>();
    looped->set_stream(tone(0.25));
    looped->set_loop(true);
    looped->set_free_on_finish(true);
    int loop_finished = 0;
    looped->finished.connect([&] { ++loop_finished; });
    looped->play();

    auto* stopped = root->make_child<AudioPlayer>();
    stopped->set_stream(tone(0.25));
    stopped->set_free_on_finish(true);
    int stop_finished = 0;
    stopped->finished.connect([&] { ++stop_finished; });
    stopped->play();
    tree.advance_frame(FRAME);
    // Stopping by hand is not finishing: no signal comes and the node stays, even though it is set
    // to free itself. The child count below relies on that.
    stopped->stop();

    // With the frame run before the stop this makes 14 frames, or about 0.233 s. The 15th reaches
    // 0.25 s and ends the one-shot.
    for (int i = 0; i < 13; ++i)
        tree.advance_frame(FRAME);
    EXPECT_TRUE(shot_ref) << "still playing at 0.25 s minus a frame";
    tree.advance_frame(FRAME);
    EXPECT_FALSE(shot_ref) << "freed at the end of the frame it ended in";

    for (int i = 0; i < 60; ++i)
        tree.advance_frame(FRAME);
    EXPECT_EQ(loop_finished, 0);
    EXPECT_TRUE(looped->is_playing());
    // 1 + 13 + 1 + 60 = 75 frames have run, which is 1.25 s or five turns of the 0.25 s loop. The
    // position wraps and does not grow.
    EXPECT_NEAR(looped->playback_position(), std::fmod(75 * FRAME, 0.25), 1e-6);
    EXPECT_EQ(stop_finished, 0);
    // The looped and the stopped player remain, and only the one-shot has left.
    EXPECT_EQ(root->child_count(), 2u);

    // A listener that frees the player outright from `finished` does not trip it up.
    auto* doomed = root->make_child<AudioPlayer>();
    doomed->set_stream(tone(0.01));
    doomed->set_free_on_finish(true);
    // remove_child hands back the owning pointer and the listener drops it, so the node is
    // destroyed while its own signal is still being sent. Nothing may touch the player after that,
    // not even to free it on finish.
    doomed->finished.connect([this, doomed] { root->remove_child(doomed); });
    doomed->play();
    tree.advance_frame(FRAME);
    EXPECT_EQ(root->child_count(), 2u);

    // One that frees another player, still to come in the same walk, leaves that one unadvanced.
    auto* first = root->make_child<AudioPlayer>();
    first->set_stream(tone(0.01));
    auto* second = root->make_child<AudioPlayer>();
    second->set_stream(tone(1.0));
    // The first player ends in its first frame, before the walk comes to the second, and the
    // listener destroys the second on the spot. A walk that kept plain pointers without checking
    // them would then advance a freed node.
    first->finished.connect([this, second] { root->remove_child(second); });
    first->play();
    second->play();
    tree.advance_frame(FRAME);
    // The looped, the stopped and the first player are left. The first one was not set to free
    // itself.
    EXPECT_EQ(root->child_count(), 3u);
    EXPECT_FALSE(first->is_playing());
}

TEST_F(AudioTreeTest, OneShotHelperLoadsPlaysFromTheParentAndFreesItself) {
    const std::string dir = temp_dir();
    const std::string wav = dir + "/landing.wav";
    ASSERT_TRUE(write_sound(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 0.1));
    auto* fighter = root->make_child<Node3D>("fighter");
    fighter->set_position({8.0f, 0.0f, 0.0f});
    LogCapture log;
    // A sound that cannot be loaded gives null and leaves no silent child behind on the parent.
    EXPECT_EQ(AudioPlayer3D::play_one_shot(*fighter, dir + "/missing.wav", "SFX"), nullptr);
    EXPECT_EQ(fighter->child_count(), 0u);
    AudioPlayer3D* p = AudioPlayer3D::play_one_shot(*fighter, wav, "SFX", -6.0f, 1.25f, 28.0f, 4.0f);
    ASSERT_TRUE(p);
    EXPECT_EQ(fighter->child(0), p);
    EXPECT_EQ(p->bus(), "SFX");
    EXPECT_FLOAT_EQ(p->pitch_scale(), 1.25f);
    EXPECT_TRUE(p->frees_on_finish());
    Ref<AudioPlayer3D> ref(p);
    tree.advance_frame(FRAME);
    // The new player sits on its parent, 8 m from a listener at the origin. With a unit size of 4
    // the distance gain is 4 / 8 = 0.5, on top of the -6 dB asked for.
    EXPECT_NEAR(p->effective_gain(), AudioServer::db_to_linear(-6.0f) * 0.5f, 1e-4) << "4 m unit at 8 m";
    // 0.1 s at pitch 1.25 is 0.08 s: gone within the fifth frame.
    for (int i = 0; i < 4; ++i)
        tree.advance_frame(FRAME);
    EXPECT_FALSE(ref);
    EXPECT_EQ(fighter->child_count(), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(AudioTreeTest, PlayersOnlySoundInTheTreeAndStartOverAfterLeaving) {
    auto owned = std::make_unique<AudioPlayer>();
    owned->set_stream(tone(1.0));
    owned->play();  // not in a tree yet: starts once it enters
    auto* p = root->add_child(std::move(owned));
    tree.advance_frame(FRAME);
    // Exactly one frame has been played, so the clock starts on entering the tree and not at the
    // earlier call of play.
    EXPECT_NEAR(p->playback_position(), FRAME, 1e-9);
    EXPECT_EQ(server->playing_count(), 1u);
    // The returned pointer keeps the node alive outside the tree, which is why p may still be used
    // below.
    auto back = root->remove_child(p);
    EXPECT_FALSE(p->is_playing());
    EXPECT_EQ(server->playing_count(), 0u);
    p->play(5.0);  // past the end of a sound that does not loop: finishes at once
    root->add_child(std::move(back));
    int finished = 0;
    // Connected after the player is back in the tree, yet the signal is still heard: a start past
    // the end finishes in the next frame, not while entering.
    p->finished.connect([&] { ++finished; });
    tree.advance_frame(FRAME);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioTreeTest, VolumeTweensRunWhileThePausedTreeHoldsTheMusic) {
    const int music = server->add_bus();
    server->set_bus_name(music, "Music");
    server->set_bus_volume_db(music, -6.0f);
    auto* p = root->make_child<AudioPlayer>("Music0");
    // The player and its tween each need leave to run in a paused tree. Without this the sound
    // would hold, and without the tween's pause mode the volume would stay at -40 dB.
    p->set_process_mode(ProcessMode::Always);
    p->set_bus("Music");
    p->set_stream(tone(4.0));
    p->set_loop(true);
    p->set_volume_db(-40.0f);
    p->play();
    tree.set_paused(true);
    auto tw = p->create_tween();
    tw->set_pause_mode(TweenPauseMode::Process);
    tw->tween_property<float>([p] { return p->volume_db(); }, [p](float v) { p->set_volume_db(v); }, -7.0f,
                              0.5);
    // The tween takes 0.5 s or 30 frames. After 15 the volume lies between the two ends, and after
    // 35 it rests on the target.
    for (int i = 0; i < 15; ++i)
        tree.advance_frame(FRAME);
    EXPECT_GT(p->volume_db(), -40.0f);
    EXPECT_LT(p->volume_db(), -7.0f);
    for (int i = 0; i < 20; ++i)
        tree.advance_frame(FRAME);
    EXPECT_FLOAT_EQ(p->volume_db(), -7.0f);
    // The player's -7 dB and the bus's -6 dB add up to -13.
    EXPECT_NEAR(p->effective_gain(), AudioServer::db_to_linear(-13.0f), 1e-5);
    server->set_bus_mute(music, true);
    tree.advance_frame(FRAME);
    EXPECT_EQ(p->effective_gain(), 0.0f);
}

// A playing player's gain is kept between frames; every change of its volume, its bus or the buses
// its sound passes through shows in the next frame's gain.
TEST_F(AudioTreeTest, APlayersGainFollowsEveryChangeOfItsVolumeAndBuses) {
    const int music = server->add_bus();
    server->set_bus_name(music, "Music");
    const int sting = server->add_bus();
    server->set_bus_name(sting, "Sting");
    server->set_bus_send(sting, "Music");
    // The starting sum is -2 for the player, -4 for Sting, -6 for Music and 0 for Master: -12 dB.
    // Each step changes one thing and keeps what the earlier steps did, so their order matters.
    server->set_bus_volume_db(music, -6.0f);
    server->set_bus_volume_db(sting, -4.0f);
    auto* p = root->make_child<AudioPlayer>();
    p->set_bus("Sting");
    p->set_volume_db(-2.0f);
    p->set_stream(tone(4.0));
    p->set_loop(true);
    p->play();
    int other = -1;
    struct Step {
        const char* what;
        std::function<void()> change;
        float db;  // the gain expected after it; below MIN_DB: silent
    } steps[] = {
        {"as set up", [] {}, -12.0f},
        {"a frame with no change", [] {}, -12.0f},
        {"its own volume", [&] { p->set_volume_db(-8.0f); }, -18.0f},
        {"its bus's volume", [&] { server->set_bus_volume_db(sting, -1.0f); }, -15.0f},
        {"a bus further on", [&] { server->set_bus_volume_db(music, -3.0f); }, -12.0f},
        {"Master", [&] { server->set_bus_volume_db(0, -5.0f); }, -17.0f},
        {"a mute on the way", [&] { server->set_bus_mute(music, true); }, -1000.0f},
        {"the mute lifted", [&] { server->set_bus_mute(music, false); }, -17.0f},
        {"its bus sent past Music", [&] { server->set_bus_send(sting, "Master"); }, -14.0f},
        {"its bus renamed: unknown, so Master", [&] { server->set_bus_name(sting, "Old"); }, -13.0f},
        {"a new bus takes the name", [&] {
             // The player holds its bus by name, so a gain kept while the name was unknown must be
             // worked out again once a bus takes it. This one goes straight to Master: -8 -7 -5 =
             // -20.
             other = server->add_bus();
             server->set_bus_name(other, "Sting");
             server->set_bus_volume_db(other, -7.0f);
         }, -20.0f},
        {"the player moved to Music", [&] { p->set_bus("Music"); }, -16.0f},
    };
    for (const Step& st : steps) {
        // The change is made between frames and one frame is run before the gain is read, so a
        // kept value that missed the change would show here. For "its bus sent past Music" the sum
        // is -8 -1 -5 = -14.
        st.change();
        tree.advance_frame(FRAME);
        if (st.db < AudioServer::MIN_DB)
            EXPECT_EQ(p->effective_gain(), 0.0f) << st.what;
        else
            EXPECT_NEAR(p->effective_gain(), AudioServer::db_to_linear(st.db), 1e-5) << st.what;
    }
    // Out of the tree and into another tree's server: that server's buses count.
    SceneTree second;
    Node* second_root = second.set_root(std::make_unique<Node>("root"));
    auto owned = root->remove_child(p);
    second_root->add_child(std::move(owned));
    // Leaving the first tree stopped the player, so it has to be started again.
    p->play();
    second.advance_frame(FRAME);
    EXPECT_NEAR(p->effective_gain(), AudioServer::db_to_linear(-8.0f), 1e-5) << "no Music bus there: Master at 0 dB";
}

// Frames of playing sounds, plain and positional, on a bus behind another, ask nothing of the heap.
TEST_F(AudioTreeTest, ASteadyFrameOfPlayingSoundsAllocatesNothing) {
    const int music = server->add_bus();
    server->set_bus_name(music, "Music");
    const int sting = server->add_bus();
    server->set_bus_name(sting, "Sting");
    server->set_bus_send(sting, "Music");
    auto* plain = root->make_child<AudioPlayer>();
    plain->set_bus("Sting");
    plain->set_stream(tone(4.0));
    plain->set_loop(true);
    plain->play();
    auto* holder = root->make_child<Node3D>("holder");
    auto* placed = holder->make_child<AudioPlayer3D>();
    placed->set_bus("Music");
    placed->set_stream(tone(4.0));
    placed->set_loop(true);
    placed->play();
    holder->set_position({1.0f, 0.0f, 0.0f});
    float listener_x = 2.0f;  // the listener walks away a little every frame
    server->set_listener_follower(
        [&listener_x] { return std::optional<Transform3D>(Transform3D::from_position({listener_x, 0, 0})); });
    // One frame runs before the counting, so whatever is set up on the first frame is not charged
    // to the steady ones.
    tree.advance_frame(FRAME);
    render_alloc_count::count = 0;
    render_alloc_count::counting = true;
    for (int i = 0; i < 10; ++i) {
        // Moving the listener makes the distance and the gain differ in every frame, so the count
        // covers the full work and not a shortcut for an unchanged scene.
        listener_x += 0.1f;
        // Updates the server directly and not through the tree, so that only the sound's own work
        // is counted.
        server->update(FRAME);
    }
    // Counting stops before the checks, which may allocate themselves.
    render_alloc_count::counting = false;
    EXPECT_EQ(render_alloc_count::count, 0u);
    // Shows that the positional sound was really being worked on. A silent player would pass the
    // count for nothing.
    EXPECT_GT(placed->effective_gain(), 0.0f);
}

TEST(AudioListener, TheInverseFollowsEveryNewPlace) {
    AudioServer s;
    EXPECT_EQ(s.listener_inverse().origin, glm::vec3(0.0f));
    Transform3D t = Transform3D::from_position({3.0f, 1.0f, -2.0f});
    s.set_listener_transform(t);
    EXPECT_EQ(s.listener_inverse().xform({3.0f, 1.0f, -2.0f}), glm::vec3(0.0f));
    // glm takes columns: the listener's x axis now points along -Z and its z axis along +X. The
    // point below lies 1 m along +X from the listener, so in its own space it is at z = 1. An
    // inverse left from before the turn would give x = 1.
    t.basis = glm::mat3(glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0));  // a quarter turn
    s.set_listener_transform(t);
    const glm::vec3 q = s.listener_inverse().xform({4.0f, 1.0f, -2.0f});
    EXPECT_NEAR(q.x, 0.0f, 1e-6);
    EXPECT_NEAR(q.z, 1.0f, 1e-6);
}

// ---------------------------------------------------------------- positional

TEST(AudioDistance, InverseDistanceWithUnitSizeAndCutOff) {
    // The gain is unit / distance and never more than 1: 4 / 20 = 0.2. The limit itself still
    // sounds, so 30 m gives 4 / 30 and 30.5 m gives 0. A limit of 0 means no cut-off, a negative
    // distance counts as near, and an infinite one is silent.
    struct Case {
        float d, unit, max, gain;
    } cases[] = {
        {0.0f, 4.0f, 30.0f, 1.0f},     {4.0f, 4.0f, 30.0f, 1.0f},          {8.0f, 4.0f, 30.0f, 0.5f},
        {20.0f, 4.0f, 30.0f, 0.2f},    {30.0f, 4.0f, 30.0f, 4.0f / 30.0f}, {30.5f, 4.0f, 30.0f, 0.0f},
        {1000.0f, 10.0f, 0.0f, 0.01f}, {-1.0f, 4.0f, 0.0f, 1.0f},          {INFINITY, 4.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AudioServer::distance_gain(c.d, c.unit, c.max), c.gain, 1e-6) << c.d << " m";
}

TEST_F(AudioTreeTest, PositionalGainFollowsThePlayerAndTheListener) {
    auto* holder = root->make_child<Node3D>("fighter");
    // The player is a child with no offset of its own, so it sounds from the holder's place. At 20
    // m with unit size 4 the distance gives 0.2, and -6.0206 dB halves that to 0.1.
    holder->set_position({20.0f, 0.0f, 0.0f});
    auto* p = holder->make_child<AudioPlayer3D>();
    p->set_unit_size(4.0f);
    p->set_max_distance(30.0f);
    p->set_volume_db(-6.0206f);
    p->set_stream(tone(2.0));
    p->play();
    tree.advance_frame(FRAME);
    EXPECT_NEAR(p->effective_gain(), 0.5f * 0.2f, 1e-4);
    // 40 m is past the limit of 30, so the gain is exactly 0. Once the listener stands at 32 the
    // distance is 8 m and the sound returns at 4 / 8.
    holder->set_position({40.0f, 0.0f, 0.0f});
    tree.advance_frame(FRAME);
    EXPECT_EQ(p->effective_gain(), 0.0f);
    // The listener follows whatever the follower reports (the current camera).
    server->set_listener_follower([] {
        return std::optional<Transform3D>(Transform3D::from_position({32, 0, 0}));
    });
    tree.advance_frame(FRAME);
    EXPECT_NEAR(p->effective_gain(), 0.5f * 0.5f, 1e-4);
    server->set_listener_follower([] { return std::optional<Transform3D>(); });
    tree.advance_frame(FRAME);
    EXPECT_EQ(server->listener_transform().origin, glm::vec3(32, 0, 0)) << "nothing keeps the last place";
}

TEST(AudioOutput, TheDefaultOutputKeepsTheSameClockAsTheNullDevice) {
    // CI opens OpenAL's null output (ALSOFT_DRIVERS=null); a machine without one falls back to the
    // null device. Either way the players' timing is the same.
    SceneTree tree;
    AudioServer& s = tree.set_service(std::make_unique<AudioServer>(AudioDeviceKind::OpenAL));
    // This server was put into the tree by hand, so it is attached by hand too, before any player
    // exists.
    s.attach(tree);
    EXPECT_TRUE(s.device_kind() == AudioDeviceKind::OpenAL || s.device_kind() == AudioDeviceKind::Null);
    EXPECT_FALSE(s.device_name().empty());
    Node* root = tree.set_root(std::make_unique<Node>("root"));
    auto* p = root->make_child<AudioPlayer3D>();
    p->set_volume_db(AudioServer::MIN_DB);  // never heard on a machine with speakers
    p->set_stream(tone(0.5, 2));
    p->set_free_on_finish(true);
    p->play();
    Ref<AudioPlayer3D> ref(p);
    // 0.5 s is 30 frames, so the player is still there after 29 and freed by the next.
    for (int i = 0; i < 29; ++i)
        tree.advance_frame(FRAME);
    EXPECT_TRUE(ref);
    tree.advance_frame(FRAME);
    EXPECT_FALSE(ref);
}

// ---------------------------------------------------------------- the real mix (OpenAL loopback)

float peak(const std::vector<float>& st, int channel) {
    float m = 0.0f;
    // The samples alternate left and right, so a channel is read from its own index in steps of
    // two: 0 is left and 1 is right.
    for (size_t i = static_cast<size_t>(channel); i < st.size(); i += 2)
        m = std::max(m, std::fabs(st[i]));
    return m;
}

// Hears what OpenAL would send to the speakers. The loopback device mixes only when it is asked
// to, so the tree's clock and the device's sound advance separately and a test decides how far
// each one goes.
class AudioLoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = &tree.set_service(std::make_unique<AudioServer>(AudioDeviceKind::Loopback));
        // Skipping here also keeps the test body from running, so the root that is still null is
        // never used.
        if (server->device_kind() != AudioDeviceKind::Loopback) GTEST_SKIP() << "no OpenAL loopback device";
        server->attach(tree);
        root = tree.set_root(std::make_unique<Node>("root"));
    }
    // One frame of the tree, then the next `seconds` of the mix.
    std::vector<float> frame_and_render(double seconds = 0.05) {
        // The frame comes first because it passes the new volumes, places and starts to the
        // device. Rendered the other way round, the mix would be one frame behind.
        tree.advance_frame(FRAME);
        const int frames = static_cast<int>(seconds * AudioServer::LOOPBACK_RATE);
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        EXPECT_TRUE(server->render_loopback(out.data(), frames));
        return out;
    }
    SceneTree tree;
    AudioServer* server = nullptr;
    Node* root = nullptr;
};

TEST_F(AudioLoopbackTest, BusVolumeAndMuteReachTheMix) {
    const int sfx = server->add_bus();
    server->set_bus_name(sfx, "SFX");
    auto* p = root->make_child<AudioPlayer>();
    p->set_bus("SFX");
    p->set_stream(tone(3.0));
    p->set_loop(true);
    p->play();
    // The first stretch after a change is thrown away, since it may still hold the start of the
    // sound or the slide from the old level. Only the next one is measured.
    frame_and_render();
    const float full = peak(frame_and_render(), 0);
    ASSERT_GT(full, 0.1f);
    server->set_bus_volume_db(sfx, -6.0206f);
    frame_and_render();
    // Compared as a ratio to the level before, so the test does not depend on how loud the device
    // mixes a single source.
    EXPECT_NEAR(peak(frame_and_render(), 0) / full, 0.5f, 0.03f);
    server->set_bus_mute(sfx, true);
    frame_and_render();
    EXPECT_LT(peak(frame_and_render(), 0), 0.001f);
    // The mute is lifted before the stop, so the silence measured last can only come from the
    // stop.
    server->set_bus_mute(sfx, false);
    p->stop();
    frame_and_render();
    EXPECT_LT(peak(frame_and_render(), 0), 0.001f);
}

TEST_F(AudioLoopbackTest, AOneShotFreedByItsClockStillPlaysOutOnTheDevice) {
    auto* p = root->make_child<AudioPlayer>();
    p->set_stream(tone(0.1));
    p->set_free_on_finish(true);
    p->play();
    Ref<AudioPlayer> ref(p);
    // The clock runs ahead of a device that has mixed nothing yet.
    for (int i = 0; i < 8; ++i)
        tree.advance_frame(FRAME);
    // Eight frames are about 0.133 s, longer than the 0.1 s sound, so the node is gone before the
    // device has mixed a single sample. What is still queued there must not depend on the node.
    EXPECT_FALSE(ref);
    std::vector<float> out(static_cast<size_t>(AudioServer::LOOPBACK_RATE / 10) * 2);
    ASSERT_TRUE(server->render_loopback(out.data(), AudioServer::LOOPBACK_RATE / 10));
    EXPECT_GT(peak(out, 0), 0.1f) << "the sound was not cut off";
    // The first tenth of a second held the whole sound. The next must be quiet, which shows that
    // the sound left behind ends and does not repeat.
    ASSERT_TRUE(server->render_loopback(out.data(), AudioServer::LOOPBACK_RATE / 10));
    EXPECT_LT(peak(out, 0), 0.01f);
}

TEST_F(AudioLoopbackTest, PositionalSoundsPanAndStereoOnesPlayPositionally) {
    auto* p = root->make_child<AudioPlayer3D>();
    p->set_stream(tone(3.0, 2));  // stereo: played as mono so that it can be placed
    p->set_loop(true);
    p->set_position({3.0f, 0.0f, 0.0f});  // to the right of a listener looking along -Z
    // At 3 m the player is well inside the unit size of 10, so distance takes nothing off and only
    // the panning makes the two sides differ.
    p->set_unit_size(10.0f);
    p->play();
    frame_and_render();
    auto mix = frame_and_render();
    EXPECT_GT(peak(mix, 1), 1.5f * peak(mix, 0)) << "right louder than left";
    // The sound stays at +X, but a listener facing +Z has that side on the left, so the louder
    // channel changes over.
    server->set_listener_transform(Transform3D().looking_at({0, 0, 1}));  // turned round
    frame_and_render();
    mix = frame_and_render();
    EXPECT_GT(peak(mix, 0), 1.5f * peak(mix, 1));
}

TEST_F(AudioLoopbackTest, StreamedMusicKeepsPlayingAndLoops) {
    const std::string dir = temp_dir();
    const std::string ogg = dir + "/music.ogg";
    ASSERT_TRUE(write_sound(ogg, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2,
                            AudioStream::STREAM_ABOVE_SECONDS + 0.5));
    auto* p = root->make_child<AudioPlayer>();
    ASSERT_TRUE(p->play_path(ogg));
    ASSERT_TRUE(p->stream()->is_streamed());
    p->set_loop(true);
    p->play();
    // Render in step with the frames past the end of the file: the queue is refilled and wraps.
    int silent_frames = 0;
    // The run lasts 1.5 s longer than the file, so the last part can only be heard if the stream
    // went back to the beginning.
    const int frames = static_cast<int>((AudioStream::STREAM_ABOVE_SECONDS + 2.0) / FRAME);
    for (int i = 0; i < frames; ++i)
        if (peak(frame_and_render(FRAME), 0) < 0.05f) ++silent_frames;
    // Two quiet frames are allowed for the start and the seam of the loop. A queue that ran dry
    // would leave many more.
    EXPECT_LE(silent_frames, 2);
    EXPECT_TRUE(p->is_playing());
    std::filesystem::remove_all(dir);
}

}  // namespace
