#include "platform/net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::vector<LocalAddress> local_addresses() {
    std::vector<LocalAddress> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || !(it->ifa_flags & IFF_UP)) continue;
        int family = it->ifa_addr->sa_family;
        char text[INET6_ADDRSTRLEN] = {};
        if (family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(it->ifa_addr)->sin_addr, text, sizeof(text));
        } else if (family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(it->ifa_addr)->sin6_addr, text, sizeof(text));
        } else {
            continue;
        }
        LocalAddress a;
        a.interface_name = it->ifa_name ? it->ifa_name : "";
        a.address = text;
        a.ipv6 = family == AF_INET6;
        a.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        out.push_back(std::move(a));
    }
    freeifaddrs(list);
    return out;
}

std::vector<std::string> local_ipv4_addresses() {
    std::vector<std::string> out;
    for (const LocalAddress& a : local_addresses()) {
        if (!a.ipv6) out.push_back(a.address);
    }
    return out;
}

}  // namespace platform

namespace platform {

std::string default_route_interface_from_table(const std::string& route_table) {
    std::istringstream in(route_table);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags_text, refcnt, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags_text >> refcnt >> use >> metric >> mask)) continue;
        if (destination != "00000000" || mask != "00000000") continue;
        unsigned long flags = std::strtoul(flags_text.c_str(), nullptr, 16);
        constexpr unsigned long ROUTE_UP = 0x1;
        if (flags & ROUTE_UP) return iface;
    }
    return "";
}

std::string default_route_interface() {
    std::ifstream file("/proc/net/route");
    if (!file) return "";
    std::stringstream text;
    text << file.rdbuf();
    return default_route_interface_from_table(text.str());
}

}  // namespace platform
