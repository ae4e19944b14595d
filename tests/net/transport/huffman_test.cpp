/*
 * Checks the Huffman code table, then the decoder on plain buffers, then the game-mode framer fed
 * with the encoder's output. The direct decoder tests call BuildHuffmanTree first.
 * HuffmanDecodeMessage carries its progress in the caller's bit position and output length, so a
 * later call with more input continues from there. Random data comes from fixed seeds, so a
 * failure can be repeated.
 */
#include <gtest/gtest.h>

#include <random>

#include "net/transport/huffman.h"
#include "net_test_support.h"
#include "tools/testserver/huffman_encoder.h"

namespace {

TEST(HuffmanCode, IsPrefixFreeAndComplete) {
    uint32_t kraft = 0; // in units of 2^-11
    for (int a = 0; a < kHuffmanSymbolCount; ++a) {
        const HuffmanCode ca = GetHuffmanCode(a);
        ASSERT_GE(ca.length, 2);
        ASSERT_LE(ca.length, kHuffmanMaxCodeLength);
        // A code of length n covers 2^(11-n) units: 512 for two bits, 128 for the four-bit end
        // code.
        kraft += 1u << (kHuffmanMaxCodeLength - ca.length);
        for (int b = 0; b < kHuffmanSymbolCount; ++b) {
            const HuffmanCode cb = GetHuffmanCode(b);
            // Shorter codes are skipped because the outer loop reaches that pair with the roles
            // swapped. Equal lengths are compared, which catches duplicates.
            if (a == b || cb.length < ca.length) continue;
            // The shift keeps the leading bits of the longer code: 110110 shifted by 2 gives 1101,
            // which would clash with the end code.
            EXPECT_NE(cb.bits >> (cb.length - ca.length), ca.bits) << a << " is a prefix of " << b;
        }
    }
    // A full sum together with no shared prefixes means that every bit sequence leads to some
    // symbol, so no input is an invalid code.
    EXPECT_EQ(kraft, 1u << kHuffmanMaxCodeLength);
    EXPECT_EQ(GetHuffmanCode(kHuffmanEndSymbol).bits, 0b1101);
    EXPECT_EQ(GetHuffmanCode(kHuffmanEndSymbol).length, 4);
}

TEST(HuffmanDecode, ReceivedByte0x34IsTheOneByteMessage00) {
    BuildHuffmanTree();
    const uint8_t input[] = {0x34}; // 00, then the end code 1101, then two padding bits
    // The first byte starts as 0xFF so that the expected 0x00 must have come from the decoder.
    uint8_t output[8] = {0xFF};
    size_t bit = 0, length = 0;
    EXPECT_EQ(HuffmanDecodeMessage(input, bit, output, length), HuffmanStatus::MessageEnd);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(output[0], 0x00);
    // The codes use six bits, but the end symbol moves the position on to the next byte boundary,
    // where the next message starts.
    EXPECT_EQ(bit, 8u);
}

TEST(HuffmanDecode, AnUnfinishedCodeIsDecodedAgainWhenTheRestArrives) {
    BuildHuffmanTree();
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        Bytes message(1 + random() % 300);
        for (auto& b : message)
            b = static_cast<uint8_t>(random());
        const Bytes coded = HuffmanEncodeMessage(message);
        // At least the last byte is missing, and it holds part of the end code, so the first call
        // must ask for more input.
        const size_t cut = random() % coded.size();
        uint8_t output[512];
        size_t bit = 0, length = 0;
        EXPECT_EQ(HuffmanDecodeMessage(std::span(coded).first(cut), bit, output, length),
                  HuffmanStatus::NeedInput);
        EXPECT_LE(bit, cut * 8);
        // Gets the whole stream again with bit and length unchanged; restarting either would
        // repeat or lose decoded bytes.
        EXPECT_EQ(HuffmanDecodeMessage(coded, bit, output, length), HuffmanStatus::MessageEnd);
        ASSERT_EQ(length, message.size());
        EXPECT_TRUE(std::equal(message.begin(), message.end(), output));
        EXPECT_EQ(bit, coded.size() * 8);
    }
}

TEST(HuffmanDecode, StopsWhenTheOutputIsFull) {
    BuildHuffmanTree();
    const Bytes coded = HuffmanEncodeMessage(Bytes(100, 0x41));
    uint8_t output[10];
    size_t bit = 0, length = 0;
    EXPECT_EQ(HuffmanDecodeMessage(coded, bit, output, length), HuffmanStatus::OutputFull);
    EXPECT_EQ(length, 10u);
}

// Every message of the table through the encoder and the game-mode framer, the
// coded stream cut at every byte boundary.
TEST(HuffmanFraming, EveryMessageRoundTripsAtEverySplit) {
    CRecordingConnection connection;
    CSocketPeer peer(connection);
    connection.gameMode = true;
    std::mt19937 random(11);
    for (uint32_t id = 0; id <= kLastMessageId; ++id) {
        Bytes message = MakeWireMessage(static_cast<uint8_t>(id), 3 + random() % 120, id);
        if (id == 0x33) message[1] = 0; // a pause would hold everything after it
        const Bytes coded = HuffmanEncodeMessage(message);
        for (size_t cut = 0; cut <= coded.size(); ++cut) {
            // The connection is kept across all splits, so state left behind by one would upset
            // the next.
            connection.messages.clear();
            connection.InjectReceived(std::span(coded).first(cut));
            // At the last cut the first injection is already the whole message and the second is
            // empty.
            if (cut < coded.size()) {
                EXPECT_TRUE(connection.messages.empty()) << "id " << id << " cut " << cut;
            }
            connection.InjectReceived(std::span(coded).subspan(cut));
            ASSERT_EQ(connection.messages.size(), 1u) << "id " << id << " cut " << cut;
            ASSERT_EQ(connection.messages[0], AsDelivered(message)) << "id " << id;
        }
    }
    EXPECT_TRUE(connection.IsOpen());
    EXPECT_EQ(connection.PendingRawBytes(), 0u);
}

TEST(HuffmanFraming, TwoMessagesInOneReadAndPaddingAfterTheEndSymbol) {
    CRecordingConnection connection;
    CSocketPeer peer(connection);
    connection.gameMode = true;
    const Bytes ping = {0x73, 0x05};
    Bytes first = HuffmanEncodeMessage(ping);
    // Set every padding bit of the first message: they must be ignored.
    uint32_t bits = GetHuffmanCode(kHuffmanEndSymbol).length;
    for (uint8_t b : ping)
        bits += GetHuffmanCode(b).length;
    // With no padding the mask below would be 0xFF and overwrite real code bits. For 13 bits, 13 %
    // 8 is 5 and the mask is 7, the three padding bits.
    ASSERT_NE(bits % 8, 0u);
    first.back() |= static_cast<uint8_t>((1u << (8 - bits % 8)) - 1);
    const Bytes second = HuffmanEncodeMessage(MakeWireMessage(0x1A, 40));
    peer.Write(Concat({first, second}));
    EXPECT_TRUE(connection.Receive());
    ASSERT_EQ(connection.messages.size(), 2u);
    EXPECT_EQ(connection.messages[0], ping);
    EXPECT_EQ(connection.messages[1], AsDelivered(MakeWireMessage(0x1A, 40)));
}

} // namespace
