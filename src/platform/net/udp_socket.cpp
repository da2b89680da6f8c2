#include "platform/net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string errno_text(int err) { return std::strerror(err); }

bool parse_ipv4(std::string_view text, in_addr& out) {
    if (text.empty() || text.size() > 15) return false;
    std::string s(text);
    return inet_pton(AF_INET, s.c_str(), &out) == 1;
}

}  // namespace

UdpSocket::~UdpSocket() { close(); }

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : fd_(other.fd_), broadcast_(other.broadcast_), dropped_(other.dropped_) {
    other.fd_ = -1;
}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        broadcast_ = other.broadcast_;
        dropped_ = other.dropped_;
        other.fd_ = -1;
    }
    return *this;
}

NetResult UdpSocket::open() {
    if (fd_ >= 0) return NetResult::success();
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return NetResult::failure(errno_text(errno));
    fd_ = fd;
    if (broadcast_) {
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    }
    return NetResult::success();
}

NetResult UdpSocket::bind(std::string_view address, uint16_t port, bool reuse_address) {
    close();
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (address.empty() || address == "*") {
        sa.sin_addr.s_addr = htonl(INADDR_ANY);
    } else if (!parse_ipv4(address, sa.sin_addr)) {
        return NetResult::failure("invalid IPv4 address");
    }
    if (NetResult r = open(); !r) return r;
    if (reuse_address) {
        int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0) {
        int err = errno;
        close();
        return NetResult::failure(errno_text(err));
    }
    return NetResult::success();
}

NetResult UdpSocket::set_broadcast(bool enabled) {
    broadcast_ = enabled;
    if (fd_ < 0) return NetResult::success();
    int on = enabled ? 1 : 0;
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) {
        return NetResult::failure(errno_text(errno));
    }
    return NetResult::success();
}

NetResult UdpSocket::send_to(std::string_view address, uint16_t port, std::string_view data) {
    if (data.empty()) return NetResult::failure("empty datagram");
    if (data.size() > MAX_DATAGRAM_BYTES) return NetResult::failure("datagram too large");
    if (port == 0) return NetResult::failure("invalid port");
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    if (!parse_ipv4(address, sa.sin_addr)) return NetResult::failure("invalid IPv4 address");
    // The kernel also refuses subnet broadcasts without SO_BROADCAST; the limited broadcast is
    // checked here so nothing is even attempted.
    if (sa.sin_addr.s_addr == htonl(INADDR_BROADCAST) && !broadcast_) {
        return NetResult::failure("broadcast not enabled on this socket");
    }
    if (NetResult r = open(); !r) return r;
    ssize_t sent = ::sendto(fd_, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa),
                            sizeof(sa));
    if (sent < 0) return NetResult::failure(errno_text(errno));
    if (static_cast<size_t>(sent) != data.size()) return NetResult::failure("datagram only partly sent");
    return NetResult::success();
}

std::optional<Datagram> UdpSocket::receive(size_t max_bytes) {
    if (fd_ < 0) return std::nullopt;
    if (max_bytes == 0 || max_bytes > MAX_DATAGRAM_BYTES) max_bytes = MAX_DATAGRAM_BYTES;
    // A bounded number of tries: each discarded datagram is consumed, so this ends.
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string buffer(max_bytes, '\0');
        sockaddr_in from{};
        socklen_t from_len = sizeof(from);
        ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                               reinterpret_cast<sockaddr*>(&from), &from_len);
        if (n < 0) {
            if (errno == EINTR) continue;
            // EAGAIN: nothing waiting. Other errors (an ICMP report of an earlier send) are
            // not data; the next call reads on.
            return std::nullopt;
        }
        if (static_cast<size_t>(n) > buffer.size() || from.sin_family != AF_INET) {
            ++dropped_;
            continue;
        }
        buffer.resize(static_cast<size_t>(n));
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text));
        return Datagram{std::move(buffer), text, ntohs(from.sin_port)};
    }
    return std::nullopt;
}

void UdpSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

uint16_t UdpSocket::local_port() const {
    if (fd_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof(sa);
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

}  // namespace platform
