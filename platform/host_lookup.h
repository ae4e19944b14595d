// Name resolution of host names to IPv4 addresses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The host's IPv4 addresses, each as a.b.c.d = a << 24 | b << 16 | c << 8 | d, in
// the resolver's order; empty when the name does not resolve.
std::vector<uint32_t> LookupHostIPv4(const std::string& host);

} // namespace platform
