#pragma once
// One WebSocket connection's reading, writing and closing, shared by the client and the server.
// Internal to websocket_client.cpp and websocket_server.cpp (see beast.h).
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/beast.h"
#include "platform/net/net_result.h"

namespace platform::net_detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
namespace ssl = boost::asio::ssl;
using tcp = boost::asio::ip::tcp;
using SteadyTime = std::chrono::steady_clock::time_point;

struct SessionLimits {
    size_t max_message_bytes = 64 * 1024;
    size_t max_queued_messages = 256;
    size_t max_send_queue_bytes = 4u << 20;
    std::chrono::milliseconds close_timeout{2000};
};

// Runs ready completions, at most max_handlers and for about budget_usec (at least one runs), so
// one frame never does unbounded work; what is left waits for the next poll. A completion takes a
// few microseconds, so the clock is read every few of them rather than after each.
inline void poll_bounded(asio::io_context& ctx, int max_handlers, int budget_usec) {
    constexpr int CLOCK_EVERY = 8;
    if (ctx.stopped()) ctx.restart();
    auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(budget_usec);
    for (int i = 0; i < max_handlers; ++i) {
        if (ctx.poll_one() == 0) break;
        if (i % CLOCK_EVERY == 0 && std::chrono::steady_clock::now() >= end) break;
    }
}

// The TCP socket under a connection's layers: a plain socket is its own, a Beast tcp_stream holds one.
inline tcp::socket& raw_socket(beast::tcp_stream& s) { return s.socket(); }
template <class Executor>
asio::basic_stream_socket<tcp, Executor>& raw_socket(asio::basic_stream_socket<tcp, Executor>& s) {
    return s;
}

// The state every connection shares, whatever its stream type.
class Session {
public:
    virtual ~Session() = default;

    virtual bool send(std::string text) = 0;
    virtual void close(int code, std::string reason) = 0;
    // Ends the connection now: no close frame, pending operations are cancelled.
    virtual void abort(std::string why) = 0;
    // Called after the owner took messages, so paused reading can go on.
    virtual void resume_reading() = 0;
    // Queues a ping behind the messages being written.
    virtual void ping() = 0;

    std::optional<std::string> take() {
        if (inbox.empty()) return std::nullopt;
        std::string text = std::move(inbox.front());
        inbox.pop_front();
        resume_reading();
        return text;
    }

    // Aborts the connection when the handshake or the close took too long.
    void check_deadline(SteadyTime now) {
        if (!deadline || now < *deadline) return;
        if (state == WebSocketState::Connecting) abort("opening handshake timed out");
        else if (state == WebSocketState::Closing) abort("");
        deadline.reset();
    }

    // An open connection is pinged every ping_interval and ended when nothing at all (messages,
    // pings, pongs) came for silence_limit; zero turns either off.
    void keep_alive(SteadyTime now, std::chrono::milliseconds ping_interval, std::chrono::milliseconds silence_limit) {
        if (state != WebSocketState::Open) return;
        if (silence_limit.count() > 0 && now - last_heard >= silence_limit) {
            abort("silent for too long");
            return;
        }
        if (ping_interval.count() > 0 && now - last_ping >= ping_interval) {
            last_ping = now;
            ping();
        }
    }

    // Tells the owner that messages arrived or the state changed; once until the owner clears
    // `activity_noted`, so a busy connection is listed once per sweep.
    void note_activity() {
        if (activity_noted || !on_activity) return;
        activity_noted = true;
        on_activity();
    }

    WebSocketState state = WebSocketState::Connecting;
    std::deque<std::string> inbox;
    size_t outbox_bytes = 0;
    int close_code = 0;
    std::string close_reason;
    std::string error;
    size_t dropped = 0;
    std::string remote_address;
    std::optional<SteadyTime> deadline;
    SteadyTime last_heard = std::chrono::steady_clock::now();
    SteadyTime last_ping = last_heard;
    std::function<void()> on_activity;
    bool activity_noted = false;
};

template <class Stream>
class SessionImpl : public Session, public std::enable_shared_from_this<SessionImpl<Stream>> {
public:
    template <class... Args>
    SessionImpl(const SessionLimits& limits, Args&&... args) : ws(std::forward<Args>(args)...), limits_(limits) {
        // Oversized messages are read in pieces and thrown away by us; Beast's own limit would
        // close the connection instead.
        ws.read_message_max(0);
        ws.auto_fragment(false);
        websocket::stream_base::timeout t{};
        t.handshake_timeout = websocket::stream_base::none();
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        ws.set_option(t);
        // Pings and pongs count as signs of life (the stream answers pings by itself).
        ws.control_callback([this](websocket::frame_type, beast::string_view) {
            last_heard = std::chrono::steady_clock::now();
        });
    }

    // The opening handshake finished: messages may flow.
    void opened() {
        if (state != WebSocketState::Connecting) return;
        state = WebSocketState::Open;
        deadline.reset();
        last_heard = last_ping = std::chrono::steady_clock::now();
        note_activity();
        do_read();
        do_write();
    }

    // A step of the opening failed.
    void failed(const std::string& what, const beast::error_code& ec) {
        if (state == WebSocketState::Closed) return;
        finish(what + ": " + ec.message());
    }

    bool send(std::string text) override {
        if (state != WebSocketState::Open) return false;
        if (text.size() > limits_.max_send_queue_bytes - std::min(outbox_bytes, limits_.max_send_queue_bytes)) {
            return false;
        }
        outbox_bytes += text.size();
        outbox_.push_back(std::move(text));
        do_write();
        return true;
    }

    void close(int code, std::string reason) override {
        if (state == WebSocketState::Connecting) {
            abort("closed before it opened");
            return;
        }
        if (state != WebSocketState::Open) return;
        state = WebSocketState::Closing;
        deadline = std::chrono::steady_clock::now() + limits_.close_timeout;
        // Codes a peer may send; the reserved ones (1004-1006, 1015) and unassigned ranges become 1000.
        bool sendable = (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) ||
                        (code >= 3000 && code <= 4999);
        if (!sendable) code = 1000;
        // A close frame carries at most 123 bytes of reason, cut where no UTF-8 sequence is split.
        if (reason.size() > 123) {
            size_t n = 123;
            while (n > 0 && (static_cast<unsigned char>(reason[n]) & 0xC0) == 0x80) --n;
            reason.resize(n);
        }
        websocket::close_reason frame;
        frame.code = static_cast<uint16_t>(code);
        frame.reason = reason;
        pending_close_ = frame;
        do_write();
    }

    void abort(std::string why) override {
        if (state == WebSocketState::Closed) return;
        if (resolver) resolver->cancel();
        beast::error_code ignored;
        auto& socket = raw_socket(beast::get_lowest_layer(ws));
        socket.shutdown(tcp::socket::shutdown_both, ignored);
        socket.close(ignored);
        finish(std::move(why));
    }

    void resume_reading() override { do_read(); }

    void ping() override {
        if (state != WebSocketState::Open) return;
        ping_pending_ = true;
        do_write();
    }

    websocket::stream<Stream> ws;
    std::optional<tcp::resolver> resolver;
    std::shared_ptr<ssl::context> tls;  // kept alive as long as the stream uses it

private:
    void finish(std::string why) {
        state = WebSocketState::Closed;
        deadline.reset();
        ping_pending_ = false;
        if (error.empty()) error = std::move(why);
        // A write in flight still points into the front message until its handler runs.
        while (outbox_.size() > (writing_ && !ping_in_flight_ ? 1u : 0u)) outbox_.pop_back();
        outbox_bytes = 0;
        note_activity();
    }

    void do_read() {
        if (reading_ || (state != WebSocketState::Open && state != WebSocketState::Closing)) return;
        if (inbox.size() >= limits_.max_queued_messages) return;  // resumed by take()
        reading_ = true;
        ws.async_read_some(buffer_, READ_CHUNK,
                           [self = this->shared_from_this()](beast::error_code ec, size_t) { self->on_read(ec); });
    }

    void on_read(beast::error_code ec) {
        reading_ = false;
        if (state == WebSocketState::Closed) return;
        last_heard = std::chrono::steady_clock::now();
        if (ec) {
            if (ec == websocket::error::closed) {
                close_code = ws.reason().code;
                close_reason.assign(ws.reason().reason.data(), ws.reason().reason.size());
                finish("");
            } else {
                finish(ec.message());
            }
            return;
        }
        if (buffer_.size() > limits_.max_message_bytes) {
            discarding_ = true;
            buffer_.clear();
        }
        if (ws.is_message_done()) {
            if (discarding_ || !ws.got_text()) {
                ++dropped;
            } else {
                inbox.push_back(beast::buffers_to_string(buffer_.data()));
                note_activity();
            }
            buffer_.clear();
            discarding_ = false;
        }
        do_read();
    }

    void do_write() {
        if (writing_ || close_sent_) return;
        if (state != WebSocketState::Open && state != WebSocketState::Closing) return;
        if (ping_pending_ && state == WebSocketState::Open) {
            ping_pending_ = false;
            writing_ = true;
            ping_in_flight_ = true;
            ws.async_ping({}, [self = this->shared_from_this()](beast::error_code ec) {
                self->writing_ = false;
                self->ping_in_flight_ = false;
                if (self->state == WebSocketState::Closed) return;
                if (ec) {
                    self->finish(ec.message());
                    return;
                }
                self->do_write();
            });
            return;
        }
        if (outbox_.empty()) {
            if (pending_close_) send_close();
            return;
        }
        writing_ = true;
        ws.text(true);
        ws.async_write(asio::buffer(outbox_.front()),
                       [self = this->shared_from_this()](beast::error_code ec, size_t) { self->on_write(ec); });
    }

    void on_write(beast::error_code ec) {
        writing_ = false;
        if (state == WebSocketState::Closed) return;
        if (!outbox_.empty()) {
            outbox_bytes -= std::min(outbox_bytes, outbox_.front().size());
            outbox_.pop_front();
        }
        if (ec) {
            finish(ec.message());
            return;
        }
        do_write();
    }

    void send_close() {
        close_sent_ = true;
        ws.async_close(*pending_close_, [self = this->shared_from_this()](beast::error_code ec) {
            if (self->state == WebSocketState::Closed) return;
            self->finish(ec && ec != websocket::error::closed ? ec.message() : "");
        });
    }

    static constexpr size_t READ_CHUNK = 16 * 1024;

    SessionLimits limits_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    std::optional<websocket::close_reason> pending_close_;
    bool reading_ = false;
    bool writing_ = false;
    bool close_sent_ = false;
    bool discarding_ = false;
    bool ping_pending_ = false;
    bool ping_in_flight_ = false;
};

}  // namespace platform::net_detail
