#pragma once
// VantrelSettings: the one store of everything the game remembers between runs (volumes, camera and
// display options, the last picks, key bindings, brush grips, match statistics). It loads the settings
// file when it enters the tree, applies what acts on the platform (bus volumes, window mode) and on the
// shared table flags, hands values out by name, announces every change with `setting_changed`, and
// writes the whole file through a temporary copy. It keeps running while the tree is paused.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/core/value.h"
#include "platform/core/value_index.h"

namespace vantrel {

class VantrelSettings : public platform::Node {
public:
    // A numeric setting's clamp range, applied when the file is loaded.
    struct Range {
        const char* name;
        double min;
        double max;
    };

    static constexpr const char* NODE_NAME = "SettingsManager";
    static constexpr const char* SETTINGS_FILE_NAME = "vantrel_settings.cfg";
    static constexpr const char* SECTION = "settings";
    static constexpr const char* GRIP_PREFIX = "grip_";
    // Appended to the settings path for the copy kept of a file that could not be read.
    static constexpr const char* UNREADABLE_SUFFIX = ".unreadable";
    // The settings file is a few kilobytes; a file past this is no settings file of ours (and one this
    // size still loads in a small part of a second).
    static constexpr size_t MAX_FILE_BYTES = 1024u * 1024u;
    // "stats" is a map of counters nested a few levels deep (totals, per fighter, per mode); anything
    // deeper than this is no statistics record and is thrown away on load.
    static constexpr int MAX_STATS_DEPTH = 8;
    static constexpr int DEFAULT_VIBRATION_MSEC = 24;
    // At or below this a bus is muted; it is also the floor of the gain (about -60 dB).
    static constexpr double MIN_AUDIBLE_VOLUME = 0.001;

    // Every setting with its default, in the file's order.
    static const platform::Value& DEFAULTS();
    static const std::vector<Range>& RANGES();
    static const std::vector<std::string>& INK_INDEX_KEYS();
    static const std::vector<std::string>& RESETTABLE();
    // The buses the store makes when missing, each routed into "Master".
    static const std::vector<std::string>& AUDIO_BUSES();

    // `settings_path` empty: the settings file in the per-user data folder.
    explicit VantrelSettings(std::string settings_path = {});
    ~VantrelSettings() override;

    // ---- operations others call by name
    // The stored value, or `fallback` when the name is not stored.
    platform::Value get_value(const std::string& setting_name,
                              const platform::Value& fallback = nullptr) const;
    // Stores the value as given (no checks), applies it, announces it and saves at once, or with
    // save_now false leaves it pending. A name that is neither a setting nor a grip is ignored.
    void set_value(const std::string& setting_name, const platform::Value& value, bool save_now = true);
    void save_if_dirty();
    void reset_to_defaults();
    void apply_all();
    void vibrate(int duration_msec = DEFAULT_VIBRATION_MSEC);

    platform::Signal<const std::string&, const platform::Value&> setting_changed;
    // The first save of the run that fails, with a line for the player (every failure is logged).
    platform::Signal<const std::string&> save_failed;

    // ---- the file
    // Reads the settings file (or the temporary copy), checking every entry; needs no tree. A file
    // that stops inside a value with a whole copy beside it is a torn save: the copy is read. A file
    // that gives nothing (unreadable, garbage, no [settings] entries), that was torn, or of which a line
    // or an entry had to be left out is noted, and the first save keeps it as SETTINGS_UNREADABLE_PATH
    // before replacing it.
    void load_settings();
    // Writes every value; false (with a warning in the log) when the file could not be written.
    bool save_settings();
    bool has_pending_changes() const { return _unsaved; }

    static bool is_grip_name(std::string_view setting_name);

    // ---- data
    platform::Value values;     // setting name -> value, in file order
    platform::Value _defaults;  // the values at construction, before anything was loaded
    bool _unsaved = false;
    const std::string SETTINGS_PATH;
    const std::string SETTINGS_TMP_PATH;
    const std::string SETTINGS_UNREADABLE_PATH;

    // ---- tree
    void enter_tree() override;
    void exit_tree() override;
    void notification(int what) override;

private:
    void ensure_audio_buses();
    void apply_setting(const std::string& setting_name, const platform::Value& value);
    void apply_bus_volume(const char* bus, const platform::Value& value);
    // The loaded value checked against the setting's current one, which is the fallback.
    // `left_out` is set when the file's value cannot be used at all (or, for a map, in part).
    platform::Value checked_value(const std::string& setting_name, const platform::Value& loaded,
                                  const platform::Value& fallback, bool* left_out = nullptr) const;
    bool save_failed_once(const std::string& why);

    // Keeps the file that did not load beside the settings, before a save replaces it; false when
    // that failed (the save must not go on and destroy it).
    bool keep_unreadable_file();
    // Stores a value under its name, appending a new name at the end.
    void store(const std::string& setting_name, platform::Value value);

    bool _entered_once = false;
    mutable platform::KeyIndex _index;  // beside `values`: a file of many grips loads in linear time
    // The file that exists but did not load, and why; empty once kept (or when there is none).
    std::string _unreadable_path;
    std::string _unreadable_reason;
    bool _unreadable_in_part = false;  // it was read, but lines or entries were left out
    bool _save_failure_announced = false;
};

}  // namespace vantrel
