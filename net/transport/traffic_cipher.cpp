/*
 * Turns a 32-bit seed into the login scrambler's registers, the game keystream and the receive
 * pad. Both ciphers are stateful: each byte moves them on, so the two ends must process the same
 * bytes in the same order from the same seed.
 */
#include "net/transport/traffic_cipher.h"

#include <algorithm>

uint32_t g_LoginSeed = 0;
uint32_t g_EditServerAddress = 0;

void CLoginScrambler::Seed(uint32_t seed) {
    const uint32_t low = seed & 0xFFFF;
    const uint32_t high = seed >> 16;
    const uint32_t notLow = ~seed & 0xFFFF;
    const uint32_t notHigh = ~seed >> 16;
    m_K1 = ((notLow ^ kScramblerSeedConstants[1]) << 16) | (low ^ kScramblerSeedConstants[0]);
    m_K2 = ((notHigh ^ kScramblerSeedConstants[2]) << 16) | (high ^ kScramblerSeedConstants[3]);
}

uint8_t CLoginScrambler::Apply(uint8_t byte) {
    const uint8_t out = static_cast<uint8_t>(byte ^ (m_K1 & 0xFF));
    const uint32_t k1 = m_K1;
    const uint32_t k2 = m_K2;
    // Both registers are computed from the old pair, hence the copies. K2 shifts right twice,
    // taking K1's low bit at the top each time; K1 shifts once and takes K2's.
    const uint32_t t = ((k2 >> 1) | (k1 << 31)) ^ kScramblerStepConstants[0];
    m_K2 = ((t >> 1) | (k1 << 31)) ^ kScramblerStepConstants[1];
    m_K1 = ((k1 >> 1) | (k2 << 31)) ^ kScramblerStepConstants[2];
    return out;
}

void CLoginScrambler::Apply(std::span<uint8_t> bytes) {
    for (uint8_t& b : bytes)
        b = Apply(b);
}

CStreamCipher::CStreamCipher() {
    Seed(0);
}

void CStreamCipher::Seed(uint32_t keyValue) {
    m_Position = 0;
    uint8_t key[16];
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<uint8_t>(keyValue >> (24 - 8 * (i % 4)));
    twofish128_set_key(&m_Key, key);
    for (size_t i = 0; i < kKeystreamBlockSize; ++i)
        m_Block[i] = static_cast<uint8_t>(i);
    EncipherBlock();
}

void CStreamCipher::EncipherBlock() {
    twofish_encrypt(&m_Key, m_Block.size(), m_Block.data(), m_Block.data());
}

void CStreamCipher::Apply(std::span<uint8_t> bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        // The block is renewed only when another byte needs it. From position 250, ten bytes use
        // six of this block and four of the next.
        if (m_Position == kKeystreamBlockSize) {
            EncipherBlock();
            m_Position = 0;
        }
        const size_t run = std::min(bytes.size() - i, kKeystreamBlockSize - m_Position);
        for (size_t k = 0; k < run; ++k)
            bytes[i + k] ^= m_Block[m_Position + k];
        i += run;
        m_Position += static_cast<uint32_t>(run);
    }
}

uint32_t KeystreamKeyForSeed(uint32_t seed, bool gameServer) {
    return gameServer ? seed : seed ^ kLoginKeystreamMask;
}

// Call this before the cipher passes 256 bytes: byte 257 replaces the first block.
Md5Digest MakeReceivePad(const CStreamCipher& cipher) {
    return Md5Of(cipher.KeystreamBlock());
}
