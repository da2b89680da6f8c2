// Music crossfades, ducking, stingers with their dip, and interface sounds, on the null audio device.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/main/main.h"
#include "game/net/multiplayer_client.h"
#include "online_link.h"
#include "platform/assets/image.h"
#include "platform/audio/audio_player.h"
#include "platform/core/scene_tree.h"

namespace {

using namespace vantrel;
namespace fs = std::filesystem;

// A mono 16-bit WAV of the given length (silence is enough: only lengths and levels are checked).
void write_wav(const fs::path& path, double seconds, int rate = 8000) {
    fs::create_directories(path.parent_path());
    // Half a second at 8000 Hz gives 4000 frames, which at two bytes each make 8000 bytes of data.
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    const uint32_t data = frames * 2;
    std::ofstream f(path, std::ios::binary);
    // Integers go out in the host's byte order. WAV is little-endian, so the header comes out
    // right on a little-endian machine.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data chunk's head make 36.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(data);
    std::vector<char> zeros(data, 0);
    f.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
}

// Runs a whole Main over a resource folder that holds just the sounds written here. Time moves
// only through run(), so every level is checked at a known frame.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root = platform::resource_root();
        // Process id and test name keep tests that run side by side out of each other's folders.
        dir = fs::temp_directory_path() / ("vantrel_music_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        const fs::path music = dir / "assets/audio/music";
        // WAV data under .ogg names: the loader has to go by the content, not the extension.
        for (const char* t : {"menu", "battle", "wells", "final"})
            write_wav(music / (std::string("music_") + t + ".ogg"), 3.0);
        write_wav(music / "sting_round_win.ogg", 2.0);
        // Shorter than the winning sting on purpose: the dip's length and the length check in
        // StingerRules can then tell the two apart.
        write_wav(music / "sting_round_lose.ogg", 0.5);
        write_wav(music / "sting_victory.ogg", 2.0);
        write_wav(dir / "assets/audio/ui_click.wav", 0.3);
        write_wav(dir / "assets/audio/ui_back.wav", 0.3);
        // Must come before Main is built, since Main looks for its music under this root.
        platform::set_resource_root(dir.string());
        tree = std::make_unique<platform::SceneTree>();
        main = tree->set_root(std::make_unique<Main>((dir / "settings.cfg").string()));
        // Lets the first fade finish, so each test starts with the menu track at its full -7 dB.
        run(0.5);
    }
    void TearDown() override {
        // The tree owns Main, so it goes first, while the root and the files it uses are still
        // there; main dangles from here on.
        tree.reset();
        platform::set_resource_root(old_root);
        fs::remove_all(dir);
    }
    void run(double seconds) {
        // The added half rounds to the nearest frame: 0.2 s is 12 frames even if the product lands
        // just under 12.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i)
            tree->advance_frame(1.0 / 60.0);
    }
    platform::AudioPlayer* current() const { return main->music().music_player(main->music().music_current()); }
    // There are two players, 0 and 1, and the exclusive or turns one index into the other.
    platform::AudioPlayer* other() const { return main->music().music_player(main->music().music_current() ^ 1); }

    std::string old_root;
    fs::path dir;
    std::unique_ptr<platform::SceneTree> tree;
    Main* main = nullptr;
};

TEST_F(MusicTest, MenuTrackFadesInAtStartUp) {
    EXPECT_EQ(main->music().music_track(), "menu");
    EXPECT_TRUE(current()->is_playing());
    EXPECT_TRUE(current()->is_looping());
    EXPECT_NEAR(current()->volume_db(), -7.0f, 0.01f);
    EXPECT_EQ(current()->bus(), "Music");
    EXPECT_EQ(main->music().ui_audio()->bus(), "UI");
}

TEST_F(MusicTest, CrossfadeSwapsPlayersAndStopsTheOutgoingOne) {
    platform::AudioPlayer* before = current();
    // The swap happens within the call: the new track is current at once, at -40 dB, and the
    // frames that follow only move the volumes.
    main->play_music("battle", 0.9);
    EXPECT_NE(current(), before);
    EXPECT_NEAR(current()->volume_db(), -40.0f, 0.01f);
    run(1.0);
    EXPECT_NEAR(current()->volume_db(), -9.0f, 0.01f);
    EXPECT_FALSE(before->is_playing());
    EXPECT_NEAR(before->volume_db(), -60.0f, 0.01f);
}

TEST_F(MusicTest, TwoQuickCrossfadesLeaveTheLastTrackPlaying) {
    main->play_music("battle", 0.9);
    run(0.1);
    // Only 6 of the first fade's 54 frames have passed, so the menu's old player is still
    // sounding. The end of that first fade must not stop the player now that it is current again.
    main->play_music("menu", 0.9);  // back onto the player that is still fading out
    run(1.5);
    EXPECT_EQ(main->music().music_track(), "menu");
    EXPECT_TRUE(current()->is_playing());
    EXPECT_NEAR(current()->volume_db(), -7.0f, 0.01f);
    EXPECT_FALSE(other()->is_playing());
}

TEST_F(MusicTest, WellsModeAndIntensity) {
    main->game_mode = GameMode::Wells;
    main->play_music("battle", 0.1);
    // In Wells mode a request for "battle" turns into "wells", so the repeated request below finds
    // its track already playing and must not swap players.
    EXPECT_EQ(main->music().music_track(), "wells");
    platform::AudioPlayer* p = current();
    main->play_music("battle", 0.1);  // already the wells track
    EXPECT_EQ(current(), p);
    main->music().set_music_intensity(false);  // not in the final phase: nothing
    EXPECT_EQ(main->music().music_track(), "wells");
    main->music().set_music_intensity(true);
    EXPECT_EQ(main->music().music_track(), "final");
    main->music().set_music_intensity(false);
    EXPECT_EQ(main->music().music_track(), "wells");
}

TEST_F(MusicTest, MissingTrackLeavesTheCurrentOnePlaying) {
    main->play_music("no_such_track", 0.1);
    EXPECT_EQ(main->music().music_track(), "menu");
    EXPECT_TRUE(current()->is_playing());
}

TEST_F(MusicTest, DuckingLowersNineDecibels) {
    main->set_music_ducked(true);
    run(0.5);
    // 9 dB below the menu's own -7.
    EXPECT_NEAR(current()->volume_db(), -16.0f, 0.01f);
    main->set_music_ducked(false);
    run(0.5);
    EXPECT_NEAR(current()->volume_db(), -7.0f, 0.01f);
}

TEST_F(MusicTest, StingerDipsTheMusicForItsLength) {
    struct Case {
        const char* sting;
        double hold;
    } cases[] = {{"round_win", 1.6}, {"round_lose", 0.4}};
    for (const auto& c : cases) {
        main->play_stinger(c.sting);
        EXPECT_TRUE(main->music().sting_player()->is_playing()) << c.sting;
        EXPECT_NEAR(main->music().sting_player()->volume_db(), -3.0f, 0.01f);
        // The dip takes 0.15 s, and three more frames put the check just inside the hold.
        run(0.15 + 0.05);
        EXPECT_NEAR(current()->volume_db(), -19.0f, 0.01f) << c.sting;
        // For round_win this reaches 1.7 s, just before the hold ends at 0.15 + 1.6 = 1.75 s; for
        // round_lose 0.5 s, before 0.55 s.
        run(c.hold - 0.1);
        EXPECT_NEAR(current()->volume_db(), -19.0f, 0.01f) << c.sting;
        // Passes the end of the hold and the rise back. The next case needs the music at -7 dB
        // again.
        run(0.1 + 0.65);
        EXPECT_NEAR(current()->volume_db(), -7.0f, 0.01f) << c.sting;
    }
}

TEST_F(MusicTest, StingerRules) {
    // Unknown names play nothing and send nothing.
    ASSERT_TRUE(online_test::open_link(*main->lan_server, *main->network_client));
    main->online_mode = true;
    main->online_role = OnlineRole::Host;
    // Counted after the link is open, so its own messages don't blur the check that an unknown
    // name sends nothing.
    const size_t sent_before = main->network_client->sent_count();
    main->play_stinger("fanfare");
    EXPECT_FALSE(main->music().sting_player()->is_playing());
    EXPECT_EQ(main->network_client->sent_count(), sent_before);
    // The host sends the guest the opposite stinger.
    main->play_stinger("round_win");
    // The names swap sides: the host's win is the guest's loss.
    EXPECT_EQ(main->network_client->last_sent()["event"]["name"], "round_lose");
    main->play_stinger("defeat");  // no file here, but the mirror still goes out
    EXPECT_EQ(main->network_client->last_sent()["event"]["name"], "victory");
    // In local versus a lost round sounds like a won one.
    main->online_mode = false;
    main->local_versus = true;
    main->play_stinger("round_lose");
    // The length shows which file was loaded: 2.0 s is the winning sting, the losing one has 0.5
    // s.
    EXPECT_NEAR(main->music().sting_player()->length(), 2.0, 0.01);
}

TEST_F(MusicTest, InterfaceSoundsCutEachOther) {
    main->play_ui_sound("ui_click", -8.0);
    EXPECT_TRUE(main->music().ui_audio()->is_playing());
    EXPECT_NEAR(main->music().ui_audio()->volume_db(), -8.0f, 0.01f);
    // No frame runs in between, so the 0.3 s click is still sounding when the single interface
    // player is given the next sound.
    main->play_ui_sound("ui_back", -10.0);
    EXPECT_TRUE(main->music().ui_audio()->is_playing());
    EXPECT_NEAR(main->music().ui_audio()->volume_db(), -10.0f, 0.01f);
    EXPECT_NE(main->music().ui_audio()->stream()->path().find("ui_back"), std::string::npos);
    main->play_ui_sound("missing_sound", -3.0);  // silent, the last sound plays on
    EXPECT_NE(main->music().ui_audio()->stream()->path().find("ui_back"), std::string::npos);
}

}  // namespace
