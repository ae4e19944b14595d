// The game-queue login: a list of server names, from the installation's "servers.txt" or
// downloaded from the game-queue host into "servers.tmp" in the user's data folder, opens one
// shard connection by name for each. The host is an installation setting (the registry
// store's "GameQueueHost" under the client's key, "host" or "host:port"), empty unless set:
// without one nothing is downloaded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kGameQueueHostValue = "GameQueueHost";
inline constexpr uint16_t kGameQueuePort = 80;
// The answer is read up to this many bytes; the rest is dropped.
inline constexpr size_t kGameQueueReplyLimit = 64 * 1024;
// At most this many servers are opened; further names are left out.
inline constexpr size_t kGameQueueServerLimit = 16;
// A server name longer than this is no server's name.
inline constexpr size_t kGameQueueNameLimit = 32;
// A list line is read up to this many characters.
inline constexpr size_t kGameQueueLineLimit = 254;

// Waits of the download, in milliseconds: for the connection, and for each block of the answer.
extern uint32_t g_GameQueueTimeoutMs;

// The number of servers whose shard connection was asked for; 0 after a failure (the player
// reads why as a system message) or for an empty list.
int32_t FetchGameQueueServers();

// The pieces, for the tests.
// "GET /~queue/login.pl?acctname=<account, percent-encoded>" and an empty line.
std::string BuildGameQueueRequest(std::string_view account);
// The list in an answer: an answer that begins "HTTP/" must say 200 and loses its headers;
// false when it is refused.
bool TakeGameQueueBody(std::string_view reply, std::string& body);
// The server names of a list: trailing blanks, control characters and bytes of 0x80 and above
// removed, empty and "#" lines skipped, names that are not printable or too long refused, at
// most kGameQueueServerLimit.
std::vector<std::string> ParseGameQueueList(std::string_view text);
// Downloads the answer of the host ("host" or "host:port") for the account; false (with the
// system message for a name that does not resolve) when nothing usable came.
bool DownloadGameQueueList(const std::string& host, std::string_view account, std::string& reply);
