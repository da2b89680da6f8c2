// The vantrel_relay program under a full house on loopback: N rooms, each guest sending input 60
// times a second and each host its state (about 1 KB) 20 times a second, for a few seconds. Reported:
// the messages a second that came through, the forwarding latency (send to receipt, p50 and p99),
// the relay's processor use (its own process, so the load generator does not count) and its memory
// per room.
//
// The relay runs as its own process (one thread, so at most one core); the players are plain sockets
// in this process speaking just enough WebSocket, spread over WORKERS threads with epoll, so the
// measuring side stays light: each message carries its send time, and the latency is the receiving
// thread's clock at receipt minus it. `client_thread_cpu` is the busiest player thread's processor
// share, to show it had room to spare (well under 1) and so did not hold the relay's figures back.
// Each room's two connections come from an address of their own in 127.0.0.0/8, as players come from
// their own machines. Every loop is bounded in count and time. VANTREL_RELAY_UNDER_TEST=PATH loads
// another build of vantrel_relay with the same players (to compare two builds fairly).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/relay_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double LOAD_SECONDS = 5.0;
constexpr double SETUP_LIMIT_SECONDS = 30.0;
constexpr int WORKERS = 4;

int64_t now_ns() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

using relay_process::RelayProcess;

// ---------------------------------------------------------------- players

struct Conn {
    int fd = -1;
    std::string in;
    std::string out;
    bool upgraded = false;
};

// A masked text frame (the mask key is zero, so the payload goes as it is).
void append_frame(std::string& out, const std::string& payload) {
    out += static_cast<char>(0x81);
    const size_t n = payload.size();
    if (n < 126) {
        out += static_cast<char>(0x80 | n);
    } else {
        out += static_cast<char>(0x80 | 126);
        out += static_cast<char>((n >> 8) & 0xFF);
        out += static_cast<char>(n & 0xFF);
    }
    out.append(4, '\0');
    out += payload;
}

void flush(Conn& c) {
    while (!c.out.empty()) {
        const ssize_t n = ::send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) return;
        c.out.erase(0, static_cast<size_t>(n));
    }
}

void send_message(Conn& c, const std::string& payload) {
    append_frame(c.out, payload);
    flush(c);
}

// Reads what is waiting; calls on_text for every complete text message.
template <class F>
void read_ready(Conn& c, F&& on_text) {
    char buf[65536];
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n <= 0) break;
        c.in.append(buf, static_cast<size_t>(n));
    }
    size_t pos = 0;
    if (!c.upgraded) {
        const size_t end = c.in.find("\r\n\r\n");
        if (end == std::string::npos) return;
        c.upgraded = c.in.compare(0, 12, "HTTP/1.1 101") == 0;
        pos = end + 4;
    }
    while (c.in.size() - pos >= 2) {
        const auto b0 = static_cast<unsigned char>(c.in[pos]);
        size_t len = static_cast<unsigned char>(c.in[pos + 1]) & 0x7F;
        size_t head = 2;
        if (len == 126) {
            if (c.in.size() - pos < 4) break;
            len = (size_t(static_cast<unsigned char>(c.in[pos + 2])) << 8) | static_cast<unsigned char>(c.in[pos + 3]);
            head = 4;
        } else if (len == 127) {
            if (c.in.size() - pos < 10) break;
            len = 0;
            for (int k = 0; k < 8; ++k) len = (len << 8) | static_cast<unsigned char>(c.in[pos + 2 + size_t(k)]);
            head = 10;
        }
        if (c.in.size() - pos < head + len) break;
        if ((b0 & 0x0F) == 0x1) on_text(std::string_view(c.in).substr(pos + head, len));
        pos += head + len;
    }
    c.in.erase(0, pos);
}

int connect_from(uint32_t source, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    sockaddr_in src{};
    src.sin_family = AF_INET;
    src.sin_addr.s_addr = htonl(source);
    sockaddr_in dst{};
    dst.sin_family = AF_INET;
    dst.sin_port = htons(port);
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0) {
        ::close(fd);
        return -1;
    }
    const std::string request =
        "GET /vantrel/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

std::string field(std::string_view text, std::string_view key) {
    const size_t at = text.find(key);
    if (at == std::string_view::npos) return "";
    const size_t start = at + key.size();
    const size_t end = text.find('"', start);
    return std::string(text.substr(start, end - start));
}

int64_t stamp_of(std::string_view text) {
    const size_t at = text.find("\"t\":");
    if (at == std::string_view::npos) return -1;
    return std::strtoll(text.data() + at + 4, nullptr, 10);
}

std::string input_message(int64_t t) {
    return "{\"type\":\"input\",\"state\":{\"t\":" + std::to_string(t) +
           ",\"move\":[0.5,-1.0],\"camera_forward\":[0.0,0.0,-1.0],\"camera_right\":[1.0,0.0,0.0],"
           "\"aim\":[0.0,0.0,-1.0],\"pressed\":{\"move_forward\":true,\"move_back\":false,\"move_left\":false,"
           "\"move_right\":false,\"jump\":false,\"sneak\":false,\"charge\":false,\"attack\":true,"
           "\"heavy_attack\":false,\"dash\":false},\"just\":{\"attack\":true},\"sprint\":false}}";
}

std::string state_message(int64_t t) {
    static const std::string snapshot =
        "{\"pos\":[12.34,0.0,-5.67],\"vel\":[1.0,0.0,2.0],\"yaw\":1.234,\"hp\":87.0,\"ki\":42.0,\"anim\":\"run\","
        "\"anim_t\":0.25,\"armed\":\"\",\"armed_ammo\":0,\"cannon\":false,\"cannon_on\":false,\"cannon_t\":0.0,"
        "\"cannon_aim\":[0.0,0.0,-1.0],\"host_driven\":false,\"flags\":[0,1,0,0,1,0,0,0]}";
    std::string s = "{\"type\":\"state\",\"state\":{\"t\":" + std::to_string(t) + ",\"host\":" + snapshot +
                    ",\"guest\":" + snapshot + ",\"scores\":[1,2],\"match_time\":42.5,\"round_resetting\":false,";
    s += "\"pad\":\"" + std::string(1000 - std::min<size_t>(1000, s.size() + 12), 'x') + "\"}}";
    return s;
}

struct Room {
    Conn host;
    Conn guest;
    std::string code;
    bool joined = false;
    bool peer = false;
};

// Rooms [first, last): their traffic and the latencies of what arrived.
struct Worker {
    std::vector<Room>* rooms = nullptr;
    size_t first = 0, last = 0;
    std::vector<int64_t> latencies_ns;
    uint64_t sent = 0;
    double cpu_seconds = 0;  // this thread's processor time over the run

    void run(int64_t start_ns, int64_t end_ns) {
        timespec cpu{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        cpu_start = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
        const int ep = ::epoll_create1(0);
        for (size_t r = first; r < last; ++r) {
            for (Conn* c : {&(*rooms)[r].host, &(*rooms)[r].guest}) {
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.ptr = c;
                ::epoll_ctl(ep, EPOLL_CTL_ADD, c->fd, &ev);
            }
        }
        const size_t n = last - first;
        constexpr int64_t INPUT_NS = 1'000'000'000 / 60;
        constexpr int64_t STATE_NS = 1'000'000'000 / 20;
        std::vector<int64_t> next_input(n), next_state(n);
        for (size_t i = 0; i < n; ++i) {
            next_input[i] = start_ns + INPUT_NS * int64_t(i) / int64_t(n);
            next_state[i] = start_ns + STATE_NS * int64_t(i) / int64_t(n);
        }
        latencies_ns.reserve(size_t(LOAD_SECONDS * 90) * n);
        std::vector<epoll_event> events(256);
        auto on_text = [this](std::string_view text) {
            const int64_t t = stamp_of(text);
            if (t > 0) latencies_ns.push_back(now_ns() - t);
        };
        for (int64_t t = now_ns(); t < end_ns; t = now_ns()) {
            for (size_t i = 0; i < n; ++i) {
                Room& room = (*rooms)[first + i];
                if (t >= next_input[i]) {
                    send_message(room.guest, input_message(now_ns()));
                    next_input[i] += INPUT_NS;
                    ++sent;
                }
                if (t >= next_state[i]) {
                    send_message(room.host, state_message(now_ns()));
                    next_state[i] += STATE_NS;
                    ++sent;
                }
            }
            const int got = ::epoll_wait(ep, events.data(), int(events.size()), 0);
            for (int k = 0; k < got; ++k) read_ready(*static_cast<Conn*>(events[size_t(k)].data.ptr), on_text);
            if (got == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ::close(ep);
        timespec cpu_end{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu_end);
        cpu_seconds = double(cpu_end.tv_sec) + double(cpu_end.tv_nsec) / 1e9 - cpu_start;
    }
    double cpu_start = 0;
};

// Polls every connection until `done` or the time limit; false on the limit.
template <class Done>
bool settle_rooms(std::vector<Room>& rooms, Done done) {
    const auto end = Clock::now() + std::chrono::duration<double>(SETUP_LIMIT_SECONDS);
    while (Clock::now() < end) {
        if (done()) return true;
        for (Room& r : rooms) {
            read_ready(r.host, [&](std::string_view text) {
                if (text.find("room_created") != std::string_view::npos) r.code = field(text, "\"code\":\"");
                if (text.find("peer_joined") != std::string_view::npos) r.peer = true;
            });
            read_ready(r.guest, [&](std::string_view text) {
                if (text.find("room_joined") != std::string_view::npos) r.joined = true;
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void BM_RelayRoomsAtFullTraffic(benchmark::State& state) {
    const size_t room_count = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        RelayProcess relay;
        if (!relay.start()) {
            state.SkipWithError("vantrel_relay did not start");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long rss_empty = relay.rss_kib();
        std::vector<Room> rooms(room_count);
        bool ok = true;
        for (size_t r = 0; r < room_count && ok; ++r) {
            // 127.1.x.y: both of a room's connections from one address, each room from its own.
            const uint32_t source = (127u << 24) | (1u << 16) | uint32_t(((r / 250) << 8) | (r % 250 + 1));
            rooms[r].host.fd = connect_from(source, relay.port);
            rooms[r].guest.fd = connect_from(source, relay.port);
            ok = rooms[r].host.fd >= 0 && rooms[r].guest.fd >= 0;
        }
        ok = ok && settle_rooms(rooms, [&] {
                 return std::all_of(rooms.begin(), rooms.end(), [](const Room& r) { return r.host.upgraded && r.guest.upgraded; });
             });
        for (Room& r : rooms) send_message(r.host, "{\"type\":\"create\"}");
        ok = ok && settle_rooms(rooms, [&] {
                 return std::all_of(rooms.begin(), rooms.end(), [](const Room& r) { return r.code.size() == 4; });
             });
        for (Room& r : rooms) send_message(r.guest, "{\"type\":\"join\",\"code\":\"" + r.code + "\"}");
        ok = ok && settle_rooms(rooms, [&] {
                 return std::all_of(rooms.begin(), rooms.end(), [](const Room& r) { return r.joined && r.peer; });
             });
        if (!ok) {
            relay.stop();
            state.SkipWithError("the rooms did not all open");
            return;
        }
        const long rss_rooms = relay.rss_kib();
        const double cpu_before = relay.cpu_seconds();
        const int64_t start = now_ns() + 20'000'000;
        const int64_t end = start + int64_t(LOAD_SECONDS * 1e9);
        std::vector<Worker> workers(WORKERS);
        std::vector<std::thread> threads;
        for (int w = 0; w < WORKERS; ++w) {
            workers[size_t(w)].rooms = &rooms;
            workers[size_t(w)].first = room_count * size_t(w) / WORKERS;
            workers[size_t(w)].last = room_count * size_t(w + 1) / WORKERS;
            threads.emplace_back([&, w] { workers[size_t(w)].run(start, end); });
        }
        for (std::thread& t : threads) t.join();
        const double cpu = relay.cpu_seconds() - cpu_before;
        const long rss_loaded = relay.rss_kib();
        relay.stop();
        for (Room& r : rooms) {
            ::close(r.host.fd);
            ::close(r.guest.fd);
        }

        std::vector<int64_t> all;
        uint64_t sent = 0;
        double busiest_client = 0;
        for (Worker& w : workers) {
            all.insert(all.end(), w.latencies_ns.begin(), w.latencies_ns.end());
            sent += w.sent;
            busiest_client = std::max(busiest_client, w.cpu_seconds);
        }
        std::sort(all.begin(), all.end());
        auto pct = [&](double q) { return all.empty() ? 0.0 : double(all[size_t(q * double(all.size() - 1))]) / 1000.0; };
        const double seconds = double(end - start) / 1e9;
        state.counters["rooms"] = double(room_count);
        state.counters["sent_per_s"] = double(sent) / seconds;
        state.counters["msgs_per_s"] = double(all.size()) / seconds;
        state.counters["p50_us"] = pct(0.50);
        state.counters["p99_us"] = pct(0.99);
        state.counters["relay_cpu_cores"] = cpu / seconds;
        state.counters["relay_cpu_us_per_room_s"] = cpu / seconds * 1e6 / double(room_count);
        state.counters["client_thread_cpu"] = busiest_client / seconds;
        state.counters["kib_per_room"] = double(std::max(rss_rooms, rss_loaded) - rss_empty) / double(room_count);
    }
}
BENCHMARK(BM_RelayRoomsAtFullTraffic)->Arg(100)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
