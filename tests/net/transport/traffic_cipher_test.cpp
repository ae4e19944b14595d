/*
 * Checks nettle's Twofish, the MD5 routines, the login scrambler and the stream cipher against
 * fixed answers or values worked out again in the test. The Twofish table matters twice, because
 * the stream cipher test takes the same library as its reference. Both ciphers carry state from
 * one Apply to the next, so their tests seed several objects alike and compare split runs with
 * whole ones.
 */
#include <gtest/gtest.h>

#include <nettle/twofish.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "net/transport/md5.h"
#include "net/transport/traffic_cipher.h"

namespace {

using Block = std::array<uint8_t, 16>;

// Needs 32 hex digits; each pair becomes one byte, the first pair byte 0.
Block FromHex(const char* hex) {
    Block out{};
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return out;
}

std::string ToHex(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Sets the key anew on each call, so calls share no state; twofish_encrypt takes only lengths that
// are multiples of 16.
Block Encipher(const Block& key, const Block& plain) {
    twofish_ctx ctx;
    twofish128_set_key(&ctx, key.data());
    Block out;
    twofish_encrypt(&ctx, out.size(), out.data(), plain.data());
    return out;
}

// The iterated 128-bit known-answer table of the Twofish paper: each step's key
// is the previous step's plaintext and its plaintext the previous ciphertext.
TEST(Twofish, KnownAnswersOfThePaper) {
    Block key{}, plain{};
    EXPECT_EQ(Encipher(key, plain), FromHex("9F589F5CF6122C32B6BFEC2F2AE8C35A"));
    Block cipher{};
    for (int i = 1; i <= 49; ++i) {
        cipher = Encipher(key, plain);
        if (i == 2) {
            EXPECT_EQ(cipher, FromHex("D491DB16E7B1C39E86CB086B789F5419"));
        }
        if (i == 3) {
            EXPECT_EQ(cipher, FromHex("019F9809DE1711858FAAC3A3BA20FBC3"));
        }
        // The key takes the old plaintext before the next line overwrites it; in the other order
        // key and plaintext would both be the ciphertext.
        key = plain;
        plain = cipher;
    }
    EXPECT_EQ(cipher, FromHex("5D9D4EEFFA9151575524F115815A12E0"));
}

TEST(Md5, Rfc1321Suite) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text);
        const size_t size = std::strlen(text);
        // Fed in two pieces, to go through the context as the callers do.
        Md5Context context;
        Md5Init(context);
        // The 80-byte case splits into 26 and 54, so the second piece crosses the 64-byte block
        // boundary; for the empty and one-letter texts the first piece is empty.
        Md5Update(context, std::span(bytes, size / 3));
        Md5Update(context, std::span(bytes + size / 3, size - size / 3));
        EXPECT_EQ(ToHex(Md5Final(context)), digest) << '"' << text << '"';
    }
}

TEST(Md5, TransformCompressesOneBlock) {
    // The padded empty message is one block; the state after it is the digest of "".
    uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
    // The 0x80 is the padding's one bit; the rest stays zero, including the 64-bit message length
    // in the last eight bytes.
    uint8_t block[64] = {0x80};
    Md5Transform(state, std::span<const uint8_t, 64>(block));
    uint8_t digest[16];
    // MD5 writes each word low byte first: digest[5] is state[1] shifted right by 8.
    for (int i = 0; i < 16; ++i)
        digest[i] = static_cast<uint8_t>(state[i / 4] >> (8 * (i % 4)));
    EXPECT_EQ(ToHex(digest), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(LoginScrambler, RegistersComeFromTheSeed) {
    CLoginScrambler scrambler;
    const uint32_t seed = 0xC0A80102;
    scrambler.Seed(seed);
    // The seed's halves 0xC0A8 and 0x0102 and their complements 0x3F57 and 0xFEFD all differ, so a
    // swapped half would show.
    EXPECT_EQ(scrambler.K1() & 0xFFFF, (seed & 0xFFFF) ^ kScramblerSeedConstants[0]);
    EXPECT_EQ(scrambler.K1() >> 16, (~seed & 0xFFFF) ^ kScramblerSeedConstants[1]);
    EXPECT_EQ(scrambler.K2() >> 16, (~seed >> 16) ^ kScramblerSeedConstants[2]);
    EXPECT_EQ(scrambler.K2() & 0xFFFF, (seed >> 16) ^ kScramblerSeedConstants[3]);

    // One step, by the register rule.
    const uint32_t k1 = scrambler.K1(), k2 = scrambler.K2();
    EXPECT_EQ(scrambler.Apply(0x80), static_cast<uint8_t>(0x80 ^ (k1 & 0xFF)));
    // Worked from the registers saved before Apply. Shifting left by 31 keeps only bit 0, so K2
    // takes the old K1's lowest bit in at the top twice, and K1 the old K2's once.
    const uint32_t t = ((k2 >> 1) | (k1 << 31)) ^ kScramblerStepConstants[0];
    EXPECT_EQ(scrambler.K2(), ((t >> 1) | (k1 << 31)) ^ kScramblerStepConstants[1]);
    EXPECT_EQ(scrambler.K1(), ((k1 >> 1) | (k2 << 31)) ^ kScramblerStepConstants[2]);
}

TEST(LoginScrambler, RunsOnAcrossMessagesAndUndoesItself) {
    std::vector<uint8_t> plain(300);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    CLoginScrambler whole, pieces, undo;
    whole.Seed(1234);
    pieces.Seed(1234);
    undo.Seed(1234);
    std::vector<uint8_t> a = plain, b = plain;
    whole.Apply(a);
    pieces.Apply(std::span(b).first(62));
    pieces.Apply(std::span(b).subspan(62));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, plain);
    // Applying the same keystream a second time cancels the XOR, provided the object starts from
    // the same seed.
    undo.Apply(a);
    EXPECT_EQ(a, plain);
}

TEST(StreamCipher, KeystreamIsTwofishOfTheCountingBlockUnderTheRepeatedKey) {
    const uint32_t key = 0x0A0B0C0D;
    CStreamCipher cipher;
    cipher.Seed(key);
    Block twofishKey;
    // The bytes of key, high byte first, four times over: 0A 0B 0C 0D, then 0A again.
    for (int i = 0; i < 16; ++i)
        twofishKey[i] = static_cast<uint8_t>(0x0A + i % 4);
    uint8_t block[256];
    for (int i = 0; i < 256; ++i)
        block[i] = static_cast<uint8_t>(i);
    twofish_ctx ctx;
    twofish128_set_key(&ctx, twofishKey.data());
    twofish_encrypt(&ctx, 256, block, block);
    EXPECT_EQ(0, std::memcmp(cipher.KeystreamBlock().data(), block, 256));

    // 300 bytes in a send of 200 and one of 100: keystream bytes 0-299 in order,
    // the block enciphered again once, after byte 255.
    uint8_t expected[300] = {};
    std::memcpy(expected, block, 256);
    twofish_encrypt(&ctx, 256, block, block);
    std::memcpy(expected + 256, block, 44);
    // Zeros XORed with the keystream leave the keystream itself.
    std::vector<uint8_t> data(300, 0);
    cipher.Apply(std::span(data).first(200));
    EXPECT_EQ(cipher.Position(), 200u);
    cipher.Apply(std::span(data).subspan(200));
    EXPECT_EQ(cipher.Position(), 44u);
    EXPECT_EQ(0, std::memcmp(data.data(), expected, 300));

    // A fresh seed starts the same stream again; resetting the position keeps the block.
    CStreamCipher again;
    again.Seed(key);
    std::vector<uint8_t> second(300, 0);
    again.Apply(second);
    EXPECT_EQ(second, data);
    again.ResetPosition();
    std::vector<uint8_t> third(4, 0);
    again.Apply(third);
    // By now block holds the second enciphering, so this also shows that the reset does not go
    // back to the first block.
    EXPECT_EQ(0, std::memcmp(third.data(), block, 4));
}

TEST(StreamCipher, LoginFormMasksTheKeyAndThePadIsMd5OfTheFirstBlock) {
    EXPECT_EQ(KeystreamKeyForSeed(0x11223344, true), 0x11223344u);
    EXPECT_EQ(KeystreamKeyForSeed(0x11223344, false), 0x11223344u ^ kLoginKeystreamMask);
    CStreamCipher login, game;
    login.Seed(KeystreamKeyForSeed(0x11223344, false));
    game.Seed(KeystreamKeyForSeed(0x11223344, true));
    EXPECT_NE(0, std::memcmp(login.KeystreamBlock().data(), game.KeystreamBlock().data(), 256));
    // Taken straight after Seed; once Apply has run past 256 bytes the block is a different one.
    EXPECT_EQ(MakeReceivePad(game), Md5Of(game.KeystreamBlock()));
}

} // namespace
