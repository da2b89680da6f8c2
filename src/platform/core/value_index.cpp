#include "platform/core/value_index.h"

namespace platform {

namespace {
using Entries = Value::object_t::Container;

const Entries& entries_of(const Value& map) {
    return map.get_ref<const Value::object_t&>();
}
Entries& entries_of(Value& map) {
    return map.get_ref<Value::object_t&>();
}
}  // namespace

void KeyIndex::rebuild(const Value& map) {
    positions_.clear();
    const Entries& entries = entries_of(map);
    positions_.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        positions_.emplace(entries[i].first, i);
}

size_t KeyIndex::position(const Value& map, std::string_view key) {
    const Entries& entries = entries_of(map);
    if (entries.size() < INDEXED_FROM) {
        positions_.clear();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first == key) return i;
        return std::string::npos;
    }
    if (positions_.size() != entries.size()) rebuild(map);
    auto it = positions_.find(std::string(key));
    if (it == positions_.end()) return std::string::npos;
    if (it->second < entries.size() && entries[it->second].first == key) return it->second;
    // Entries moved (one erased and another added directly): the count alone did not show it.
    rebuild(map);
    it = positions_.find(std::string(key));
    return it == positions_.end() ? std::string::npos : it->second;
}

Value* KeyIndex::find(Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    const size_t i = position(map, key);
    return i == std::string::npos ? nullptr : &entries_of(map)[i].second;
}

const Value* KeyIndex::find(const Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    const size_t i = position(map, key);
    return i == std::string::npos ? nullptr : &entries_of(map)[i].second;
}

Value& KeyIndex::set(Value& map, std::string_view key, Value value) {
    if (map.is_null()) map = Value::object();
    const size_t i = position(map, key);
    Entries& entries = entries_of(map);
    if (i != std::string::npos) {
        entries[i].second = std::move(value);
        return entries[i].second;
    }
    // Appended past the map's own key search, which would walk every entry.
    entries.emplace_back(std::string(key), std::move(value));
    if (entries.size() >= INDEXED_FROM) {
        if (positions_.size() + 1 == entries.size())
            positions_.emplace(std::string(key), entries.size() - 1);
        else
            rebuild(map);
    }
    return entries.back().second;
}

}  // namespace platform
