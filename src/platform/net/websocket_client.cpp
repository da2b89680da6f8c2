#include "platform/net/websocket_client.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/net/websocket_session.h"

namespace platform {

using namespace net_detail;

namespace {

constexpr size_t MAX_RETIRING = 8;

bool is_ip_literal(const std::string& host) {
    beast::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

bool valid_host_name(std::string_view host) {
    if (host.empty() || host.size() > 253) return false;
    return std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_';
    });
}

std::string host_header(const WebSocketUrl& url) {
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    uint16_t default_port = url.secure ? 443 : 80;
    if (url.port != default_port) host += ":" + std::to_string(url.port);
    return host;
}

template <class S>
void websocket_handshake(const std::shared_ptr<S>& s, const WebSocketUrl& url) {
    s->ws.async_handshake(host_header(url), url.target, [s](beast::error_code ec) {
        if (s->state != WebSocketState::Connecting) return;
        if (ec) s->failed("WebSocket handshake", ec);
        else s->opened();
    });
}

template <class S>
void after_connect(const std::shared_ptr<S>& s, const WebSocketUrl& url) {
    websocket_handshake(s, url);
}

template <>
void after_connect(const std::shared_ptr<SessionImpl<beast::ssl_stream<beast::tcp_stream>>>& s,
                   const WebSocketUrl& url) {
    auto& tls_stream = s->ws.next_layer();
    // SNI carries names only, never address literals.
    if (!is_ip_literal(url.host) && !SSL_set_tlsext_host_name(tls_stream.native_handle(), url.host.c_str())) {
        s->failed("TLS", beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()));
        return;
    }
    tls_stream.set_verify_callback(ssl::host_name_verification(url.host));
    tls_stream.async_handshake(ssl::stream_base::client, [s, url](beast::error_code ec) {
        if (s->state != WebSocketState::Connecting) return;
        if (ec) s->failed("TLS handshake", ec);
        else websocket_handshake(s, url);
    });
}

template <class S>
void on_connected(const std::shared_ptr<S>& s, const WebSocketUrl& url, beast::error_code ec,
                  const tcp::endpoint& endpoint) {
    if (s->state != WebSocketState::Connecting) return;
    if (ec) {
        s->failed("connect", ec);
        return;
    }
    beast::error_code ignored;
    beast::get_lowest_layer(s->ws).socket().set_option(tcp::no_delay(true), ignored);
    s->remote_address = endpoint.address().to_string();
    after_connect(s, url);
}

template <class S>
void start_connect(const std::shared_ptr<S>& s, const WebSocketUrl& url) {
    // Address literals (every LAN game) skip the name lookup, which Asio runs on a helper thread.
    beast::error_code ec;
    asio::ip::address literal = asio::ip::make_address(url.host, ec);
    if (!ec) {
        tcp::endpoint endpoint(literal, url.port);
        beast::get_lowest_layer(s->ws).async_connect(
            endpoint, [s, url, endpoint](beast::error_code ec2) { on_connected(s, url, ec2, endpoint); });
        return;
    }
    s->resolver.emplace(s->ws.get_executor());
    s->resolver->async_resolve(
        url.host, std::to_string(url.port), [s, url](beast::error_code ec2, tcp::resolver::results_type results) {
            if (s->state != WebSocketState::Connecting) return;
            if (ec2) {
                s->failed("name lookup", ec2);
                return;
            }
            beast::get_lowest_layer(s->ws).async_connect(
                results, [s, url](beast::error_code ec3, const tcp::endpoint& endpoint) {
                    on_connected(s, url, ec3, endpoint);
                });
        });
}

}  // namespace

std::optional<WebSocketUrl> parse_websocket_url(std::string_view url) {
    WebSocketUrl out;
    auto starts_with_nocase = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        }
        return true;
    };
    std::string_view rest;
    if (starts_with_nocase("wss://")) {
        out.secure = true;
        rest = url.substr(6);
    } else if (starts_with_nocase("ws://")) {
        rest = url.substr(5);
    } else {
        return std::nullopt;
    }
    for (unsigned char c : rest) {
        if (c <= 0x20 || c >= 0x7f) return std::nullopt;
    }
    size_t authority_end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authority_end);
    std::string_view target = authority_end == std::string_view::npos ? std::string_view{} : rest.substr(authority_end);
    if (target.find('#') != std::string_view::npos) return std::nullopt;  // no fragments in WebSocket addresses
    if (authority.find('@') != std::string_view::npos) return std::nullopt;

    std::string_view port_text;
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        out.host = std::string(authority.substr(1, close - 1));
        beast::error_code ec;
        asio::ip::make_address_v6(out.host, ec);
        if (ec) return std::nullopt;
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port_text = after.substr(1);
            if (port_text.empty()) return std::nullopt;
        }
    } else {
        size_t colon = authority.find(':');
        out.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            if (port_text.empty()) return std::nullopt;
        }
        if (!valid_host_name(out.host)) return std::nullopt;
    }
    if (port_text.empty()) {
        out.port = out.secure ? 443 : 80;
    } else {
        if (port_text.size() > 5) return std::nullopt;
        unsigned value = 0;
        for (char c : port_text) {
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + static_cast<unsigned>(c - '0');
        }
        if (value == 0 || value > 65535) return std::nullopt;
        out.port = static_cast<uint16_t>(value);
    }
    if (target.empty()) out.target = "/";
    else if (target.front() == '?') out.target = "/" + std::string(target);
    else out.target = std::string(target);
    return out;
}

const char* to_string(WebSocketState state) {
    switch (state) {
        case WebSocketState::Idle: return "idle";
        case WebSocketState::Connecting: return "connecting";
        case WebSocketState::Open: return "open";
        case WebSocketState::Closing: return "closing";
        case WebSocketState::Closed: return "closed";
    }
    return "unknown";
}

struct WebSocketClient::Impl {
    asio::io_context ctx{1};
    std::shared_ptr<Session> current;
    std::vector<std::shared_ptr<Session>> retiring;  // replaced connections finishing their close
    int max_handlers = 64;
    int budget_usec = 3000;

    ~Impl() {
        if (current) current->abort("");
        for (auto& s : retiring) s->abort("");
        // Let the cancelled operations finish before the sessions and the context go.
        ctx.restart();
        ctx.poll();
        current.reset();
        retiring.clear();
    }

    void retire_current() {
        if (!current) return;
        // An open or closing connection still gets its queued messages (a last "leave") out.
        if (current->state == WebSocketState::Open || current->state == WebSocketState::Closing) {
            current->close(1000, "");
            retiring.push_back(std::move(current));
            if (retiring.size() > MAX_RETIRING) {
                retiring.front()->abort("");
                retiring.erase(retiring.begin());
            }
        } else {
            current->abort("");
        }
        current.reset();
    }
};

WebSocketClient::WebSocketClient() : impl_(std::make_unique<Impl>()) {}
WebSocketClient::~WebSocketClient() = default;

NetResult WebSocketClient::connect(std::string_view url_text, const WebSocketClientOptions& options) {
    ++generation_;
    impl_->retire_current();
    std::optional<WebSocketUrl> url = parse_websocket_url(url_text);
    if (!url) return NetResult::failure("invalid WebSocket address");

    SessionLimits limits;
    limits.max_message_bytes = options.max_message_bytes;
    limits.max_queued_messages = std::max<size_t>(1, options.max_queued_messages);
    limits.max_send_queue_bytes = options.max_send_queue_bytes;
    limits.close_timeout = std::chrono::milliseconds(std::max(0, options.close_timeout_msec));
    impl_->max_handlers = std::max(1, options.max_handlers_per_poll);
    impl_->budget_usec = std::max(0, options.poll_budget_usec);

    try {
        if (url->secure) {
            auto tls = std::make_shared<ssl::context>(ssl::context::tls_client);
            tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            if (options.verify_certificate) {
                beast::error_code ec;
                tls->set_verify_mode(ssl::verify_peer, ec);
                if (!ec) tls->set_default_verify_paths(ec);
                if (ec) return NetResult::failure("TLS set-up: " + ec.message());
                if (!options.extra_ca_pem.empty()) {
                    tls->add_certificate_authority(asio::buffer(options.extra_ca_pem), ec);
                    if (ec) return NetResult::failure("TLS set-up: unusable CA certificate (" + ec.message() + ")");
                }
            } else {
                tls->set_verify_mode(ssl::verify_none);
            }
            auto s = std::make_shared<SessionImpl<beast::ssl_stream<beast::tcp_stream>>>(
                limits, impl_->ctx.get_executor(), *tls);
            s->tls = tls;
            if (options.connect_timeout_msec > 0) {
                s->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connect_timeout_msec);
            }
            impl_->current = s;
            start_connect(s, *url);
        } else {
            auto s = std::make_shared<SessionImpl<beast::tcp_stream>>(limits, impl_->ctx.get_executor());
            if (options.connect_timeout_msec > 0) {
                s->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.connect_timeout_msec);
            }
            impl_->current = s;
            start_connect(s, *url);
        }
    } catch (const std::exception& e) {
        impl_->current.reset();
        return NetResult::failure(e.what());
    }
    return NetResult::success();
}

void WebSocketClient::poll() {
    poll_bounded(impl_->ctx, impl_->max_handlers, impl_->budget_usec);
    auto now = std::chrono::steady_clock::now();
    if (impl_->current) impl_->current->check_deadline(now);
    auto& retiring = impl_->retiring;
    for (auto& s : retiring) s->check_deadline(now);
    std::erase_if(retiring, [](const std::shared_ptr<Session>& s) { return s->state == WebSocketState::Closed; });
}

WebSocketState WebSocketClient::state() const {
    return impl_->current ? impl_->current->state : WebSocketState::Idle;
}

bool WebSocketClient::send_text(std::string_view text) {
    return impl_->current && impl_->current->send(std::string(text));
}

std::optional<std::string> WebSocketClient::receive() {
    return impl_->current ? impl_->current->take() : std::nullopt;
}

size_t WebSocketClient::pending_messages() const { return impl_->current ? impl_->current->inbox.size() : 0; }
size_t WebSocketClient::send_queue_bytes() const { return impl_->current ? impl_->current->outbox_bytes : 0; }

void WebSocketClient::close(int code, std::string_view reason) {
    if (impl_->current) impl_->current->close(code, std::string(reason));
}

int WebSocketClient::close_code() const { return impl_->current ? impl_->current->close_code : 0; }
std::string WebSocketClient::close_reason() const { return impl_->current ? impl_->current->close_reason : ""; }
std::string WebSocketClient::error() const { return impl_->current ? impl_->current->error : ""; }
size_t WebSocketClient::dropped_messages() const { return impl_->current ? impl_->current->dropped : 0; }

}  // namespace platform
