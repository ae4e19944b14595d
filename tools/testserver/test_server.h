// A loopback server for tests: accepts one client, reads its seed, undoes the
// login scrambler or the game keystream on what the client sends, and sends
// messages back plain (login mode) or Huffman-coded under the receive pad (game
// mode). Single-threaded and non-blocking: the test pumps it between client
// polls (a test that runs the client in another process can pump it from a
// thread of its own).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "net/transport/md5.h"
#include "net/transport/traffic_cipher.h"

class CTestServer {
public:
    // gameServer: the client connects with its game-server flag set, so the
    // keystream key is the plain seed (a login server's is masked).
    explicit CTestServer(bool gameServer = false);
    ~CTestServer();
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    bool Listen();
    uint16_t Port() const { return m_Port; }
    uint32_t Address() const;

    bool AcceptClient(uint32_t timeoutMs);
    bool HasClient() const { return m_Client >= 0; }
    void CloseClient();
    // The client ended the stream.
    bool ClientClosed() const { return m_ClientClosed; }

    // A direct game server gets no seed and no transforms.
    void SetDirect(bool direct) { m_Direct = direct; }
    // From now on the client sends under the keystream instead of the scrambler.
    void SetClientGameMode(bool on) { m_ClientGameMode = on; }

    // Reads what has arrived, waiting up to timeoutMs for something, and sends
    // what is still queued for the client. False once the client is gone.
    bool Pump(uint32_t timeoutMs);
    // Pumps until count plain bytes have arrived (after the seed), or the time is up.
    bool WaitForBytes(size_t count, uint32_t timeoutMs);
    // Pumps until the client's seed has arrived (the pad and keystream are known then).
    bool WaitForSeed(uint32_t timeoutMs);

    bool HasSeed() const { return m_SeedBytes.size() == 4; }
    uint32_t Seed() const;
    const std::vector<uint8_t>& SeedBytes() const { return m_SeedBytes; }
    // What the client sent after the seed, as on the wire and with its transforms undone.
    const std::vector<uint8_t>& WireBytes() const { return m_Wire; }
    const std::vector<uint8_t>& PlainBytes() const { return m_Plain; }
    // The plain bytes cut into whole messages by the message table (length words
    // in network order, as sent); the bytes taken leave PlainBytes.
    std::vector<std::vector<uint8_t>> TakeMessages();

    // Sends a message as the server does in login mode: plain.
    void SendLoginMessage(std::span<const uint8_t> message);
    // Sends a message as the server does in game mode: Huffman-coded, then the
    // receive pad unless the server is direct.
    void SendGameMessage(std::span<const uint8_t> message);
    // Sends exactly these bytes.
    void SendRaw(std::span<const uint8_t> bytes);
    // The bytes SendGameMessage would send (moves the pad counter).
    std::vector<uint8_t> EncodeGameMessage(std::span<const uint8_t> message);

    const Md5Digest& ReceivePad() const { return m_Pad; }

private:
    void TakeFromClient(std::span<const uint8_t> bytes);
    void FlushOutput();

    bool m_GameServer;
    bool m_Direct = false;
    bool m_ClientGameMode = false;
    int m_Listen = -1;
    int m_Client = -1;
    uint16_t m_Port = 0;
    bool m_ClientClosed = false;
    std::vector<uint8_t> m_SeedBytes;
    std::vector<uint8_t> m_Wire;
    std::vector<uint8_t> m_Plain;
    std::vector<uint8_t> m_Output;
    CLoginScrambler m_Scrambler;
    CStreamCipher m_Keystream;
    Md5Digest m_Pad{};
    uint32_t m_PadCounter = 0;
};
