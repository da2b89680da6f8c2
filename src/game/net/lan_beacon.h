#pragma once
// The LAN relay's announcement: one UDP datagram of JSON text a second, and the checks a browser
// makes on one before it lists the game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/local_addresses.h"

namespace vantrel {

struct LanBeacon {
    static constexpr std::string_view GAME_TAG = "vantrel";
    static constexpr const char* DEFAULT_NAME = "VANTREL";
    static constexpr int DEFAULT_PORT = 28812;
    // A beacon is a few dozen bytes; a datagram past this is no beacon of ours.
    static constexpr size_t MAX_BYTES = 1024;
    // Names are cut to this many characters, whatever the sender put in.
    static constexpr size_t MAX_NAME_CHARS = 32;

    std::string name = DEFAULT_NAME;
    int port = DEFAULT_PORT;
    bool open = true;
};

std::string encode_beacon(const LanBeacon& beacon);

// A beacon of this game: a JSON object whose "game" is "vantrel", with "name" (when present) a text,
// "port" (when present) a whole number from 1 to 65535 and "open" (when present) a bool; the name is
// cut to MAX_NAME_CHARS. Anything else gives nothing.
std::optional<LanBeacon> read_beacon(std::string_view text);

// Addresses a LAN game can be announced from: private IPv4 (10/8, 172.16/12, 192.168/16),
// link-local (169.254/16) and this machine (127/8). A beacon from any other sender (a public
// address) is dropped.
bool is_lan_beacon_source(std::string_view ipv4);

// The private IPv4 addresses among `addresses`, in their order, except that those of the interface
// the default route leaves by come first and those of container and virtual-machine bridges
// (docker, veth, virbr, br-, vmnet, vboxnet, lxc...) last: the first is the one to show as
// "this device".
std::vector<std::string> order_lan_addresses(const std::vector<platform::LocalAddress>& addresses,
                                             std::string_view default_interface);

bool is_private_ipv4(std::string_view ipv4);

// The LAN relay's address for what a player typed as the host's address: a dotted IPv4 address or
// a host name (letters, digits, hyphens, dots); blanks around it are trimmed. Anything else (a port,
// a path, a scheme, spaces inside) gives nothing, so nothing typed can reshape the address.
std::optional<std::string> lan_relay_url(std::string_view typed, int port = LanBeacon::DEFAULT_PORT);

}  // namespace vantrel
