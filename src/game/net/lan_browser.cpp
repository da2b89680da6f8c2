/*
 * Listens for LAN beacons and keeps one entry per sender address. Each frame process passes
 * waiting datagrams to _take_beacon, which adds or refreshes an entry, then removes stale ones and
 * emits one sorted copy if either step changed the list. Nothing is read until a bind has
 * succeeded.
 */
#include "game/net/lan_browser.h"

#include <algorithm>

#include "game/net/lan_beacon.h"
#include "platform/core/scene_tree.h"

namespace vantrel {

LanBrowser::LanBrowser() : platform::Node("LanBrowser") { set_process_mode(platform::ProcessMode::Always); }

int64_t LanBrowser::_now() const { return tree() ? tree()->ticks_msec() : 0; }

platform::NetResult LanBrowser::start() { return start("0.0.0.0", DISCOVERY_PORT); }

platform::NetResult LanBrowser::start(const std::string& bind_address, uint16_t port) {
    stop();
    // Shared, so a second game on this machine (or its own relay's tests) can listen as well.
    platform::NetResult bound = socket_.bind(bind_address, port, true);
    running_ = bound.ok();
    return bound;
}

void LanBrowser::stop() {
    socket_.close();
    hosts_.clear();
    running_ = false;
}

std::vector<LanHostEntry> LanBrowser::get_hosts() const {
    std::vector<LanHostEntry> sorted = hosts_;
    // Stable, so games of equal name keep the order in which they were first heard.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const LanHostEntry& a, const LanHostEntry& b) { return a.name < b.name; });
    return sorted;
}

bool LanBrowser::_take_beacon(std::string_view text, const std::string& sender, int64_t now) {
    if (!is_lan_beacon_source(sender)) return false;
    std::optional<LanBeacon> beacon = read_beacon(text);
    if (!beacon) return false;
    LanHostEntry entry{sender, beacon->name, beacon->port, beacon->open, now};
    auto it = std::find_if(hosts_.begin(), hosts_.end(), [&](const LanHostEntry& h) { return h.ip == sender; });
    if (it == hosts_.end()) {
        // The limit applies to new senders; one already listed is still refreshed when the list is
        // full.
        if (hosts_.size() >= MAX_HOSTS) return false;
        hosts_.push_back(std::move(entry));
        return true;
    }
    // seen is left out, or each repeated beacon would count as a change.
    const bool changed = it->name != entry.name || it->port != entry.port || it->open != entry.open;
    *it = std::move(entry);
    return changed;
}

void LanBrowser::process(double) {
    if (!running_) return;
    const int64_t now = _now();
    bool changed = false;
    for (int n = 0; n < MAX_DATAGRAMS_PER_FRAME; ++n) {
        std::optional<platform::Datagram> d = socket_.receive(LanBeacon::MAX_BYTES);
        if (!d) break;
        changed |= _take_beacon(d->data, d->address, now);
    }
    const size_t before = hosts_.size();
    // Runs after the reading, so a beacon read this frame saves its host. One last heard at 10000
    // stays at 13500 and goes at 13501.
    std::erase_if(hosts_, [&](const LanHostEntry& h) { return now - h.seen > FORGET_AFTER_MSEC; });
    changed |= hosts_.size() != before;
    if (changed) hosts_changed.emit(get_hosts());
}

}  // namespace vantrel
