// UDP sockets on loopback addresses, and the machine's own addresses.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/net/local_addresses.h"
#include "platform/net/udp_socket.h"

using namespace platform;

namespace {

// Loopback delivery is immediate in practice; this waits a little in case it is not.
std::optional<Datagram> receive_soon(UdpSocket& socket, size_t max_bytes = UdpSocket::MAX_DATAGRAM_BYTES) {
    for (int i = 0; i < 500; ++i) {
        if (auto d = socket.receive(max_bytes)) return d;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
}

class NetUdp : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(a.bind("127.0.0.2", 0)) << "bind 127.0.0.2";
        ASSERT_TRUE(b.bind("127.0.0.3", 0)) << "bind 127.0.0.3";
        ASSERT_NE(a.local_port(), 0);
        ASSERT_NE(b.local_port(), 0);
    }
    UdpSocket a, b;
};

TEST_F(NetUdp, DatagramsCarryTheSenderAddress) {
    EXPECT_FALSE(b.receive()) << "nothing sent yet";
    ASSERT_TRUE(a.send_to("127.0.0.3", b.local_port(), R"({"game":"x"})"));
    auto got = receive_soon(b);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, R"({"game":"x"})");
    EXPECT_EQ(got->address, "127.0.0.2");
    EXPECT_EQ(got->port, a.local_port());

    // Answering the sender's address reaches the first socket.
    ASSERT_TRUE(b.send_to(got->address, got->port, "reply"));
    auto reply = receive_soon(a);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data, "reply");
    EXPECT_EQ(reply->address, "127.0.0.3");
    EXPECT_FALSE(a.receive());
}

TEST_F(NetUdp, OversizedDatagramIsDiscardedAndTheNextArrives) {
    ASSERT_TRUE(a.send_to("127.0.0.3", b.local_port(), std::string(2000, 'x')));
    ASSERT_TRUE(a.send_to("127.0.0.3", b.local_port(), "small"));
    auto got = receive_soon(b, 100);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data, "small");
    EXPECT_EQ(b.dropped_datagrams(), 1u);
}

TEST_F(NetUdp, RefusedSends) {
    struct Case {
        const char* address;
        uint16_t port;
        std::string data;
    };
    const Case cases[] = {
        {"255.255.255.255", 28813, "beacon"},  // broadcast is off
        {"127.0.0.3", 0, "x"},
        {"127.0.0.3", 9, ""},
        {"127.0.0.3", 9, std::string(UdpSocket::MAX_DATAGRAM_BYTES + 1, 'x')},
        {"256.1.1.1", 9, "x"},
        {"localhost", 9, "x"},
        {"", 9, "x"},
        {"::1", 9, "x"},
    };
    for (const Case& c : cases) {
        NetResult r = a.send_to(c.address, c.port, c.data);
        EXPECT_FALSE(r) << c.address << ":" << c.port << " size " << c.data.size();
        EXPECT_FALSE(r.error.empty());
    }
    EXPECT_FALSE(a.broadcast_enabled());
    EXPECT_TRUE(a.set_broadcast(true));
    EXPECT_TRUE(a.broadcast_enabled());
}

TEST_F(NetUdp, BindingATakenPortFailsUnlessShared) {
    UdpSocket again;
    NetResult r = again.bind("127.0.0.2", a.local_port());
    EXPECT_FALSE(r);
    EXPECT_FALSE(again.is_open());

    UdpSocket first, second;
    ASSERT_TRUE(first.bind("127.0.0.4", 0, true));
    EXPECT_TRUE(second.bind("127.0.0.4", first.local_port(), true));
    EXPECT_FALSE(UdpSocket().bind("not an address", 0));
}

TEST_F(NetUdp, ClosedSocketReceivesNothing) {
    ASSERT_TRUE(a.send_to("127.0.0.3", b.local_port(), "x"));
    b.close();
    EXPECT_FALSE(b.is_open());
    EXPECT_FALSE(b.receive());
    EXPECT_EQ(b.local_port(), 0);
}

TEST(NetAddresses, ListsLoopbackAndOnlyValidAddresses) {
    std::vector<LocalAddress> all = local_addresses();
    bool loopback = false;
    for (const LocalAddress& a : all) {
        unsigned char buf[16];
        EXPECT_EQ(inet_pton(a.ipv6 ? AF_INET6 : AF_INET, a.address.c_str(), buf), 1) << a.address;
        if (a.address == "127.0.0.1") {
            loopback = true;
            EXPECT_TRUE(a.loopback);
            EXPECT_FALSE(a.ipv6);
        }
    }
    EXPECT_TRUE(loopback);
    std::vector<std::string> v4 = local_ipv4_addresses();
    EXPECT_NE(std::find(v4.begin(), v4.end(), "127.0.0.1"), v4.end());
    for (const std::string& s : v4) EXPECT_EQ(s.find(':'), std::string::npos) << s;
}

}  // namespace
