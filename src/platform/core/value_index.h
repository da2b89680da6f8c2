#pragma once
// KeyIndex: finds the entries of an ordered map Value by key in constant time. Value keeps a map's
// entries in insertion order and looks keys up by walking them, so filling or reading a map of n
// entries one key at a time costs n^2; an index kept beside the map makes it n. Small maps are walked
// (no index is built for them). The index checks itself against the map on every use and is rebuilt
// when the map was changed behind its back (an entry erased or added directly); after replacing the
// whole map with another of the same size, call clear().
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/value.h"

namespace platform {

class KeyIndex {
public:
    // Below this many entries a map is walked.
    static constexpr size_t INDEXED_FROM = 16;

    // The entry's value, or null (also when `map` is no map).
    Value* find(Value& map, std::string_view key);
    const Value* find(const Value& map, std::string_view key);
    // Replaces the entry's value in place, or appends the entry; `map` becomes a map when it is null.
    Value& set(Value& map, std::string_view key, Value value);
    void clear() { positions_.clear(); }

private:
    // Position of the key among the map's entries, or npos.
    size_t position(const Value& map, std::string_view key);
    void rebuild(const Value& map);

    std::unordered_map<std::string, size_t> positions_;
};

}  // namespace platform
