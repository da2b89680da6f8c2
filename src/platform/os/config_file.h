#pragma once
// ConfigFile: a sectioned key-value text file.
//
//   ; comment
//   [section]
//   name=value
//
// Sections and the keys inside them keep the order in which they were first set. Every value is
// written as one line of JSON text, so reals, integers, booleans, texts, lists and maps read back as
// the same kinds (1 stays an integer and 1.0 a real). Reals that JSON cannot hold are written as the
// words inf, -inf and nan, at any depth. Keys and section names made only of letters, digits and
// "_-./" are written bare; any other name is written as a JSON string ("odd key"=1, ["odd section"]).
// Entries before the first section header belong to the section "" (written under the header [""]
// when it is not the first section).
//
// Reading is all or nothing by default: a line that cannot be understood makes the whole file Garbled,
// and the object is left empty. A reader that would rather keep what it can asks to skip bad lines.
#include <string>
#include <string_view>
#include <vector>

#include <unordered_map>

#include "platform/core/value.h"
#include "platform/core/value_index.h"
#include "platform/os/files.h"

namespace platform {

class ConfigFile {
public:
    // Lists and maps nested deeper than this are refused when reading (the reader would otherwise
    // recurse as deep as a hostile file asks).
    static constexpr int MAX_NESTING = 128;

    // What parse and load do with a line they cannot understand: refuse the whole text (Garbled), or
    // skip that line (and, for a bad section header, the entries under it) and keep the rest.
    enum class BadLines { Refuse, Skip };

    bool has_section(std::string_view section) const;
    bool has_key(std::string_view section, std::string_view key) const;
    // The stored value, or null when the section or key is missing.
    const Value* find(std::string_view section, std::string_view key) const;
    Value get_value(std::string_view section, std::string_view key, const Value& fallback = nullptr) const;
    // Replaces the value in place, or appends the key (and the section) at the end.
    void set_value(std::string_view section, std::string_view key, Value value);
    bool erase_key(std::string_view section, std::string_view key);
    bool erase_section(std::string_view section);
    void clear();

    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;
    // The section's entries as an ordered map (null when there is no such section).
    const Value* section_entries(std::string_view section) const;
    // The same, for a reader that takes the values out (moving a value keeps its key in place).
    Value* section_entries(std::string_view section);

    // Empty when a value is nested more than MAX_NESTING levels deep.
    std::string to_text() const;
    // Replaces the contents with the parsed text. On error the object is left empty. With Skip, the
    // lines left out are listed in `skipped` ("line 3: a value is missing").
    FileResult parse(std::string_view text, BadLines bad_lines = BadLines::Refuse,
                     std::vector<std::string>* skipped = nullptr);

    // NotFound, Unreadable (a file over max_bytes too) or Garbled on failure; the object is then empty.
    FileResult load(const std::string& path, BadLines bad_lines = BadLines::Refuse,
                    std::vector<std::string>* skipped = nullptr, size_t max_bytes = os::DEFAULT_MAX_READ_BYTES);
    // Writes straight to `path` (WriteFailed).
    FileResult save(const std::string& path) const;
    // Writes `path` + ".tmp" and renames it over `path`, so a crash never leaves a half-written file
    // (WriteFailed for the first step, RenameFailed for the second).
    FileResult save_replacing(const std::string& path) const;

    // Writes a file of one section holding `entries` (an ordered map; anything else writes the section
    // empty) straight to `path`, as save does, from the map itself: no copy of its values, so a large
    // file costs one pass over its entries.
    static FileResult save_section(const std::string& path, std::string_view section, const Value& entries);

    // One value as it appears after '=' and back. decode_value fails on anything but one whole value.
    static std::string encode_value(const Value& value);
    static bool decode_value(std::string_view text, Value* out, std::string* error = nullptr);

private:
    struct Section {
        std::string name;
        Value entries = Value::object();
        // Reading and writing a file of n entries stays linear.
        mutable KeyIndex index;
    };
    // False when a value is nested past what the reader accepts (the file could not be read back).
    bool write_text(std::string* out) const;
    Section* section(std::string_view name);
    Section& add_section(std::string_view name);
    const Section* section(std::string_view name) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> section_positions_;  // name -> index in sections_
};

}  // namespace platform
