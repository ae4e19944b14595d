// Bounded readers over untrusted bytes (data files, server messages).
// A read past the end gives 0 and leaves the position where it was, and marks
// the reader as overrun so callers can refuse the whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class CByteReader {
public:
    CByteReader() = default;
    CByteReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(data ? size : 0) {}
    explicit CByteReader(std::span<const uint8_t> bytes) : CByteReader(bytes.data(), bytes.size()) {}

    size_t Size() const { return m_Size; }
    size_t Position() const { return m_Pos; }
    size_t Remaining() const { return m_Size - m_Pos; }
    bool Overrun() const { return m_Overrun; }
    const uint8_t* Data() const { return m_Data; }

    // Moves to an absolute position; false (and no move) past the end.
    bool Seek(size_t pos) {
        if (pos > m_Size) {
            m_Overrun = true;
            return false;
        }
        m_Pos = pos;
        return true;
    }
    bool Skip(size_t count) {
        if (count > Remaining()) {
            m_Overrun = true;
            return false;
        }
        m_Pos += count;
        return true;
    }
    bool Has(size_t count) const { return count <= Remaining(); }

    uint8_t U8() { return static_cast<uint8_t>(ReadLE(1)); }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16LE() { return static_cast<uint16_t>(ReadLE(2)); }
    int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
    uint32_t U32LE() { return static_cast<uint32_t>(ReadLE(4)); }
    int32_t S32LE() { return static_cast<int32_t>(U32LE()); }
    uint64_t U64LE() { return ReadLE(8); }
    uint16_t U16BE() { return static_cast<uint16_t>(ReadBE(2)); }
    int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
    uint32_t U32BE() { return static_cast<uint32_t>(ReadBE(4)); }
    int32_t S32BE() { return static_cast<int32_t>(U32BE()); }

    // Copies count bytes out; false (nothing copied, no move) when fewer remain.
    bool Bytes(void* out, size_t count) {
        if (count > Remaining()) {
            m_Overrun = true;
            return false;
        }
        if (count) std::memcpy(out, m_Data + m_Pos, count);
        m_Pos += count;
        return true;
    }
    // A view of the next count bytes without copying; empty when fewer remain.
    std::span<const uint8_t> Take(size_t count) {
        if (count > Remaining()) {
            m_Overrun = true;
            return {};
        }
        std::span<const uint8_t> out(m_Data + m_Pos, count);
        m_Pos += count;
        return out;
    }

private:
    uint64_t ReadLE(size_t n) {
        if (n > Remaining()) {
            m_Overrun = true;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(m_Data[m_Pos + i]) << (8 * i);
        m_Pos += n;
        return v;
    }
    uint64_t ReadBE(size_t n) {
        if (n > Remaining()) {
            m_Overrun = true;
            return 0;
        }
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v = (v << 8) | m_Data[m_Pos + i];
        m_Pos += n;
        return v;
    }

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Pos = 0;
    bool m_Overrun = false;
};

// Little-endian loads from mapped bytes at a checked offset (no pointer casts).
inline uint16_t LoadU16LE(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32LE(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
