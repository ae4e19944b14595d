// The three transforms of a connection's traffic, all set up from the 32-bit
// seed the client sends first: the login scrambler on what the client queues in
// login mode, the game keystream on what it sends in game mode, and the receive
// pad on what it receives in game mode.
#pragma once

#include <nettle/twofish.h>

#include <array>
#include <cstdint>
#include <span>

#include "net/transport/md5.h"

// The seed, host order: the relay's key, or the local address when that is 0.
extern uint32_t g_LoginSeed;
// A direct game server ("EditServer", set by the settings reader): a.b.c.d as
// a << 24 | b << 16 | c << 8 | d, 0 for none. With one, no seed is sent and none
// of the three transforms applies.
extern uint32_t g_EditServerAddress;

// Fixed constants of the login scrambler and of the login form of the keystream
// key. Client and server must agree on them; the loopback test server reads them here.
inline constexpr std::array<uint16_t, 4> kScramblerSeedConstants = {0x5E2B, 0x91C4, 0x3A7D, 0xC60F};
inline constexpr std::array<uint32_t, 3> kScramblerStepConstants = {0x7C3E91A5, 0x2B86D04F, 0xE159A36D};
inline constexpr uint32_t kLoginKeystreamMask = 0xA5C3961E;

// A byte-wise stream transform; applying it again with fresh registers undoes it.
class CLoginScrambler {
public:
    void Seed(uint32_t seed);
    uint8_t Apply(uint8_t byte);
    void Apply(std::span<uint8_t> bytes);
    void Clear() { m_K1 = m_K2 = 0; }
    uint32_t K1() const { return m_K1; }
    uint32_t K2() const { return m_K2; }

private:
    uint32_t m_K1 = 0;
    uint32_t m_K2 = 0;
};

inline constexpr size_t kKeystreamBlockSize = 256;

// XOR with a keystream of Twofish-enciphered 256-byte blocks: the first block is
// the image of the bytes 0..255, each later block the image of the one before.
class CStreamCipher {
public:
    CStreamCipher();
    // keyValue holds the four key bytes, the first in its most significant byte;
    // the 128-bit Twofish key is those four bytes repeated four times.
    void Seed(uint32_t keyValue);
    void Apply(std::span<uint8_t> bytes);
    std::span<const uint8_t, kKeystreamBlockSize> KeystreamBlock() const { return m_Block; }
    // Starts over at the first byte of the current block (the block stays).
    void ResetPosition() { m_Position = 0; }
    uint32_t Position() const { return m_Position; }

private:
    void EncipherBlock();

    twofish_ctx m_Key{};
    std::array<uint8_t, kKeystreamBlockSize> m_Block{};
    uint32_t m_Position = 0;
};

// The keystream key of a connection: the seed's four bytes as sent, masked for
// a login-server connection.
uint32_t KeystreamKeyForSeed(uint32_t seed, bool gameServer);
// The receive pad: MD5 of the first keystream block.
Md5Digest MakeReceivePad(const CStreamCipher& cipher);
