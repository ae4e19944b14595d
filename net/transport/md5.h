// MD5 (RFC 1321) for the receive pad and the map block check, through nettle.
#pragma once

#include <nettle/md5.h>

#include <array>
#include <cstdint>
#include <span>

inline constexpr size_t kMd5DigestSize = 16;
using Md5Digest = std::array<uint8_t, kMd5DigestSize>;

struct Md5Context {
    md5_ctx ctx;
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, std::span<const uint8_t> bytes);
// Gives the digest and wipes the context.
Md5Digest Md5Final(Md5Context& context);
// One 64-byte block compression into a four-word state.
void Md5Transform(std::span<uint32_t, 4> state, std::span<const uint8_t, 64> block);

Md5Digest Md5Of(std::span<const uint8_t> bytes);
