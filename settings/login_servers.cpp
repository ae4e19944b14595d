/*
 * Keeps two fixed-size lists of login servers in parallel arrays, where one index addresses the
 * host, address and port of the same entry. AddLoginServer sorts each value by its form: a strict
 * numeric address is packed at once, and other text is stored for a later lookup. ResolveHostPort
 * does such a lookup, and ScanAddressPort is a looser numeric reader that leaves the lists alone.
 */
#include "settings/login_servers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_lookup.h"
#include "settings/settings_text.h"

std::string g_LoginServerHosts[kLoginServerListSize];
uint32_t g_LoginServerAddresses[kLoginServerListSize] = {};
uint16_t g_LoginServerPorts[kLoginServerListSize] = {};
int32_t g_LoginServerCount = 0;
int32_t g_LoginServerIndex = -1;
std::string g_BackupLoginServerHosts[kLoginServerListSize];
uint32_t g_BackupLoginServerAddresses[kLoginServerListSize] = {};
uint16_t g_BackupLoginServerPorts[kLoginServerListSize] = {};
int32_t g_BackupLoginServerCount = 0;
int32_t g_BackupLoginServerIndex = -1;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Counts the digits at pos and moves past them.
size_t SkipDigits(std::string_view text, size_t& pos) {
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos - start;
}

} // namespace

uint32_t PackAddress(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (a << 24) + (b << 16) + (c << 8) + d;
}

bool ParseAddressPort(std::string_view text) {
    size_t pos = 0;
    for (int group = 0; group < 4; ++group) {
        const size_t digits = SkipDigits(text, pos);
        if (digits < 1 || digits > 3) return false;
        const char expected = group < 3 ? '.' : ',';
        if (pos >= text.size() || text[pos] != expected) return false;
        ++pos;
    }
    const size_t portDigits = SkipDigits(text, pos);
    return portDigits == 4 || portDigits == 5;
}

void AddLoginServer(bool backup, std::string_view value) {
    int32_t& count = backup ? g_BackupLoginServerCount : g_LoginServerCount;
    // Checked before the references below are bound, since count is also the index of the slot to
    // fill.
    if (count >= kLoginServerListSize) return;
    std::string& host = (backup ? g_BackupLoginServerHosts : g_LoginServerHosts)[count];
    uint32_t& address = (backup ? g_BackupLoginServerAddresses : g_LoginServerAddresses)[count];
    uint16_t& port = (backup ? g_BackupLoginServerPorts : g_LoginServerPorts)[count];
    if (ParseAddressPort(value)) {
        // The form was checked: at most three digits a group and five for the port.
        unsigned a = 0, b = 0, c = 0, d = 0, p = 0;
        // sscanf needs a closing zero, which a string_view does not promise.
        const std::string copy(value);
        std::sscanf(copy.c_str(), "%u.%u.%u.%u,%u", &a, &b, &c, &d, &p);
        host.clear();
        address = PackAddress(a, b, c, d);
        port = static_cast<uint16_t>(p);
    } else {
        host.assign(value);
        address = 0;
        port = 0;
    }
    ++count;
    // The first primary entry selects itself; the backup index is left at -1 here.
    if (!backup && g_LoginServerIndex < 0) g_LoginServerIndex = 0;
}

void ClearLoginServerLists() {
    for (int i = 0; i < kLoginServerListSize; ++i) {
        g_LoginServerHosts[i].clear();
        g_BackupLoginServerHosts[i].clear();
        g_LoginServerAddresses[i] = g_BackupLoginServerAddresses[i] = 0;
        g_LoginServerPorts[i] = g_BackupLoginServerPorts[i] = 0;
    }
    g_LoginServerCount = g_BackupLoginServerCount = 0;
    g_LoginServerIndex = g_BackupLoginServerIndex = -1;
}

void ResolveHostPort(std::string_view text, int& a, int& b, int& c, int& d, int& port) {
    // The position outlives the call and is shared by all hosts. For one host with three
    // addresses, successive calls take entries 0, 1, 2 and then 0 again.
    static size_t s_NextAddress = 0;
    a = b = c = d = 0;
    port = 0;
    const size_t comma = text.find(',');
    const std::string host(text.substr(0, comma));
    // Set before the lookup, so the port is still returned when the host does not resolve.
    if (comma != std::string_view::npos) port = static_cast<uint16_t>(ParseDecimal(text.substr(comma + 1)));
    const std::vector<uint32_t> addresses = platform::LookupHostIPv4(host);
    if (addresses.empty()) return;
    if (s_NextAddress >= addresses.size()) s_NextAddress = 0;
    const uint32_t address = addresses[s_NextAddress++];
    a = static_cast<int>(address >> 24);
    b = static_cast<int>((address >> 16) & 255);
    c = static_cast<int>((address >> 8) & 255);
    d = static_cast<int>(address & 255);
}

bool ScanAddressPort(std::string_view value, uint32_t& address, uint16_t& port) {
    const std::string copy(value);
    unsigned a = 0, b = 0, c = 0, d = 0;
    int p = 0;
    if (std::sscanf(copy.c_str(), "%u.%u.%u.%u,%d", &a, &b, &c, &d, &p) != 5) return false;
    address = PackAddress(a, b, c, d);
    port = static_cast<uint16_t>(p);
    return true;
}
