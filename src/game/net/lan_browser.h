#pragma once
// Finds LAN games by their broadcast beacons. Idle until asked to listen.
#include "platform/core/node.h"

namespace vantrel {

class LanBrowser : public platform::Node {
public:
    LanBrowser() : platform::Node("LanBrowser") { set_process_mode(platform::ProcessMode::Always); }
    bool is_listening() const { return listening_; }
    platform::Signal<> hosts_changed;

private:
    bool listening_ = false;
};

}  // namespace vantrel
