// The LAN browser's beacon reader on any datagram, from any sender: it never crashes, a beacon it
// takes has a name of at most 32 characters and a usable port, only local-network senders are
// listed, and the list never holds more than its cap however many senders there are.
//
// Input: a first byte choosing the sender (from a set of local and public addresses, and how many
// other hosts are listed already), then the datagram.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/net/lan_beacon.h"
#include "game/net/lan_browser.h"

using namespace vantrel;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "lan_beacon: %s\n", what);
    std::abort();
}

size_t utf8_chars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char* const SENDERS[] = {"192.168.1.20", "10.0.0.5", "172.20.1.1", "127.0.0.1",
                                          "8.8.8.8",      "172.40.1.1", "169.254.1.1", "not an address"};
    const uint8_t flags = data[0];
    const std::string sender = SENDERS[flags & 7];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (std::optional<LanBeacon> b = read_beacon(text)) {
        check(utf8_chars(b->name) <= LanBeacon::MAX_NAME_CHARS, "a name longer than the cap");
        check(b->port >= 1 && b->port <= 65535, "a port out of range");
        std::optional<LanBeacon> again = read_beacon(encode_beacon(*b));
        check(again && again->name == b->name && again->port == b->port && again->open == b->open,
              "a beacon does not survive being sent again");
    }

    LanBrowser browser;
    // Other games already listed, up to more than the cap.
    const int others = (flags >> 3) & 31;
    for (int i = 0; i < others; ++i)
        browser._take_beacon(R"({"game":"vantrel"})", "10.1.0." + std::to_string(i + 1), 0);
    check(browser.get_hosts().size() <= LanBrowser::MAX_HOSTS, "more hosts than the cap");
    const size_t before = browser.get_hosts().size();
    const bool changed = browser._take_beacon(text, sender, 1);
    const auto hosts = browser.get_hosts();
    check(hosts.size() <= LanBrowser::MAX_HOSTS, "more hosts than the cap");
    if (!is_lan_beacon_source(sender)) check(!changed && hosts.size() == before, "a beacon from outside was listed");
    for (size_t i = 1; i < hosts.size(); ++i) check(!(hosts[i].name < hosts[i - 1].name), "the list is not sorted");
    return 0;
}
