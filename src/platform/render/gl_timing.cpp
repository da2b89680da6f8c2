// GPU time by pass with GL timer queries.
#include <chrono>

#include "platform/render/gl_renderer_internal.h"

namespace platform::gl {

void PassTimer::begin_frame(uint64_t serial) {
    if (!enabled_) {
        slot_ = nullptr;
        return;
    }
    // Finishing every pass slows the frame it times: one frame in PROBE_EVERY is timed that way.
    if (finish_probe_ && serial % PROBE_EVERY != 0) {
        slot_ = nullptr;
        return;
    }
    slot_ = &slots_[serial % SLOTS];
    if (!finish_probe_) collect(*slot_);
    frame_open_ = true;
    active_ = -1;
    if (finish_probe_) probe_switch(-1);
}

namespace {
int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void PassTimer::probe_switch(int next) {
    glFinish();
    const int64_t now = now_ns();
    if (active_ >= 0) sum_ns_[static_cast<size_t>(active_)] += static_cast<double>(now - probe_start_ns_);
    probe_start_ns_ = now;
    active_ = next;
}

void PassTimer::collect(Slot& s) {
    if (s.queries.empty()) return;
    for (const auto& [q, pass] : s.queries) {
        GLuint64 ns = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &ns);
        sum_ns_[static_cast<size_t>(pass)] += static_cast<double>(ns);
        free_.push_back(q);
    }
    s.queries.clear();
    ++frames_;
}

void PassTimer::enter(FramePass p) {
    if (!slot_ || !frame_open_) return;
    const int i = static_cast<int>(p);
    if (i == active_) return;
    if (finish_probe_) {
        probe_switch(i);
        return;
    }
    if (active_ >= 0) glEndQuery(GL_TIME_ELAPSED);
    GLuint q = 0;
    if (!free_.empty()) {
        q = free_.back();
        free_.pop_back();
    } else {
        glGenQueries(1, &q);
    }
    glBeginQuery(GL_TIME_ELAPSED, q);
    slot_->queries.emplace_back(q, i);
    active_ = i;
}

void PassTimer::end_frame() {
    if (!slot_ || !frame_open_) return;
    if (finish_probe_) {
        probe_switch(-1);
        ++frames_;
    } else if (active_ >= 0) {
        glEndQuery(GL_TIME_ELAPSED);
    }
    active_ = -1;
    frame_open_ = false;
}

FramePassTimes PassTimer::take() {
    FramePassTimes t;
    t.frames = frames_;
    if (frames_)
        for (size_t i = 0; i < sum_ns_.size(); ++i)
            t.ms[i] = sum_ns_[i] / 1e6 / static_cast<double>(frames_);
    sum_ns_.fill(0.0);
    frames_ = 0;
    return t;
}

void PassTimer::destroy() {
    for (Slot& s : slots_) {
        for (const auto& [q, pass] : s.queries)
            free_.push_back(q);
        s.queries.clear();
    }
    if (!free_.empty()) glDeleteQueries(static_cast<GLsizei>(free_.size()), free_.data());
    free_.clear();
}

}  // namespace platform::gl
