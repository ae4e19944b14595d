/*
 * Plays the server end of a loopback connection, so that a test can compare what a client sent on
 * the wire with what it meant. Pump hands received bytes to TakeFromClient, which keeps the first
 * four as the seed, sets up the ciphers from them and files every later byte twice, raw and
 * decoded; TakeMessages cuts the decoded bytes into messages. Sending goes through one queue,
 * which FlushOutput empties as far as the socket takes it. Listen must come before AcceptClient,
 * and outside direct mode the seed must be in before a game message is encoded, as the pad is
 * derived from it.
 */
#include "tools/testserver/test_server.h"

#include <algorithm>
#include <chrono>

#include "base/byte_order.h"
#include "net/transport/message_table.h"
#include "platform/net.h"
#include "tools/testserver/huffman_encoder.h"

CTestServer::CTestServer(bool gameServer) : m_GameServer(gameServer) {}

CTestServer::~CTestServer() {
    CloseClient();
    platform::CloseSocket(m_Listen);
}

bool CTestServer::Listen() {
    m_Listen = platform::ListenTcpLoopback(0, &m_Port);
    return m_Listen >= 0;
}

uint32_t CTestServer::Address() const {
    return platform::kLoopbackAddress;
}

bool CTestServer::AcceptClient(uint32_t timeoutMs) {
    platform::PollEntry entry{m_Listen, true, false};
    if (platform::PollSockets(std::span(&entry, 1), static_cast<int>(timeoutMs)) <= 0) return false;
    m_Client = platform::AcceptSocket(m_Listen);
    if (m_Client < 0) return false;
    platform::SetSocketBlocking(m_Client, false);
    m_ClientClosed = false;
    return true;
}

void CTestServer::CloseClient() {
    platform::CloseSocket(m_Client);
    m_Client = -1;
}

uint32_t CTestServer::Seed() const {
    // A client may also send a seed of 0, so only HasSeed tells that apart from a seed that is not
    // complete yet.
    if (!HasSeed()) return 0;
    return LoadU32BE(m_SeedBytes.data());
}

void CTestServer::TakeFromClient(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) {
        // The seed may arrive split over several reads, so it is collected byte by byte; the rest
        // of the same read falls through to the ciphers.
        if (!m_Direct && !HasSeed()) {
            m_SeedBytes.push_back(byte);
            // True only at the fourth byte, so everything is seeded once, before the first byte
            // that needs decoding. The pad is made from the keystream, which therefore has to be
            // seeded first.
            if (HasSeed()) {
                const uint32_t seed = Seed();
                m_Scrambler.Seed(seed);
                m_Keystream.Seed(KeystreamKeyForSeed(seed, m_GameServer));
                m_Pad = MakeReceivePad(m_Keystream);
                m_PadCounter = 0;
            }
            continue;
        }
        m_Wire.push_back(byte);
        uint8_t plain = byte;
        if (!m_Direct) {
            // The mode counts when a byte is read, not when it was sent: SetClientGameMode has to
            // be called before the pump that reads the first byte under the keystream.
            if (m_ClientGameMode)
                m_Keystream.Apply(std::span(&plain, 1));
            else
                plain = m_Scrambler.Apply(plain);
        }
        m_Plain.push_back(plain);
    }
}

bool CTestServer::Pump(uint32_t timeoutMs) {
    if (m_Client < 0) return false;
    FlushOutput();
    // Writability is asked for only while output is queued; an idle socket is nearly always
    // writable and would end the wait at once.
    platform::PollEntry entry{m_Client, true, !m_Output.empty()};
    if (platform::PollSockets(std::span(&entry, 1), static_cast<int>(timeoutMs)) <= 0) return true;
    if (entry.writable) FlushOutput();
    if (!entry.readable && !entry.failed) return true;
    uint8_t buffer[65536];
    // Reads until the socket has no more, which relies on AcceptClient having made it
    // non-blocking.
    for (;;) {
        const platform::IoResult r = platform::ReceiveSocket(m_Client, buffer);
        if (r.status == platform::IoStatus::Ok) {
            TakeFromClient(std::span(buffer, r.count));
            continue;
        }
        if (r.status == platform::IoStatus::WouldBlock) return true;
        m_ClientClosed = true;
        CloseClient();
        return false;
    }
}

bool CTestServer::WaitForBytes(size_t count, uint32_t timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    while (m_Plain.size() < count) {
        const auto spent = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
        // Waits in slices of at most 50 ms: with a limit of 120 and 100 spent, the last slice is
        // 20. The count is checked again on the way out, because a pump that loses the client may
        // still have read the missing bytes.
        if (spent >= timeoutMs || !Pump(std::min<uint32_t>(timeoutMs - spent, 50)))
            return m_Plain.size() >= count;
    }
    return true;
}

bool CTestServer::WaitForSeed(uint32_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!HasSeed() && std::chrono::steady_clock::now() < deadline)
        if (!Pump(10)) break;
    return HasSeed();
}

std::vector<std::vector<uint8_t>> CTestServer::TakeMessages() {
    std::vector<std::vector<uint8_t>> messages;
    size_t pos = 0;
    while (pos < m_Plain.size()) {
        const uint8_t id = m_Plain[pos];
        size_t length = 1;
        if (IsVariableLengthId(id)) {
            if (m_Plain.size() - pos < 3) break;
            length = LoadU16BE(m_Plain.data() + pos + 1);
            // The length word counts the id and itself, so 00 05 means two bytes of content. A
            // smaller value is raised to 3, since 0 would never move pos forward.
            if (length < 3) length = 3;
        } else if (IsKnownMessageId(id)) {
            length = GetFixedMessageLength(id);
        }
        // An incomplete message stays in m_Plain and is cut by a later call.
        if (m_Plain.size() - pos < length) break;
        messages.emplace_back(m_Plain.begin() + pos, m_Plain.begin() + pos + length);
        pos += length;
    }
    m_Plain.erase(m_Plain.begin(), m_Plain.begin() + pos);
    return messages;
}

std::vector<uint8_t> CTestServer::EncodeGameMessage(std::span<const uint8_t> message) {
    std::vector<uint8_t> coded = HuffmanEncodeMessage(message);
    // The counter runs on across messages: after a first message of 20 coded bytes, the next one
    // starts at pad byte 4 of 16.
    if (!m_Direct)
        for (uint8_t& byte : coded)
            byte ^= m_Pad[m_PadCounter++ % kMd5DigestSize];
    return coded;
}

void CTestServer::SendLoginMessage(std::span<const uint8_t> message) {
    SendRaw(message);
}

void CTestServer::SendGameMessage(std::span<const uint8_t> message) {
    SendRaw(EncodeGameMessage(message));
}

void CTestServer::SendRaw(std::span<const uint8_t> bytes) {
    // New bytes go behind those still queued, which keeps the order; without a client they wait in
    // the queue.
    m_Output.insert(m_Output.end(), bytes.begin(), bytes.end());
    FlushOutput();
}

void CTestServer::FlushOutput() {
    while (m_Client >= 0 && !m_Output.empty()) {
        const platform::IoResult r = platform::SendSocket(m_Client, m_Output);
        if (r.status != platform::IoStatus::Ok) return; // the rest goes out with a later pump
        m_Output.erase(m_Output.begin(), m_Output.begin() + static_cast<ptrdiff_t>(r.count));
    }
}
