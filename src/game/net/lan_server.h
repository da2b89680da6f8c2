#pragma once
// The local-network relay: when hosting a LAN game it speaks the relay protocol on TCP 28812 and
// announces itself by UDP broadcast on 28813. Idle until started.
#include "platform/core/node.h"

namespace vantrel {

class LanServer : public platform::Node {
public:
    static constexpr int RELAY_PORT = 28812;
    static constexpr int BEACON_PORT = 28813;
    LanServer() : platform::Node("LanServer") { set_process_mode(platform::ProcessMode::Always); }
    bool is_running() const { return running_; }

private:
    bool running_ = false;
};

}  // namespace vantrel
