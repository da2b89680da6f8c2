#include "platform/net/websocket_server.h"

#include <algorithm>
#include <unordered_map>

#include "platform/net/websocket_session.h"

namespace platform {

using namespace net_detail;

namespace {

// The server's sockets name the io_context's own executor type: Beast's tcp_stream and the default
// socket carry a type-erased executor (and tcp_stream its timers) that every read and write copies,
// which a relay forwarding tens of thousands of messages a second pays for on each.
using ServerSocket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;
using PlainSession = SessionImpl<ServerSocket>;
using TlsSession = SessionImpl<beast::ssl_stream<ServerSocket>>;

namespace http = boost::beast::http;

template <class S>
void websocket_accept(const std::shared_ptr<S>& s, const std::string& path) {
    auto opened = [s](beast::error_code ec) {
        if (s->state != WebSocketState::Connecting) return;
        if (ec) s->failed("WebSocket handshake", ec);
        else s->opened();
    };
    if (path.empty()) {
        s->ws.async_accept(opened);
        return;
    }
    // The request is read first so that its path can be checked before the upgrade.
    struct Request {
        beast::flat_buffer buffer;
        http::request<http::empty_body> message;
    };
    auto req = std::make_shared<Request>();
    http::async_read(s->ws.next_layer(), req->buffer, req->message,
                     [s, req, path, opened](beast::error_code ec, size_t) {
                         if (s->state != WebSocketState::Connecting) return;
                         if (ec) {
                             s->failed("HTTP request", ec);
                             return;
                         }
                         std::string_view target(req->message.target().data(), req->message.target().size());
                         target = target.substr(0, target.find('?'));
                         if (target != path || !websocket::is_upgrade(req->message)) {
                             s->abort("not a WebSocket request for " + path);
                             return;
                         }
                         s->ws.async_accept(req->message, [req, opened](beast::error_code ec2) { opened(ec2); });
                     });
}

void start_accept(const std::shared_ptr<PlainSession>& s, const std::string& path) { websocket_accept(s, path); }

void start_accept(const std::shared_ptr<TlsSession>& s, const std::string& path) {
    s->ws.next_layer().async_handshake(ssl::stream_base::server, [s, path](beast::error_code ec) {
        if (s->state != WebSocketState::Connecting) return;
        if (ec) s->failed("TLS handshake", ec);
        else websocket_accept(s, path);
    });
}

// Deadlines and keep-alives are looked at every tenth of the shortest of them, within these bounds,
// not on every poll: a relay with thousands of connections would otherwise walk them all many
// times a second to find nothing due.
constexpr std::chrono::milliseconds MIN_SWEEP_INTERVAL{20};
constexpr std::chrono::milliseconds MAX_SWEEP_INTERVAL{250};

std::chrono::milliseconds sweep_interval(const WebSocketServerOptions& o) {
    int shortest = std::max(1, o.handshake_timeout_msec);
    for (int t : {o.close_timeout_msec, o.ping_interval_msec, o.silence_timeout_msec})
        if (t > 0) shortest = std::min(shortest, t);
    return std::clamp(std::chrono::milliseconds(shortest / 10), MIN_SWEEP_INTERVAL, MAX_SWEEP_INTERVAL);
}

}  // namespace

struct WebSocketServer::Impl {
    asio::io_context ctx{1};
    std::optional<tcp::acceptor> acceptor;
    std::shared_ptr<ssl::context> tls;
    WebSocketServerOptions options;
    SessionLimits limits;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> connections;
    std::vector<std::shared_ptr<Session>> retiring;  // released ids finishing their close
    std::vector<ConnectionId> accepted;
    std::vector<ConnectionId> active;
    SteadyTime last_sweep{};
    std::chrono::milliseconds sweep_every = MIN_SWEEP_INTERVAL;
    ConnectionId next_id = 1;
    uint64_t listen_generation = 0;
    uint16_t port = 0;

    ~Impl() {
        stop();
        ctx.restart();
        ctx.poll();
        connections.clear();
        retiring.clear();
    }

    void stop() {
        ++listen_generation;
        if (acceptor) {
            beast::error_code ignored;
            acceptor->close(ignored);
        }
        acceptor.reset();
        for (auto& [id, s] : connections) s->abort("");
        for (auto& s : retiring) s->abort("");
        connections.clear();
        retiring.clear();
        accepted.clear();
        active.clear();
        tls.reset();
        port = 0;
    }

    Session* find(ConnectionId id) const {
        auto it = connections.find(id);
        return it == connections.end() ? nullptr : it->second.get();
    }

    void do_accept() {
        if (!acceptor || !acceptor->is_open()) return;
        uint64_t gen = listen_generation;
        acceptor->async_accept(ctx, [this, gen](beast::error_code ec, ServerSocket socket) {
            if (gen != listen_generation) return;
            if (!ec) on_accept(std::move(socket));
            // Running out of descriptors must not end the listener; anything else that is not a
            // cancellation is retried too, one accept at a time.
            if (ec != asio::error::operation_aborted) do_accept();
        });
    }

    void on_accept(ServerSocket socket) {
        beast::error_code ec;
        if (connections.size() >= options.max_connections) {
            socket.close(ec);
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        std::string remote;
        auto endpoint = socket.remote_endpoint(ec);
        if (!ec) remote = endpoint.address().to_string();

        std::shared_ptr<Session> session;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.handshake_timeout_msec);
        try {
            if (tls) {
                auto s = std::make_shared<TlsSession>(limits, std::move(socket), *tls);
                s->tls = tls;
                s->deadline = deadline;
                session = s;
                start_accept(s, options.path);
            } else {
                auto s = std::make_shared<PlainSession>(limits, std::move(socket));
                s->deadline = deadline;
                session = s;
                start_accept(s, options.path);
            }
        } catch (const std::exception&) {
            return;
        }
        session->remote_address = remote;
        ConnectionId id = next_id++;
        session->on_activity = [this, id] { active.push_back(id); };
        connections.emplace(id, std::move(session));
        accepted.push_back(id);
    }
};

WebSocketServer::WebSocketServer() : impl_(std::make_unique<Impl>()) {}
WebSocketServer::~WebSocketServer() = default;

NetResult WebSocketServer::listen(std::string_view bind_address, uint16_t port, const WebSocketServerOptions& options) {
    Impl& m = *impl_;
    m.stop();
    m.options = options;
    m.options.max_connections = std::max<size_t>(1, options.max_connections);
    m.options.handshake_timeout_msec = std::max(1, options.handshake_timeout_msec);
    m.limits.max_message_bytes = options.max_message_bytes;
    m.limits.max_queued_messages = std::max<size_t>(1, options.max_queued_messages);
    m.limits.max_send_queue_bytes = options.max_send_queue_bytes;
    m.limits.close_timeout = std::chrono::milliseconds(std::max(0, options.close_timeout_msec));
    m.sweep_every = sweep_interval(m.options);

    beast::error_code ec;
    std::string address_text(bind_address.empty() ? "0.0.0.0" : bind_address);
    asio::ip::address address = asio::ip::make_address(address_text, ec);
    if (ec) return NetResult::failure("invalid bind address");

    if (!options.tls_certificate_pem.empty() || !options.tls_private_key_pem.empty()) {
        try {
            auto tls = std::make_shared<ssl::context>(ssl::context::tls_server);
            tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
            tls->use_certificate_chain(asio::buffer(options.tls_certificate_pem), ec);
            if (ec) return NetResult::failure("TLS certificate: " + ec.message());
            tls->use_private_key(asio::buffer(options.tls_private_key_pem), ssl::context::pem, ec);
            if (ec) return NetResult::failure("TLS private key: " + ec.message());
            m.tls = tls;
        } catch (const std::exception& e) {
            return NetResult::failure(std::string("TLS set-up: ") + e.what());
        }
    }

    tcp::endpoint endpoint(address, port);
    m.acceptor.emplace(m.ctx);
    auto fail = [&](const char* step) {
        std::string text = std::string(step) + ": " + ec.message();
        m.stop();
        return NetResult::failure(text);
    };
    m.acceptor->open(endpoint.protocol(), ec);
    if (ec) return fail("open");
    // Lets a stopped server listen again at once, while old connections linger in TIME_WAIT.
    m.acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    m.acceptor->bind(endpoint, ec);
    if (ec) return fail("bind");
    m.acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return fail("listen");
    m.port = m.acceptor->local_endpoint(ec).port();
    m.do_accept();
    return NetResult::success();
}

void WebSocketServer::stop() { impl_->stop(); }
bool WebSocketServer::is_listening() const { return impl_->acceptor && impl_->acceptor->is_open(); }
uint16_t WebSocketServer::port() const { return impl_->port; }

void WebSocketServer::poll() {
    Impl& m = *impl_;
    poll_bounded(m.ctx, std::max(1, m.options.max_handlers_per_poll), std::max(0, m.options.poll_budget_usec));
    auto now = std::chrono::steady_clock::now();
    if (now - m.last_sweep < m.sweep_every) return;
    m.last_sweep = now;
    const std::chrono::milliseconds ping(std::max(0, m.options.ping_interval_msec));
    const std::chrono::milliseconds silence(std::max(0, m.options.silence_timeout_msec));
    for (auto& [id, s] : m.connections) {
        s->check_deadline(now);
        s->keep_alive(now, ping, silence);
    }
    for (auto& s : m.retiring) s->check_deadline(now);
    std::erase_if(m.retiring, [](const std::shared_ptr<Session>& s) { return s->state == WebSocketState::Closed; });
}

void WebSocketServer::wait(int timeout_msec) {
    Impl& m = *impl_;
    if (m.ctx.stopped()) m.ctx.restart();
    m.ctx.run_one_for(std::chrono::milliseconds(std::max(0, timeout_msec)));
    poll();
}

std::vector<ConnectionId> WebSocketServer::take_accepted() {
    std::vector<ConnectionId> out;
    out.swap(impl_->accepted);
    return out;
}

std::vector<ConnectionId> WebSocketServer::take_active() {
    std::vector<ConnectionId> out;
    out.swap(impl_->active);
    for (ConnectionId id : out) {
        if (Session* s = impl_->find(id)) s->activity_noted = false;
    }
    return out;
}

WebSocketState WebSocketServer::state(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->state : WebSocketState::Closed;
}

bool WebSocketServer::send_text(ConnectionId id, std::string text) {
    Session* s = impl_->find(id);
    return s && s->send(std::move(text));
}

std::optional<std::string> WebSocketServer::receive(ConnectionId id) {
    Session* s = impl_->find(id);
    return s ? s->take() : std::nullopt;
}

size_t WebSocketServer::pending_messages(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->inbox.size() : 0;
}
size_t WebSocketServer::send_queue_bytes(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->outbox_bytes : 0;
}
std::string WebSocketServer::remote_address(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->remote_address : "";
}
int WebSocketServer::close_code(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->close_code : 0;
}
std::string WebSocketServer::close_reason(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->close_reason : "";
}
size_t WebSocketServer::dropped_messages(ConnectionId id) const {
    Session* s = impl_->find(id);
    return s ? s->dropped : 0;
}

void WebSocketServer::close(ConnectionId id, int code, std::string_view reason) {
    Impl& m = *impl_;
    auto it = m.connections.find(id);
    if (it == m.connections.end()) return;
    std::shared_ptr<Session> s = std::move(it->second);
    m.connections.erase(it);
    std::erase(m.accepted, id);
    s->on_activity = nullptr;
    s->close(code, std::string(reason));
    if (s->state == WebSocketState::Closed) return;
    m.retiring.push_back(std::move(s));
    // Closing peers that never answer are cut off by their deadline; this bounds the rest.
    if (m.retiring.size() > m.options.max_connections) {
        m.retiring.front()->abort("");
        m.retiring.erase(m.retiring.begin());
    }
}

size_t WebSocketServer::connection_count() const { return impl_->connections.size(); }

}  // namespace platform
