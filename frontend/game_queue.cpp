/*
 * Opens a shard connection for each server named in a text list. FetchGameQueueServers drives the
 * whole path: it reads the installed list or, when that is missing, downloads one from the host in
 * the registry, strips the HTTP headers, saves the body and reads it back, then parses the names.
 * The download resolves, connects, sends and receives in that order on a non-blocking socket, and
 * the caller is held up until it ends.
 */
#include "frontend/game_queue.h"

#include <chrono>
#include <optional>

#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "frontend/login_notices.h"
#include "frontend/login_steps.h"
#include "platform/file_replace.h"
#include "platform/host_lookup.h"
#include "platform/net.h"
#include "platform/plain_files.h"
#include "platform/registry.h"
#include "settings/client_state.h"
#include "settings/settings_text.h"
#include "world/journal.h"
#include "world/shard_switching.h"

// Limits one wait for the socket, not the whole download: the connect, a blocked send and each
// silence while receiving start it anew.
uint32_t g_GameQueueTimeoutMs = 5000;

namespace {

constexpr int32_t kMessageHue = 33;
constexpr int32_t kMessageFont = 3;
constexpr const char* kListFile = "servers.txt";
constexpr const char* kDownloadFile = "servers.tmp";

void ShowQueueMessage(const std::string& text) {
    ShowSystemMessage(kMessageHue, kMessageFont, text.c_str());
}

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// "host" or "host:port"; nullopt for a port that is no port.
std::optional<std::pair<std::string, uint16_t>> SplitHost(const std::string& setting) {
    // The last colon divides, so "host:8080" gives "host" and 8080. An empty host as in ":80" gets
    // through here and is turned down by DownloadGameQueueList.
    const size_t colon = setting.rfind(':');
    if (colon == std::string::npos) return std::make_pair(setting, kGameQueuePort);
    const std::string_view port = std::string_view(setting).substr(colon + 1);
    // At most five digits keeps the sum below 100000, far from overflow, before the range check
    // refuses 0 and anything above 65535.
    if (port.empty() || port.size() > 5) return std::nullopt;
    uint32_t value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return std::make_pair(setting.substr(0, colon), static_cast<uint16_t>(value));
}

// Waits until the socket is ready as asked; false at the time limit or an error.
bool WaitForSocket(int fd, bool write, uint32_t ms) {
    platform::PollEntry entry{fd, !write, write};
    if (platform::PollSockets(std::span(&entry, 1), static_cast<int>(ms)) <= 0) return false;
    // A failed socket counts as ready, so that the caller's next call on it meets the error at
    // once instead of sitting out the time limit.
    return write ? entry.writable || entry.failed : entry.readable || entry.failed;
}

bool ConnectWithin(int fd, uint32_t address, uint16_t port, uint32_t ms) {
    switch (platform::StartConnect(fd, address, port)) {
    case platform::ConnectStatus::Connected:
        return true;
    case platform::ConnectStatus::Failed:
        return false;
    case platform::ConnectStatus::InProgress:
        break;
    }
    // Becoming writable only says that the attempt is over; FinishConnect tells whether it
    // succeeded.
    return WaitForSocket(fd, true, ms) && platform::FinishConnect(fd) == platform::ConnectStatus::Connected;
}

bool SendAll(int fd, std::string_view text, uint32_t ms) {
    size_t sent = 0;
    while (sent < text.size()) {
        const auto bytes =
            std::span(reinterpret_cast<const uint8_t*>(text.data()) + sent, text.size() - sent);
        const platform::IoResult r = platform::SendSocket(fd, bytes);
        if (r.status == platform::IoStatus::Ok) {
            // A send may take only part of the text, so the next round goes on from this offset. A
            // full send buffer leaves the offset alone and waits for room.
            sent += r.count;
        } else if (r.status != platform::IoStatus::WouldBlock || !WaitForSocket(fd, true, ms)) {
            return false;
        }
    }
    return true;
}

// Reads until the server closes the stream, an error, a silence longer than the time limit
// or the reply limit. What came before a failure still counts.
std::string ReceiveReply(int fd, uint32_t ms) {
    std::string reply;
    uint8_t block[256];
    while (reply.size() < kGameQueueReplyLimit) {
        if (!WaitForSocket(fd, false, ms)) break;
        const platform::IoResult r = platform::ReceiveSocket(fd, block);
        if (r.status == platform::IoStatus::WouldBlock) continue;
        if (r.status != platform::IoStatus::Ok) break;
        // The last block is cut to fit: with 100 bytes left under the limit, a block of 256 adds
        // only 100.
        reply.append(reinterpret_cast<const char*>(block),
                     std::min(r.count, kGameQueueReplyLimit - reply.size()));
    }
    return reply;
}

bool IsServerName(std::string_view name) {
    if (name.empty() || name.size() > kGameQueueNameLimit) return false;
    // Printable ASCII only, which lets spaces inside a name through.
    for (unsigned char c : name)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// The host setting of the installation; empty when none is set.
std::string GameQueueHost() {
    return platform::RegistryGet(platform::kClientRegistryKey, kGameQueueHostValue).value_or("");
}

} // namespace

std::string BuildGameQueueRequest(std::string_view account) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string request = "GET /~queue/login.pl?acctname=";
    // The byte must be unsigned: as a negative char, c >> 4 would index before the start of kHex.
    // The byte 0xE9 becomes "%E9" and a space "%20".
    for (unsigned char c : account) {
        if (IsUnreserved(c)) {
            request += static_cast<char>(c);
        } else {
            request += '%';
            request += kHex[c >> 4];
            request += kHex[c & 15];
        }
    }
    // The request line carries no HTTP version, so a server may answer in the old style with the
    // bare body; TakeGameQueueBody accepts both forms.
    return request + "\r\n\r\n";
}

bool TakeGameQueueBody(std::string_view reply, std::string& body) {
    body.clear();
    if (!reply.starts_with("HTTP/")) {
        body.assign(reply);
        return true;
    }
    // "HTTP/x.y 200 reason": the status is the second word.
    const size_t lineEnd = reply.find_first_of("\r\n");
    const std::string_view status = reply.substr(0, lineEnd);
    const size_t space = status.find(' ');
    if (space == std::string_view::npos) return false;
    const std::string_view code = status.substr(space + 1);
    // "200" and "200 OK" pass, while "2000" and "404 Not Found" do not.
    if (!code.starts_with("200") || (code.size() > 3 && code[3] != ' ')) return false;
    // A blank line with carriage returns is looked for first, and one of bare line feeds only when
    // there is none. The offsets 4 and 2 step over the blank line itself.
    size_t start = reply.find("\r\n\r\n");
    if (start != std::string_view::npos) {
        start += 4;
    } else if ((start = reply.find("\n\n")) != std::string_view::npos) {
        start += 2;
    } else {
        return true; // headers without an end carry no list
    }
    body.assign(reply.substr(start));
    return true;
}

std::vector<std::string> ParseGameQueueList(std::string_view text) {
    std::vector<std::string> names;
    size_t pos = 0;
    // The limit counts accepted names, so comments, blank lines and refused names use none of it.
    while (pos < text.size() && names.size() < kGameQueueServerLimit) {
        std::string_view line = ReadTextLine(text, pos);
        line = line.substr(0, std::min(line.size(), kGameQueueLineLimit));
        // Trims blanks, control characters and bytes from 0x80 up off the end only: "Alpha 1 \t"
        // becomes "Alpha 1". Such control or high bytes further inside stay and make IsServerName
        // refuse the line.
        while (!line.empty()) {
            const auto c = static_cast<unsigned char>(line.back());
            if (c > 0x20 && c < 0x80) break;
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') continue;
        if (IsServerName(line)) names.emplace_back(line);
    }
    return names;
}

// True means that the request went out whole; the reply may still be empty or cut short, and
// judging it is left to TakeGameQueueBody.
bool DownloadGameQueueList(const std::string& host, std::string_view account, std::string& reply) {
    reply.clear();
    const auto split = SplitHost(host);
    // A bad port and an empty host end in the same empty address list as a failed lookup, so one
    // message serves all three.
    const std::vector<uint32_t> addresses =
        split && !split->first.empty() ? platform::LookupHostIPv4(split->first) : std::vector<uint32_t>{};
    if (addresses.empty()) {
        ShowQueueMessage("Unable to resolve host " + host);
        return false;
    }
    const int fd = platform::OpenTcpSocket();
    if (fd == platform::kInvalidSocket) return false;
    // Must come before the connect: on a blocking socket the calls themselves could wait past the
    // time limit.
    platform::SetSocketBlocking(fd, false);
    bool ok = ConnectWithin(fd, addresses.front(), split->second, g_GameQueueTimeoutMs) &&
              SendAll(fd, BuildGameQueueRequest(account), g_GameQueueTimeoutMs);
    if (ok) reply = ReceiveReply(fd, g_GameQueueTimeoutMs);
    // Reached whether or not the exchange worked, so the socket is closed on both outcomes.
    platform::CloseSocket(fd);
    return ok;
}

// Returns how many names were handed to OpenShardConnection; 0 stands for a failure as well as for
// an empty list.
int32_t FetchGameQueueServers() {
    std::string list;
    const platform::PlainFileStatus status =
        LocateInstallDir() ? platform::ReadPlainFile(GetDataFilePath(kListFile), kGameQueueReplyLimit, list,
                                                     platform::PlainFileLinks::Follow)
                           : platform::PlainFileStatus::Missing;
    // A list that is there but cannot be read is not replaced by a download.
    if (status != platform::PlainFileStatus::Ok && status != platform::PlainFileStatus::Missing) return 0;
    if (status == platform::PlainFileStatus::Missing) {
        // Nothing is downloaded from a host nobody named.
        const std::string host = GameQueueHost();
        if (host.empty()) return 0;
        std::string reply;
        if (!DownloadGameQueueList(host, g_AccountName, reply)) return 0;
        if (!TakeGameQueueBody(reply, list)) return 0;
        // Kept in the user's own folder, never in the installation, and whole or not at all.
        const std::string saved = platform::UserDataDir() + "/" + kDownloadFile;
        if (!platform::ReplaceFileContents(saved, list)) {
            ShowQueueMessage("Unable to create servers.tmp!");
            return 0;
        }
        // Parsing uses what the saved file holds, read under the same size limit as an installed
        // list.
        if (platform::ReadPlainFile(saved, kGameQueueReplyLimit, list) != platform::PlainFileStatus::Ok) {
            ShowQueueMessage("Unable to open servers.tmp!");
            return 0;
        }
    }
    // From here on there is a list, even if it names nobody. The early returns above skip both
    // this selection and the removal of the progress gump.
    SelectLoginServer(0);
    int32_t count = 0;
    for (const std::string& name : ParseGameQueueList(list)) {
        OpenShardConnection(name, -1);
        ++count;
    }
    DeleteLoginProgressGump();
    return count;
}
