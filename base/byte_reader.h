// Bounded readers over untrusted bytes (data files, server messages).
// A read past the end gives 0 and leaves the position where it was, and marks
// the reader as overrun so callers can refuse the whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/byte_order.h"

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

    uint8_t U8() {
        return Read<uint8_t>([](const uint8_t* p) { return p[0]; });
    }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16LE() { return Read<uint16_t>(LoadU16LE<uint8_t>); }
    int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
    uint32_t U32LE() { return Read<uint32_t>(LoadU32LE<uint8_t>); }
    int32_t S32LE() { return static_cast<int32_t>(U32LE()); }
    uint64_t U64LE() { return Read<uint64_t>(LoadU64LE<uint8_t>); }
    uint16_t U16BE() { return Read<uint16_t>(LoadU16BE<uint8_t>); }
    int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
    uint32_t U32BE() { return Read<uint32_t>(LoadU32BE<uint8_t>); }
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
    template <typename T, typename Load> T Read(Load load) {
        if (sizeof(T) > Remaining()) {
            m_Overrun = true;
            return 0;
        }
        const T v = load(m_Data + m_Pos);
        m_Pos += sizeof(T);
        return v;
    }

    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Pos = 0;
    bool m_Overrun = false;
};
