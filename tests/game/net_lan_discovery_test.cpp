// Finding LAN games: the browser against beacons sent from the test (loopback only), the relay's own
// beacon, and which addresses are shown, accepted and typed.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/net/lan_beacon.h"
#include "game/net/lan_browser.h"
#include "net_fixture.h"
#include "platform/net/udp_socket.h"

using namespace net_test;
using vantrel::LanBrowser;
using vantrel::LanHostEntry;

namespace {

// Drives a LanBrowser with datagrams sent from several loopback addresses, so that each address
// looks like a separate machine. Nothing moves unless the world is pumped: its poller processes
// the browser, and each reported change is stored in `changes` as a whole list. Ages of entries
// follow the world's manual clock while waits run in real time, so a test decides exactly how old
// an entry is. The address tests at the end call their helpers directly and need no sockets.
class LanDiscoveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        browser = world.root->make_child<LanBrowser>();
        // Port 0 lets the system pick a free port, so senders have to ask browser->port() for the
        // target.
        ASSERT_TRUE(browser->start("127.0.0.1", 0));
        browser->hosts_changed.connect([this](const std::vector<LanHostEntry>& hosts) { changes.push_back(hosts); });
        world.pollers.push_back([this] { browser->process(1.0 / 60.0); });
    }
    // A beacon from 127.0.0.N.
    void send_from(int n, const std::string& text) {
        // The first use of n creates a closed socket; later sends reuse it, so a repeated beacon
        // comes from the same address and port. A failed ASSERT in here leaves only this helper,
        // not the test that called it.
        auto& s = senders[n];
        if (!s.is_open()) {
            ASSERT_TRUE(s.bind("127.0.0." + std::to_string(n), 0));
        }
        ASSERT_TRUE(s.send_to("127.0.0.1", browser->port(), text));
    }
    // Keeps the browser's own order, so comparing the result also checks the sorting.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const LanHostEntry& h : browser->get_hosts()) out.push_back(h.name);
        return out;
    }

    NetWorld world;
    LanBrowser* browser = nullptr;
    std::vector<std::vector<LanHostEntry>> changes;
    std::map<int, platform::UdpSocket> senders;
};

TEST_F(LanDiscoveryTest, GamesAreListedByNameAndForgottenWhenTheyGoQuiet) {
    // NOVA is sent first, so KID at the head of the list shows an order by name, not by arrival.
    send_from(2, R"({"game":"vantrel","name":"NOVA's game","port":28812,"open":true})");
    send_from(3, R"({"game":"vantrel","name":"KID's game","port":28812,"open":true})");
    ASSERT_TRUE(world.pump_until([&] { return browser->get_hosts().size() == 2; }));
    EXPECT_EQ(names(), (std::vector<std::string>{"KID's game", "NOVA's game"}));
    const LanHostEntry kid = browser->get_hosts()[0];
    EXPECT_EQ(kid.ip, "127.0.0.3");
    EXPECT_EQ(kid.port, 28812);
    EXPECT_TRUE(kid.open);
    // The manual clock has not moved since the beacon came in, so the two times match exactly.
    EXPECT_EQ(kid.seen, world.clock.ticks_msec());
    // A repeated beacon only renews the entry; a change in it is news.
    const size_t before = changes.size();
    // Only KID is renewed at this point; NOVA keeps its old `seen` time and is now 2000 ms old.
    world.clock.advance_msec(2000);
    send_from(3, R"({"game":"vantrel","name":"KID's game","port":28812,"open":true})");
    world.settle(std::chrono::milliseconds(60));
    EXPECT_EQ(changes.size(), before);
    EXPECT_EQ(browser->get_hosts()[0].seen, world.clock.ticks_msec());
    send_from(3, R"({"game":"vantrel","name":"KID's game","port":28812,"open":false})");
    ASSERT_TRUE(world.pump_until([&] { return changes.size() == before + 1; }));
    EXPECT_FALSE(changes.back()[0].open);
    // NOVA's machine went quiet 2 s ago: at 3.5 s it is still listed, just past it it is gone, with
    // one notice.
    world.clock.advance_msec(1500);
    // NOVA is now 3500 ms old and KID 1500 ms. The clock stands still while settling, so these
    // ages hold however long the real wait takes.
    world.settle(std::chrono::milliseconds(60));
    EXPECT_EQ(names(), (std::vector<std::string>{"KID's game", "NOVA's game"}));
    // NOVA reaches 3600 ms and drops out; KID, at 1600 ms, stays.
    world.clock.advance_msec(100);
    ASSERT_TRUE(world.pump_until([&] { return names().size() == 1; }));
    world.settle(std::chrono::milliseconds(60));
    // Two notices since `before`: KID's game closing and NOVA's expiry. The renewals in between
    // added none.
    EXPECT_EQ(changes.size(), before + 2);
    EXPECT_EQ(changes.back().size(), 1u);
    EXPECT_EQ(changes.back()[0].name, "KID's game");
    // Stopping forgets without a notice.
    browser->stop();
    EXPECT_TRUE(browser->get_hosts().empty());
    EXPECT_EQ(changes.size(), before + 2);
}

TEST_F(LanDiscoveryTest, OnlyWellFormedBeaconsOfThisGameAreListed) {
    // Each text but the first two is a JSON object with one thing wrong: a foreign or absent tag,
    // a field of the wrong type, a port outside 1 to 65535 or not whole, or too great a length.
    const std::string ignored[] = {
        "not json",
        R"([1,2])",
        R"({"game":"othergame","name":"X"})",
        R"({"name":"no tag"})",
        R"({"game":"vantrel","name":5})",
        R"({"game":"vantrel","port":"28812"})",
        R"({"game":"vantrel","port":0})",
        R"({"game":"vantrel","port":70000})",
        R"({"game":"vantrel","port":28812.5})",
        R"({"game":"vantrel","open":"yes"})",
        R"({"game":"vantrel","name":")" + std::string(2000, 'x') + "\"}",  // past a beacon's size
    };
    for (const std::string& t : ignored) send_from(2, t);
    // Defaults for what is left out, and a long name cut to 32 characters (not bytes).
    std::string long_name;
    // Two bytes a character: a cut at 32 bytes would leave 16 of them, a cut at 32 characters
    // leaves 64 bytes.
    for (int i = 0; i < 50; ++i) long_name += "\xC3\xA9";  // é
    send_from(4, R"({"game":"vantrel","name":")" + long_name + "\"}");
    send_from(5, R"({"game":"vantrel"})");
    ASSERT_TRUE(world.pump_until([&] { return browser->get_hosts().size() == 2; }));
    // Gives a wrongly accepted text time to appear before the size is checked again.
    world.settle(std::chrono::milliseconds(60));
    const auto hosts = browser->get_hosts();
    ASSERT_EQ(hosts.size(), 2u);
    // The nameless beacon was sent last but is listed first: its default name starts with V, which
    // sorts before the byte 0xC3 that starts the other name.
    EXPECT_EQ(hosts[0].ip, "127.0.0.5");
    EXPECT_EQ(hosts[0].name, "VANTREL");
    EXPECT_EQ(hosts[0].port, 28812);
    EXPECT_TRUE(hosts[0].open);
    std::string cut;
    for (int i = 0; i < 32; ++i) cut += "\xC3\xA9";
    EXPECT_EQ(hosts[1].name, cut);
}

TEST_F(LanDiscoveryTest, TheListHoldsAtMostSixteenGames) {
    // Twenty addresses, 10 to 29, compete for sixteen places.
    for (int n = 10; n < 30; ++n)
        send_from(n, R"({"game":"vantrel","name":"G)" + std::to_string(n) + "\"}");
    ASSERT_TRUE(world.pump_until([&] { return browser->get_hosts().size() == LanBrowser::MAX_HOSTS; }));
    // The wait above ends as soon as the list is full; this one lets the remaining beacons come in
    // and try to pass the limit.
    world.settle(std::chrono::milliseconds(60));
    EXPECT_EQ(browser->get_hosts().size(), 16u);
}

TEST_F(LanDiscoveryTest, BeaconsFromOutsideTheLocalNetworkAreDropped) {
    // The cases sit on the edges of the private ranges: 172.16 to 172.31 is inside, 172.15 and
    // 172.32 are outside. IPv6 loopback, a three-part address and a part with a leading zero are
    // refused too.
    struct Case {
        const char* address;
        bool accepted;
    } cases[] = {
        {"192.168.1.20", true}, {"10.0.0.5", true},     {"172.16.0.1", true},  {"172.31.255.1", true},
        {"169.254.3.4", true},  {"127.0.0.1", true},    {"172.32.0.1", false}, {"172.15.0.1", false},
        {"8.8.8.8", false},     {"100.64.0.1", false},  {"::1", false},        {"192.168.1", false},
        {"192.168.01.2", false}, {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vantrel::is_lan_beacon_source(c.address), c.accepted) << c.address;
        // The text is valid each time, so only the address can decide. The six accepted addresses
        // stay below the list's limit of sixteen.
        EXPECT_EQ(browser->_take_beacon(R"({"game":"vantrel"})", c.address, 5), c.accepted) << c.address;
    }
}

TEST_F(LanDiscoveryTest, TheRelayAnnouncesWhetherItsGameIsOpen) {
    auto* lan = world.root->make_child<vantrel::LanServer>();
    vantrel::LanServer::Endpoints e;
    e.bind_address = "127.0.0.1";
    e.port = 0;
    e.beacon_address = "127.0.0.1";
    // Aims the relay's beacon at the port this test's browser was given.
    e.beacon_port = browser->port();
    ASSERT_TRUE(lan->start("NOVA's game", e));
    world.pollers.push_back([lan] { lan->process(0.25); });  // four frames make a second
    const std::string url = "ws://127.0.0.1:" + std::to_string(lan->port()) + "/vantrel/ws";
    ASSERT_TRUE(world.pump_until([&] { return browser->get_hosts().size() == 1; }));
    LanHostEntry entry = browser->get_hosts()[0];
    EXPECT_EQ(entry.name, "NOVA's game");
    EXPECT_EQ(entry.port, lan->port());
    EXPECT_TRUE(entry.open);
    Player& host = world.add_player(url);
    Player& guest = world.add_player(url);
    host.client->create_room();
    // The room has to exist before the guest asks for it, or the join would be refused.
    ASSERT_TRUE(world.pump_until([&] { return lan->has_host(); }));
    guest.client->join_room("LAN");
    // Indexing the first entry is fine here: the clock does not advance, so the listed game cannot
    // expire while the test waits.
    ASSERT_TRUE(world.pump_until([&] { return !browser->get_hosts()[0].open; }));
    guest.client->leave_room();
    ASSERT_TRUE(world.pump_until([&] { return browser->get_hosts()[0].open && host.log.has("peer_left"); }));
    lan->stop();
    // Removes the poller pushed last, which is the relay's; the browser's from SetUp stays.
    world.pollers.pop_back();
}

TEST(LanAddresses, ThisDeviceIsTheDefaultRoutesAddressAndOnlyPrivateOnesAreShown) {
    using platform::LocalAddress;
    const std::vector<LocalAddress> list{
        {"lo", "127.0.0.1", false, true},       {"docker0", "172.17.0.1", false, false},
        {"wlan0", "192.168.1.20", false, false}, {"eth1", "10.0.0.5", false, false},
        {"virbr0", "192.168.122.1", false, false}, {"tun0", "172.20.1.1", false, false},
        {"eth2", "172.40.1.1", false, false},   {"wlan0", "fe80::1", true, false},
    };
    EXPECT_EQ(vantrel::order_lan_addresses(list, "wlan0"),
              (std::vector<std::string>{"192.168.1.20", "10.0.0.5", "172.17.0.1", "192.168.122.1", "172.20.1.1"}));
    // Without a default route the order is the system's, bridges last.
    EXPECT_EQ(vantrel::order_lan_addresses(list, ""),
              (std::vector<std::string>{"192.168.1.20", "10.0.0.5", "172.17.0.1", "192.168.122.1", "172.20.1.1"}));
    // wlan0 already leads the system's order, so this is the case that shows the default route
    // moving an interface to the front.
    EXPECT_EQ(vantrel::order_lan_addresses(list, "eth1").front(), "10.0.0.5");

    // Laid out like Linux's /proc/net/route. docker0 has a destination, so it is no default route;
    // eth9 has none, but its flags 0002 lack the up bit 0001; wlan0 with 0003 has both bits.
    const std::string table =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
        "docker0\t000011AC\t00000000\t0001\t0\t0\t0\t0000FFFF\t0\t0\t0\n"
        "eth9\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
        "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    EXPECT_EQ(platform::default_route_interface_from_table(table), "wlan0") << "the first default route that is up";
    EXPECT_EQ(platform::default_route_interface_from_table("Iface\tDestination\n"), "");
}

TEST(LanAddresses, ATypedHostAddressIsAnIpv4AddressOrAHostName) {
    // Outer spaces are trimmed and the port is added by the function, so a typed port is refused.
    // Purely numeric text such as 192.168.1 must be a full IPv4 address and does not pass as a
    // host name.
    struct Case {
        const char* typed;
        const char* url;  // null: refused
    } cases[] = {
        {"192.168.1.20", "ws://192.168.1.20:28812/vantrel/ws"},
        {"  10.0.0.5 ", "ws://10.0.0.5:28812/vantrel/ws"},
        {"game-pc.local", "ws://game-pc.local:28812/vantrel/ws"},
        {"", nullptr}, {"   ", nullptr}, {"192.168.1", nullptr}, {"192.168.1.256", nullptr},
        {"192.168.01.2", nullptr}, {"host:8080", nullptr}, {"host/evil", nullptr}, {"ws://host", nullptr},
        {"a b", nullptr}, {"-host", nullptr}, {"host-", nullptr}, {"a..b", nullptr}, {"user@host", nullptr},
        {"[::1]", nullptr},
    };
    for (const Case& c : cases) {
        auto url = vantrel::lan_relay_url(c.typed);
        if (c.url) {
            ASSERT_TRUE(url.has_value()) << c.typed;
            EXPECT_EQ(*url, c.url);
        } else {
            // value_or puts the wrongly built URL into the failure text.
            EXPECT_FALSE(url.has_value()) << c.typed << " -> " << url.value_or("");
        }
    }
}

}  // namespace
