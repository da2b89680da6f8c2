#include "game/net/multiplayer_client.h"

namespace vantrel {

VantrelMultiplayerClient::VantrelMultiplayerClient() : platform::Node("MultiplayerClient") {
    set_process_mode(platform::ProcessMode::Always);
}
VantrelMultiplayerClient::~VantrelMultiplayerClient() = default;

void VantrelMultiplayerClient::send_input(const platform::Value&) {
    if (role == "guest") ++sent_count_;
}
void VantrelMultiplayerClient::send_state(const platform::Value&) {
    if (role == "host") ++sent_count_;
}
void VantrelMultiplayerClient::send_combat_event(const platform::Value&) {
    if (role == "host") ++sent_count_;
}
void VantrelMultiplayerClient::send_ink_event(const platform::Value&) {
    if (role == "host") ++sent_count_;
}

}  // namespace vantrel
