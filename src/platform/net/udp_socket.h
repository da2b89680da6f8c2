#pragma once
// A non-blocking IPv4 UDP socket: bind, send to an address, receive with the sender's address.
// Broadcast sends are refused unless broadcast was switched on for the socket.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/net_result.h"

namespace platform {

struct Datagram {
    std::string data;
    std::string address;  // sender, dotted IPv4
    uint16_t port = 0;
};

class UdpSocket {
public:
    // Largest payload an IPv4 datagram can carry.
    static constexpr size_t MAX_DATAGRAM_BYTES = 65507;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;

    // Binds to an IPv4 address ("0.0.0.0" or "" for every interface) and port (0: any free port).
    // reuse_address lets several programs on one machine listen for the same broadcasts.
    NetResult bind(std::string_view address, uint16_t port, bool reuse_address = false);
    NetResult set_broadcast(bool enabled);
    bool broadcast_enabled() const { return broadcast_; }

    // Sends one datagram; opens an unbound socket on demand. Refused for the broadcast address
    // 255.255.255.255 while broadcast is off, for empty or oversized payloads and bad addresses.
    NetResult send_to(std::string_view address, uint16_t port, std::string_view data);

    // The next waiting datagram, or nullopt when none is waiting. Never blocks. Truncated datagrams
    // (larger than max_bytes) are discarded.
    std::optional<Datagram> receive(size_t max_bytes = MAX_DATAGRAM_BYTES);

    void close();
    bool is_open() const { return fd_ >= 0; }
    uint16_t local_port() const;
    size_t dropped_datagrams() const { return dropped_; }

private:
    NetResult open();

    int fd_ = -1;
    bool broadcast_ = false;
    size_t dropped_ = 0;
};

}  // namespace platform
