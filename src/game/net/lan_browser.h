#pragma once
// Finds LAN games by their broadcast beacons (UDP 28813) and keeps the list of those heard within
// FORGET_AFTER_MSEC, raising `hosts_changed` only when the list changed. Beacons from outside the
// local network, malformed ones and those past MAX_HOSTS games are dropped. Polled every frame, also
// while paused; idle until started.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/net/net_result.h"
#include "platform/net/udp_socket.h"

namespace vantrel {

struct LanHostEntry {
    std::string ip;  // the beacon's sender, also the entry's key
    std::string name;
    int port = 0;
    bool open = true;
    int64_t seen = 0;  // ms

    bool operator==(const LanHostEntry&) const = default;
};

class LanBrowser : public platform::Node {
public:
    static constexpr uint16_t DISCOVERY_PORT = 28813;
    static constexpr int64_t FORGET_AFTER_MSEC = 3500;
    static constexpr size_t MAX_HOSTS = 16;
    // Datagrams read in one frame; the rest wait for the next.
    static constexpr int MAX_DATAGRAMS_PER_FRAME = 64;

    LanBrowser();

    platform::NetResult start();
    // `bind_address`/`port`: tests listen on loopback with a port of their own.
    platform::NetResult start(const std::string& bind_address, uint16_t port);
    void stop();
    bool running() const { return running_; }
    uint16_t port() const { return socket_.local_port(); }

    // Sorted by name, ascending.
    std::vector<LanHostEntry> get_hosts() const;

    platform::Signal<std::vector<LanHostEntry>> hosts_changed;

    // One datagram as the browser takes it; true when the list changed.
    bool _take_beacon(std::string_view text, const std::string& sender, int64_t now);

    void process(double delta) override;

private:
    int64_t _now() const;

    bool running_ = false;
    platform::UdpSocket socket_;
    std::vector<LanHostEntry> hosts_;
};

}  // namespace vantrel
