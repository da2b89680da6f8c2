#include "platform/os/config_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/core/log.h"

namespace platform {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (is_blank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (is_blank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool is_bare_name(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return true;
}

std::string json_text(std::string_view text) {
    return value::dump(Value(std::string(text)));
}

std::string name_text(std::string_view name) {
    return is_bare_name(name) ? std::string(name) : json_text(name);
}

// An unquoted name that is not valid UTF-8 could only be written back changed (the writer quotes it
// and JSON text replaces the bad bytes), so the reader takes it for a line it cannot understand.
bool is_writable_name(std::string_view name) {
    if (is_bare_name(name)) return true;
    const auto back = value::parse(json_text(name));
    return back && back->is_string() && back->get_ref<const std::string&>() == name;
}

// JSON with three more words (inf, -inf, nan), reading one line. Recursion is bounded by MAX_NESTING.
class ValueReader {
public:
    explicit ValueReader(std::string_view text) : s_(text) {}

    bool read_whole(Value* out) {
        skip_blanks();
        if (!read_value(out, 0)) return false;
        skip_blanks();
        if (pos_ != s_.size()) return fail("unexpected text after the value");
        return true;
    }
    // A JSON string at the current position (for quoted keys and section names).
    bool read_string_at(std::string* out) {
        Value v;
        if (!read_string(&v)) return false;
        *out = v.get<std::string>();
        return true;
    }
    void skip_blanks() {
        while (pos_ < s_.size() && is_blank(s_[pos_]))
            ++pos_;
    }
    size_t pos() const { return pos_; }
    const std::string& error() const { return error_; }

private:
    bool fail(std::string what) {
        if (error_.empty()) error_ = std::move(what);
        return false;
    }
    bool at_word(std::string_view word) const { return s_.substr(pos_, word.size()) == word; }

    bool read_value(Value* out, int depth) {
        if (pos_ >= s_.size()) return fail("a value is missing");
        const char c = s_[pos_];
        if (c == '{' || c == '[') {
            if (depth >= ConfigFile::MAX_NESTING) return fail("lists or maps nested too deeply");
            return c == '{' ? read_map(out, depth + 1) : read_list(out, depth + 1);
        }
        if (c == '"') return read_string(out);
        static constexpr struct {
            std::string_view word;
            int kind;
        } WORDS[] = {{"true", 0}, {"false", 1}, {"null", 2}, {"nan", 3},
                     {"inf", 4},  {"-inf", 5},  {"+inf", 4}};
        for (const auto& w : WORDS) {
            if (!at_word(w.word)) continue;
            pos_ += w.word.size();
            switch (w.kind) {
                case 0:
                    *out = true;
                    break;
                case 1:
                    *out = false;
                    break;
                case 2:
                    *out = nullptr;
                    break;
                case 3:
                    *out = std::numeric_limits<double>::quiet_NaN();
                    break;
                case 4:
                    *out = std::numeric_limits<double>::infinity();
                    break;
                default:
                    *out = -std::numeric_limits<double>::infinity();
                    break;
            }
            return true;
        }
        return read_number(out);
    }

    bool read_number(Value* out) {
        const size_t start = pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')
                ++pos_;
            else
                break;
        }
        if (pos_ == start) return fail("a value is not understood");
        const std::string_view text = s_.substr(start, pos_ - start);
        if (read_plain_number(text, out)) return true;
        // Anything unusual (malformed, too large, too small) takes the JSON reader's word for it.
        auto parsed = value::parse(text);
        if (!parsed || !value::is_number(*parsed)) return fail("a number is malformed or out of range");
        // Plain integers come back from the JSON reader as unsigned; keep them signed when they fit.
        if (parsed->is_number_unsigned()) {
            const uint64_t u = parsed->get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                *parsed = static_cast<int64_t>(u);
        }
        *out = std::move(*parsed);
        return true;
    }

    // A well-formed JSON number that fits an int64 or a finite double, read without the JSON reader
    // (which costs more than the rest of a settings line). False leaves the text to the JSON reader.
    static bool read_plain_number(std::string_view text, Value* out) {
        size_t i = 0;
        const auto digits = [&] {
            const size_t from = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            return i - from;
        };
        if (i < text.size() && text[i] == '-') ++i;
        const size_t int_start = i;
        const size_t int_digits = digits();
        if (int_digits == 0 || (int_digits > 1 && text[int_start] == '0')) return false;
        bool whole = true;
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (digits() == 0) return false;
            whole = false;
        }
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
            if (digits() == 0) return false;
            whole = false;
        }
        if (i != text.size()) return false;
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (whole) {
            int64_t n = 0;
            auto [end, err] = std::from_chars(first, last, n);
            if (err != std::errc() || end != last) return false;
            *out = n;
            return true;
        }
        double d = 0.0;
        auto [end, err] = std::from_chars(first, last, d);
        if (err != std::errc() || end != last || !std::isfinite(d)) return false;
        *out = d;
        return true;
    }

    bool read_string(Value* out) {
        const size_t start = pos_;
        ++pos_;  // opening quote
        while (pos_ < s_.size() && s_[pos_] != '"')
            pos_ += s_[pos_] == '\\' ? 2 : 1;
        if (pos_ >= s_.size()) return fail("a text is not closed");
        ++pos_;
        // The JSON reader checks the escapes and the UTF-8.
        auto parsed = value::parse(s_.substr(start, pos_ - start));
        if (!parsed || !parsed->is_string()) return fail("a text is malformed");
        *out = std::move(*parsed);
        return true;
    }

    bool read_list(Value* out, int depth) {
        ++pos_;
        *out = Value::array();
        skip_blanks();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_blanks();
            Value item;
            if (!read_value(&item, depth)) return false;
            out->push_back(std::move(item));
            skip_blanks();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("a list is not closed");
        }
    }

    bool read_map(Value* out, int depth) {
        ++pos_;
        *out = Value::object();
        KeyIndex index;
        skip_blanks();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            skip_blanks();
            if (pos_ >= s_.size() || s_[pos_] != '"') return fail("a map key is not a text");
            Value key;
            if (!read_string(&key)) return false;
            skip_blanks();
            if (pos_ >= s_.size() || s_[pos_] != ':') return fail("a map entry has no ':'");
            ++pos_;
            skip_blanks();
            Value item;
            if (!read_value(&item, depth)) return false;
            // A repeated key keeps its first place and takes the last value, as JSON readers do.
            index.set(*out, key.get_ref<const std::string&>(), std::move(item));
            skip_blanks();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            if (pos_ < s_.size() && s_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("a map is not closed");
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
    std::string error_;
};

bool encode(const Value& v, int depth, std::string* out) {
    switch (v.type()) {
        case Value::value_t::array: {
            if (depth >= ConfigFile::MAX_NESTING) return false;
            *out += '[';
            bool first = true;
            for (const auto& item : v) {
                if (!first) *out += ',';
                first = false;
                if (!encode(item, depth + 1, out)) return false;
            }
            *out += ']';
            return true;
        }
        case Value::value_t::object: {
            if (depth >= ConfigFile::MAX_NESTING) return false;
            *out += '{';
            bool first = true;
            for (const auto& [key, item] : v.items()) {
                if (!first) *out += ',';
                first = false;
                *out += json_text(key);
                *out += ':';
                if (!encode(item, depth + 1, out)) return false;
            }
            *out += '}';
            return true;
        }
        case Value::value_t::number_float: {
            const double d = v.get<double>();
            if (std::isnan(d))
                *out += "nan";
            else if (std::isinf(d))
                *out += d > 0 ? "inf" : "-inf";
            else
                *out += value::dump(v);
            return true;
        }
        case Value::value_t::binary:
        case Value::value_t::discarded:
            *out += "null";
            return true;
        default:
            *out += value::dump(v);
            return true;
    }
}

// The whole text, or nothing when a value is nested past what the reader accepts.
bool encode_file(const std::vector<std::string>& names, const std::vector<const Value*>& sections,
                 std::string* out) {
    for (size_t i = 0; i < names.size(); ++i) {
        // Entries above the first header belong to the unnamed section, so it needs no header when it
        // comes first and has entries. Anywhere else (or empty) it is written as [""] to keep its place.
        const bool headerless = i == 0 && names[i].empty() && !sections[i]->empty();
        if (!headerless) {
            if (!out->empty()) *out += '\n';
            *out += '[' + name_text(names[i]) + "]\n";
        }
        for (const auto& [key, item] : sections[i]->items()) {
            *out += name_text(key);
            *out += '=';
            if (!encode(item, 0, out)) return false;
            *out += '\n';
        }
    }
    return true;
}

// "[name]" or "[\"quoted name\"]".
bool parse_header(std::string_view line, std::string* name, std::string* error) {
    if (line.back() != ']') {
        *error = "a section header is not closed";
        return false;
    }
    std::string_view inner = trim(line.substr(1, line.size() - 2));
    if (!inner.empty() && inner.front() == '"') {
        ValueReader r(inner);
        if (!r.read_string_at(name)) {
            *error = r.error();
            return false;
        }
        r.skip_blanks();
        if (r.pos() != inner.size()) {
            *error = "unexpected text in a section header";
            return false;
        }
        return true;
    }
    if (!is_writable_name(inner)) {
        *error = "a section name is not valid UTF-8";
        return false;
    }
    *name = std::string(inner);
    return true;
}

// "name=value" or "\"quoted name\"=value".
bool parse_entry(std::string_view line, std::string* key, Value* value, std::string* error) {
    std::string_view rest;
    if (line.front() == '"') {
        ValueReader r(line);
        if (!r.read_string_at(key)) {
            *error = r.error();
            return false;
        }
        r.skip_blanks();
        rest = line.substr(r.pos());
        if (rest.empty() || rest.front() != '=') {
            *error = "an entry has no '='";
            return false;
        }
        rest.remove_prefix(1);
    } else {
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            *error = "an entry has no '='";
            return false;
        }
        *key = std::string(trim(line.substr(0, eq)));
        rest = line.substr(eq + 1);
        // An empty name can only be written quoted.
        if (key->empty()) {
            *error = "an entry has no name";
            return false;
        }
        if (!is_writable_name(*key)) {
            *error = "an entry's name is not valid UTF-8";
            return false;
        }
    }
    return ConfigFile::decode_value(rest, value, error);
}

}  // namespace

ConfigFile::Section* ConfigFile::section(std::string_view name) {
    auto it = section_positions_.find(std::string(name));
    return it == section_positions_.end() ? nullptr : &sections_[it->second];
}

const ConfigFile::Section* ConfigFile::section(std::string_view name) const {
    auto it = section_positions_.find(std::string(name));
    return it == section_positions_.end() ? nullptr : &sections_[it->second];
}

ConfigFile::Section& ConfigFile::add_section(std::string_view name) {
    section_positions_.emplace(std::string(name), sections_.size());
    sections_.emplace_back().name = std::string(name);
    return sections_.back();
}

void ConfigFile::clear() {
    sections_.clear();
    section_positions_.clear();
}

bool ConfigFile::has_section(std::string_view name) const {
    return section(name) != nullptr;
}

bool ConfigFile::has_key(std::string_view sec, std::string_view key) const {
    return find(sec, key) != nullptr;
}

const Value* ConfigFile::find(std::string_view sec, std::string_view key) const {
    const Section* s = section(sec);
    return s ? s->index.find(s->entries, key) : nullptr;
}

Value ConfigFile::get_value(std::string_view sec, std::string_view key, const Value& fallback) const {
    const Value* v = find(sec, key);
    return v ? *v : fallback;
}

void ConfigFile::set_value(std::string_view sec, std::string_view key, Value value) {
    Section* s = section(sec);
    if (!s) s = &add_section(sec);
    s->index.set(s->entries, key, std::move(value));
}

bool ConfigFile::erase_key(std::string_view sec, std::string_view key) {
    Section* s = section(sec);
    return s && s->entries.erase(std::string(key)) > 0;
}

bool ConfigFile::erase_section(std::string_view sec) {
    auto found = section_positions_.find(std::string(sec));
    if (found == section_positions_.end()) return false;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(found->second));
    section_positions_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        section_positions_.emplace(sections_[i].name, i);
    return true;
}

std::vector<std::string> ConfigFile::sections() const {
    std::vector<std::string> out;
    for (const auto& s : sections_)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::keys(std::string_view sec) const {
    std::vector<std::string> out;
    if (const Section* s = section(sec))
        for (const auto& [key, item] : s->entries.items())
            out.push_back(key);
    return out;
}

const Value* ConfigFile::section_entries(std::string_view sec) const {
    const Section* s = section(sec);
    return s ? &s->entries : nullptr;
}

Value* ConfigFile::section_entries(std::string_view sec) {
    Section* s = section(sec);
    return s ? &s->entries : nullptr;
}

std::string ConfigFile::encode_value(const Value& v) {
    std::string out;
    if (!encode(v, 0, &out)) return "null";
    return out;
}

bool ConfigFile::decode_value(std::string_view text, Value* out, std::string* error) {
    ValueReader reader(text);
    Value v;
    if (!reader.read_whole(&v)) {
        if (error) *error = reader.error();
        return false;
    }
    if (out) *out = std::move(v);
    return true;
}

std::string ConfigFile::to_text() const {
    std::string out;
    if (!write_text(&out)) return {};
    return out;
}

bool ConfigFile::write_text(std::string* out) const {
    std::vector<std::string> names;
    std::vector<const Value*> entries;
    for (const auto& s : sections_) {
        names.push_back(s.name);
        entries.push_back(&s.entries);
    }
    out->clear();
    return encode_file(names, entries, out);
}

FileResult ConfigFile::parse(std::string_view text, BadLines bad_lines, std::vector<std::string>* skipped) {
    clear();
    if (skipped) skipped->clear();
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string current;
    // After a header that could not be read, its entries are skipped too: they belong to no known section.
    bool in_bad_section = false;
    int line_no = 0;
    bool refused = false;
    std::string refusal;
    // True when parsing goes on past the bad line.
    auto bad = [&](const std::string& what) {
        std::string message = strformat("line %d: %s", line_no, what.c_str());
        if (bad_lines == BadLines::Skip) {
            if (skipped) skipped->push_back(std::move(message));
            return true;
        }
        refused = true;
        refusal = std::move(message);
        return false;
    };
    while (!text.empty()) {
        ++line_no;
        const size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;

        if (line.front() == '[') {
            std::string name;
            std::string error;
            if (!parse_header(line, &name, &error)) {
                if (!bad(error)) break;
                in_bad_section = true;
                continue;
            }
            in_bad_section = false;
            current = name;
            if (!section(current)) add_section(current);
            continue;
        }

        std::string key;
        Value v;
        std::string error;
        if (!parse_entry(line, &key, &v, &error)) {
            if (!bad(error)) break;
            continue;
        }
        if (in_bad_section) {
            if (!bad("an entry under a header that could not be read")) break;
            continue;
        }
        set_value(current, key, std::move(v));
    }
    if (refused) {
        clear();
        return FileResult::failure(FileError::Garbled, refusal);
    }
    return FileResult::success();
}

FileResult ConfigFile::load(const std::string& path, BadLines bad_lines, std::vector<std::string>* skipped,
                            size_t max_bytes) {
    clear();
    if (skipped) skipped->clear();
    std::string text;
    FileResult r = os::read_text_file(path, &text, max_bytes);
    if (!r) return r;
    return parse(text, bad_lines, skipped);
}

FileResult ConfigFile::save(const std::string& path) const {
    std::string text;
    if (!write_text(&text))
        return FileResult::failure(FileError::WriteFailed,
                                   strformat("a value is nested more than %d levels deep", MAX_NESTING));
    return os::write_text_file(path, text);
}

FileResult ConfigFile::save_replacing(const std::string& path) const {
    const std::string tmp = path + ".tmp";
    FileResult r = save(tmp);
    if (!r) return r;
    return os::rename_file(tmp, path);
}

FileResult ConfigFile::save_section(const std::string& path, std::string_view section, const Value& entries) {
    const Value empty = Value::object();
    const std::vector<std::string> names{std::string(section)};
    const std::vector<const Value*> sections{entries.is_object() ? &entries : &empty};
    std::string text;
    // About 40 bytes a line: one allocation for most files.
    text.reserve(64 + 48 * sections[0]->size());
    if (!encode_file(names, sections, &text))
        return FileResult::failure(FileError::WriteFailed,
                                   strformat("a value is nested more than %d levels deep", MAX_NESTING));
    return os::write_text_file(path, text);
}

}  // namespace platform
