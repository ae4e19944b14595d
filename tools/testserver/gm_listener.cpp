/*
 * Runs the service end of a line protocol over loopback TCP, moved along by the caller's Pump
 * calls. A pump retries unsent output, polls the sockets, accepts new clients and reads the ready
 * ones; received bytes collect per client until a zero character completes a line, which is
 * recorded and offered to the plugged-in handlers. Their replies pass through the client's output
 * buffer, so a slow socket delays them without blocking. A client's index in m_Clients stays valid
 * because closed entries are kept. Handlers run inside a pump and must not start another, since
 * references into m_Clients are held meanwhile.
 */
#include "tools/testserver/gm_listener.h"

#include <algorithm>
#include <chrono>

#include "platform/net.h"

namespace {

// A client that sends more than this without a zero character is cut off: a service of its
// kind never waits for lines that long.
constexpr size_t kLongestLineBytes = 1 << 20;

char16_t Lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

} // namespace

std::u16string GMServiceCommandOf(const std::u16string& line) {
    if (line.size() < 2 || line[0] != u'/') return {};
    return {u'/', Lower(line[1])};
}

std::u16string WidenGMServiceText(const std::string& text) {
    std::u16string wide;
    // Going through unsigned char keeps the value of bytes from 0x80 up: 0xE9 becomes U+00E9,
    // where a signed char would be extended to U+FFE9.
    for (unsigned char c : text)
        wide.push_back(c);
    return wide;
}

CGMServiceListener::~CGMServiceListener() {
    for (Client& client : m_Clients)
        platform::CloseSocket(client.socket);
    platform::CloseSocket(m_Listener);
}

bool CGMServiceListener::Start(uint16_t port) {
    m_Listener = platform::ListenTcpLoopback(port, &m_Port);
    return m_Listener >= 0;
}

void CGMServiceListener::On(char16_t command, Handler handler) {
    // Folded here and in GMServiceCommandOf, so that "/P" and "/p" reach the same route; routes
    // are tried in the order they were added.
    m_Routes.push_back({Lower(command), std::move(handler)});
}

void CGMServiceListener::OnConnect(std::function<void(size_t client)> hook) {
    m_ConnectHooks.push_back(std::move(hook));
}

void CGMServiceListener::ScriptOnConnect(std::u16string line) {
    m_OnConnect.push_back(std::move(line));
}

std::vector<uint8_t> CGMServiceListener::Encode(const std::u16string& line) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 * line.size() + 2);
    for (char16_t c : line) {
        // Low byte first whatever the machine's byte order: "/p" becomes 2F 00 70 00, then 00 00
        // as the end.
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

void CGMServiceListener::SendRaw(size_t client, std::span<const uint8_t> bytes) {
    if (!IsConnected(client)) return;
    Client& c = m_Clients[client];
    c.output.insert(c.output.end(), bytes.begin(), bytes.end());
    Flush(c);
}

void CGMServiceListener::Send(size_t client, const std::u16string& line) {
    SendRaw(client, Encode(line));
}

void CGMServiceListener::SendToAll(const std::u16string& line) {
    for (size_t client = 0; client < m_Clients.size(); ++client)
        Send(client, line);
}

size_t CGMServiceListener::ConnectedCount() const {
    return static_cast<size_t>(
        std::count_if(m_Clients.begin(), m_Clients.end(), [](const Client& c) { return c.socket >= 0; }));
}

void CGMServiceListener::CloseClient(size_t client) {
    if (client >= m_Clients.size()) return;
    platform::CloseSocket(m_Clients[client].socket);
    // The entry stays with socket -1, so the indices of other clients and those stored in m_Lines
    // remain right.
    m_Clients[client].socket = -1;
    m_Clients[client].output.clear();
}

std::vector<std::u16string> CGMServiceListener::LinesStartingWith(std::u16string_view prefix) const {
    std::vector<std::u16string> lines;
    for (const ClientLine& l : m_Lines)
        if (std::u16string_view(l.line).starts_with(prefix)) lines.push_back(l.line);
    return lines;
}

void CGMServiceListener::Accept() {
    for (;;) {
        const int socket = platform::AcceptSocket(m_Listener);
        if (socket < 0) return;
        // Read loops until the socket would block; on a blocking one it would hang the pump.
        platform::SetSocketBlocking(socket, false);
        m_Clients.push_back(Client{socket, {}, {}});
        const size_t index = m_Clients.size() - 1;
        for (const auto& hook : m_ConnectHooks)
            hook(index);
        for (const std::u16string& line : m_OnConnect)
            Send(index, line);
    }
}

void CGMServiceListener::Read(size_t index) {
    uint8_t buffer[16384];
    for (;;) {
        Client& client = m_Clients[index];
        if (client.socket < 0) return;
        const platform::IoResult r = platform::ReceiveSocket(client.socket, buffer);
        if (r.status == platform::IoStatus::Ok && r.count > 0) {
            client.input.insert(client.input.end(), buffer, buffer + r.count);
            CutLines(index);
            // For a client still open, whole lines are already cut off, so the limit measures the
            // unfinished tail alone.
            if (m_Clients[index].input.size() > kLongestLineBytes) CloseClient(index);
            continue;
        }
        if (r.status == platform::IoStatus::WouldBlock) return;
        CloseClient(index);
        return;
    }
}

void CGMServiceListener::CutLines(size_t index) {
    std::vector<uint8_t>& input = m_Clients[index].input;
    size_t start = 0;
    // Steps by whole characters, so two zero bytes that belong to different characters are no end,
    // and half a character waits for the next read. With 2F 00 70 00 00 00 the end is found at 4,
    // the line is "/p" and start becomes 6.
    for (size_t at = 0; at + 1 < input.size(); at += 2) {
        if (input[at] != 0 || input[at + 1] != 0) continue;
        std::u16string line;
        for (size_t i = start; i < at; i += 2)
            line.push_back(static_cast<char16_t>(input[i] | input[i + 1] << 8));
        start = at + 2;
        // Runs of zero characters between lines carry nothing.
        if (line.empty()) continue;
        m_Lines.push_back({index, line});
        Answer(index, line);
        // A handler may have closed this client, and the lines behind this one are then dropped.
        if (m_Clients[index].socket < 0) return;
    }
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(start));
}

void CGMServiceListener::Answer(size_t index, const std::u16string& line) {
    const std::u16string command = GMServiceCommandOf(line);
    const char16_t letter = command.empty() ? 0 : command[1];
    std::vector<std::u16string> replies;
    bool taken = false;
    // The test for 0 keeps catch-all routes out of this pass, where a line without a command also
    // has letter 0. Replies added by a handler that returns false are still sent.
    for (const Route& route : m_Routes)
        if (route.command != 0 && route.command == letter && route.handler(line, replies)) {
            taken = true;
            break;
        }
    if (!taken)
        for (const Route& route : m_Routes)
            if (route.command == 0 && route.handler(line, replies)) break;
    for (const std::u16string& reply : replies)
        Send(index, reply);
}

void CGMServiceListener::Flush(Client& client) {
    while (client.socket >= 0 && !client.output.empty()) {
        const platform::IoResult r = platform::SendSocket(client.socket, client.output);
        if (r.status != platform::IoStatus::Ok) return; // the rest goes with a later pump
        client.output.erase(client.output.begin(),
                            client.output.begin() + static_cast<std::ptrdiff_t>(r.count));
    }
}

void CGMServiceListener::Pump(uint32_t timeoutMs) {
    std::vector<platform::PollEntry> entries;
    if (m_Listener >= 0 && m_Accepting) entries.push_back({m_Listener, true, false});
    std::vector<size_t> owners;
    for (size_t i = 0; i < m_Clients.size(); ++i) {
        if (m_Clients[i].socket < 0) continue;
        Flush(m_Clients[i]);
        // Writability is asked for only while output is left; an idle socket is usually writable
        // and would end the poll at once.
        entries.push_back({m_Clients[i].socket, true, !m_Clients[i].output.empty()});
        owners.push_back(i);
    }
    if (entries.empty()) return;
    if (platform::PollSockets(entries, static_cast<int>(timeoutMs)) <= 0) return;
    size_t first = 0;
    if (m_Listener >= 0 && m_Accepting) {
        first = 1;
        if (entries[0].readable) Accept();
    }
    for (size_t e = first; e < entries.size(); ++e) {
        // Closed clients have no entry, so positions are mapped back: with the listener polled,
        // client 0 closed and clients 1 and 2 open, entry 2 belongs to owners[1], which is client
        // 2. Clients accepted just above are read in a later pump.
        const size_t index = owners[e - first];
        if (entries[e].writable) Flush(m_Clients[index]);
        if (entries[e].readable || entries[e].failed) Read(index);
    }
}

bool CGMServiceListener::PumpUntil(const std::function<bool()>& done, uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        Pump(10);
    }
    return true;
}
