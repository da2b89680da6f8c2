#include "game/shell/settings_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/shell/character_roster.h"
#include "game/shell/weapon_roster.h"
#include "game/shell/world_looks.h"
#include "platform/audio/audio_server.h"
#include "platform/core/display.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/os/config_file.h"
#include "platform/os/files.h"
#include "platform/os/system.h"

namespace vantrel {

using platform::Value;
namespace value = platform::value;

const Value& VantrelSettings::DEFAULTS() {
    static const Value defaults = [] {
        Value v = Value::object();
        v["master_volume"] = 0.82;
        v["music_volume"] = 0.72;
        v["sfx_volume"] = 0.88;
        v["ui_volume"] = 0.86;
        v["mouse_sensitivity"] = 1.0;
        v["camera_shake"] = 0.8;
        v["hints_enabled"] = true;
        v["fullscreen"] = false;
        v["haptics"] = true;
        v["manga_filter"] = false;
        v["camera_far"] = false;
        v["grip2_pitch"] = -80.0;
        v["grip2_yaw"] = -108.0;
        v["grip2_roll"] = 0.0;
        v["grip2_slide"] = 0.0;
        v["character"] = "nova";
        v["ink_color_index"] = 0;
        v["grip_nova"] = Value::array({-80.0, -108.0, 0.0, 0.0});
        v["grip_kid"] = Value::array({40.0, 0.0, 0.0, 0.0});
        v["grip_ryker"] = Value::array({40.0, 0.0, 0.0, 0.0});
        v["keybinds"] = Value::object();
        v["graphics_quality"] = -1;
        v["howto_seen"] = false;
        v["ai_difficulty"] = 1;
        v["game_mode"] = "duel";
        v["stats"] = Value::object();
        v["arena"] = "day";
        v["abilities"] = false;
        v["touch_layout"] = "tap";
        v["p2_character"] = "kid";
        v["p2_color"] = 2;
        v["colorblind_inks"] = false;
        v["weapon"] = "brush";
        v["gun"] = "blaster";
        v["p2_weapon"] = "brush";
        v["p2_gun"] = "blaster";
        v["neon_weapons"] = false;
        v["relay_url"] = "";  // "": the game's built-in online relay
        return v;
    }();
    return defaults;
}

const std::vector<VantrelSettings::Range>& VantrelSettings::RANGES() {
    static const std::vector<Range> ranges{
        {"master_volume", 0.0, 1.0},    {"music_volume", 0.0, 1.0},       {"sfx_volume", 0.0, 1.0},
        {"ui_volume", 0.0, 1.0},        {"mouse_sensitivity", 0.45, 1.8}, {"camera_shake", 0.0, 1.0},
        {"grip2_pitch", -180.0, 180.0}, {"grip2_yaw", -180.0, 180.0},     {"grip2_roll", -180.0, 180.0},
        {"grip2_slide", -0.4, 0.4},     {"graphics_quality", -1.0, 2.0},  {"ai_difficulty", 0.0, 2.0},
    };
    return ranges;
}

const std::vector<std::string>& VantrelSettings::INK_INDEX_KEYS() {
    static const std::vector<std::string> keys{"ink_color_index", "p2_color"};
    return keys;
}

const std::vector<std::string>& VantrelSettings::RESETTABLE() {
    static const std::vector<std::string> names{
        "master_volume", "music_volume",     "sfx_volume",    "ui_volume",       "mouse_sensitivity",
        "camera_shake",  "hints_enabled",    "fullscreen",    "haptics",         "manga_filter",
        "camera_far",    "graphics_quality", "ai_difficulty", "colorblind_inks", "neon_weapons",
    };
    return names;
}

const std::vector<std::string>& VantrelSettings::AUDIO_BUSES() {
    static const std::vector<std::string> buses{"Music", "SFX", "UI"};
    return buses;
}

VantrelSettings::VantrelSettings(std::string settings_path)
    : platform::Node(NODE_NAME),
      values(DEFAULTS()),
      _defaults(values),
      SETTINGS_PATH(settings_path.empty() ? platform::os::user_data_path(SETTINGS_FILE_NAME)
                                          : std::move(settings_path)),
      SETTINGS_TMP_PATH(SETTINGS_PATH + ".tmp"),
      SETTINGS_UNREADABLE_PATH(SETTINGS_PATH + UNREADABLE_SUFFIX) {}

VantrelSettings::~VantrelSettings() = default;

bool VantrelSettings::is_grip_name(std::string_view setting_name) {
    return setting_name.substr(0, std::string_view(GRIP_PREFIX).size()) == GRIP_PREFIX;
}

// ---------------------------------------------------------------- values by name

Value VantrelSettings::get_value(const std::string& setting_name, const Value& fallback) const {
    const Value* v = _index.find(values, setting_name);
    return v ? *v : fallback;
}

void VantrelSettings::store(const std::string& setting_name, Value v) {
    _index.set(values, setting_name, std::move(v));
}

void VantrelSettings::set_value(const std::string& setting_name, const Value& value, bool save_now) {
    if (!_index.find(values, setting_name) && !is_grip_name(setting_name)) return;
    const Value stored = value;  // the caller's reference may point into the store
    store(setting_name, stored);
    apply_setting(setting_name, stored);
    setting_changed.emit(setting_name, stored);
    // The change counts as pending until a save succeeds, so a save that fails now (full disk, folder
    // gone read-only) is tried again by the next flush instead of being forgotten.
    _unsaved = true;
    if (save_now) save_settings();
}

void VantrelSettings::save_if_dirty() {
    if (_unsaved) save_settings();
}

void VantrelSettings::reset_to_defaults() {
    for (const std::string& name : RESETTABLE())
        set_value(name, _defaults[name], false);
    save_settings();
}

void VantrelSettings::apply_all() {
    for (const auto& [name, v] : values.items())
        apply_setting(name, v);
}

void VantrelSettings::vibrate(int duration_msec) {
    if (!value::to_bool(get_value("haptics", true), true)) return;
    if (!platform::os::is_mobile()) return;
    platform::os::vibrate_handheld(duration_msec);
}

// ---------------------------------------------------------------- applying

void VantrelSettings::ensure_audio_buses() {
    if (!tree()) return;
    auto& audio = platform::AudioServer::of(*tree());
    for (const std::string& bus : AUDIO_BUSES()) {
        if (audio.bus_index(bus) >= 0) continue;
        const int index = audio.add_bus(-1);
        audio.set_bus_name(index, bus);
        audio.set_bus_send(index, "Master");
    }
}

void VantrelSettings::apply_bus_volume(const char* bus, const Value& v) {
    if (!tree() || !value::is_finite_number(v)) return;
    auto* audio = tree()->find_service<platform::AudioServer>();
    if (!audio) return;
    const int index = audio->bus_index(bus);
    if (index < 0) return;
    const double volume = std::clamp(v.get<double>(), 0.0, 1.0);
    audio->set_bus_mute(index, volume <= MIN_AUDIBLE_VOLUME);
    audio->set_bus_volume_db(index,
                             static_cast<float>(20.0 * std::log10(std::max(volume, MIN_AUDIBLE_VOLUME))));
}

void VantrelSettings::apply_setting(const std::string& setting_name, const Value& v) {
    static constexpr struct {
        const char* setting;
        const char* bus;
    } VOLUMES[] = {
        {"master_volume", "Master"}, {"music_volume", "Music"}, {"sfx_volume", "SFX"}, {"ui_volume", "UI"}};
    for (const auto& vol : VOLUMES) {
        if (setting_name != vol.setting) continue;
        apply_bus_volume(vol.bus, v);
        return;
    }
    if (setting_name == "colorblind_inks") {
        if (tree()) tree()->service<WorldLooks>().colorblind = value::to_bool(v, false);
    } else if (setting_name == "neon_weapons") {
        if (tree()) tree()->service<WorldLooks>().neon_look = value::to_bool(v, false);
    } else if (setting_name == "fullscreen") {
        // Phones and tablets have no window modes.
        if (platform::os::is_mobile() || !tree()) return;
        if (auto* display = tree()->find_service<platform::Display>())
            display->set_fullscreen(value::to_bool(v, false));
    }
}

// ---------------------------------------------------------------- the file

namespace {

bool is_valid_grip(const Value& v) {
    if (!v.is_array() || v.size() != 4) return false;
    return std::all_of(v.begin(), v.end(), [](const Value& x) { return value::is_finite_number(x); });
}

// Every value a finite number or a map of the same kind, no deeper than `levels_left` maps.
bool is_valid_stats(const Value& map, int levels_left) {
    if (levels_left <= 0) return false;
    for (const auto& [key, item] : map.items()) {
        if (value::is_finite_number(item)) continue;
        if (!item.is_object() || !is_valid_stats(item, levels_left - 1)) return false;
    }
    return true;
}

bool is_valid_keybind(const Value& v) {
    // The empty list is an action left unbound (by a swap), and stays so.
    if (v.is_array() && v.empty()) return true;
    if (!v.is_array() || v.size() != 2 || !v[0].is_string()) return false;
    const std::string& kind = v[0].get_ref<const std::string&>();
    return (kind == "key" || kind == "mouse") && value::is_finite_number(v[1]);
}

const VantrelSettings::Range* range_of(const std::string& name) {
    for (const auto& r : VantrelSettings::RANGES())
        if (name == r.name) return &r;
    return nullptr;
}

// "" or a ws:// or wss:// address without blanks or control characters; the client checks the rest
// when it connects.
bool is_relay_url(const Value& v) {
    if (!v.is_string()) return false;
    const std::string& url = v.get_ref<const std::string&>();
    if (url.empty()) return true;
    constexpr size_t MAX_URL_CHARS = 512;
    if (url.size() > MAX_URL_CHARS) return false;
    if (url.rfind("ws://", 0) != 0 && url.rfind("wss://", 0) != 0) return false;
    return std::all_of(url.begin(), url.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

bool is_ink_index_key(const std::string& name) {
    const auto& keys = VantrelSettings::INK_INDEX_KEYS();
    return std::find(keys.begin(), keys.end(), name) != keys.end();
}

}  // namespace

Value VantrelSettings::checked_value(const std::string& setting_name, const Value& loaded,
                                     const Value& fallback, bool* left_out) const {
    // What the file held and the game cannot use: its value falls back, and the file as it was is kept.
    auto dropped = [left_out](Value v) {
        if (left_out) *left_out = true;
        return v;
    };
    if (is_grip_name(setting_name)) return is_valid_grip(loaded) ? loaded : dropped(fallback);

    if (value::is_number(fallback)) {
        if (!value::is_finite_number(loaded)) return dropped(fallback);
        double d = loaded.get<double>();
        if (is_ink_index_key(setting_name))
            d = std::clamp(d, 0.0, double(CharacterRoster::INK_COLOR_COUNT - 1));
        if (const Range* r = range_of(setting_name)) d = std::clamp(d, r->min, r->max);
        if (d == 0.0) d = 0.0;  // -0.0 is read back as itself and would be written so
        if (fallback.is_number_integer()) {
            // Kept inside what an integer holds before truncating toward zero.
            constexpr double LIMIT = 9.0e18;
            return Value(static_cast<int64_t>(std::trunc(std::clamp(d, -LIMIT, LIMIT))));
        }
        return Value(d);
    }

    if (fallback.is_object()) {
        if (!loaded.is_object()) return dropped(Value::object());
        if (setting_name == "stats")
            return is_valid_stats(loaded, MAX_STATS_DEPTH) ? loaded : dropped(Value::object());
        if (setting_name == "keybinds") {
            Value kept = Value::object();
            platform::KeyIndex kept_index;
            for (const auto& [action, binding] : loaded.items()) {
                if (is_valid_keybind(binding))
                    kept_index.set(kept, action, binding);
                else if (left_out)
                    *left_out = true;
            }
            return kept;
        }
        return loaded;
    }

    if (setting_name == "relay_url") return is_relay_url(loaded) ? loaded : dropped(fallback);

    return loaded.type() == fallback.type() ? loaded : dropped(fallback);
}

namespace {

// One file read for its [settings] entries. `entries` is null when it gave none: `reason` then says
// why, and is empty when the file is simply not there. `torn` marks a file that stops inside its last
// line (a save cut off while writing it).
struct SettingsRead {
    platform::ConfigFile file;
    std::vector<std::string> skipped;
    Value* entries = nullptr;
    std::string reason;
    bool torn = false;
    bool complete() const { return entries && skipped.empty() && !torn; }
};

void read_settings(const std::string& path, const char* section, size_t max_bytes, SettingsRead* out) {
    using platform::ConfigFile;
    std::string text;
    platform::FileResult r = platform::os::read_text_file(path, &text, max_bytes);
    if (!r) {
        if (r.error != platform::FileError::NotFound) out->reason = r.message;
        return;
    }
    // A line that cannot be read costs only that entry, never the whole file.
    r = out->file.parse(text, ConfigFile::BadLines::Skip, &out->skipped);
    if (!r) {
        out->reason = r.message;
        return;
    }
    if (!text.empty() && text.back() != '\n') {
        const size_t start = text.find_last_of('\n');
        const std::string_view last = std::string_view(text).substr(start == std::string::npos ? 0 : start + 1);
        ConfigFile line;
        out->torn = !line.parse(last, ConfigFile::BadLines::Refuse);
    }
    Value* entries = out->file.section_entries(section);
    if (!entries || entries->empty()) {
        out->reason = "it holds no settings";
        return;
    }
    out->entries = entries;
}

}  // namespace

void VantrelSettings::load_settings() {
    _unreadable_path.clear();
    _unreadable_reason.clear();
    _unreadable_in_part = false;
    SettingsRead main_file;
    read_settings(SETTINGS_PATH, SECTION, MAX_FILE_BYTES, &main_file);
    SettingsRead tmp_file;
    SettingsRead* used = &main_file;
    std::string used_path = SETTINGS_PATH;
    if (!main_file.entries) {
        // A file there that gave nothing is kept aside by the first save, which would replace it.
        if (!main_file.reason.empty() && platform::os::is_regular_file(SETTINGS_PATH)) {
            _unreadable_path = SETTINGS_PATH;
            _unreadable_reason = main_file.reason;
        }
        // A save interrupted between writing the copy and renaming it leaves only the copy; a settings
        // file damaged since leaves the copy the better of the two.
        read_settings(SETTINGS_TMP_PATH, SECTION, MAX_FILE_BYTES, &tmp_file);
        if (tmp_file.entries) {
            used = &tmp_file;
            used_path = SETTINGS_TMP_PATH;
        } else if (_unreadable_path.empty() && !tmp_file.reason.empty() &&
                   platform::os::is_regular_file(SETTINGS_TMP_PATH)) {
            // The copy alone is there and gives nothing: the next save writes over it.
            _unreadable_path = SETTINGS_TMP_PATH;
            _unreadable_reason = tmp_file.reason;
        }
    } else if (main_file.torn) {
        // A file that stops inside a value was cut off while being written: a whole copy beside it is the
        // newer save (the rename that would have replaced the file never came).
        read_settings(SETTINGS_TMP_PATH, SECTION, MAX_FILE_BYTES, &tmp_file);
        if (tmp_file.complete()) {
            used = &tmp_file;
            used_path = SETTINGS_TMP_PATH;
            _unreadable_path = SETTINGS_PATH;
            _unreadable_reason = "it stops inside a value; the copy beside it is the newer save";
            platform::log_info(platform::strformat("Settings file %s stops inside a value: reading %s instead.",
                                                   SETTINGS_PATH.c_str(), SETTINGS_TMP_PATH.c_str()));
        }
    }
    if (!used->entries) return;

    // A mangled file could have a bad line for every entry; a few are enough to show what happened.
    constexpr size_t MAX_LOGGED_LINES = 5;
    const auto& skipped = used->skipped;
    for (size_t i = 0; i < skipped.size() && i < MAX_LOGGED_LINES; ++i)
        platform::log_info(
            platform::strformat("Settings file %s: %s (left out).", used_path.c_str(), skipped[i].c_str()));
    if (skipped.size() > MAX_LOGGED_LINES)
        platform::log_info(platform::strformat("Settings file %s: %zu more lines left out.", used_path.c_str(),
                                               skipped.size() - MAX_LOGGED_LINES));

    size_t left_out = skipped.size();
    for (auto& [name, loaded] : used->entries->items()) {
        bool dropped = false;
        if (const Value* current = _index.find(values, name)) {
            store(name, checked_value(name, loaded, *current, &dropped));
        } else if (is_grip_name(name) && is_valid_grip(loaded)) {
            store(name, std::move(loaded));
        } else {
            dropped = true;
        }
        if (dropped) {
            ++left_out;
            if (left_out - skipped.size() <= MAX_LOGGED_LINES)
                platform::log_info(platform::strformat("Settings file %s: the entry %s cannot be used (left out).",
                                                       used_path.c_str(), name.c_str()));
        }
    }
    // What was left out stays in the file as it was, kept beside the new one by the first save.
    if (left_out > 0 && _unreadable_path.empty()) {
        _unreadable_path = used_path;
        _unreadable_reason = platform::strformat("%zu of its lines or entries could not be used", left_out);
        _unreadable_in_part = true;
    }
}

bool VantrelSettings::keep_unreadable_file() {
    if (_unreadable_path.empty()) return true;
    platform::FileResult kept = platform::os::rename_file(_unreadable_path, SETTINGS_UNREADABLE_PATH);
    if (!kept && platform::os::file_exists(_unreadable_path)) {
        platform::log_warn(platform::strformat("Settings not saved: keeping the unreadable %s as %s failed (%s).",
                                               _unreadable_path.c_str(), SETTINGS_UNREADABLE_PATH.c_str(),
                                               kept.message.c_str()));
        return false;
    }
    if (kept)
        platform::log_warn(platform::strformat(_unreadable_in_part ? "Settings file %s was read in part (%s); kept it as %s."
                                                                   : "Settings file %s could not be read (%s); kept it as %s.",
                                               _unreadable_path.c_str(), _unreadable_reason.c_str(),
                                               SETTINGS_UNREADABLE_PATH.c_str()));
    _unreadable_path.clear();
    _unreadable_reason.clear();
    return true;
}

bool VantrelSettings::save_settings() {
    if (!keep_unreadable_file()) return save_failed_once(SETTINGS_UNREADABLE_PATH);
    // Written from the values themselves: copying thousands of entries into a file object first
    // cost more than the writing.
    const auto write = [this] { return platform::ConfigFile::save_section(SETTINGS_TMP_PATH, SECTION, values); };
    platform::FileResult written = write();
    if (!written) {
        // The data folder may be missing because it could not be made: say which and why.
        const std::string folder = platform::os::parent_folder(SETTINGS_TMP_PATH);
        const platform::FileResult made = platform::os::make_folders(folder);
        if (!made) {
            platform::log_warn(platform::strformat("Settings not saved: the folder %s could not be created (%s).",
                                                   folder.c_str(), made.message.c_str()));
            return save_failed_once(made.message);
        }
        written = write();
    }
    if (!written) {
        platform::log_warn(platform::strformat("Settings not saved: writing %s failed (%s).",
                                               SETTINGS_TMP_PATH.c_str(), written.message.c_str()));
        return save_failed_once(written.message);
    }
    platform::FileResult renamed = platform::os::rename_file(SETTINGS_TMP_PATH, SETTINGS_PATH);
    if (!renamed) {
        platform::log_warn(platform::strformat("Settings not saved: replacing %s failed (%s).",
                                               SETTINGS_PATH.c_str(), renamed.message.c_str()));
        return save_failed_once(renamed.message);
    }
    _unsaved = false;
    return true;
}

bool VantrelSettings::save_failed_once(const std::string& why) {
    if (!_save_failure_announced) {
        _save_failure_announced = true;
        save_failed.emit("SETTINGS NOT SAVED: " + why);
    }
    return false;
}

// ---------------------------------------------------------------- tree

void VantrelSettings::enter_tree() {
    // Menus change settings during a pause, and the close and background flushes happen in any state.
    set_process_mode(platform::ProcessMode::Always);
    if (_entered_once) return;
    _entered_once = true;
    ensure_audio_buses();
    load_settings();
    apply_all();
}

void VantrelSettings::exit_tree() {
    save_if_dirty();
}

void VantrelSettings::notification(int what) {
    if (what == platform::NOTIFICATION_WM_CLOSE_REQUEST || what == platform::NOTIFICATION_APPLICATION_PAUSED)
        save_if_dirty();
}

}  // namespace vantrel
