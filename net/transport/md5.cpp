/*
 * Wraps nettle's MD5 in spans and digests returned by value; a context goes through Md5Init, then
 * its Md5Update calls, then Md5Final.
 */
#include "net/transport/md5.h"

#include <cstring>

void Md5Init(Md5Context& context) {
    md5_init(&context.ctx);
}

void Md5Update(Md5Context& context, std::span<const uint8_t> bytes) {
    md5_update(&context.ctx, bytes.size(), bytes.data());
}

Md5Digest Md5Final(Md5Context& context) {
    Md5Digest digest{};
    md5_digest(&context.ctx, digest.size(), digest.data());
    // An all-zero context is not MD5's starting state, so Md5Init must run before it is used
    // again.
    std::memset(&context.ctx, 0, sizeof context.ctx);
    return digest;
}

void Md5Transform(std::span<uint32_t, 4> state, std::span<const uint8_t, 64> block) {
    nettle_md5_compress(state.data(), block.data());
}

Md5Digest Md5Of(std::span<const uint8_t> bytes) {
    Md5Context context;
    Md5Init(context);
    Md5Update(context, bytes);
    return Md5Final(context);
}
