// OS services: the sectioned key-value file, file writes and renames, the user data folder, platform
// facts, build facts, the clipboard, links and vibration.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/config_file.h"
#include "platform/os/files.h"
#include "platform/os/system.h"
#include "support/temp_dir.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using TempDir = test_support::TempDir;

// Sets (or unsets, with nullopt) an environment variable and puts it back afterwards.
class ScopedEnv {
public:
    // Copies the old value into a string before changing anything, because the pointer from getenv
    // may no longer hold after setenv or unsetenv.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // An empty old_ means the variable did not exist, which differs from existing with empty text,
    // so it is unset again rather than set to "".
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Kept as a bare pointer, so the name must outlive this object; the uses below pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Names the application's data folder for one test and puts the previous name back afterwards.
class ScopedFolderName {
public:
    // The initializer reads the current name before the body replaces it; reading it in the other
    // order would save the new name and restore nothing.
    explicit ScopedFolderName(std::string name) : old_(os::application_folder_name()) {
        os::set_application_folder_name(std::move(name));
    }
    ~ScopedFolderName() { os::set_application_folder_name(old_); }

private:
    std::string old_;
};

using test_support::read_all;

// Binary mode keeps line ends as given, and the stream closes on return, so the bytes are in the
// file before the caller reads it.
void write_all(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Builds text rather than a Value, so the parser itself is tested at a given depth:
// nested_lists(3) gives "[[[1]]]".
std::string nested_lists(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner +
           std::string(static_cast<size_t>(depth), ']');
}

// Same kind and same value, all the way down (1 and 1.0 differ; NaN equals NaN).
void expect_same(const Value& a, const Value& b) {
    EXPECT_EQ(a.type(), b.type());
    // Compares encoded text because a NaN never equals itself, while two of them encode alike. The
    // text also separates 1 from 1.0, which are written as "1" and "1.0".
    EXPECT_EQ(ConfigFile::encode_value(a), ConfigFile::encode_value(b));
}

// ------------------------------------------------------------------ values of every kind

struct KindCase {
    // Serves as the key in the saved file as well as the trace text, so labels must differ: a
    // repeated one would replace the earlier value.
    const char* label;
    Value value;
};

// Picks values where a careless writer or reader loses the kind or the digits. 0.1 + 0.2 is
// 0.30000000000000004, which fewer than 17 digits would round to another number; the uint64
// maximum does not fit int64; the texts "1.0" and "inf" must come back as text. The nested map
// adds an empty key and one holding both '=' and a line end.
std::vector<KindCase> kind_cases() {
    const double inf = std::numeric_limits<double>::infinity();
    return {
        {"real", 0.82},
        {"real that looks whole", 1.0},
        {"negative whole real", -80.0},
        {"real needing 17 digits", 0.1 + 0.2},
        {"tiny real", 1e-300},
        {"largest real", std::numeric_limits<double>::max()},
        {"negative zero", -0.0},
        {"infinity", inf},
        {"minus infinity", -inf},
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"integer", 1},
        {"zero", 0},
        {"negative integer", -1},
        {"largest integer", std::numeric_limits<int64_t>::max()},
        {"smallest integer", std::numeric_limits<int64_t>::min()},
        {"beyond signed range", std::numeric_limits<uint64_t>::max()},
        {"true", true},
        {"false", false},
        {"nothing", nullptr},
        {"empty text", ""},
        {"text", "nova"},
        {"text with syntax", "a \"quote\" \\ back\nnew\ttab = [x] ; # {y}"},
        {"text with padding", "  padded  "},
        {"non-ASCII text", "\xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC"},
        {"text that reads like a number", "1.0"},
        {"text that reads like inf", "inf"},
        {"empty list", Value::array()},
        {"mixed list", Value::array({1, 1.0, "1", true, nullptr, Value::array({inf, -80.0})})},
        {"empty map", Value::object()},
        {"nested map", Value{{"wins", 3},
                             {"by_mode", {{"duel", {{"time", 12.5}, {"nan", std::nan("")}}}}},
                             {"a=b\n", Value::array({"key", 32})},
                             {"", 0}}},
    };
}

TEST(ConfigFileTest, EveryKindSurvivesAFileRoundTrip) {
    TempDir dir{"vantrel-os"};
    ConfigFile out;
    const auto cases = kind_cases();
    for (const auto& c : cases)
        out.set_value("settings", c.label, c.value);
    // Stops the test on failure, since everything after it reads this file back.
    ASSERT_TRUE(out.save(dir.file("kinds.cfg")));

    ConfigFile in;
    FileResult r = in.load(dir.file("kinds.cfg"));
    ASSERT_TRUE(r) << r.message;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const Value* v = in.find("settings", c.label);
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(v, nullptr);
        expect_same(*v, c.value);
    }
    // A section written straight from its map is the same file.
    ASSERT_TRUE(ConfigFile::save_section(dir.file("section.cfg"), "settings", *out.section_entries("settings")));
    // The bytes can match because out holds the single section "settings"; another section in out
    // would make kinds.cfg longer.
    EXPECT_EQ(read_all(dir.file("section.cfg")), read_all(dir.file("kinds.cfg")));
    // Wraps 1 in one list more than the limit, the shallowest plain list that must be refused.
    Value deep = 1;
    for (int i = 0; i < ConfigFile::MAX_NESTING + 1; ++i)
        deep = Value::array({deep});
    EXPECT_EQ(ConfigFile::save_section(dir.file("deep.cfg"), "s", Value{{"deep", deep}}).error, FileError::WriteFailed);
    // The refusal must leave no file behind, not even an empty or partial one.
    EXPECT_FALSE(os::file_exists(dir.file("deep.cfg")));
}

TEST(ConfigFileTest, WholeAndFractionalNumbersAreWrittenApart) {
    ConfigFile f;
    f.set_value("settings", "integer", 1);
    f.set_value("settings", "real", 1.0);
    f.set_value("settings", "volume", 0.82);
    // The ".0" after the whole real is what lets a reader tell it from the integer above it;
    // without it, both would come back as integers.
    EXPECT_EQ(f.to_text(), "[settings]\ninteger=1\nreal=1.0\nvolume=0.82\n");
}

TEST(ConfigFileTest, OddNamesOfKeysAndSectionsRoundTrip) {
    // Each name would be misread if written bare or trimmed: it holds syntax, a comment sign,
    // outer spaces, a line end or nothing at all. The empty name stands eighth, so as a section it
    // needs a header of its own; without one its entries would join the section written before it.
    const std::vector<std::string> names = {"plain_name",    "with space", "a=b",     "[bracket]",
                                            ";semicolon",    "#hash",      "\"quote", "",
                                            "tr\xC3\xA4il ", " lead",      "a]b",     "new\nline"};
    ConfigFile out;
    // Fills all 144 pairs of section and key. No name contains '|', so each value identifies its
    // pair, and an entry filed under the wrong section or key shows up.
    for (const auto& section : names)
        for (const auto& key : names)
            out.set_value(section, key, section + "|" + key);
    ConfigFile in;
    FileResult r = in.parse(out.to_text());
    ASSERT_TRUE(r) << r.message << "\n" << out.to_text();
    // Compares the lists in order, so a section that moved fails as well as one that was lost or
    // renamed.
    EXPECT_EQ(in.sections(), out.sections());
    for (const auto& section : names) {
        EXPECT_EQ(in.keys(section), names) << "section '" << section << "'";
        for (const auto& key : names)
            EXPECT_EQ(in.get_value(section, key), Value(section + "|" + key));
    }
}

TEST(ConfigFileTest, KeysAndSectionsKeepTheOrderTheyWereFirstSet) {
    ConfigFile f;
    f.set_value("b", "z", 1);
    f.set_value("a", "y", 2);
    f.set_value("b", "x", 3);
    f.set_value("b", "z", 4);  // replaced in place
    EXPECT_EQ(f.sections(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(f.keys("b"), (std::vector<std::string>{"z", "x"}));
    // Key z keeps its first place with its new value 4, ahead of x, and a blank line stands
    // between sections but not after the last.
    EXPECT_EQ(f.to_text(), "[b]\nz=4\nx=3\n\n[a]\ny=2\n");
    EXPECT_TRUE(f.erase_key("b", "z"));
    // The second erase returns false because the key is already gone, so the result tells whether
    // something was removed.
    EXPECT_FALSE(f.erase_key("b", "z"));
    EXPECT_TRUE(f.erase_section("a"));
    EXPECT_EQ(f.to_text(), "[b]\nx=3\n");
}

// ------------------------------------------------------------------ reading text

struct ParseCase {
    const char* label;
    std::string text;
    bool ok;
    // The defaults let a case that must fail stop after ok; these three fields are read just for
    // cases that must parse.
    const char* section = "";
    const char* key = "";
    Value expected = nullptr;
};

TEST(ConfigFileTest, ParsesWhatItShouldAndRefusesGarbledText) {
    // Refused texts sit near accepted ones to pin the edges. 9223372036854775807 is the last
    // signed value and the next one up becomes unsigned; 1e3 is a real although it is whole; 1e999
    // overflows a double and is refused rather than read as infinity. The 200000 open brackets
    // must give an ordinary error, where recursion without a limit could exhaust the stack.
    const ParseCase cases[] = {
        {"comments and blank lines", "; a comment\n# another\n\n[s]\n\nk=1\n", true, "s", "k", 1},
        {"spaces around the sign", "[s]\n  k  =  [1, 2.5 , \"x\" ]  \n", true, "s", "k",
         Value::array({1, 2.5, "x"})},
        {"Windows line ends", "[s]\r\nk=true\r\n", true, "s", "k", true},
        {"byte order mark", "\xEF\xBB\xBF[s]\nk=\"v\"\n", true, "s", "k", "v"},
        {"no final line end", "[s]\nk=2", true, "s", "k", 2},
        {"entries before any header", "k=3\n[s]\nj=4\n", true, "", "k", 3},
        {"a repeated key keeps the last value", "[s]\nk=1\nk=2\n", true, "s", "k", 2},
        {"a repeated section adds to the first", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n", true, "s", "c", 3},
        {"nesting at the limit", "[s]\nk=" + nested_lists(ConfigFile::MAX_NESTING) + "\n", true, "s", "k",
         *platform::value::parse(nested_lists(ConfigFile::MAX_NESTING))},
        {"a name in UTF-8 unquoted", "[s\xC3\xA9]\nr\xC3\xA9=1\n", true, "s\xC3\xA9", "r\xC3\xA9", 1},
        {"an entry without '='", "[s]\nk\n", false},
        {"an entry without a name", "[s]\n=1\n", false},
        {"a value missing", "[s]\nk=\n", false},
        {"a header not closed", "[s\nk=1\n", false},
        {"two values", "[s]\nk=1 2\n", false},
        {"a text not closed", "[s]\nk=\"abc\n", false},
        {"a bare word", "[s]\nk=hello\n", false},
        {"a cut word", "[s]\nk=tru\n", false},
        {"a longer word", "[s]\nk=infinity\n", false},
        {"a list not closed", "[s]\nk=[1,2\n", false},
        {"a list with a hole", "[s]\nk=[1,,2]\n", false},
        {"a map not closed", "[s]\nk={\"a\":1\n", false},
        {"a map with a bare key", "[s]\nk={a:1}\n", false},
        // Numbers keep their kind: whole ones integers (unsigned past int64), the rest reals.
        {"a negative zero integer", "[s]\nk=-0\n", true, "s", "k", 0},
        {"a real with an exponent", "[s]\nk=-2.5E+2\n", true, "s", "k", -250.0},
        {"an exponent without a point", "[s]\nk=1e3\n", true, "s", "k", 1000.0},
        {"the largest int64", "[s]\nk=9223372036854775807\n", true, "s", "k", int64_t(9223372036854775807)},
        {"past int64", "[s]\nk=9223372036854775808\n", true, "s", "k", uint64_t(9223372036854775808u)},
        {"a tiny real", "[s]\nk=5e-324\n", true, "s", "k", 5e-324},
        {"a leading zero", "[s]\nk=01\n", false},
        {"a point with no digits after", "[s]\nk=1.\n", false},
        {"a point with no digits before", "[s]\nk=.5\n", false},
        {"a plus sign", "[s]\nk=+1\n", false},
        {"an exponent with no digits", "[s]\nk=1e\n", false},
        {"two signs", "[s]\nk=--1\n", false},
        {"a number out of range", "[s]\nk=1e999\n", false},
        {"bad UTF-8 in a text", "[s]\nk=\"\xFF\"\n", false},
        // Bad UTF-8 in a bare name could only be written back changed.
        {"bad UTF-8 in a name", "[s]\nk\xFF=1\n", false},
        {"bad UTF-8 in a section name", "[s\xC3]\nk=1\n", false},
        {"a bad escape", "[s]\nk=\"\\q\"\n", false},
        {"nesting past the limit", "[s]\nk=" + nested_lists(ConfigFile::MAX_NESTING + 1) + "\n", false},
        {"hostile nesting", "[s]\nk=" + std::string(200000, '[') + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ConfigFile f;
        // Puts in an entry that parse must drop, whether the text is good or bad: parsing replaces
        // the contents and does not add to them.
        f.set_value("old", "stale", 1);
        FileResult r = f.parse(c.text);
        EXPECT_EQ(r.ok(), c.ok) << r.message;
        EXPECT_FALSE(f.has_section("old"));
        if (c.ok) {
            const Value* v = f.find(c.section, c.key);
            ASSERT_NE(v, nullptr);
            expect_same(*v, c.expected);
        } else {
            EXPECT_EQ(r.error, FileError::Garbled);
            // Looks just for the "line " prefix word, since the wording differs per case; exact
            // messages are checked in the tests that follow.
            EXPECT_NE(r.message.find("line "), std::string::npos) << r.message;
            // A refused text leaves nothing, not even the header and entries read before the bad
            // line.
            EXPECT_TRUE(f.sections().empty());
        }
    }
}

TEST(ConfigFileTest, GarbledTextNamesTheLine) {
    ConfigFile f;
    FileResult r = f.parse("[s]\na=1\n\nb=[\n");
    EXPECT_EQ(r.error, FileError::Garbled);
    EXPECT_EQ(r.message.rfind("line 4: ", 0), 0u) << r.message;
}

TEST(ConfigFileTest, SkippingBadLinesKeepsTheRest) {
    const std::string text = "[s]\na=1\nb=hello\nc=[1,\n\"d\"=2\n[bad\ne=3\n[t]\nf=4\n=5\n";
    ConfigFile f;
    std::vector<std::string> skipped;
    FileResult r = f.parse(text, ConfigFile::BadLines::Skip, &skipped);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(f.sections(), (std::vector<std::string>{"s", "t"}));
    EXPECT_EQ(f.keys("s"), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(f.keys("t"), (std::vector<std::string>{"f"}));
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"line 3: a value is not understood", "line 4: a value is missing",
                                        "line 6: a section header is not closed",
                                        "line 7: an entry under a header that could not be read",
                                        "line 10: an entry has no name"}));
    // By default the same text is refused whole.
    EXPECT_EQ(f.parse(text).error, FileError::Garbled);
    EXPECT_TRUE(f.sections().empty());
}

// ------------------------------------------------------------------ files on disk

TEST(ConfigFileTest, LoadFailuresSayWhy) {
    TempDir dir{"vantrel-os"};
    write_all(dir.file("regular"), "x");
    write_all(dir.file("garbled.cfg"), "[s]\nk=\n");
    fs::create_directory(dir.file("folder"));
    // Expected messages come from os::error_text with an errno value, so the test does not depend
    // on the system's wording. ENOENT and ENOTDIR both count as not found, while a folder exists
    // but cannot be read as a file, hence EISDIR and Unreadable.
    struct Case {
        const char* label;
        std::string path;
        FileError error;
        std::string message;
    } cases[] = {
        {"missing file", dir.file("missing.cfg"), FileError::NotFound, os::error_text(ENOENT)},
        {"a file in place of a folder", dir.file("regular/x.cfg"), FileError::NotFound,
         os::error_text(ENOTDIR)},
        {"a folder in place of the file", dir.file("folder"), FileError::Unreadable, os::error_text(EISDIR)},
        {"garbled contents", dir.file("garbled.cfg"), FileError::Garbled, "line 2: a value is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ConfigFile f;
        // As with parsing, a failed load must not leave the earlier contents in place, even when
        // the file could not be opened.
        f.set_value("old", "stale", 1);
        FileResult r = f.load(c.path);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(f.sections().empty());
    }
}

TEST(ConfigFileTest, SaveReplacingLeavesOnlyTheNewFile) {
    TempDir dir{"vantrel-os"};
    const std::string path = dir.file("game.cfg");
    write_all(path, "[s]\nk=\"old\"\n");
    ConfigFile f;
    f.set_value("s", "k", "new");
    ASSERT_TRUE(f.save_replacing(path));
    EXPECT_EQ(read_all(path), "[s]\nk=\"new\"\n");
    // The new text must not leave a working copy beside the target under the ".tmp" name.
    EXPECT_FALSE(os::file_exists(path + ".tmp"));
}

TEST(ConfigFileTest, SaveFailuresCarryThePlatformsErrorText) {
    TempDir dir{"vantrel-os"};
    write_all(dir.file("regular"), "x");
    // A folder in the way of the rename, holding a file so that nothing can replace it.
    fs::create_directories(dir.file("taken/inside"));
    ConfigFile f;
    f.set_value("s", "k", 1);

    // Creating a file under a regular file fails for every user, root included.
    FileResult w = f.save(dir.file("regular/game.cfg"));
    EXPECT_EQ(w.error, FileError::WriteFailed);
    EXPECT_EQ(w.message, os::error_text(ENOTDIR));

    FileResult rw = f.save_replacing(dir.file("regular/game.cfg"));
    // Here the failure comes while writing, before there is anything to rename, so it is
    // WriteFailed and not RenameFailed.
    EXPECT_EQ(rw.error, FileError::WriteFailed);

    FileResult rr = f.save_replacing(dir.file("taken"));
    EXPECT_EQ(rr.error, FileError::RenameFailed);
    EXPECT_EQ(rr.message, os::error_text(EISDIR));
    // The failed rename must leave what was at the target untouched.
    EXPECT_TRUE(fs::is_directory(dir.file("taken/inside")));
}

TEST(ConfigFileTest, RefusesToWriteWhatItCouldNotReadBack) {
    TempDir dir{"vantrel-os"};
    ConfigFile f;
    // A good entry goes in first, to show that one value too deep refuses the whole file rather
    // than being left out of it.
    f.set_value("s", "ok", 1);
    Value deep = 1;
    for (int i = 0; i < ConfigFile::MAX_NESTING + 1; ++i)
        deep = Value::array({deep});
    f.set_value("s", "deep", deep);
    FileResult r = f.save(dir.file("deep.cfg"));
    EXPECT_EQ(r.error, FileError::WriteFailed);
    EXPECT_FALSE(os::file_exists(dir.file("deep.cfg")));
}

TEST(FilesTest, WriteReplacesTheWholeFile) {
    TempDir dir{"vantrel-os"};
    const std::string path = dir.file("f.txt");
    ASSERT_TRUE(os::write_text_file(path, "a much longer first text"));
    // Shorter on purpose: writing over the start without cutting the file would leave "shorth
    // longer first text".
    ASSERT_TRUE(os::write_text_file(path, "short"));
    std::string text;
    ASSERT_TRUE(os::read_text_file(path, &text));
    EXPECT_EQ(text, "short");
    // The file has 5 bytes and the limit is 4, so the read is refused rather than cut to "shor",
    // and the "short" left in text from the previous read is cleared.
    FileResult big = os::read_text_file(path, &text, 4);
    EXPECT_EQ(big.error, FileError::Unreadable);
    EXPECT_TRUE(text.empty());
}

TEST(FilesTest, UserDataFolderFollowsTheXdgRules) {
    TempDir dir{"vantrel-os"};
    const std::string home = dir.file("home");
    // In the trailing slash case the expected path has a single slash before the folder name, so
    // joining must not double it. The last three cases all fall back to HOME.
    struct Case {
        const char* label;
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"absolute XDG_DATA_HOME", dir.file("xdg"), dir.file("xdg/some-app")},
        {"trailing slash", dir.file("xdg2/"), dir.file("xdg2/some-app")},
        {"relative XDG_DATA_HOME is ignored", std::string("relative/data"), home + "/.local/share/some-app"},
        {"empty XDG_DATA_HOME is ignored", std::string(""), home + "/.local/share/some-app"},
        {"no XDG_DATA_HOME", std::nullopt, home + "/.local/share/some-app"},
    };
    ScopedEnv home_env("HOME", home);
    ScopedFolderName app("some-app");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Built anew for each case, so every one starts from the same environment and the real
        // value returns at the end.
        ScopedEnv xdg_env("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(os::user_data_dir(), c.expected);
        // Nothing in this test creates these folders, so asking for the path must also create it,
        // parents included.
        EXPECT_TRUE(fs::is_directory(c.expected));
        EXPECT_EQ(os::user_data_path("settings.cfg"), c.expected + "/settings.cfg");
    }
    // Had the relative value been used, its folder would have been created under the working
    // directory.
    EXPECT_FALSE(fs::exists(fs::current_path() / "relative"));
}

// The folder's name is the application's to give; a name that would leave the data home is refused and
// the folder stays the one named before.
TEST(FilesTest, UserDataFolderIsTheOneTheApplicationNames) {
    TempDir dir{"vantrel-os"};
    ScopedEnv xdg_env("XDG_DATA_HOME", dir.file("xdg"));
    {
        // With no name there is no data folder: the folder comes back empty and a file path is
        // returned as given, without a leading slash. The inner block ends this override before
        // the next one saves the current name.
        ScopedFolderName unnamed("");
        EXPECT_EQ(os::user_data_dir(), "");
        EXPECT_EQ(os::user_data_path("settings.cfg"), "settings.cfg");
    }
    ScopedFolderName app("first-app");
    EXPECT_EQ(os::user_data_dir(), dir.file("xdg/first-app"));
    for (const char* refused : {".", "..", "a/b", "/abs", "../up"}) {
        SCOPED_TRACE(refused);
        // A refused name is dropped without a return value to check, so the two lines below read
        // the name and the folder back.
        os::set_application_folder_name(refused);
        EXPECT_EQ(os::application_folder_name(), "first-app");
        EXPECT_EQ(os::user_data_dir(), dir.file("xdg/first-app"));
    }
    // Set directly, with no guard of its own: app still restores the name from before "first-app"
    // when the test ends.
    os::set_application_folder_name("second-app");
    EXPECT_EQ(os::user_data_path("f.cfg"), dir.file("xdg/second-app/f.cfg"));
}

// ------------------------------------------------------------------ platform and build facts

TEST(SystemTest, PlatformFactsAndTheirOverride) {
#ifdef __linux__
    EXPECT_EQ(os::platform_name(), "Linux");
#endif
    EXPECT_FALSE(os::is_mobile());
    {
        // The override lasts until the closing brace, after which the checks must see the real
        // platform again.
        os::ScopedPlatformOverride phone({"Android", true, true});
        EXPECT_EQ(os::platform_name(), "Android");
        EXPECT_TRUE(os::is_mobile());
        EXPECT_TRUE(os::has_touchscreen());
    }
    EXPECT_FALSE(os::is_mobile());
    // Tests for inequality because the real name is known here just for Linux.
    EXPECT_NE(os::platform_name(), "Android");
}

TEST(SystemTest, BuildFactsComeFromTheBuild) {
#ifdef NDEBUG
    // The expected answer follows this file's own NDEBUG, so the tests and the code behind
    // is_debug_build must be compiled with the same setting.
    EXPECT_FALSE(os::is_debug_build());
#else
    EXPECT_TRUE(os::is_debug_build());
#endif
    // The version is the project's, as configured into the generated header.
    const std::string header = read_all(std::string(VANTREL_BINARY_DIR) + "/generated/platform/build_info.h");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(header, m, std::regex("APP_VERSION_STRING \"([^\"]*)\""))) << header;
    EXPECT_EQ(os::version_string(), m[1].str());
    // Wants exactly three groups of digits: "0.1.0" passes, while "0.1" or "0.1.0-beta" does not.
    EXPECT_TRUE(std::regex_match(os::version_string(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
}

// ------------------------------------------------------------------ clipboard

TEST(SystemTest, ClipboardWithoutAWindowStaysInTheProcess) {
    // The test needs the video subsystem off, so a test that starts it has to stop it again.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    ASSERT_TRUE(os::set_clipboard_text("room K7Q2 \xC3\xBC"));
    EXPECT_EQ(os::clipboard_text(), "room K7Q2 \xC3\xBC");
}

TEST(SystemTest, ClipboardWithVideoGoesThroughSdl) {
    // The offscreen driver needs no display, and it must be chosen before SDL starts video, which
    // is when the variable is read.
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    os::set_clipboard_text("left behind in the process");
    // Empties the clipboard through SDL itself, so the text read from SDL below must have been put
    // there by the set_clipboard_text call in between.
    SDL_SetClipboardText("");
    ASSERT_TRUE(os::set_clipboard_text("LAN 192.168.1.20"));
    char* sdl_text = SDL_GetClipboardText();
    EXPECT_STREQ(sdl_text, "LAN 192.168.1.20");
    // SDL hands over the returned text, and the caller must release it with SDL_free.
    SDL_free(sdl_text);
    EXPECT_EQ(os::clipboard_text(), "LAN 192.168.1.20");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// ------------------------------------------------------------------ links

TEST(SystemTest, OnlyWebAndMailLinksAreOpened) {
    // The scheme may be in capitals, but a host or mail address must follow it, and spaces, line
    // ends and raw non-ASCII bytes are refused. The last case is refused for its length, since its
    // characters are all plain letters.
    struct Case {
        std::string url;
        bool ok;
    } cases[] = {
        {"https://example.invalid/help", true},
        {"HTTP://example.invalid", true},
        {"mailto:support@example.invalid?subject=Hi%20there", true},
        {"https://example.invalid/?q=$(id)&x=`id`;id|id", true},  // harmless once no shell reads it
        {"", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"mailto:", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"-https://example.invalid", false},
        {"https://example.invalid/a b", false},
        {"https://example.invalid/\n--help", false},
        {"https://example.invalid/\xC3\xBC", false},
        {"https://example.invalid/" + std::string(40000, 'a'), false},
    };
    for (const auto& c : cases) {
        // Cuts the label so that the URL of over 40000 characters does not flood the output.
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(os::is_openable_url(c.url), c.ok);
        // Passes just the refused links to open_url, so running this test launches nothing; a
        // refusal must also explain itself in error.
        if (!c.ok) {
            std::string error;
            EXPECT_FALSE(os::open_url(c.url, &error));
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST(SystemTest, MailLinksEncodeSubjectAndBody) {
    // Traces the encoding: a space becomes %20, the line end %0A, '&' %26, '=' %3D, the two bytes
    // of the UTF-8 letter %C3%BC and '?' %3F. Left bare, the '&' and '=' in the body would read as
    // another field.
    EXPECT_EQ(
        os::mailto_url("support@example.invalid", "VANTREL 0.1.0 - Bug report", "Line 1\nA&B=C \xC3\xBC?"),
        "mailto:support@example.invalid?subject=VANTREL%200.1.0%20-%20Bug%20report"
        "&body=Line%201%0AA%26B%3DC%20%C3%BC%3F");
    EXPECT_EQ(os::mailto_url("a@b.invalid", ""), "mailto:a@b.invalid");
    // With no subject the body comes first, so it is joined with '?' and not '&'.
    EXPECT_EQ(os::mailto_url("a@b.invalid", "", "x y"), "mailto:a@b.invalid?body=x%20y");
    // Ties the two functions together: the line end, tab and quotes must be encoded, or the link
    // check would refuse the result.
    EXPECT_TRUE(os::is_openable_url(os::mailto_url("a@b.invalid", "s p", "\n\t\"'`$")));
}

// A stand-in for the desktop's opener: it records its arguments, one per line, and opens nothing.
class OpenerStub : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        const std::string script = dir.file("xdg-open");
        // Records the argument count first, then each argument. It writes to "args.part" and
        // renames it at the end, so a waiting reader never finds a half-written record under the
        // final name.
        write_all(script,
                  "#!/bin/sh\n"
                  "out=\"" +
                      dir.file("args") +
                      "\"\n"
                      "printf '%s\\n' \"$#\" > \"$out.part\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.part\"; done\n"
                      "mv \"$out.part\" \"$out\"\n");
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        const char* old = std::getenv("PATH");
        // The stub's folder goes first, so a search of PATH finds it ahead of an installed
        // xdg-open. The old entries stay because the script itself needs mv.
        path_env.emplace("PATH", dir.path() + ":" + (old ? old : "/usr/bin:/bin"));
    }

    // The opener runs in a process of its own; wait for its record.
    std::string received() {
        // Polls every 5 ms for up to 10 seconds, on a clock that does not jump when the system
        // time is changed.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!os::file_exists(dir.file("args")) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::string text = read_all(dir.file("args"));
        // Removes the record so that the next call waits for a fresh one instead of returning this
        // one again.
        os::remove_file(dir.file("args"));
        return text;
    }

    TempDir dir{"vantrel-os"};
    // Optional because its value depends on dir and is set in SetUp. Declared after dir, it is
    // destroyed first, so PATH is restored before the folder object goes.
    std::optional<ScopedEnv> path_env;
};

TEST_F(OpenerStub, TheLinkArrivesAsOneArgumentWithNoShellInBetween) {
    const std::string marker = dir.file("shell-ran");
    // Each command in the first link would create the marker file if a shell expanded it. It uses
    // ${IFS} where a space would go, because a link with a space is refused before it reaches the
    // opener.
    const std::string urls[] = {
        "https://example.invalid/?a=$(touch${IFS}" + marker + ")&b=`touch${IFS}" + marker + "`;touch${IFS}" +
            marker,
        os::mailto_url("support@example.invalid", "VANTREL 0.1.0 - Bug report", "It broke.\nSteps: 1 & 2"),
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        std::string error;
        ASSERT_TRUE(os::open_url(url, &error)) << error;
        // The leading 1 is the argument count: the link arrived whole, neither split nor joined by
        // further arguments.
        EXPECT_EQ(received(), "1\n" + url + "\n");
    }
    EXPECT_FALSE(os::file_exists(marker));
}

// ------------------------------------------------------------------ vibration

TEST(SystemTest, VibrationGoesToTheInstalledHandler) {
    std::vector<int> calls;
    // The handler holds calls by reference, so it must be removed before this test returns; the
    // nullptr call below does that.
    os::set_vibration_handler([&](int msec) { calls.push_back(msec); });
    // Durations of 0 and -3 must not reach the handler, which leaves 50 and 14 in the order they
    // were asked for.
    for (int msec : {50, 0, -3, 14})
        os::vibrate_handheld(msec);
    os::set_vibration_handler(nullptr);
    os::vibrate_handheld(24);  // a desktop has nothing to vibrate: no handler, no effect
    EXPECT_EQ(calls, (std::vector<int>{50, 14}));
}

}  // namespace
