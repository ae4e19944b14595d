#include "platform/host_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace platform {

std::vector<uint32_t> LookupHostIPv4(const std::string& host) {
    std::vector<uint32_t> addresses;
    if (host.empty()) return addresses;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a fixed socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) return addresses;
    for (addrinfo* entry = result; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
        const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        addresses.push_back(ntohl(in->sin_addr.s_addr));
    }
    ::freeaddrinfo(result);
    return addresses;
}

} // namespace platform
