/*
 * Moves bytes between a non-blocking socket and the message layer. Outgoing messages are scrambled
 * while being queued in login mode, or pass through the keystream once, just before sending, in
 * game mode; incoming bytes lose the receive pad, gather in the raw buffer and go to the framer.
 * Connect starts from a cleared stream with the seed in front, while RetryConnect keeps the queue.
 * Flush and Receive both complete a connect that is under way.
 */
#include "net/transport/connection.h"

#include <algorithm>
#include <cstring>

#include "base/byte_order.h"
#include "base/tick.h"
#include "net/transport/huffman.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"
#include "platform/net.h"

bool g_SuppressDisconnect = false;
uint32_t g_ConnectTimeoutMs = 10000;

CConnection::CConnection()
    : m_Decoded(std::make_unique<uint8_t[]>(kDecodedBufferSize)),
      m_Raw(std::make_unique<uint8_t[]>(kRawBufferSize)),
      m_Send(std::make_unique<uint8_t[]>(kSendBufferSize)) {
    BuildHuffmanTree();
}

CConnection::~CConnection() {
    // Closes the socket directly and raises no OnDisconnect: during destruction a virtual call
    // would no longer reach the derived class.
    if (IsOpen()) platform::CloseSocket(m_Handle);
    Reset();
}

void CConnection::ClearStreamState() {
    m_CipherPosition = 0;
    m_DecodedLength = m_CompleteLength = 0;
    m_BitPosition = 0;
    m_RawStart = m_RawLength = 0;
    m_SendLength = 0;
    paused = false;
    m_HeldBytes = 0;
    m_PausedQueue.clear();
    m_PausedQueue.shrink_to_fit();
    m_Keystream.ResetPosition();
    m_ReceivedByteCounter = 0;
    m_Connecting = false;
    // Lets a Receive further up the call stack notice that its stream is gone, even if a new
    // socket has been opened meanwhile and IsOpen is true again.
    ++m_Generation;
}

// Forgets the handle without closing it, so an open socket must be closed first.
void CConnection::Reset() {
    isShard = loginConfirmed = gameServer = gameMode = enciphered = false;
    m_Scrambler.Clear();
    ClearStreamState();
    m_Handle = -1;
}

void CConnection::AdoptSocket(int handle) {
    if (IsOpen()) Close();
    ClearStreamState();
    m_Handle = handle;
}

bool CConnection::OnError() {
    if (m_Connecting) {
        // Cleared before the call, because an override of OnConnectFailed may start another
        // attempt that sets it again.
        m_Connecting = false;
        OnConnectFailed();
        return false;
    }
    Close();
    OnDisconnect({});
    return false;
}

int CConnection::StartSocket(uint32_t address, uint16_t port) {
    const int fd = platform::OpenTcpSocket();
    if (fd == platform::kInvalidSocket) return 0;
    const platform::ConnectStatus status = platform::SetSocketBlocking(fd, false)
                                               ? platform::StartConnect(fd, address, port)
                                               : platform::ConnectStatus::Failed;
    if (status == platform::ConnectStatus::Failed) {
        platform::CloseSocket(fd);
        m_Handle = -1;
        m_Connecting = false;
        return 0;
    }
    m_Handle = fd;
    // Stays false for a connect that finished at once, so the time-out check ignores it and the
    // first Flush can send.
    m_Connecting = status == platform::ConnectStatus::InProgress;
    m_ConnectStart = g_TickSource();
    return 1;
}

int CConnection::Connect(uint32_t address, uint16_t port) {
    if (IsOpen()) Close();
    // Empties the send queue as well, so messages must be queued after Connect, and the seed lands
    // at offset 0.
    ClearStreamState();
    if (!StartSocket(address, port)) return 0;
    enciphered = g_EditServerAddress == 0;
    if (enciphered) QueueSeed();
    return 1;
}

int CConnection::RetryConnect(uint32_t address, uint16_t port) {
    if (IsOpen()) platform::CloseSocket(m_Handle); // the socket alone: the queue stays
    m_Handle = -1;
    return StartSocket(address, port);
}

void CConnection::QueueSeed() {
    uint32_t seed = g_LoginSeed;
    // A zero seed is replaced by the local address and stored, so later connects reuse the same
    // value.
    if (seed == 0) {
        seed = GetLocalIPv4Address();
        g_LoginSeed = seed;
    }
    m_Scrambler.Seed(seed);
    // The seed leads the queue, plain: the cipher position counts it as done so the
    // keystream never touches it, and nothing queued can go out before it.
    StoreU32BE(m_Send.get(), seed);
    m_SendLength = m_CipherPosition = 4;

    // gameServer selects the form of the key, so it must be set before Connect. The receive pad is
    // derived from the keystream and therefore has to follow its seeding.
    m_Keystream.Seed(KeystreamKeyForSeed(seed, gameServer));
    m_ReceivePad = MakeReceivePad(m_Keystream);
    m_ReceivedByteCounter = 0;
}

// False means either still under way or failed; callers tell the two apart by m_Connecting, which
// only the first leaves set.
bool CConnection::FinishConnectIfDone() {
    if (!m_Connecting) return true;
    switch (platform::FinishConnect(m_Handle)) {
    case platform::ConnectStatus::Connected:
        m_Connecting = false;
        return true;
    case platform::ConnectStatus::InProgress:
        return false;
    case platform::ConnectStatus::Failed:
        break;
    }
    m_Connecting = false;
    OnConnectFailed();
    return false;
}

void CConnection::OnConnectFailed() {
    m_Connecting = false;
    Close();
    OnDisconnect({});
}

void CConnection::CheckConnectTimeout() {
    if (m_Connecting && TickDifference(g_TickSource(), m_ConnectStart) >= g_ConnectTimeoutMs) {
        m_Connecting = false;
        OnConnectFailed();
    }
}

void CConnection::QueueMessage(std::span<const uint8_t> message) {
    if (message.empty()) return;
    // A length word must be there to read and must count at least the id and itself:
    // turned into network order, one that says 1 or 2 would be written past the message.
    const bool variable = IsVariableLengthId(message[0]);
    if (variable && message.size() < 3) return;
    const uint16_t length = GetMessageLength(message.data());
    if (length == 0 || length > message.size() || (variable && length < 3)) return;
    m_SentStats.Record(message[0], length);
    m_SentTotals.Add(length);
    if (m_SendLength + length > kSendBufferSize) return;

    uint8_t* out = m_Send.get() + m_SendLength;
    std::memcpy(out, message.data(), length);
    // The length word is swapped before scrambling, so that the scrambler works on the bytes in
    // wire order. Both steps change only the queued copy, and a message dropped above never
    // reaches the scrambler.
    if (variable) LengthWordToNetworkOrder(out);
    if (!gameMode && g_EditServerAddress == 0) m_Scrambler.Apply(std::span(out, length));
    m_SendLength += length;
}

bool CConnection::Flush() {
    if (!IsOpen()) {
        if (!g_SuppressDisconnect) OnDisconnect({});
        return false;
    }
    if (m_Connecting) {
        if (!FinishConnectIfDone()) return m_Connecting; // still under way, or failed
    }
    // Only bytes not yet enciphered are touched, so output left over from a partial send is not
    // enciphered twice. With the 4-byte seed and a 10-byte message queued, bytes 4 to 13 are
    // enciphered and the position becomes 14; if 6 bytes go out, length and position both drop to
    // 8.
    if (enciphered && gameMode && m_CipherPosition < m_SendLength) {
        m_Keystream.Apply(std::span(m_Send.get() + m_CipherPosition, m_SendLength - m_CipherPosition));
        m_CipherPosition = m_SendLength;
    }
    if (m_SendLength == 0) return false;

    const platform::IoResult r = platform::SendSocket(m_Handle, std::span(m_Send.get(), m_SendLength));
    if (r.status == platform::IoStatus::WouldBlock) return true; // stays queued until writable
    if (r.status != platform::IoStatus::Ok) {
        Close();
        OnDisconnect({});
        return false;
    }
    const size_t n = r.count;
    if (n > 0) {
        std::memmove(m_Send.get(), m_Send.get() + n, m_SendLength - n);
        // What went out leaves no copy behind (the login messages carry the password).
        std::memset(m_Send.get() + m_SendLength - n, 0, n);
        m_SendLength -= n;
        // Clamped at 0 because in login mode the position stays at 4 while more bytes than that
        // may go out.
        m_CipherPosition = m_CipherPosition > n ? m_CipherPosition - n : 0;
        CountSent(static_cast<uint32_t>(n));
    }
    return m_SendLength > 0;
}

void CConnection::FlushAll() {
    while (Flush()) {
        // A non-blocking socket that is full: wait for room, but not forever.
        platform::PollEntry entry{m_Handle, false, true};
        // Gives up when one wait ends without room or the socket reports an error; whatever is
        // still queued then stays there.
        if (platform::PollSockets(std::span(&entry, 1), 1000) <= 0 || entry.failed) break;
    }
}

void CConnection::CountReceivedMessage(const uint8_t* message) {
    const uint16_t length = GetMessageLength(message);
    m_ReceivedStats.Record(message[0], length);
    m_ReceivedTotals.Add(length);
}

// Needs no change to m_BitPosition, which counts from m_RawStart and so still points at the same
// bit after the move.
void CConnection::CompactRawBuffer() {
    if (m_RawStart == 0) return;
    std::memmove(m_Raw.get(), m_Raw.get() + m_RawStart, m_RawLength - m_RawStart);
    m_RawLength -= m_RawStart;
    m_RawStart = 0;
}

// Must see each received byte exactly once and in order, since the counter runs on across reads:
// with a 16-byte digest, the byte at counter 18 uses pad byte 2. The mode at the time of arrival
// decides whether the pad applies.
void CConnection::TakeReceived(size_t count) {
    uint8_t* bytes = m_Raw.get() + m_RawLength;
    if (enciphered && gameMode) {
        for (size_t i = 0; i < count; ++i)
            bytes[i] ^= m_ReceivePad[m_ReceivedByteCounter++ % kMd5DigestSize];
    }
    m_RawLength += count;
}

bool CConnection::Receive() {
    if (!IsOpen()) return false;
    if (m_Connecting && !FinishConnectIfDone()) return m_Connecting;
    CompactRawBuffer();
    const uint32_t generation = m_Generation;
    bool ended = false;
    // Reads until the socket is empty, the stream ends or the buffer is full; in the last case the
    // rest waits in the socket for the next call.
    while (m_RawLength < kRawBufferSize) {
        const platform::IoResult r = platform::ReceiveSocket(
            m_Handle, std::span(m_Raw.get() + m_RawLength, kRawBufferSize - m_RawLength));
        if (r.status == platform::IoStatus::WouldBlock) break;
        if (r.status == platform::IoStatus::Failed) {
            Close();
            OnDisconnect({});
            return false;
        }
        if (r.status == platform::IoStatus::Closed) {
            ended = true;
            break;
        }
        TakeReceived(r.count);
        CountReceived(static_cast<uint32_t>(r.count));
    }
    // What arrived before the end of the stream is still delivered.
    if (m_RawLength > m_RawStart) FrameMessages();
    // A message handler may have closed or reconnected this object. The end seen above then
    // belongs to the old stream and must not close the new one.
    if (!StillCurrent(generation)) return false; // closed while framing
    if (ended) {
        Close();
        OnDisconnect({});
        return false;
    }
    return true;
}

void CConnection::InjectReceived(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        CompactRawBuffer();
        const size_t room = kRawBufferSize - m_RawLength;
        // No room after compacting means that the framer could consume nothing, so the remaining
        // bytes are dropped instead of looping forever.
        if (room == 0) return;
        const size_t count = std::min(room, bytes.size());
        std::memcpy(m_Raw.get() + m_RawLength, bytes.data(), count);
        TakeReceived(count);
        bytes = bytes.subspan(count);
        FrameMessages();
    }
}
