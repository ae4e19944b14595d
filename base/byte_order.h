// Loads and stores of fixed-width integers in a stated byte order, at a pointer whose
// bytes the caller has already checked: data files are little-endian, network messages
// big-endian. Bytes are put together one by one, so neither alignment nor the host's
// own byte order matters (the compiler turns each into a single load or store).
// Untrusted bytes whose length is not yet known go through CByteReader
// (base/byte_reader.h), which checks every read.
//
// The pointer may be to uint8_t, char or any other one-byte type; a char is taken as
// unsigned.
#pragma once

#include <cstdint>

template <typename T>
concept OneByte = sizeof(T) == 1;

// ---- Little-endian ------------------------------------------------------------

template <OneByte Byte> constexpr uint16_t LoadU16LE(const Byte* p) {
    return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}
template <OneByte Byte> constexpr uint32_t LoadU32LE(const Byte* p) {
    return static_cast<uint32_t>(LoadU16LE(p)) | (static_cast<uint32_t>(LoadU16LE(p + 2)) << 16);
}
template <OneByte Byte> constexpr uint64_t LoadU64LE(const Byte* p) {
    return static_cast<uint64_t>(LoadU32LE(p)) | (static_cast<uint64_t>(LoadU32LE(p + 4)) << 32);
}

template <OneByte Byte> constexpr void StoreU16LE(Byte* p, uint16_t value) {
    p[0] = static_cast<Byte>(value & 0xFF);
    p[1] = static_cast<Byte>(value >> 8);
}
template <OneByte Byte> constexpr void StoreU32LE(Byte* p, uint32_t value) {
    StoreU16LE(p, static_cast<uint16_t>(value));
    StoreU16LE(p + 2, static_cast<uint16_t>(value >> 16));
}

// ---- Big-endian ---------------------------------------------------------------

template <OneByte Byte> constexpr uint16_t LoadU16BE(const Byte* p) {
    return static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1]));
}
template <OneByte Byte> constexpr uint32_t LoadU32BE(const Byte* p) {
    return (static_cast<uint32_t>(LoadU16BE(p)) << 16) | static_cast<uint32_t>(LoadU16BE(p + 2));
}
template <OneByte Byte> constexpr uint64_t LoadU64BE(const Byte* p) {
    return (static_cast<uint64_t>(LoadU32BE(p)) << 32) | static_cast<uint64_t>(LoadU32BE(p + 4));
}

template <OneByte Byte> constexpr void StoreU16BE(Byte* p, uint16_t value) {
    p[0] = static_cast<Byte>(value >> 8);
    p[1] = static_cast<Byte>(value & 0xFF);
}
template <OneByte Byte> constexpr void StoreU32BE(Byte* p, uint32_t value) {
    StoreU16BE(p, static_cast<uint16_t>(value >> 16));
    StoreU16BE(p + 2, static_cast<uint16_t>(value));
}
