// Main's start-up: everything the game shows is built here, in a fixed order (the order of the
// children is the order of their updates).
#include "game/main/main.h"
#include "game/net/lan_browser.h"
#include "game/net/lan_server.h"
#include "game/net/multiplayer_client.h"

namespace vantrel {

void Main::_startup() {
    network_client = make_child<VantrelMultiplayerClient>();
    lan_server = make_child<LanServer>();
    lan_browser = make_child<LanBrowser>();
    _load_textures();
}

void Main::_load_textures() {}

}  // namespace vantrel
