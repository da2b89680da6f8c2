// The committed asset files: every path the game loads is there, and every file under assets/ loads
// through the loaders the game uses (images through the image loader, fonts through FreeType and the
// font cache, sounds through the sound loader) and has the form its users rely on: white masks for the
// shapes the game tints, mono sounds for positional players, seamless music loops.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include "game/main/main.h"
#include "game/fighter/fighter_presentation.h"
#include "game/shell/character_roster.h"
#include "game/shell/weapon_roster.h"
#include "game/world/arena_layout.h"
#include "platform/assets/font.h"
#include "platform/assets/image.h"
#include "platform/audio/audio_stream.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

enum class Kind {
    Mask,     // white RGBA whose alpha is the shape; the game tints it; drawn on free quads
    Band,     // a white mask that fills its image across (ribbon and bar strips)
    Tile,     // repeats across surfaces: opposite edges must meet
    Picture,  // drawn as it is
    Sound,    // one-shot or standing sound effect, positional or interface
    Loop,     // music track, played looping
    Stinger,  // one-shot music phrase
    Font,
    Model,    // an FBX model or clip file (its meshes, bones and clips are read by the model importer)
};

// A run of numbered files ("splat_%d.png" from 1 to 8) or, with first > last, a single path.
struct AssetRun {
    const char* pattern;
    int first;
    int last;
    Kind kind;
};

// Every asset path the game loads.
const AssetRun GAME_ASSETS[] = {
    {"assets/character/mixamo/character.fbx", 1, 0, Kind::Model},
    {"assets/character/nova/nova.fbx", 1, 0, Kind::Model},
    {"assets/character/kid/kid.fbx", 1, 0, Kind::Model},
    {"assets/character/ryker/ryker.fbx", 1, 0, Kind::Model},
    {"assets/weapons/cyber/Katana_4.fbx", 1, 0, Kind::Model},
    {"assets/weapons/cyber/Demon_Sword.fbx", 1, 0, Kind::Model},
    {"assets/weapons/cyber/Scyte.fbx", 1, 0, Kind::Model},
    {"assets/weapons/cyber/Pistol.fbx", 1, 0, Kind::Model},
    {"assets/weapons/cyber/CyberPunk-Color_Pallete.png", 1, 0, Kind::Picture},
    {"assets/ink/splat_%d.png", 1, 8, Kind::Mask},
    {"assets/ink/puddle_%d.png", 1, 6, Kind::Mask},
    {"assets/ink/stroke_%d.png", 1, 4, Kind::Mask},
    {"assets/ink/ink_stroke_%d.png", 0, 2, Kind::Band},
    {"assets/ink/brush_arc_%d.png", 1, 3, Kind::Mask},
    {"assets/ink/brush_arc_heavy.png", 1, 0, Kind::Mask},
    {"assets/ink/droplet.png", 1, 0, Kind::Mask},
    {"assets/world/halftone.png", 1, 0, Kind::Tile},
    {"assets/world/facade.png", 1, 0, Kind::Tile},
    {"assets/world/mural_%d.png", 0, 3, Kind::Picture},
    {"assets/ui/pad/pad_paper.png", 1, 0, Kind::Picture},
    {"assets/ui/pad/pad_frame.png", 1, 0, Kind::Picture},
    {"assets/ui/pad/brush_bar.png", 1, 0, Kind::Band},
    {"assets/ui/pad/guide_frame.png", 1, 0, Kind::Picture},
    {"assets/ui/pad/card_frame.png", 1, 0, Kind::Picture},
    {"assets/ui/pad/card_wash.png", 1, 0, Kind::Band},
    {"assets/ui/pad/hatch.png", 1, 0, Kind::Tile},
    {"assets/ui/pad/screentone.png", 1, 0, Kind::Tile},
    {"assets/ui/pad/brush_pill.png", 1, 0, Kind::Band},
    {"assets/ui/control_swash_left.png", 1, 0, Kind::Picture},
    {"assets/ui/control_swash_right.png", 1, 0, Kind::Picture},
    {"assets/ui/menu_splash.png", 1, 0, Kind::Mask},
    {"assets/ui/logo_vantrel.png", 1, 0, Kind::Picture},
    {"assets/ui/score_white.png", 1, 0, Kind::Mask},
    {"assets/ui/impact_speedlines.png", 1, 0, Kind::Picture},
    {"assets/character/portraits/nova.png", 1, 0, Kind::Picture},
    {"assets/character/portraits/kid.png", 1, 0, Kind::Picture},
    {"assets/character/portraits/ryker.png", 1, 0, Kind::Picture},
    {"assets/ui/fonts/DejaVuSans-Bold.ttf", 1, 0, Kind::Font},
    {"assets/ui/fonts/DejaVuSans-BoldOblique.ttf", 1, 0, Kind::Font},
    {"assets/ui/fonts/KaushanScript-Regular.ttf", 1, 0, Kind::Font},
    {"assets/audio/music/music_menu.ogg", 1, 0, Kind::Loop},
    {"assets/audio/music/music_battle.ogg", 1, 0, Kind::Loop},
    {"assets/audio/music/music_wells.ogg", 1, 0, Kind::Loop},
    {"assets/audio/music/music_final.ogg", 1, 0, Kind::Loop},
    {"assets/audio/music/sting_round_win.ogg", 1, 0, Kind::Stinger},
    {"assets/audio/music/sting_round_lose.ogg", 1, 0, Kind::Stinger},
    {"assets/audio/music/sting_victory.ogg", 1, 0, Kind::Stinger},
    {"assets/audio/music/sting_defeat.ogg", 1, 0, Kind::Stinger},
};

// The fighters' motion clips: the whole clips and the sources of the cut segments, each
// "assets/character/mixamo/animations/<name>.fbx", and the three finisher sources.
const char* const CLIP_FILES[] = {
    "idle",           "walk",           "running_new",        "idle_to_sprint",
    "running_jump",   "crouch_walk",    "dodge",              "sword_slash_in",
    "sword_slash_out", "great_sword_slash", "heavy_weapon_swing", "block",
    "dying",          "jump_up",        "jump_down",          "land",
    "knockout_loser", "floating",       "great_sword_jump_attack", "gs_slash",
    "gs_high_spin",   "gs_iai",         "gs_power_up",        "climbing_up_wall",
    "climbing_to_top", "diagonal_wall_run",
};
const char* const FINISHER_FILES[] = {
    "assets/character/sword_v3/combo11.fbx",
    "assets/character/sword_v3/combo8_stage2.fbx",
    "assets/character/sword_v3/combo6_stage4.fbx",
};

// Sound ids, each "assets/audio/<id>.wav": the fighter's one-shots, its three standing players, the
// hit sounds and the interface sounds.
const char* const SOUND_IDS[] = {
    "landing",     "ki_charge",    "charge_full", "heavy_windup",  "crescent_release",
    "climb_grab",  "dash",         "mantle",      "wall_kick",     "ink_splat",
    "wave_rush",   "rune_wave",    "rune_shot",   "combo_1",       "combo_2",
    "combo_3",     "heavy_impact", "body_fall",   "get_up",        "rune_burst",
    "blink",       "thunder",      "parry",       "cannon_charge", "cannon_final",
    "cannon_shot", "brush_whoosh", "ki_jump",     "impact_heavy",  "impact_light",
    "ui_click",    "ui_hover",     "ui_back",     "count_tick",    "count_go",
    "rune_ok",     "well_alert",   "geyser",
};

// Characters the interface draws in each font: button arrows, the close cross, the dash of the
// Ki message, and everything a score card or title can hold.
const char* const FONT_TEXT = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?.,:;-+%/()'\"";
const char32_t TITLE_SYMBOLS[] = {U'\u25C0', U'\u25B6', U'\u2715', U'\u2014'};

struct Expected {
    std::string path;
    Kind kind;
};

std::vector<Expected> expected_assets() {
    std::vector<Expected> out;
    for (const auto& run : GAME_ASSETS) {
        if (run.first > run.last) {
            out.push_back({run.pattern, run.kind});
            continue;
        }
        for (int i = run.first; i <= run.last; ++i) {
            char buf[256];
            std::snprintf(buf, sizeof buf, run.pattern, i);
            out.push_back({buf, run.kind});
        }
    }
    for (const char* id : SOUND_IDS)
        out.push_back({std::string("assets/audio/") + id + ".wav", Kind::Sound});
    for (const char* clip : CLIP_FILES)
        out.push_back({std::string("assets/character/mixamo/animations/") + clip + ".fbx", Kind::Model});
    for (const char* file : FINISHER_FILES)
        out.push_back({file, Kind::Model});
    return out;
}

const fs::path SOURCE_DIR = VANTREL_SOURCE_DIR;

// Loads through the game's resource lookup, rooted at the source tree.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_root_ = platform::resource_root();
        platform::set_resource_root(SOURCE_DIR.string());
    }
    void TearDown() override { platform::set_resource_root(old_root_); }

private:
    std::string old_root_;
};

struct Pcm {
    SF_INFO info{};
    std::vector<float> samples;  // interleaved
    double seconds() const { return info.samplerate > 0 ? double(info.frames) / info.samplerate : 0.0; }
};

// Decodes through the game's own sound loader; libsndfile only tells the container and codec, which
// the loader does not report.
bool read_pcm(const std::string& file, Pcm& out, std::string& error) {
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &out.info);
    if (!sf) {
        error = sf_strerror(nullptr);
        return false;
    }
    sf_close(sf);
    auto stream = platform::AudioStream::open(file, &error);
    if (!stream) return false;
    if (stream->channels() != out.info.channels || stream->frames() != out.info.frames) {
        error = "the loader sees another layout than the file has";
        return false;
    }
    platform::AudioReader reader(stream);
    if (!reader.ok()) {
        error = "cannot be read";
        return false;
    }
    const int ch = stream->channels();
    std::vector<int16_t> pcm(static_cast<size_t>(stream->frames()) * static_cast<size_t>(ch));
    int64_t got = 0;
    while (got < stream->frames()) {
        int64_t n = reader.read(pcm.data() + got * ch, stream->frames() - got);
        if (n <= 0) break;
        got += n;
    }
    if (got != stream->frames()) {
        error = "short read";
        return false;
    }
    out.samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i)
        out.samples[i] = pcm[i] / 32768.0f;
    return true;
}

float peak(const Pcm& p) {
    float m = 0.0f;
    for (float s : p.samples)
        m = std::max(m, std::fabs(s));
    return m;
}

// Largest sample size over the first or last `frames` frames.
float edge_level(const Pcm& p, int frames, bool at_end) {
    int ch = p.info.channels;
    long n = std::min<long>(frames, static_cast<long>(p.info.frames));
    long from = at_end ? static_cast<long>(p.info.frames) - n : 0;
    float m = 0.0f;
    for (long i = from * ch; i < (from + n) * ch; ++i)
        m = std::max(m, std::fabs(p.samples[static_cast<size_t>(i)]));
    return m;
}

// Average step between neighbouring samples of channel 0, and the step across the loop point.
void loop_steps(const Pcm& p, double& typical, double& seam) {
    int ch = p.info.channels;
    long frames = static_cast<long>(p.info.frames);
    double sum = 0.0;
    for (long i = 1; i < frames; ++i)
        sum += std::fabs(p.samples[size_t(i * ch)] - p.samples[size_t((i - 1) * ch)]);
    typical = sum / double(std::max(1L, frames - 1));
    seam = std::fabs(p.samples[0] - p.samples[size_t((frames - 1) * ch)]);
}

void check_image(const Expected& e, const platform::Image& img) {
    SCOPED_TRACE(e.path);
    ASSERT_EQ(img.channels, 4);
    const int w = img.width, h = img.height;
    auto px = [&](int x, int y) { return platform::pixel_at(img, x, y); };
    int opaque = 0, clear = 0, off_white = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto p = px(x, y);
            opaque += p.a >= 250;
            clear += p.a == 0;
            off_white += p.a > 0 && (p.r < 245 || p.g < 245 || p.b < 245);
        }
    const int total = w * h;
    if (e.kind == Kind::Mask || e.kind == Kind::Band) {
        EXPECT_EQ(off_white, 0) << "a tinted shape must be white wherever it shows";
        EXPECT_GT(opaque, total / 50) << "the shape is too faint to read";
        EXPECT_GT(clear, total / 50) << "the shape fills its whole image";
    }
    if (e.kind == Kind::Mask) {
        int border = 0;
        for (int x = 0; x < w; ++x)
            border = std::max({border, int(px(x, 0).a), int(px(x, h - 1).a)});
        for (int y = 0; y < h; ++y)
            border = std::max({border, int(px(0, y).a), int(px(w - 1, y).a)});
        EXPECT_LE(border, 8) << "the shape is cut off at the image's edge";
    }
    if (e.kind == Kind::Tile) {
        // Opposite edges meet: the step from the last column to the first is no larger than a
        // typical step between neighbouring columns (and the same for rows).
        auto diff = [&](int x0, int y0, int x1, int y1, int n, bool along_x) {
            double s = 0.0;
            for (int i = 0; i < n; ++i) {
                auto a = along_x ? px(x0, i) : px(i, y0);
                auto b = along_x ? px(x1, i) : px(i, y1);
                s += std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) +
                     std::abs(int(a.b) - int(b.b)) + std::abs(int(a.a) - int(b.a));
            }
            return s / n;
        };
        double inner_x = 0.0, inner_y = 0.0;
        for (int x = 1; x < w; ++x)
            inner_x += diff(x - 1, 0, x, 0, h, true);
        for (int y = 1; y < h; ++y)
            inner_y += diff(0, y - 1, 0, y, w, false);
        inner_x /= (w - 1);
        inner_y /= (h - 1);
        EXPECT_LE(diff(w - 1, 0, 0, 0, h, true), inner_x * 2.5 + 2.0) << "left and right edges do not meet";
        EXPECT_LE(diff(0, h - 1, 0, 0, w, false), inner_y * 2.5 + 2.0) << "top and bottom edges do not meet";
    }
    if (e.kind == Kind::Picture) {
        EXPECT_GT(total - clear, total / 50) << "nearly empty picture";
    }
}

void check_sound(const Expected& e, const Pcm& p) {
    SCOPED_TRACE(e.path);
    switch (e.kind) {
        case Kind::Sound:
            EXPECT_EQ(p.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
            EXPECT_EQ(p.info.channels, 1) << "positional players need mono sounds";
            EXPECT_GE(p.seconds(), 0.03);
            EXPECT_LE(p.seconds(), 3.0);
            EXPECT_GE(peak(p), 0.5f) << "not normalised";
            EXPECT_LT(peak(p), 0.999f) << "clipped";
            EXPECT_LT(edge_level(p, 4, false), 0.05f) << "clicks at its start";
            EXPECT_LT(edge_level(p, 32, true), 0.01f) << "cut off at its end";
            break;
        case Kind::Loop: {
            EXPECT_EQ(p.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
            EXPECT_EQ(p.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
            EXPECT_GE(p.seconds(), 40.0);
            EXPECT_LE(p.seconds(), 90.0);
            EXPECT_GE(peak(p), 0.4f);
            double typical = 0.0, seam = 0.0;
            loop_steps(p, typical, seam);
            EXPECT_LE(seam, typical * 8.0 + 0.01) << "the loop point clicks";
            break;
        }
        case Kind::Stinger:
            EXPECT_EQ(p.info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
            EXPECT_EQ(p.info.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
            EXPECT_GE(p.seconds(), 1.0);
            EXPECT_LE(p.seconds(), 8.0);
            EXPECT_GE(peak(p), 0.4f);
            EXPECT_LT(edge_level(p, 256, true), 0.02f) << "cut off at its end";
            break;
        default:
            break;
    }
}

void check_font(const Expected& e, const std::string& file) {
    SCOPED_TRACE(e.path);
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(lib, file.c_str(), 0, &face), 0);
    EXPECT_STREQ(FT_Get_Font_Format(face), "TrueType");
    EXPECT_TRUE(FT_IS_SCALABLE(face));
    for (const char* c = FONT_TEXT; *c; ++c)
        EXPECT_NE(FT_Get_Char_Index(face, FT_ULong(*c)), 0u) << "no glyph for '" << *c << "'";
    if (e.path.find("DejaVu") != std::string::npos) {
        for (char32_t c : TITLE_SYMBOLS)
            EXPECT_NE(FT_Get_Char_Index(face, FT_ULong(c)), 0u) << "U+" << std::hex << int(c);
    }
    // Outlines that render: a capital has ink.
    ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 40), 0);
    ASSERT_EQ(FT_Load_Char(face, 'V', FT_LOAD_RENDER), 0);
    EXPECT_GT(face->glyph->bitmap.width * face->glyph->bitmap.rows, 100u);
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    auto font = platform::Font::load(e.path);
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->is_fallback());
    EXPECT_TRUE(font->has_face());
    EXPECT_GT(font->string_width("VANTREL", 32), 60.0f);
    // A licence travels with each font family.
    const auto dir = SOURCE_DIR / fs::path(e.path).parent_path();
    const std::string family =
        fs::path(e.path).stem().string().substr(0, fs::path(e.path).stem().string().find('-'));
    EXPECT_TRUE(fs::exists(dir / (family + "-LICENSE.txt"))) << family;
}

// A binary FBX file of some substance. What it holds (meshes, surfaces, bones, clips) is checked
// where it is imported; tools/assets/check_models.py checks it when the files are made.
void check_model(const Expected& e, const std::string& file) {
    SCOPED_TRACE(e.path);
    std::ifstream in(file, std::ios::binary);
    std::string head(23, '\0');
    in.read(head.data(), 23);
    EXPECT_EQ(head, std::string("Kaydara FBX Binary  \0\x1a\0", 23)) << "not a binary FBX file";
    EXPECT_GT(fs::file_size(file), 4096u) << "too small to hold a model";
}

void check_file(const Expected& e) {
    const std::string file = platform::resolve_resource_path(e.path);
    ASSERT_FALSE(file.empty()) << e.path << " is missing";
    const std::string ext = fs::path(e.path).extension().string();
    if (ext == ".png") {
        std::string error;
        auto img = platform::load_image(e.path, 4, &error);
        ASSERT_TRUE(img.has_value()) << e.path << ": " << error;
        ASSERT_FALSE(img->empty()) << e.path;
        check_image(e, *img);
    } else if (ext == ".wav" || ext == ".ogg") {
        Pcm pcm;
        std::string error;
        ASSERT_TRUE(read_pcm(file, pcm, error)) << e.path << ": " << error;
        check_sound(e, pcm);
    } else if (ext == ".ttf") {
        check_font(e, file);
    } else if (ext == ".fbx") {
        check_model(e, file);
    } else {
        ADD_FAILURE() << e.path << ": no loader for this kind of file";
    }
}

}  // namespace

TEST_F(AssetsTest, EveryPathTheGameLoadsIsCommittedAndLoads) {
    for (const auto& e : expected_assets())
        check_file(e);
}

// The game's own tables of asset paths are all in the list above, so a path added to the game
// without its file (or to the list) cannot slip past the check of committed files.
TEST(AssetListTest, HoldsEveryPathTheGameTablesName) {
    using vantrel::ArenaLayout;
    using vantrel::CharacterRoster;
    using vantrel::Main;
    using vantrel::MusicSystem;
    using vantrel::TextureCaches;
    std::set<std::string> listed;
    for (const auto& e : expected_assets())
        listed.insert(e.path);
    std::vector<std::string> game;
    for (const auto* table : {&TextureCaches::SPLAT_TEXTURES(), &TextureCaches::PUDDLE_TEXTURES(),
                              &TextureCaches::STROKE_TEXTURES(), &TextureCaches::SWING_ARC_TEXTURES()})
        game.insert(game.end(), table->begin(), table->end());
    game.insert(game.end(), {TextureCaches::SWING_ARC_HEAVY_TEXTURE, TextureCaches::DROPLET_TEXTURE,
                             TextureCaches::HALFTONE_TEXTURE,
                             Main::IMPACT_SOUND, ArenaLayout::HALFTONE_TEXTURE, ArenaLayout::FACADE_TEXTURE});
    for (int i = 1; i <= ArenaLayout::SPLAT_TEXTURE_COUNT; ++i)
        game.push_back(std::string(ArenaLayout::INK_FOLDER) + "splat_" + std::to_string(i) + ".png");
    for (const char* sting : MusicSystem::STINGERS())
        game.push_back(std::string(MusicSystem::MUSIC_DIR) + "sting_" + sting + ".ogg");
    for (const char* track : {"menu", "battle", "wells", "final"})
        game.push_back(std::string(MusicSystem::MUSIC_DIR) + "music_" + track + ".ogg");
    for (const auto& entry : CharacterRoster::LIST()) {
        game.push_back(entry.portrait);
        game.push_back(entry.fbx);
    }
    game.push_back(vantrel::FighterPresentation::CHARACTER_PATH);
    for (const auto& weapon : vantrel::WeaponRoster::LIST())
        if (!weapon.model.empty()) game.push_back(weapon.model);
    for (const auto& gun : vantrel::WeaponRoster::GUNS())
        if (!gun.model.empty()) game.push_back(gun.model);
    game.push_back(vantrel::WeaponRoster::PALETTE);
    for (const auto& path : game)
        EXPECT_TRUE(listed.count(path)) << path << " is loaded by the game but not checked here";
}

// A path in the list whose file is gone fails, naming the path.
TEST_F(AssetsTest, NamedButMissingFileFails) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        check_file({"assets/ink/splat_0.png", Kind::Mask});
        check_file({"assets/audio/no_such_sound.wav", Kind::Sound});
    }
    ASSERT_EQ(failures.size(), 2);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("assets/ink/splat_0.png is missing"),
              std::string::npos);
    EXPECT_NE(std::string(failures.GetTestPartResult(1).message()).find("no_such_sound.wav is missing"),
              std::string::npos);
}

// Each moment has its own file: no two listed assets are the same bytes (one sound copied under
// several names, or the splats all one shape, would pass every other check).
TEST_F(AssetsTest, NoTwoAssetsAreTheSameFile) {
    std::map<std::string, std::string> first_with;
    for (const auto& e : expected_assets()) {
        std::ifstream in(SOURCE_DIR / e.path, std::ios::binary);
        if (!in) continue;  // reported as missing by the test above
        std::ostringstream bytes;
        bytes << in.rdbuf();
        auto [it, fresh] = first_with.emplace(bytes.str(), e.path);
        EXPECT_TRUE(fresh) << e.path << " is the same file as " << it->second;
    }
}

// Each roster character's surfaces have their textures in the character's "tex/" folder, and the
// face and body fallbacks lie in its folder; all load as pictures.
TEST_F(AssetsTest, EveryRosterSurfaceHasItsTexture) {
    for (const auto& entry : vantrel::CharacterRoster::LIST()) {
        ASSERT_FALSE(entry.surfaces.empty()) << entry.id;
        std::vector<std::string> files = {entry.dir + "face_albedo.png", entry.dir + "body_albedo.png"};
        for (const auto& [part, names] : entry.surfaces)
            for (const auto& name : names)
                files.push_back(entry.dir + "tex/" + name + ".png");
        for (const auto& f : files)
            check_file({f, Kind::Picture});
    }
}

// Files nobody names still have to load: a stray or broken file under assets/ fails here, so what
// ships is exactly what loads. Licence texts ride along beside the fonts.
TEST_F(AssetsTest, EveryCommittedFileLoads) {
    std::set<std::string> named;
    for (const auto& e : expected_assets())
        named.insert(e.path);
    int seen = 0;
    for (const auto& entry : fs::recursive_directory_iterator(SOURCE_DIR / "assets")) {
        if (!entry.is_regular_file()) continue;
        const std::string rel = fs::relative(entry.path(), SOURCE_DIR).generic_string();
        const std::string ext = entry.path().extension().string();
        if (ext == ".txt" || entry.path().filename().string().front() == '.') continue;
        ++seen;
        // Every model file is one the game names: no stray models ship.
        if (ext == ".fbx") {
            EXPECT_TRUE(named.count(rel)) << rel << " is committed but the game loads no such model";
            continue;
        }
        if (named.count(rel)) continue;
        check_file({rel, ext == ".ttf" ? Kind::Font : Kind::Picture});
    }
    EXPECT_GE(seen, static_cast<int>(named.size()));
}

// The checks themselves catch what they are for: a coloured mask, a cut-off shape, a seam in a
// tile, a sound that is stereo or clicks.
TEST(AssetChecksTest, CatchBrokenFiles) {
    auto mask = platform::make_image(32, 32, 4, {255, 255, 255, 0});
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            platform::set_pixel(mask, x, y, {255, 255, 255, 255});
    {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            check_image({"good", Kind::Mask}, mask);
        }
        EXPECT_EQ(failures.size(), 0);
    }
    auto expect_failure = [](auto&& fn, const char* what) {
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            fn();
        }
        EXPECT_GT(failures.size(), 0) << what;
    };
    auto tinted = mask;
    platform::set_pixel(tinted, 10, 10, {40, 40, 40, 255});
    expect_failure([&] { check_image({"tinted", Kind::Mask}, tinted); }, "dark pixel in a mask");
    auto cut = mask;
    for (int y = 8; y < 24; ++y)
        platform::set_pixel(cut, 0, y, {255, 255, 255, 255});
    expect_failure([&] { check_image({"cut", Kind::Mask}, cut); }, "shape touching the edge");
    auto ramp = platform::make_image(32, 32, 4, {0, 0, 0, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            platform::set_pixel(ramp, x, y, {uint8_t(x * 8), 0, 0, 255});
    expect_failure([&] { check_image({"ramp", Kind::Tile}, ramp); }, "a ramp does not tile");

    Pcm stereo;
    stereo.info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    stereo.info.channels = 2;
    stereo.info.samplerate = 1000;
    stereo.info.frames = 200;
    stereo.samples.assign(400, 0.0f);
    for (int i = 0; i < 400; i += 37)
        stereo.samples[size_t(i)] = 0.8f;
    expect_failure([&] { check_sound({"stereo", Kind::Sound}, stereo); }, "stereo sound");
    Pcm click = stereo;
    click.info.channels = 1;
    click.samples.assign(200, 0.0f);
    click.samples[100] = 0.8f;
    click.samples[199] = 0.6f;
    expect_failure([&] { check_sound({"click", Kind::Sound}, click); }, "sound ending on a click");

    // A model file that is text, or a real header with nothing behind it.
    test_support::TempDir dir;
    const std::string text = dir.path() + "/text.fbx";
    std::ofstream(text) << std::string(8000, 'x');
    expect_failure([&] { check_model({"text.fbx", Kind::Model}, text); }, "a text file named .fbx");
    const std::string stub = dir.path() + "/stub.fbx";
    std::ofstream(stub, std::ios::binary) << std::string("Kaydara FBX Binary  \0\x1a\0", 23);
    expect_failure([&] { check_model({"stub.fbx", Kind::Model}, stub); }, "an FBX header alone");
}
