#pragma once
// Who this game is in an online match. Inside the game a role is this enum; "host" and "guest" are
// used only in messages to and from the relay.
#include <optional>
#include <string_view>

namespace vantrel {

enum class OnlineRole : unsigned char { None, Host, Guest };

constexpr std::string_view online_role_name(OnlineRole r) {
    switch (r) {
        case OnlineRole::Host: return "host";
        case OnlineRole::Guest: return "guest";
        case OnlineRole::None: break;
    }
    return "";
}

constexpr std::optional<OnlineRole> online_role_from_name(std::string_view name) {
    if (name == "host") return OnlineRole::Host;
    if (name == "guest") return OnlineRole::Guest;
    if (name.empty()) return OnlineRole::None;
    return std::nullopt;
}

}  // namespace vantrel
