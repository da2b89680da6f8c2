// The settings store: defaults, the checks on loading, saving through the temporary file, flush
// points, bus volumes and the other settings that act on the platform.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/character_roster.h"
#include "game/shell/settings_manager.h"
#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"
#include "platform/core/display.h"
#include "platform/audio/audio_server.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/os/config_file.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "support/temp_dir.h"

using namespace vantrel;
using platform::Value;
namespace fs = std::filesystem;

namespace {

using TempDir = test_support::TempDir;

using test_support::read_all;

// Opening the stream empties a file already there, and binary mode keeps the bytes as given, which
// the garbage and torn files below rely on. Nothing is reported when the file cannot be opened, so
// the folder has to exist first.
void write_all(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Same kind and same value, all the way down (1 and 1.0 differ).
void expect_same(const Value& actual, const Value& expected) {
    // The kinds are compared apart from the text so that a mismatch prints both values, which the
    // encoded form alone would not explain.
    EXPECT_EQ(actual.type(), expected.type()) << actual.dump() << " vs " << expected.dump();
    // Comparing the encoded text carries the check into arrays and maps: [1,2] and [1.0,2.0] are
    // written differently, so a grip that changed from integers to reals on its way through the
    // file fails here.
    EXPECT_EQ(platform::ConfigFile::encode_value(actual), platform::ConfigFile::encode_value(expected));
}

// A tree with the audio and window services, a root standing in for Main and the store in a folder of
// its own.
class SettingsTest : public ::testing::Test {
public:
    // An ASSERT that fails here keeps the test body from running, so no test goes on to write
    // files without a temporary folder.
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        tree.set_root(std::make_unique<platform::Node>("Main"));
    }
    // Drops the nodes while the whole fixture is still alive. The store's listener writes into
    // changes, which is destroyed before tree, so a store that lived until the tree's own
    // destructor could announce into a vector that is gone.
    void TearDown() override {
        tree.clear_root();
    }
    const WorldLooks& looks() { return tree.service<WorldLooks>(); }

    std::string settings_path() const { return dir.file(VantrelSettings::SETTINGS_FILE_NAME); }

    // The settings file and its temporary copy as a case has them (nullopt: none), and nothing else.
    void lay_files(const std::optional<std::string>& file, const std::optional<std::string>& copy) {
        // The error codes are ignored on purpose: a path that is missing is the normal case.
        // remove_all rather than remove, because some tests put a folder with contents at these
        // names.
        std::error_code ec;
        fs::remove_all(settings_path(), ec);
        fs::remove_all(settings_path() + ".tmp", ec);
        if (file) write_all(settings_path(), *file);
        if (copy) write_all(settings_path() + ".tmp", *copy);
    }

    // A settings file whose [settings] section holds these lines.
    void write_settings(const std::string& lines) { write_all(settings_path(), "[settings]\n" + lines); }

    // Adds a store under the root, which is also what makes it load and apply its file, so a test
    // has to write its files before calling this. The tree owns the store; the returned pointer is
    // good until remove_child or TearDown. An empty path means the fixture's own settings file.
    VantrelSettings* add_store(const std::string& path = {}) {
        auto* store = tree.root()->make_child<VantrelSettings>(path.empty() ? settings_path() : path);
        // The listener copies name and value, so changes can still be read after the store is
        // gone. It holds on to the fixture, and several stores in one test add to the same list,
        // which is why tests clear it between cases.
        store->setting_changed.connect(
            [this](const std::string& name, const Value& v) { changes.emplace_back(name, v); });
        return store;
    }

    // The store as a fresh start would see the file now.
    Value reloaded(const std::string& path = {}) {
        // This store stays outside the tree, so nothing loads until load_settings is called by
        // hand. Like any load it turns to the temporary copy when the settings file is missing, so
        // a value found here shows what a restart would get, not which of the two files held it.
        VantrelSettings again(path.empty() ? settings_path() : path);
        again.load_settings();
        return again.values;
    }

    // The bus is looked up by name at each call because its index depends on which buses existed
    // before the store entered the tree.
    float bus_db(const char* bus) { return audio().bus_volume_db(audio().bus_index(bus)); }
    bool bus_muted(const char* bus) { return audio().is_bus_mute(audio().bus_index(bus)); }
    platform::AudioServer& audio() { return tree.service<platform::AudioServer>(); }

    // Members are destroyed from the last to the first, so the folder declared here outlives the
    // tree and a store that saves while being torn down still has somewhere to write.
    TempDir dir{"vantrel-settings"};
    platform::SceneTree tree;
    // The announcements in the order they were made, with repeats kept, so tests can check both
    // their number and their order.
    std::vector<std::pair<std::string, Value>> changes;
};

// Builds a store outside the tree and looks at it before any load. The order of the names matters
// as well as the values, because saving writes them in this order and later tests search the file
// for neighbouring lines.
TEST_F(SettingsTest, StartsWithEveryDefaultInTableOrder) {
    VantrelSettings store(settings_path());
    EXPECT_EQ(store.name(), "SettingsManager");
    // A setting added to or taken from the table changes this count, and one placed before
    // grip_nova also shifts the index 17 checked below.
    ASSERT_EQ(store.values.size(), 38u);
    std::vector<std::string> names;
    for (const auto& [name, v] : store.values.items())
        names.push_back(name);
    EXPECT_EQ(names.front(), "master_volume");
    EXPECT_EQ(names[17], "grip_nova");
    EXPECT_EQ(names.back(), "relay_url");
    // The kind of a default decides how a loaded number is converted: the file's 1 becomes 1.0 for
    // a real setting, and 1.9 becomes 1 for an integer one. That is why these are compared by kind
    // as well as by value.
    expect_same(store.get_value("mouse_sensitivity"), 1.0);
    expect_same(store.get_value("graphics_quality"), -1);
    expect_same(store.get_value("grip_nova"), Value::array({-80.0, -108.0, 0.0, 0.0}));
    EXPECT_EQ(store._defaults, store.values);
    EXPECT_EQ(store.SETTINGS_TMP_PATH, settings_path() + ".tmp");
    EXPECT_FALSE(store._unsaved);
}

// ------------------------------------------------------------------ loading

std::string nested_stats(int maps) {
    // Text of maps nested to the given depth around the number 1. The loop adds all but the last
    // and the return adds that one: for 1 the loop does not run and the result is {"a":1}; for 3
    // it is {"a":{"a":{"a":1}}}. A count of 0 still gives one map.
    std::string text = "1";
    for (int i = 0; i < maps - 1; ++i)
        text = "{\"a\":" + text + "}";
    return "{\"a\":" + text + "}";
}

// What a row's extra step sees: the store just loaded, the announcements and warnings since.
struct EdgeRun {
    // Holds references to objects of the current row, so a step must not keep it beyond its own
    // call.
    SettingsTest& test;
    VantrelSettings& store;
    platform::LogCapture& log;
};

// One row of the loading table. Its lines are placed between two good entries, so they must end
// with a line break or the text that follows would join the last of them.
struct EdgeCase {
    const char* label;
    std::string lines;              // under [settings]
    std::string name;               // the setting looked at afterwards
    // nullopt and a null value are different results: the first asks that the name be missing from
    // the store's values altogether.
    std::optional<Value> expected;  // its value then; nullopt: not stored at all
    bool only_tmp_file = false;     // the file is found only as the temporary copy
    // Runs after loading but before the value is compared, so expected describes the state after
    // this step. The reset row loads master_volume=0.3 and expects 0.82 for that reason.
    std::function<void(EdgeRun&)> then = nullptr;
};

// Puts one odd entry at a time through loading and checks what is stored. Numbers out of range are
// moved to the nearest bound (ai_difficulty 7 gives 2), while a wrong kind, an infinity or a
// not-a-number gives the default (music_volume=inf gives 0.72). Rows with an extra step go on to
// check saving, announcing or applying.
TEST_F(SettingsTest, EdgeCases) {
    // Used twice, dumped into the file and as the expected value, so the two cannot drift apart.
    const Value fighters = {{"nova", {{"played", 2}, {"wins", 1}}}};
    // The default of grip_kid. A grip with a wrong length or one bad element is refused as a
    // whole: [1,2,3,nan] brings back these four numbers and does not keep the first three.
    const Value old_grip = Value::array({40.0, 0.0, 0.0, 0.0});
    // Integer settings are truncated toward zero: 1.9 gives 1, 2.7 gives 2 and -0.5 gives 0. For
    // booleans no number is accepted, so hints_enabled=1 stays at its default. Statistics are
    // taken or refused whole, whereas bindings are judged one by one: a bad "dash" goes while
    // "jump" beside it stays.
    const EdgeCase cases[] = {
        {"integer above its range", "ai_difficulty=7\n", "ai_difficulty", 2},
        {"real for an integer setting is truncated", "ai_difficulty=1.9\n", "ai_difficulty", 1},
        {"text for a number", "ai_difficulty=\"hard\"\n", "ai_difficulty", 1},
        {"a bare word cannot be read", "ai_difficulty=hard\n", "ai_difficulty", 1},
        {"below its range", "graphics_quality=-5\n", "graphics_quality", -1},
        {"ink index above the table", "ink_color_index=5\n", "ink_color_index", 2},
        {"ink index below the table", "ink_color_index=-1\n", "ink_color_index", 0},
        {"second player's ink index", "p2_color=2.7\n", "p2_color", 2},
        {"integer for a real setting", "master_volume=1\n", "master_volume", 1.0},
        {"infinite volume", "music_volume=inf\n", "music_volume", 0.72},
        {"not-a-number volume", "sfx_volume=nan\n", "sfx_volume", 0.88},
        {"sensitivity clamped up", "mouse_sensitivity=0.1\n", "mouse_sensitivity", 0.45},
        {"slide clamped down", "grip2_slide=-2\n", "grip2_slide", -0.4},
        {"a boolean of the wrong type", "hints_enabled=1\n", "hints_enabled", true},
        {"a boolean", "camera_far=true\n", "camera_far", true},
        {"a text of the wrong type", "character=5\n", "character", "nova"},
        {"a text", "character=\"ryker\"\n", "character", "ryker"},
        {"statistics kept", "stats={\"wins\":3,\"fighters\":" + fighters.dump() + "}\n", "stats",
         Value{{"wins", 3}, {"fighters", fighters}}},
        {"a text deep inside statistics", "stats={\"wins\":3,\"modes\":{\"duel\":{\"played\":\"2\"}}}\n",
         "stats", Value::object()},
        {"infinity inside statistics", "stats={\"wins\":inf}\n", "stats", Value::object()},
        {"statistics as deep as allowed", "stats=" + nested_stats(VantrelSettings::MAX_STATS_DEPTH) + "\n",
         "stats", *platform::value::parse(nested_stats(VantrelSettings::MAX_STATS_DEPTH))},
        {"statistics nested too deep", "stats=" + nested_stats(VantrelSettings::MAX_STATS_DEPTH + 1) + "\n",
         "stats", Value::object()},
        {"statistics that are no map", "stats=[1,2]\n", "stats", Value::object()},
        {"bad bindings dropped, good ones kept",
         "keybinds={\"jump\":[\"key\",32],\"attack\":[\"mouse\",1],\"dash\":[\"key\",32,1],\"skill\":["
         "\"pad\",3],"
         "\"sneak\":[\"key\",\"x\"],\"charge\":[\"key\",nan]}\n",
         "keybinds", Value{{"jump", Value::array({"key", 32})}, {"attack", Value::array({"mouse", 1})}}},
        {"bindings that are no map", "keybinds=\"jump\"\n", "keybinds", Value::object()},
        {"an action left unbound stays so", "keybinds={\"move_forward\":[],\"charge\":[\"key\",26]}\n",
         "keybinds", Value{{"move_forward", Value::array()}, {"charge", Value::array({"key", 26})}}},
        {"a negative zero volume is written back as 0.0", "master_volume=-0.0\n", "master_volume", 0.0, false,
         [](EdgeRun& r) {
             // The text is searched with a line break on both sides, so it has to be the whole
             // line. A value written as -0.0 would not match, because the minus sign would follow
             // the equals sign.
             r.store.save_settings();
             EXPECT_NE(read_all(r.test.settings_path()).find("\nmaster_volume=0.0\n"), std::string::npos);
         }},
        {"a negative zero clamped into a range", "grip2_roll=-0.0\n", "grip2_roll", 0.0},
        {"a negative fraction truncated for an integer", "ai_difficulty=-0.5\n", "ai_difficulty", 0},
        {"a grip of another character, written back", "grip_zed=[1,2.5,3,4]\n", "grip_zed",
         Value::array({1, 2.5, 3, 4}), false,
         [](EdgeRun& r) {
             // The arena is already "night", but set_value saves even when nothing changed, so
             // this rewrites the file from the values in memory.
             r.store.set_value("arena", "night");
             EXPECT_EQ(r.test.reloaded()["grip_zed"], Value::array({1, 2.5, 3, 4}));
         }},
        {"a short grip of another character", "grip_zed=[1,2,3]\n", "grip_zed", std::nullopt},
        {"a short grip", "grip_kid=[1,2,3]\n", "grip_kid", old_grip},
        {"a grip with not-a-number", "grip_kid=[1,2,3,nan]\n", "grip_kid", old_grip},
        {"a grip with a text", "grip_kid=[1,\"2\",3,4]\n", "grip_kid", old_grip},
        {"a name that is no setting, gone from the next save", "volume_boost=2\n", "volume_boost",
         std::nullopt, false,
         [](EdgeRun& r) {
             // Forces a rewrite in the same way. The unknown name was dropped while loading, so it
             // has no way back into the file.
             r.store.set_value("arena", "night");
             EXPECT_EQ(read_all(r.test.settings_path()).find("volume_boost"), std::string::npos);
         }},
        {"set_value with a name that is no setting does nothing", "", "volume_boost", std::nullopt, false,
         [](EdgeRun& r) {
             // With the file gone, a save of any kind would show up as a new file, which the last
             // check of this step looks for.
             fs::remove(r.test.settings_path());
             r.store.set_value("volume_boost", 2);
             EXPECT_TRUE(r.test.changes.empty());
             EXPECT_FALSE(r.store.has_pending_changes());
             EXPECT_FALSE(platform::os::file_exists(r.test.settings_path()));
         }},
        {"another section", "[audio]\nui_volume=0.1\n", "ui_volume", 0.86},
        {"only the temporary copy, after an interrupted save", "ai_difficulty=0\n", "ai_difficulty", 0, true},
        {"a volume of 0 mutes its bus", "sfx_volume=0\n", "sfx_volume", 0.0, false,
         [](EdgeRun& r) { EXPECT_TRUE(r.test.bus_muted("SFX")); }},
        {"a volume of 0.0015 plays at about -56.5 dB", "ui_volume=0.0015\n", "ui_volume", 0.0015, false,
         [](EdgeRun& r) {
             // The volume lies just above the point where muting starts: 0.001 mutes its bus,
             // 0.0015 does not and gives 20 * log10(0.0015), about -56.48 dB.
             EXPECT_FALSE(r.test.bus_muted("UI"));
             EXPECT_NEAR(r.test.bus_db("UI"), -56.5, 0.05);
         }},
        {"a reset announces the 15 resettable settings and writes once",
         "master_volume=0.3\nneon_weapons=true\ncharacter=\"ryker\"\nkeybinds={\"jump\":[\"key\",74]}\n"
         "stats={\"played\":4}\ngrip_nova=[1,2,3,4]\n",
         "master_volume", 0.82, false,
         [](EdgeRun& r) {
             // The neon look has to be on from the file first, or finding it off after the reset
             // would prove nothing.
             ASSERT_TRUE(r.test.looks().neon_look);
             // A folder in place of the temporary file makes each save fail with one warning.
             fs::create_directories(r.store.SETTINGS_TMP_PATH + "/in_the_way");
             // Counting warnings counts attempts to save. A reset that saved after each setting
             // would log 15 of them where one is expected.
             r.store.reset_to_defaults();
             EXPECT_EQ(r.log.warnings().size(), 1u);
             std::vector<std::string> announced;
             for (const auto& [name, v] : r.test.changes)
                 announced.push_back(name);
             // Compares names and order in one go: the announcements follow the list of resettable
             // settings and contain nothing else.
             EXPECT_EQ(announced, VantrelSettings::RESETTABLE());
             EXPECT_FALSE(r.test.looks().neon_look);  // applied, not only stored
             // The chosen character, the bindings, the statistics and the grips are not part of a
             // reset, so the values loaded from the file must still be there.
             EXPECT_EQ(r.store.get_value("character"), "ryker");
             EXPECT_EQ(r.store.get_value("keybinds"), (Value{{"jump", Value::array({"key", 74})}}));
             EXPECT_EQ(r.store.get_value("stats"), (Value{{"played", 4}}));
             EXPECT_EQ(r.store.get_value("grip_nova"), Value::array({1, 2, 3, 4}));
             // The failed save left its change pending, and the store writes it when the row ends
             // and it leaves the tree. Removing the folder lets that write go through.
             fs::remove_all(r.store.SETTINGS_TMP_PATH);
         }},
    };
    // The second [settings] header in the text below matters for the row that opens [audio]:
    // without it, the gun entry would fall into that other section.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove_all(settings_path(), ec);
        fs::remove_all(settings_path() + ".tmp", ec);
        // Every file also holds a good entry on each side of the case: one bad entry costs only itself.
        write_all(c.only_tmp_file ? settings_path() + ".tmp" : settings_path(),
                  "[settings]\narena=\"night\"\n" + c.lines + "[settings]\ngun=\"rail\"\n");
        changes.clear();
        // Started before the store exists, so warnings logged while loading count too. The reset
        // row, which expects exactly one, depends on loading being silent.
        platform::LogCapture log;
        VantrelSettings* store = add_store();
        EXPECT_TRUE(changes.empty());  // loading announces nothing
        EXPECT_EQ(store->get_value("arena"), "night");
        EXPECT_EQ(store->get_value("gun"), "rail");
        if (c.then) {
            EdgeRun run{*this, *store, log};
            c.then(run);
        }
        // Looks into the stored values directly and gives a null pointer for a missing name.
        // get_value would hide the difference, since it answers an unknown name with null.
        const Value* v = platform::value::find(store->values, c.name);
        if (c.expected) {
            ASSERT_NE(v, nullptr);
            expect_same(*v, *c.expected);
        } else {
            EXPECT_EQ(v, nullptr);
        }
        // Takes the store out before the next row, so one store at a time acts on the buses. A
        // change still pending is written here, and the next row deletes that file before it
        // starts.
        tree.root()->remove_child(store);
    }
}

// Checks what one save does to names outside the table: unknown settings and foreign sections
// disappear, while a well-formed grip of an unknown character is kept.
TEST_F(SettingsTest, NamesThatAreNoSettingsVanishAndExtraGripsStayOnTheNextSave) {
    write_settings("grip_zed=[1.0,2.0,3.0,4.0]\nvolume_boost=2\nai_difficulty=2\n");
    // read_all finishes before write_all opens the file and empties it, so the old text can be
    // written back with a section added.
    write_all(settings_path(), read_all(settings_path()) + "[other]\nkept=1\n");
    VantrelSettings* store = add_store();
    // Changing one setting rewrites the file as a whole, which is what clears out the rest.
    store->set_value("arena", "night");
    const std::string text = read_all(settings_path());
    EXPECT_EQ(text.find("volume_boost"), std::string::npos) << text;
    EXPECT_EQ(text.find("[other]"), std::string::npos) << text;
    // The extra grip comes after every setting of the table.
    EXPECT_NE(text.find("relay_url=\"\"\ngrip_zed=[1.0,2.0,3.0,4.0]\n"), std::string::npos) << text;
    EXPECT_EQ(reloaded()["ai_difficulty"], 2);
}

// Each source holds a different arena, so the result names the file that was read: "day2" comes
// from the settings file, "night" from the copy and "day" from the defaults.
TEST_F(SettingsTest, TheTemporaryCopyIsReadWhenTheFileCannotBe) {
    struct Case {
        const char* label;
        // This and settings_is_folder must not both be set, as the two would need the same path.
        bool settings_file;       // a readable settings file exists
        bool settings_is_folder;  // something unreadable stands at its name
        bool tmp_file;
        const char* expected_arena;
    } cases[] = {
        {"only the copy, after an interrupted save", false, false, true, "night"},
        {"an unreadable settings file", false, true, true, "night"},
        {"both: the settings file wins", true, false, true, "day2"},
        {"neither: defaults", false, false, false, "day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        fs::remove_all(settings_path(), ec);
        fs::remove_all(settings_path() + ".tmp", ec);
        if (c.settings_file) write_settings("arena=\"day2\"\n");
        // A folder at this path exists but cannot be read as a file, which separates "there but
        // unreadable" from "not there".
        if (c.settings_is_folder) fs::create_directory(settings_path());
        if (c.tmp_file) write_all(settings_path() + ".tmp", "[settings]\narena=\"night\"\n");
        EXPECT_EQ(reloaded()["arena"], c.expected_arena);
    }
}

// A settings file that is there but gives nothing is read past (to a complete temporary copy when one
// lies beside it) and kept as "<file>.unreadable" by the first save, which would otherwise replace it.
TEST_F(SettingsTest, AFileThatGivesNothingIsKeptBesideItAndTheCopyIsRead) {
    const std::string complete_copy = "[settings]\narena=\"night\"\n";
    const std::string garbage = std::string("\x01\x02 not a settings file \xff\n%%%\n");
    // 2u << 20 is 2,097,152 bytes of filler, twice the limit. The text starts with a usable entry,
    // so if the size check were lost the arena would come out as "dusk".
    const std::string too_large = "[settings]\narena=\"dusk\"\n" + std::string(2u << 20, ';') + "\n";
    const std::string no_settings_reason = "it holds no settings";
    struct Case {
        const char* label;
        std::optional<std::string> file;  // nullopt: no settings file
        std::optional<std::string> copy;  // the temporary copy beside it
        const char* arena;                // what loading gives
        // nullopt means the first save must leave the backup alone. An empty string is something
        // else: an empty file is kept too, as an empty backup.
        std::optional<std::string> kept;  // what the backup holds after the first save
        std::string reason;
    };
    // An entry has to be complete to count, so "[settings]\nare" is treated like a file without
    // settings. In the row with only a garbage copy, that copy is what gets kept, because saving
    // would write over it.
    const Case cases[] = {
        {"over the size limit (1 MiB), with a copy", too_large, complete_copy, "night", too_large,
         platform::os::error_text(EFBIG)},
        {"over the size limit, alone", too_large, std::nullopt, "day", too_large, platform::os::error_text(EFBIG)},
        {"garbage, with a copy", garbage, complete_copy, "night", garbage, no_settings_reason},
        {"garbage, alone", garbage, std::nullopt, "day", garbage, no_settings_reason},
        {"empty, with a copy", "", complete_copy, "night", "", no_settings_reason},
        {"no [settings] section, with a copy", "[audio]\narena=\"dusk\"\n", complete_copy, "night",
         "[audio]\narena=\"dusk\"\n", no_settings_reason},
        {"cut inside the first line, with a copy", "[sett", complete_copy, "night", "[sett", no_settings_reason},
        {"cut inside the first entry, with a copy", "[settings]\nare", complete_copy, "night", "[settings]\nare",
         no_settings_reason},
        {"only a copy, and that is garbage", std::nullopt, garbage, "day", garbage, no_settings_reason},
        {"a good file beside a copy: nothing kept", "[settings]\narena=\"dusk\"\n", complete_copy, "dusk",
         std::nullopt, ""},
        {"neither file: nothing kept", std::nullopt, std::nullopt, "day", std::nullopt, ""},
    };
    const std::string backup = settings_path() + ".unreadable";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        lay_files(c.file, c.copy);
        // Something older stands at the backup's name in every row, so one check covers both
        // outcomes: it is replaced when a file is kept and untouched when none is.
        write_all(backup, "an older backup");

        platform::LogCapture log;
        VantrelSettings* store = add_store();
        EXPECT_EQ(store->get_value("arena"), c.arena);
        EXPECT_TRUE(log.warnings().empty());  // nothing is kept before a save would replace it
        // The first save is the moment the unusable file is set aside, before the new one takes
        // its place.
        store->set_value("gun", "rail");
        store->set_value("weapon", "staff");  // a second save keeps and logs nothing more
        EXPECT_EQ(read_all(backup), c.kept ? *c.kept : std::string("an older backup"));
        if (c.kept) {
            // The warning names the file that was set aside: the settings file when there was one,
            // otherwise the temporary copy.
            const std::string bad = c.file ? settings_path() : settings_path() + ".tmp";
            // Compares the full list of warnings, so a second one, from the later save or about
            // the other file, would fail here.
            EXPECT_EQ(log.warnings(), std::vector<std::string>{"Settings file " + bad + " could not be read (" +
                                                               c.reason + "); kept it as " + backup + "."});
        } else {
            EXPECT_TRUE(log.warnings().empty());
        }
        // The arena was never set in this test, so finding it here shows that a value rescued from
        // the copy reaches the new settings file.
        const Value now = reloaded();
        EXPECT_EQ(now["arena"], c.arena);
        EXPECT_EQ(now["gun"], "rail");
        tree.root()->remove_child(store);
    }
}

// Files a save was cut off in, or that hold something the game cannot use. A file that stops inside a
// value, with a whole copy beside it, is a torn save: the copy is the newer one and is read. Whenever a
// line or an entry is left out (or the file is torn), the file as it was is kept beside the new one by
// the first save, and the log says so; a file the game could use whole is kept by nobody.
TEST_F(SettingsTest, TornAndDamagedFilesAreReadAsWellAsTheyCanAndKept) {
    const std::string whole_copy = "[settings]\narena=\"dusk\"\ncharacter=\"kid\"\n";
    struct Case {
        const char* label;
        std::string file;
        std::optional<std::string> copy;
        const char* arena;      // what loading gives
        const char* character;
        int played;             // the statistics record's "played", 0 when it is empty
        // Clamping does not count as leaving something out: the row with ai_difficulty=7 loads 2
        // and expects no backup. An entry of the wrong kind or with an unknown name does count.
        bool kept;              // the first save keeps the file as it was beside the new one
        // Null in the rows that keep nothing, so it may be read only after kept has been checked.
        const char* logged;     // a fragment of what the log says when loading or keeping
    };
    const Case cases[] = {
        {"torn inside its last value, with a whole copy", "[settings]\narena=\"night\"\ncharacter=\"ki",
         whole_copy, "dusk", "kid", 0, true, "stops inside a value"},
        {"torn, and the copy torn too", "[settings]\narena=\"night\"\ncharacter=\"ki",
         std::string("[settings]\narena=\"dusk\"\ncharac"), "night", "nova", 0, true, "left out"},
        {"torn, with no copy", "[settings]\narena=\"night\"\ncharacter=\"ki", std::nullopt, "night", "nova", 0,
         true, "left out"},
        {"cut inside its statistics", "[settings]\ncharacter=\"kid\"\nstats={\"played\":12,\"wi", std::nullopt,
         "day", "kid", 0, true, "left out"},
        {"one statistics line broken in the middle", "[settings]\nstats={\"played\":12,\"wi\ncharacter=\"kid\"\n",
         whole_copy, "day", "kid", 0, true, "line 2"},
        {"a value of the wrong kind", "[settings]\narena=7\ncharacter=\"kid\"\n", std::nullopt, "day", "kid", 0,
         true, "the entry arena cannot be used"},
        {"a name that is no setting", "[settings]\nlast_window_size=[800,600]\narena=\"night\"\n",
         std::nullopt, "night", "nova", 0, true, "the entry last_window_size cannot be used"},
        {"a whole file with a clamped number", "[settings]\narena=\"night\"\nai_difficulty=7\n"
         "stats={\"played\":3}\n", whole_copy, "night", "nova", 3, false, nullptr},
        {"a whole file without its last line break", "[settings]\narena=\"night\"", whole_copy, "night", "nova", 0,
         false, nullptr},
    };
    const std::string backup = settings_path() + ".unreadable";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::error_code ec;
        lay_files(c.file, c.copy);
        // No backup may be left from an earlier row, because here its mere existence is the result
        // being tested.
        fs::remove_all(backup, ec);

        platform::LogCapture log;
        VantrelSettings* store = add_store();
        EXPECT_EQ(store->get_value("arena"), c.arena);
        EXPECT_EQ(store->get_value("character"), c.character);
        // When the statistics were dropped the record is empty, so the fallback 0 stands in for
        // the missing count.
        EXPECT_EQ(platform::value::to_int(store->get_value("stats").value("played", Value(0)), 0), c.played);
        store->set_value("weapon", "katana");
        EXPECT_EQ(fs::exists(backup), c.kept);
        if (c.kept) {
            // Even when the values came from the copy, the backup holds the torn settings file,
            // byte for byte.
            EXPECT_EQ(read_all(backup), c.file) << "the file as it was";
            EXPECT_TRUE(log.contains(c.logged));
            EXPECT_TRUE(log.contains("kept it as " + backup));
        }
        // The new file holds what the game uses, whole.
        const Value now = reloaded();
        EXPECT_EQ(now["arena"], c.arena);
        EXPECT_EQ(now["character"], c.character);
        EXPECT_EQ(now["weapon"], "katana");
        // With the backup removed, the next save would have to create it again to be noticed.
        fs::remove_all(backup, ec);
        store->set_value("weapon", "demon");
        EXPECT_FALSE(fs::exists(backup)) << "kept once, by the first save";
        tree.root()->remove_child(store);
    }
}

// Uses a store outside the tree and calls save_settings directly, so its return value can be
// checked together with the log.
TEST_F(SettingsTest, ASaveThatCannotMakeTheDataFolderNamesItAndWhy) {
    // A regular file where a parent folder is needed makes creating the folder fail with ENOTDIR
    // for every user, root included.
    write_all(dir.file("plain_file"), "x");
    const std::string folder = dir.file("plain_file") + "/vantrel";
    VantrelSettings store(folder + "/" + VantrelSettings::SETTINGS_FILE_NAME);
    platform::LogCapture log;
    EXPECT_FALSE(store.save_settings());
    // The message names two paths: the folder that was wanted and the part of it that stood in the
    // way.
    EXPECT_EQ(log.warnings(), std::vector<std::string>{"Settings not saved: the folder " + folder +
                                                       " could not be created (" + dir.file("plain_file") +
                                                       ": " + platform::os::error_text(ENOTDIR) + ")."});
    // Once the folder can be made, the save makes it.
    fs::remove(dir.file("plain_file"));
    EXPECT_TRUE(store.save_settings());
    EXPECT_TRUE(platform::os::is_regular_file(folder + "/" + VantrelSettings::SETTINGS_FILE_NAME));
}

// Writes one value of each kind, reads the file with a second store and compares kind, value and
// order.
TEST_F(SettingsTest, EveryKindRoundTripsThroughTheFile) {
    const Value stats = {
        {"played", 5}, {"best_streak", 2}, {"modes", {{"duel", {{"wins", 3}, {"time", 12.5}}}}}};
    const Value binds = {{"jump", Value::array({"key", 32})}, {"attack", Value::array({"mouse", 1})}};
    // The character text contains quotes, an equals sign and brackets, which the file format uses
    // itself, so it checks the escaping. grip_newcomer is not in the table and holds integers,
    // which must not come back as reals.
    const std::pair<const char*, Value> written[] = {
        {"master_volume", 1.0},
        {"sfx_volume", 0.0015},
        {"ink_color_index", 1},
        {"graphics_quality", 2},
        {"fullscreen", true},
        {"character", "kid \"the\" = [quick]"},
        {"grip_kid", Value::array({12.5, -3.0, 0.0, 0.25})},
        {"grip_newcomer", Value::array({1, 2, 3, 4})},
        {"keybinds", binds},
        {"stats", stats},
    };
    {
        // The inner block ends this store before the file is read, so what follows can come from
        // the file alone.
        VantrelSettings store(settings_path());
        for (const auto& [name, v] : written)
            store.set_value(name, v, false);
        // The values above were set without saving, so this single save has to write the whole
        // set.
        ASSERT_TRUE(store.save_settings());
        EXPECT_FALSE(store._unsaved);
        // A save writes the temporary file and then renames it over the settings file, so after a
        // success nothing may be left at that name.
        EXPECT_FALSE(platform::os::file_exists(store.SETTINGS_TMP_PATH));
    }
    const std::string text = read_all(settings_path());
    // rfind with position 0 can match at the very start only, which makes this a test for a
    // prefix: the section header, then the first setting of the table.
    EXPECT_EQ(text.rfind("[settings]\nmaster_volume=1.0\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nink_color_index=1\n"), std::string::npos) << text;

    VantrelSettings fresh(settings_path());
    fresh.load_settings();
    for (const auto& [name, v] : written) {
        SCOPED_TRACE(name);
        expect_same(fresh.get_value(name), v);
    }
    // Order too: the table's, then the extra grip.
    VantrelSettings expected(settings_path());
    for (const auto& [name, v] : written)
        expected.set_value(name, v, false);
    // This second store never reads the file. Comparing the dumps also covers the settings that
    // were not changed and the position of the extra grip.
    EXPECT_EQ(fresh.values.dump(), expected.values.dump());
}

// ------------------------------------------------------------------ set_value and saving

TEST_F(SettingsTest, SetValueStoresAppliesAnnouncesAndSaves) {
    VantrelSettings* store = add_store();
    changes.clear();
    // Starts at a value that differs from the expected -6.02 dB, so a listener that was never
    // called is noticed.
    double volume_seen_by_listener = -1;
    // Reads the bus from inside the announcement. The new gain can be seen there only if set_value
    // applies the value before it tells its listeners.
    store->setting_changed.connect(
        [&](const std::string&, const Value&) { volume_seen_by_listener = bus_db("Music"); });

    // An unknown name gives null, or the fallback when the caller passes one.
    EXPECT_TRUE(store->get_value("volume_boost").is_null());
    expect_same(store->get_value("grip_zed", "none"), "none");

    store->set_value("music_volume", 0.5, false);  // a slider: stored, applied, announced, not saved
    EXPECT_NEAR(volume_seen_by_listener, 20 * std::log10(0.5), 1e-4);
    EXPECT_TRUE(store->has_pending_changes());
    EXPECT_FALSE(platform::os::file_exists(settings_path()));
    store->save_if_dirty();
    EXPECT_FALSE(store->has_pending_changes());
    EXPECT_EQ(reloaded()["music_volume"], 0.5);

    // Deleting the file makes an unneeded write visible, since it would bring the file back.
    fs::remove(settings_path());
    store->save_if_dirty();  // nothing pending: nothing written
    EXPECT_FALSE(platform::os::file_exists(settings_path()));

    store->set_value("arena", "day");                  // unchanged, still announced and saved
    store->set_value("ai_difficulty", "not checked");  // set_value stores what it is given
    store->set_value("grip_zed", Value::array({1, 2, 3, 4}));
    // The four are music_volume, arena, ai_difficulty and grip_zed, in that order. save_if_dirty
    // announces nothing, and an unchanged value counts like any other.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[1].first, "arena");
    EXPECT_EQ(changes[3].first, "grip_zed");
    EXPECT_FALSE(store->has_pending_changes());
    EXPECT_EQ(reloaded()["grip_zed"], Value::array({1, 2, 3, 4}));
    // The unchecked value is checked on the way back in.
    EXPECT_EQ(reloaded()["ai_difficulty"], 1);
}

TEST_F(SettingsTest, APendingChangeIsFlushedOnCloseBackgroundAndLeavingTheTree) {
    // The 0 is no notification: it marks the pass in which the store is taken out of the tree
    // instead.
    const int flushes[] = {platform::NOTIFICATION_WM_CLOSE_REQUEST, platform::NOTIFICATION_APPLICATION_PAUSED,
                           0};
    int volume_step = 1;
    for (int what : flushes) {
        SCOPED_TRACE(what);
        VantrelSettings* store = add_store();
        // A new value per pass, about 0.1, 0.2 and 0.3, so that what an earlier pass left in the
        // file cannot satisfy a later one. The comparison is exact, so the file must keep the
        // number's full precision.
        const double volume = 0.1 * volume_step++;
        store->set_value("camera_shake", volume, false);
        // Confirms that the change is still in memory alone; otherwise the flush tested below
        // would have nothing to prove.
        EXPECT_NE(reloaded()["camera_shake"], volume);
        tree.notify(platform::NOTIFICATION_WM_FOCUS_OUT);  // not a flush point
        EXPECT_TRUE(store->has_pending_changes());
        if (what)
            tree.notify(what);
        else
            tree.root()->remove_child(store);  // leaving the tree (freed at the end of this scope)
        EXPECT_EQ(reloaded()["camera_shake"], volume);
        // The pass with 0 has already removed the store above, so it must not be removed a second
        // time.
        if (what) tree.root()->remove_child(store);
    }
}

// A store that stopped with the tree would not be processed during a pause, so its mode is checked
// together with what it leads to.
TEST_F(SettingsTest, KeepsRunningWhileTheTreeIsPaused) {
    VantrelSettings* store = add_store();
    tree.set_paused(true);
    EXPECT_EQ(store->process_mode(), platform::ProcessMode::Always);
    EXPECT_TRUE(store->can_process());
}

// A save that fails must not lose the change: it stays pending and the next flush writes it.
TEST_F(SettingsTest, AFailedImmediateSaveStaysPendingAndALaterFlushWritesIt) {
    VantrelSettings* store = add_store();
    // A folder with something inside stands where the file goes, so the rename cannot replace it.
    fs::create_directories(settings_path() + "/in_the_way");
    {
        platform::LogCapture log;
        store->set_value("arena", "night");
        // Fatal because the next line reads the first warning, which must exist.
        ASSERT_EQ(log.warnings().size(), 1u);
        // The reason is EISDIR: writing the temporary file worked, and renaming it onto a folder
        // is what failed.
        EXPECT_EQ(log.warnings()[0], "Settings not saved: replacing " + settings_path() + " failed (" +
                                         platform::os::error_text(EISDIR) + ").");
    }
    EXPECT_TRUE(store->has_pending_changes());
    EXPECT_EQ(store->get_value("arena"), "night");  // the game goes on with it

    // Clears the way, so that the close request below can finish the save that failed before.
    fs::remove_all(settings_path());
    tree.notify(platform::NOTIFICATION_WM_CLOSE_REQUEST);
    EXPECT_FALSE(store->has_pending_changes());
    EXPECT_EQ(reloaded()["arena"], "night");
}

TEST_F(SettingsTest, InAFolderThatCannotBeWrittenEverySaveWarnsAndTheValuesStay) {
    // Two kinds of unwritable place: a folder without write permission (which root ignores, so that
    // case is left out for root), and a path through a regular file, which nobody can write.
    const std::string locked = dir.file("locked");
    fs::create_directory(locked);
    // Written before the permissions change, both because it would be impossible afterwards and so
    // that the end of the test can show the old file was not touched.
    write_all(locked + "/" + VantrelSettings::SETTINGS_FILE_NAME, "[settings]\nui_volume=0.25\n");
    // 0555 lets the folder be read and entered but nothing in it be created, renamed or deleted.
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    write_all(dir.file("plain_file"), "x");
    struct Case {
        std::string folder;
        std::string warning;
    };
    const std::string in_locked = locked + "/" + VantrelSettings::SETTINGS_FILE_NAME;
    // A folder that cannot be made is named with the reason; a folder that is there but locked, the file.
    std::vector<Case> cases{{dir.file("plain_file"), "Settings not saved: the folder " + dir.file("plain_file") +
                                                         " could not be created (" + dir.file("plain_file") + ": " +
                                                         platform::os::error_text(ENOTDIR) + ")."}};
    // Asks the system instead of checking for root by user id, so the case is added exactly when
    // writing is really refused.
    if (access(locked.c_str(), W_OK) != 0)
        cases.push_back({locked, "Settings not saved: writing " + in_locked + ".tmp failed (" +
                                     platform::os::error_text(EACCES) + ")."});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string path = c.folder + "/" + VantrelSettings::SETTINGS_FILE_NAME;
        VantrelSettings* store = add_store(path);
        // Declared inside the loop and held by reference in the listener, so the store has to be
        // removed before the pass ends.
        std::vector<std::string> told;
        store->save_failed.connect([&told](const std::string& text) { told.push_back(text); });
        platform::LogCapture log;
        store->set_value("arena", "night");
        store->set_value("ui_volume", 0.5, false);
        store->save_if_dirty();
        store->reset_to_defaults();
        // Three attempts, three equal warnings: the immediate save, the flush of the slider change
        // and the reset. The failures do not stop later attempts.
        EXPECT_EQ(log.warnings(), std::vector<std::string>(3, c.warning));
        ASSERT_EQ(told.size(), 1u) << "the player is told once, the log every time";
        EXPECT_EQ(told[0].rfind("SETTINGS NOT SAVED", 0), 0u);
        // The arena is not among the resettable settings, so it also outlasts the reset just made.
        EXPECT_EQ(store->get_value("arena"), "night");
        EXPECT_TRUE(store->has_pending_changes());
        EXPECT_FALSE(platform::os::file_exists(path + ".tmp"));
        tree.root()->remove_child(store);  // the flush on leaving warns too
        EXPECT_EQ(log.warnings().size(), 4u);
    }
    // Gives the write permission back, as the temporary folder could not be emptied otherwise.
    ASSERT_EQ(chmod(locked.c_str(), 0755), 0);
    EXPECT_EQ(read_all(locked + "/" + VantrelSettings::SETTINGS_FILE_NAME), "[settings]\nui_volume=0.25\n");
}

// ------------------------------------------------------------------ what the settings act on

TEST_F(SettingsTest, EnteringTheTreeMakesTheBusesLoadsAndAppliesWithoutAnnouncing) {
    // A bus the game did not make is left as it is.
    const int sfx = audio().add_bus();
    // This bus exists before the store does and sends to an unusual target, so a store that set up
    // its buses without looking would overwrite "Elsewhere" or add a second SFX.
    audio().set_bus_name(sfx, "SFX");
    audio().set_bus_send(sfx, "Elsewhere");
    tree.service<platform::Display>();
    write_settings(
        "master_volume=0.5\nsfx_volume=0.0\ncolorblind_inks=true\nneon_weapons=true\nfullscreen=true\n");

    add_store();
    EXPECT_TRUE(changes.empty());
    // Master at index 0, the SFX bus made above, then the two that were missing, Music and UI, in
    // that order.
    ASSERT_EQ(audio().bus_count(), 4);
    EXPECT_EQ(audio().bus_name(1), "SFX");
    EXPECT_EQ(audio().bus_send(1), "Elsewhere");
    EXPECT_EQ(audio().bus_name(2), "Music");
    EXPECT_EQ(audio().bus_name(3), "UI");
    EXPECT_EQ(audio().bus_send(2), "Master");
    EXPECT_EQ(audio().bus_send(3), "Master");
    EXPECT_NEAR(bus_db("Master"), 20 * std::log10(0.5), 1e-4);
    EXPECT_TRUE(bus_muted("SFX"));
    // The file does not mention the music or interface volume, so their defaults are applied as
    // well: 0.72 is about -2.85 dB and 0.86 about -1.31 dB.
    EXPECT_NEAR(bus_db("Music"), 20 * std::log10(0.72), 1e-4);
    EXPECT_NEAR(bus_db("UI"), 20 * std::log10(0.86), 1e-4);
    EXPECT_TRUE(looks().colorblind);
    EXPECT_TRUE(looks().neon_look);
    EXPECT_TRUE(tree.service<platform::Display>().is_fullscreen());
}

// Goes through the four volume settings with the same eight volumes. Since set_value stores what
// it is given, the range has to be enforced where the gain is worked out: 1.7 plays at 0 dB and
// -1.0 mutes.
TEST_F(SettingsTest, VolumesSetTheirBusGainAndMute) {
    VantrelSettings* store = add_store();
    // From 0.001 down the bus is muted and its gain rests at -60 dB, which is 20 * log10(0.001).
    // Above that the formula applies: 0.5 gives -6.0206 dB.
    struct Case {
        Value volume;
        bool muted;
        float db;
    } cases[] = {
        {0.0, true, -60.0f}, {0.001, true, -60.0f}, {0.0015, false, -56.478f}, {0.5, false, -6.0206f},
        {1.0, false, 0.0f},  {1, false, 0.0f},      {1.7, false, 0.0f},        {-1.0, true, -60.0f},
    };
    for (const char* setting : {"master_volume", "music_volume", "sfx_volume", "ui_volume"}) {
        const char* bus = std::string(setting) == "master_volume"  ? "Master"
                          : std::string(setting) == "music_volume" ? "Music"
                          : std::string(setting) == "sfx_volume"   ? "SFX"
                                                                   : "UI";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(setting) + " " + c.volume.dump());
            store->set_value(setting, c.volume, false);
            // The order of the rows matters here: 0.0015 follows two muted volumes, so the mute
            // has to be lifted again, not merely set.
            EXPECT_EQ(bus_muted(bus), c.muted);
            EXPECT_NEAR(bus_db(bus), c.db, 1e-3);
        }
    }
}

TEST_F(SettingsTest, FullscreenIsLeftAloneOnMobilePlatforms) {
    auto& display = tree.service<platform::Display>();
    VantrelSettings* store = add_store();
    // Turned on as a desktop first, so that a change made on the phone would be visible.
    store->set_value("fullscreen", true, false);
    EXPECT_TRUE(display.is_fullscreen());
    // The override lasts until the end of the test, so the next change is handled as on a phone.
    // The window must then stay as it was, although the setting asks for the opposite.
    platform::os::ScopedPlatformOverride phone({"Android", true, true});
    store->set_value("fullscreen", false, false);
    EXPECT_TRUE(display.is_fullscreen());
}

TEST_F(SettingsTest, VibratesOnlyHandheldsWithHapticsOn) {
    std::vector<int> calls;
    // Records the durations instead of vibrating. The handler refers to a local list and is set
    // for the whole process, so it has to be taken away before the test returns.
    platform::os::set_vibration_handler([&](int msec) { calls.push_back(msec); });
    VantrelSettings* store = add_store();
    store->vibrate(50);  // a desktop
    {
        platform::os::ScopedPlatformOverride phone({"Android", true, true});
        store->vibrate(50);
        // Without an argument the duration is 24 ms, the second number in the expected list.
        store->vibrate();
        store->set_value("haptics", false, false);
        store->vibrate(34);
        store->values.erase("haptics");  // absent counts as on
        store->vibrate(14);
    }
    // Removes the handler while calls still exists; a later vibration would otherwise write to a
    // list that is gone.
    platform::os::set_vibration_handler(nullptr);
    // The durations tell the calls apart: 34 is missing because haptics was off, and 50 appears
    // once because the desktop call did nothing.
    EXPECT_EQ(calls, (std::vector<int>{50, 24, 14}));
}

}  // namespace
