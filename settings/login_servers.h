// The login-server lists of "login.cfg": "LoginServer" and "BackupLoginServer".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kLoginServerListSize = 8;

// Each entry is either a host text ("name,port", resolved when connecting) with
// address and port 0, or an address (a.b.c.d as a << 24 | b << 16 | c << 8 | d)
// and a port with an empty host text.
extern std::string g_LoginServerHosts[kLoginServerListSize];
extern uint32_t g_LoginServerAddresses[kLoginServerListSize];
extern uint16_t g_LoginServerPorts[kLoginServerListSize];
extern int32_t g_LoginServerCount;
extern int32_t g_LoginServerIndex; // -1 until a server is listed
extern std::string g_BackupLoginServerHosts[kLoginServerListSize];
extern uint32_t g_BackupLoginServerAddresses[kLoginServerListSize];
extern uint16_t g_BackupLoginServerPorts[kLoginServerListSize];
extern int32_t g_BackupLoginServerCount;
extern int32_t g_BackupLoginServerIndex;

// Appends a "LoginServer" (backup false) or "BackupLoginServer" value; a ninth
// and later entry of a list is ignored.
void AddLoginServer(bool backup, std::string_view value);
// Both lists empty and both indexes -1 (tests).
void ClearLoginServerLists();

// a.b.c.d as one value. The groups are added, not masked, so a group above 255
// (address texts are not range-checked) spills into the group before it.
uint32_t PackAddress(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Reads "%d.%d.%d.%d,%d" into a host-order address and a port; false when the text does
// not start that way.
bool ScanAddressPort(std::string_view value, uint32_t& address, uint16_t& port);

// True for four groups of 1 to 3 digits joined by ".", then "," and a port of
// 4 or 5 digits not followed by another digit.
bool ParseAddressPort(std::string_view text);
// Resolves "host,port" (port 0 without a comma); each call takes the host's next
// address. 0.0.0.0 when the host does not resolve.
void ResolveHostPort(std::string_view text, int& a, int& b, int& c, int& d, int& port);
