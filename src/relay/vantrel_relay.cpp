// vantrel_relay: the online relay server for VANTREL rooms.
//   vantrel_relay --port N [--bind ADDRESS] [--tls-cert FILE --tls-key FILE]
// Without a certificate it speaks plain ws; the game's built-in address is wss, so a public relay
// runs with a certificate (or behind a TLS proxy). Stops cleanly on Ctrl+C or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "relay/relay_server.h"

namespace {

// Shared between the signal handler and the loop in main; this is the type the language lets a
// handler write safely.
volatile std::sig_atomic_t stop_requested = 0;

// Only sets the flag, as little else is allowed inside a handler; the loop ends once its current
// run_once turn returns.
void on_signal(int) { stop_requested = 1; }

// False means the file could not be opened, and then `out` is left untouched.
bool read_file(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Returns the exit code 2 so main can write `return usage(...)`; a failed start returns 1 instead.
int usage(const char* why) {
    std::fprintf(stderr, "vantrel_relay: %s\nusage: vantrel_relay --port N [--bind ADDRESS] [--tls-cert FILE --tls-key FILE]\n",
                 why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vantrel::relay::RelayConfig config;
    const char* cert_path = nullptr;
    const char* key_path = nullptr;
    bool have_port = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches no branch below and is reported as
        // incomplete.
        const bool has_value = i + 1 < argc;
        if (arg == "--port" && has_value) {
            char* end = nullptr;
            const long port = std::strtol(argv[++i], &end, 10);
            // `end` stops at the first character that is not part of the number, so "80x" is
            // refused. The range is checked while the value is still a long: cast first, 65536
            // would wrap to 0.
            if (!end || *end || port < 0 || port > 65535) return usage("the port must be a number from 0 (any free port) to 65535");
            config.port = static_cast<uint16_t>(port);
            have_port = true;
        } else if (arg == "--bind" && has_value) {
            config.bind_address = argv[++i];
        } else if (arg == "--tls-cert" && has_value) {
            cert_path = argv[++i];
        } else if (arg == "--tls-key" && has_value) {
            key_path = argv[++i];
        } else {
            return usage(("unknown or incomplete option " + arg).c_str());
        }
    }
    if (!have_port) return usage("--port is required");
    // Neither path means plain ws, both mean wss; one alone is refused.
    if ((cert_path == nullptr) != (key_path == nullptr)) return usage("--tls-cert and --tls-key go together");
    if (cert_path && !read_file(cert_path, config.tls_certificate_pem))
        return usage((std::string("cannot read ") + cert_path).c_str());
    if (key_path && !read_file(key_path, config.tls_private_key_pem))
        return usage((std::string("cannot read ") + key_path).c_str());

    vantrel::relay::RelayServer relay(config);
    platform::NetResult started = relay.start();
    if (!started) {
        std::fprintf(stderr, "vantrel_relay: cannot listen on %s port %u: %s\n", config.bind_address.c_str(),
                     unsigned(config.port), started.error.c_str());
        return 1;
    }
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    // Writing to a socket the peer has closed can raise SIGPIPE, which by default would end the
    // process and every room with it.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("vantrel_relay: listening on %s port %u (%s), path %s\n", config.bind_address.c_str(),
                unsigned(relay.port()), cert_path ? "wss" : "ws", vantrel::relay::WEBSOCKET_PATH);
    // Output to a pipe or file is buffered, so without this a script waiting for the line would
    // not see it while the loop runs.
    std::fflush(stdout);
    while (!stop_requested) relay.run_once(50);
    std::printf("vantrel_relay: stopped; %llu rooms were opened, %llu messages forwarded\n",
                static_cast<unsigned long long>(relay.stats().rooms_created),
                static_cast<unsigned long long>(relay.stats().forwarded));
    return 0;
}
