#pragma once
// The machine's own network addresses, as the operating system lists them.
#include <string>
#include <vector>

namespace platform {

struct LocalAddress {
    std::string interface_name;
    std::string address;  // dotted IPv4, or IPv6 text
    bool ipv6 = false;
    bool loopback = false;
};

// Every address of every interface that is up, in the operating system's order.
std::vector<LocalAddress> local_addresses();

// Only the IPv4 ones, as text, in the same order.
std::vector<std::string> local_ipv4_addresses();

// The interface that the IPv4 default route leaves by ("" when there is none or it cannot be read).
std::string default_route_interface();

// Reads the kernel's IPv4 routing table text (/proc/net/route): the interface of the first
// default route that is up; "" when there is none.
std::string default_route_interface_from_table(const std::string& route_table);

}  // namespace platform
