// A connection that carries the game protocol over TCP: its send queue with the
// login scrambler and the game keystream, its receive buffer with the receive
// pad, and the framer that cuts the stream into whole messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "net/transport/md5.h"
#include "net/transport/socket.h"
#include "net/transport/traffic_cipher.h"

inline constexpr size_t kRawBufferSize = 524288;
inline constexpr size_t kDecodedBufferSize = 65536;
inline constexpr size_t kSendBufferSize = 65536;

// While set, a closed socket found by the poll or by a flush raises no disconnect
// (the program is quitting or tearing windows down).
extern bool g_SuppressDisconnect;
// How long one connect may stay under way before it counts as failed, in ticks.
extern uint32_t g_ConnectTimeoutMs;

class CConnection : public CMeteredSocket {
public:
    CConnection();
    ~CConnection() override;

    void Invalidate() override { Reset(); }
    // Back to the unconnected state: flags, registers, lengths, pause and keystream
    // position cleared, handle -1 (the socket itself is closed by Close).
    void Reset();
    virtual void OnDisconnect(std::string_view reason) {}
    // An error is pending on the socket: Close, then OnDisconnect; false. A connect
    // under way fails instead (OnConnectFailed).
    virtual bool OnError();
    // A connect under way was refused or timed out. The socket is already closed
    // for a connection that does not try again: Close, then OnDisconnect.
    virtual void OnConnectFailed();
    // Reads what the socket has, removes the receive pad and frames; false when
    // the connection failed or ended.
    virtual bool Receive();
    // Flushes; true while output remains queued.
    virtual bool OnWritable() { return Flush(); }
    // A connect under way waits for the socket to become writable, like output.
    virtual bool HasPendingOutput() const { return m_Connecting || m_SendLength > 0; }
    // One whole message, length word in host order.
    virtual void Dispatch(uint8_t* message) {}

    // Starts connecting without waiting and, unless a direct game server is
    // configured, sets up the transforms from the seed and queues the seed ahead of
    // everything else. 1 when the connect is under way or done, 0 when it failed at
    // once (handle -1). Messages queued meanwhile go out once it is done; a refusal
    // or the time-out calls OnConnectFailed.
    int Connect(uint32_t address, uint16_t port);
    // Another try at a connect that failed before anything was sent: a new socket to
    // this address, with the seed, the transforms and the queued messages kept (the
    // seed is the same, so they are what a fresh connect would have queued). 1 or 0
    // as Connect.
    int RetryConnect(uint32_t address, uint16_t port);
    bool IsConnecting() const { return m_Connecting; }
    // The poll's check of a connect under way: OnConnectFailed once it has taken
    // longer than g_ConnectTimeoutMs.
    void CheckConnectTimeout();
    // Queues one built message (length word in host order). A message that does
    // not fit into the send queue, or is shorter than its own length, is dropped;
    // so is a variable-length one whose length word is missing or below 3.
    void QueueMessage(std::span<const uint8_t> message);
    // Sends what the socket takes; true while bytes remain queued.
    bool Flush();
    // Flushes until the queue is empty or the socket stops taking bytes.
    void FlushAll();
    void CountReceivedMessage(const uint8_t* message);

    // Flags other modules read and set.
    bool isShard = false;        // a further shard connection
    bool loginConfirmed = false; // the server confirmed the login here
    bool gameServer = false;     // chooses the plain form of the keystream key
    bool gameMode = false;       // Huffman framing, keystream, receive pad
    bool enciphered = false;     // the seed was sent: keystream and pad apply in game mode
    bool paused = false;         // the server paused delivery

    // State for tests and tools.
    size_t SendLength() const { return m_SendLength; }
    std::span<const uint8_t> SendQueue() const { return {m_Send.get(), m_SendLength}; }
    size_t CipherPosition() const { return m_CipherPosition; }
    size_t PendingRawBytes() const { return m_RawLength - m_RawStart; }
    size_t HeldByteCount() const { return m_HeldBytes; }
    size_t HeldMessageCount() const { return m_PausedQueue.size(); }
    size_t DecodedLength() const { return m_DecodedLength; }
    const CStreamCipher& Keystream() const { return m_Keystream; }
    const CLoginScrambler& Scrambler() const { return m_Scrambler; }
    const Md5Digest& ReceivePad() const { return m_ReceivePad; }
    uint32_t ReceivedByteCounter() const { return m_ReceivedByteCounter; }

    // Takes over an already connected socket (no seed, no set-up).
    void AdoptSocket(int handle);
    // Feeds bytes as if the socket had delivered them (pad, then framing). Tests
    // and the benchmark drive the framer with it.
    void InjectReceived(std::span<const uint8_t> bytes);

    // The framer (run by Receive whenever bytes arrived).
    void FrameMessages();
    void DeliverMessage(uint8_t* message, size_t length);
    void QueuePausedMessage(uint8_t* message, size_t length);
    void ReplayPausedMessages();

private:
    struct HeldMessage {
        uint32_t offset; // from the start of the current buffer
        uint32_t length;
    };

    void ClearStreamState();
    int StartSocket(uint32_t address, uint16_t port);
    void QueueSeed();
    bool FinishConnectIfDone();
    void TakeReceived(size_t count);
    void CompactRawBuffer();
    enum class DecodeResult : uint8_t { NeedInput, Message, Full };
    DecodeResult HuffmanDecode();
    void DiscardDecodedInput();
    void FrameGameMessages();
    void FrameLoginMessages();
    void ForceReplay();
    uint8_t* CurrentBuffer();
    void RemoveFromCurrentBuffer(size_t offset, size_t length);
    void DropBufferPrefix(size_t count);
    void StopOnFramingFault(uint8_t id);
    bool StillCurrent(uint32_t generation) const { return IsOpen() && generation == m_Generation; }

    std::unique_ptr<uint8_t[]> m_Decoded;
    std::unique_ptr<uint8_t[]> m_Raw;
    std::unique_ptr<uint8_t[]> m_Send;
    size_t m_DecodedLength = 0;
    size_t m_CompleteLength = 0;
    size_t m_BitPosition = 0; // first undecoded bit, from m_RawStart
    size_t m_RawStart = 0;    // bytes at the front already framed
    size_t m_RawLength = 0;
    size_t m_SendLength = 0;
    size_t m_CipherPosition = 0;
    CLoginScrambler m_Scrambler;
    size_t m_HeldBytes = 0;
    std::vector<HeldMessage> m_PausedQueue;
    bool m_FramingGameMode = false; // the mode of the last framing pass, whose buffer holds the held messages
    uint32_t m_Generation = 0;      // bumped by every Reset, so a pass notices one
    CStreamCipher m_Keystream;
    Md5Digest m_ReceivePad{};
    uint32_t m_ReceivedByteCounter = 0;
    bool m_Connecting = false;
    uint32_t m_ConnectStart = 0; // tick at which the connect under way began
};
