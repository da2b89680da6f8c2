/*
 * Turns a LAN game's announcement into JSON text and back, and judges the addresses around it. The
 * receiving side tests the sender with is_lan_beacon_source, then parses the text with
 * read_beacon, which yields a complete beacon or nothing. One strict IPv4 parser underlies both
 * the address tests and the URL builder, so they agree on what a dotted address is. The functions
 * keep no state, and malformed text gives false or an empty result.
 */
#include "game/net/lan_beacon.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "game/net/relay_protocol.h"
#include "platform/net/json_codec.h"

namespace vantrel {

using platform::Value;

std::string encode_beacon(const LanBeacon& beacon) {
    Value v = Value::object();
    v["game"] = std::string(LanBeacon::GAME_TAG);
    v["name"] = beacon.name;
    v["port"] = beacon.port;
    v["open"] = beacon.open;
    return platform::encode_json(v);
}

std::optional<LanBeacon> read_beacon(std::string_view text) {
    platform::JsonLimits limits;
    limits.max_bytes = LanBeacon::MAX_BYTES;
    limits.max_depth = 4;
    limits.max_object_members = 16;
    std::optional<Value> v = platform::decode_json_object(text, limits);
    if (!v) return std::nullopt;
    const Value* game = platform::value::find(*v, "game");
    if (!game || !game->is_string() || game->get_ref<const std::string&>() != LanBeacon::GAME_TAG) return std::nullopt;
    // Starts from the defaults, so an absent field keeps its default, while a present field of the
    // wrong type rejects the whole beacon.
    LanBeacon out;
    if (const Value* name = platform::value::find(*v, "name")) {
        if (!name->is_string()) return std::nullopt;
        out.name = clean_text(name->get_ref<const std::string&>(), LanBeacon::MAX_NAME_CHARS);
    }
    if (const Value* port = platform::value::find(*v, "port")) {
        if (!platform::value::is_finite_number(*port)) return std::nullopt;
        const double p = port->get<double>();
        // The range test comes before the cast because converting an out-of-range double to int is
        // undefined. 28812.0 passes as 28812; 28812.5 and 65536 are refused.
        if (p != std::floor(p) || p < 1 || p > 65535) return std::nullopt;
        out.port = static_cast<int>(p);
    }
    if (const Value* open = platform::value::find(*v, "open")) {
        if (!open->is_boolean()) return std::nullopt;
        out.open = open->get<bool>();
    }
    return out;
}

namespace {

// Four numbers 0-255 without leading zeros (which some readers take as octal).
std::optional<std::array<int, 4>> parse_ipv4(std::string_view text) {
    std::array<int, 4> parts{};
    size_t i = 0;
    for (int k = 0; k < 4; ++k) {
        if (k > 0) {
            if (i >= text.size() || text[i] != '.') return std::nullopt;
            ++i;
        }
        size_t start = i;
        int n = 0;
        // Stops after three digits, which keeps n at 999 or less. In "1234.1.1.1" the 4 then
        // stands where a dot is due; in the last part, the size test after the loop catches it.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && i - start < 3)
            n = n * 10 + (text[i++] - '0');
        if (i == start || n > 255 || (i - start > 1 && text[start] == '0')) return std::nullopt;
        parts[static_cast<size_t>(k)] = n;
    }
    if (i != text.size()) return std::nullopt;
    return parts;
}

// Walks the text once, counting the length of the current label; 253 and 63 are the DNS limits for
// a name and a label. A hyphen may not begin or end a label and a dot needs a label before it, so
// "a..b", "-a" and "a." all fail.
bool is_host_name(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    size_t label = 0;
    char prev = '.';
    for (char c : text) {
        if (c == '.') {
            if (label == 0 || prev == '-') return false;
            label = 0;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-') {
            if (label == 0 && c == '-') return false;
            if (++label > 63) return false;
        } else {
            return false;
        }
        prev = c;
    }
    return label > 0 && prev != '-';
}

bool is_virtual_bridge(std::string_view iface) {
    static constexpr std::string_view PREFIXES[] = {"docker", "veth", "virbr", "br-", "vmnet", "vboxnet",
                                                    "lxc", "lxdbr", "cni", "flannel", "podman", "tap", "tun"};
    // substr clamps to the name's length, so a name shorter than a prefix just fails to match.
    // "br-12ab" matches "br-" but "br0" does not.
    return std::any_of(std::begin(PREFIXES), std::end(PREFIXES),
                       [&](std::string_view p) { return iface.substr(0, p.size()) == p; });
}

}  // namespace

bool is_private_ipv4(std::string_view ipv4) {
    auto p = parse_ipv4(ipv4);
    if (!p) return false;
    const auto& a = *p;
    return a[0] == 10 || (a[0] == 172 && a[1] >= 16 && a[1] <= 31) || (a[0] == 192 && a[1] == 168);
}

bool is_lan_beacon_source(std::string_view ipv4) {
    auto p = parse_ipv4(ipv4);
    if (!p) return false;
    const auto& a = *p;
    return is_private_ipv4(ipv4) || a[0] == 127 || (a[0] == 169 && a[1] == 254);
}

std::vector<std::string> order_lan_addresses(const std::vector<platform::LocalAddress>& addresses,
                                             std::string_view default_interface) {
    std::vector<std::string> first, middle, last;
    for (const platform::LocalAddress& a : addresses) {
        if (a.ipv6 || !is_private_ipv4(a.address)) continue;
        // Tested before the bridge prefixes, so a default route through "tun0" still puts that
        // address first.
        if (!default_interface.empty() && a.interface_name == default_interface) first.push_back(a.address);
        else if (is_virtual_bridge(a.interface_name)) last.push_back(a.address);
        else middle.push_back(a.address);
    }
    first.insert(first.end(), middle.begin(), middle.end());
    first.insert(first.end(), last.begin(), last.end());
    return first;
}

std::optional<std::string> lan_relay_url(std::string_view typed, int port) {
    size_t b = typed.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return std::nullopt;
    size_t e = typed.find_last_not_of(" \t\r\n");
    std::string_view address = typed.substr(b, e - b + 1);
    if (port < 1 || port > 65535) return std::nullopt;
    // Text of digits and dots is an IPv4 address or nothing (never a host name such as "1.2.3").
    const bool numeric = std::all_of(address.begin(), address.end(),
                                     [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)); });
    if (numeric ? !parse_ipv4(address) : !is_host_name(address)) return std::nullopt;
    return "ws://" + std::string(address) + ":" + std::to_string(port) + "/vantrel/ws";
}

}  // namespace vantrel
