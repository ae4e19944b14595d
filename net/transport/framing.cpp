// The framer: cuts the received stream into whole messages by the message table
// and delivers them, or holds them back while the server has paused delivery.
#include <cstring>

#include "base/byte_order.h"
#include "base/reports.h"
#include "net/transport/connection.h"
#include "net/transport/huffman.h"
#include "net/transport/message_codec.h"
#include "net/transport/message_table.h"

namespace {
constexpr uint8_t kPauseMessageId = 0x33;
}

void CConnection::FrameMessages() {
    // Held messages are kept as offsets into the buffer they were framed in (the
    // raw one in login mode, the decoded one in game mode). When the mode has
    // changed since, the pause gives way: they are delivered from that buffer, in
    // order, before anything is framed the new way.
    if (m_HeldBytes > 0 && gameMode != m_FramingGameMode) {
        const uint32_t generation = m_Generation;
        ForceReplay();
        if (!StillCurrent(generation)) return;
    }
    m_FramingGameMode = gameMode;
    if (m_FramingGameMode)
        FrameGameMessages();
    else
        FrameLoginMessages();
}

// Held messages and the message being framed live in the decoded buffer in game
// mode and in the raw buffer (from its read offset) in login mode.
uint8_t* CConnection::CurrentBuffer() {
    return m_FramingGameMode ? m_Decoded.get() : m_Raw.get() + m_RawStart;
}

CConnection::DecodeResult CConnection::HuffmanDecode() {
    size_t bit = m_BitPosition;
    size_t length = m_DecodedLength;
    const HuffmanStatus status =
        HuffmanDecodeMessage(std::span(m_Raw.get() + m_RawStart, m_RawLength - m_RawStart), bit,
                             std::span(m_Decoded.get(), kDecodedBufferSize), length);
    m_BitPosition = bit;
    m_DecodedLength = length;
    if (status == HuffmanStatus::MessageEnd) {
        m_CompleteLength = length;
        return DecodeResult::Message;
    }
    return status == HuffmanStatus::OutputFull ? DecodeResult::Full : DecodeResult::NeedInput;
}

void CConnection::DiscardDecodedInput() {
    m_RawStart += m_BitPosition / 8;
    m_BitPosition %= 8;
}

void CConnection::StopOnFramingFault(uint8_t id) {
    // Nothing after a bad message can be framed again. Merely to stop framing would
    // leave a connection that looks alive: the player's steps and requests would still
    // go out and every answer would be dropped, with nothing said. Ending it tells the
    // player it is gone, and gives a server nothing it could not do by closing its end.
    ReportError("Bad message from the server (id 0x%02X); connection closed.", id);
    Close();
    OnDisconnect({});
}

void CConnection::FrameGameMessages() {
    const uint32_t generation = m_Generation;
    for (;;) {
        const DecodeResult result = HuffmanDecode();
        DiscardDecodedInput();
        if (result == DecodeResult::NeedInput) return;
        if (result == DecodeResult::Full) {
            if (m_HeldBytes == 0) {
                StopOnFramingFault(m_Decoded[0]);
                return;
            }
            ForceReplay(); // the held messages give way to the one arriving
            if (!StillCurrent(generation)) return;
            continue;
        }

        const size_t held = m_HeldBytes;
        const size_t complete = m_CompleteLength;
        uint8_t* message = m_Decoded.get() + held;
        if (complete < held + 1) {
            StopOnFramingFault(0);
            return;
        }
        const uint8_t id = message[0];
        if (!IsKnownMessageId(id)) {
            StopOnFramingFault(id);
            return;
        }
        size_t length = GetFixedMessageLength(id);
        if (IsVariableLengthId(id)) {
            if (complete < held + 3) {
                StopOnFramingFault(id);
                return;
            }
            LengthWordToHostOrder(message);
            length = LoadHostLengthWord(message);
            if (length < 3) {
                StopOnFramingFault(id);
                return;
            }
        }
        if (held + length != complete) {
            StopOnFramingFault(id);
            return;
        }

        const bool wasPaused = paused;
        DeliverMessage(message, length);
        if (!StillCurrent(generation)) return;
        if (!wasPaused) m_DecodedLength = m_CompleteLength = 0;
    }
}

void CConnection::FrameLoginMessages() {
    const uint32_t generation = m_Generation;
    for (;;) {
        const size_t held = m_HeldBytes;
        const size_t available = m_RawLength - m_RawStart;
        if (available < held + 1 || !IsOpen()) return;
        if (available <= held + 1) return; // a lone byte waits until another arrives
        uint8_t* message = m_Raw.get() + m_RawStart + held;
        const uint8_t id = message[0];
        const bool variable = IsVariableLengthId(id);
        size_t length = 1; // an unknown id is skipped as one byte
        if (variable) {
            if (available < held + 3) return;
            length = std::max<size_t>(3, static_cast<size_t>(LoadU16BE(message + 1)));
        } else if (IsKnownMessageId(id)) {
            length = GetFixedMessageLength(id);
        }
        if (held + length > kRawBufferSize) {
            ForceReplay(); // the held messages and this one cannot all fit
            if (!StillCurrent(generation)) return;
            continue;
        }
        if (available < held + length) return;
        // A length word below 3 was counted as 3: say so to whoever reads it.
        if (variable) StoreHostLengthWord(message, static_cast<uint16_t>(length));

        const bool wasPaused = paused;
        DeliverMessage(message, length);
        if (!StillCurrent(generation)) return;
        if (!wasPaused) m_RawStart += length;
    }
}

void CConnection::DeliverMessage(uint8_t* message, size_t length) {
    if (!paused) {
        Dispatch(message);
        return;
    }
    if (message[0] != kPauseMessageId) {
        QueuePausedMessage(message, length);
        return;
    }
    if (message[1] == 0) {
        m_HeldBytes += length; // the resume message goes with the held ones
        paused = false;
        ReplayPausedMessages();
        return;
    }
    // A second pause while paused changes nothing.
    RemoveFromCurrentBuffer(static_cast<size_t>(message - CurrentBuffer()), length);
}

void CConnection::QueuePausedMessage(uint8_t* message, size_t length) {
    m_PausedQueue.push_back(
        {static_cast<uint32_t>(message - CurrentBuffer()), static_cast<uint32_t>(length)});
    paused = true;
    m_HeldBytes += length;
}

void CConnection::ReplayPausedMessages() {
    const uint32_t generation = m_Generation;
    std::vector<HeldMessage> held;
    held.swap(m_PausedQueue);
    size_t next = 0;
    for (; next < held.size(); ++next) {
        // A replayed pause holds the rest back again, in order, for the next resume.
        if (paused) break;
        DeliverMessage(CurrentBuffer() + held[next].offset, held[next].length);
        if (!StillCurrent(generation)) return;
    }
    if (next < held.size()) {
        const uint32_t cut = held[next].offset;
        for (size_t k = next; k < held.size(); ++k)
            m_PausedQueue.push_back({held[k].offset - cut, held[k].length});
        DropBufferPrefix(cut);
        m_HeldBytes -= cut;
    } else {
        DropBufferPrefix(m_HeldBytes);
        m_HeldBytes = 0;
    }
}

void CConnection::ForceReplay() {
    const uint32_t generation = m_Generation;
    while (m_HeldBytes > 0 && StillCurrent(generation)) {
        paused = false;
        ReplayPausedMessages();
    }
}

void CConnection::DropBufferPrefix(size_t count) {
    if (count == 0) return;
    if (m_FramingGameMode) {
        std::memmove(m_Decoded.get(), m_Decoded.get() + count, m_DecodedLength - count);
        m_DecodedLength -= count;
        m_CompleteLength = m_CompleteLength > count ? m_CompleteLength - count : 0;
    } else {
        m_RawStart += count;
    }
}

void CConnection::RemoveFromCurrentBuffer(size_t offset, size_t length) {
    if (m_FramingGameMode) {
        std::memmove(m_Decoded.get() + offset, m_Decoded.get() + offset + length,
                     m_DecodedLength - offset - length);
        m_DecodedLength -= length;
        if (m_CompleteLength >= offset + length) m_CompleteLength -= length;
    } else {
        // Move the held bytes in front of it up instead of the (larger) rest down.
        uint8_t* start = m_Raw.get() + m_RawStart;
        std::memmove(start + length, start, offset);
        m_RawStart += length;
    }
}
