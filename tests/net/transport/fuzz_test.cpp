// Seeded random mutation of server streams through the Huffman decoder, the
// framer of both modes and the field readers. A bounded number of cases runs in
// the normal suite; the sanitizers turn any stray read or write into a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "net/transport/huffman.h"
#include "net_test_support.h"
#include "stream_mutator.h"
#include "tools/testserver/huffman_encoder.h"

namespace {

constexpr uint32_t kSeed = 0x5EED2024;

class FuzzConnection : public CRecordingConnection {
public:
    explicit FuzzConnection(Mutator& mutator) : m_Mutator(mutator) {}
    void Dispatch(uint8_t* message) override {
        const Bytes copy(message, message + DeliveredLength(message));
        if (IsKnownMessageId(copy[0])) {
            EXPECT_GE(copy.size(), IsVariableLengthId(copy[0]) ? 3u : 1u);
        }
        m_Mutator.ReadFields(copy);
        ++delivered;
        if (message[0] == 0x33 && message[1] != 0) paused = true;
    }
    size_t delivered = 0;

private:
    Mutator& m_Mutator;
};

class FramerFuzzTest : public ::testing::TestWithParam<bool> {};

TEST_P(FramerFuzzTest, MutatedStreamsStayInBounds) {
    const bool gameMode = GetParam();
    Mutator mutator(kSeed + gameMode);
    FuzzConnection connection(mutator);
    int peer = -1;
    size_t delivered = 0;
    for (int round = 0; round < 1500; ++round) {
        // A fresh socket whenever a fault closed the last one (and now and then anyway).
        if (!connection.IsOpen() || mutator.Below(8) == 0) {
            platform::CloseSocket(peer);
            int mine = -1;
            ASSERT_TRUE(platform::MakeSocketPair(mine, peer));
            connection.AdoptSocket(mine);
        }
        connection.gameMode = gameMode;
        Bytes stream = mutator.ValidStream(gameMode);
        mutator.Mutate(stream);
        std::span<const uint8_t> rest(stream);
        while (!rest.empty() && connection.IsOpen()) {
            const size_t piece = std::min<size_t>(rest.size(), 1 + mutator.Below(200));
            connection.InjectReceived(rest.first(piece));
            rest = rest.subspan(piece);
        }
        EXPECT_LE(connection.HeldByteCount(), gameMode ? kDecodedBufferSize : kRawBufferSize);
        delivered = connection.delivered;
    }
    platform::CloseSocket(peer);
    EXPECT_GT(delivered, 500u); // the mutations leave plenty of good messages
}

INSTANTIATE_TEST_SUITE_P(BothModes, FramerFuzzTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "GameMode" : "LoginMode"; });

TEST(HuffmanFuzz, RandomInputAtEveryBitPositionStaysInBounds) {
    BuildHuffmanTree();
    Mutator mutator(kSeed);
    for (int round = 0; round < 3000; ++round) {
        Bytes input(mutator.Below(40));
        for (auto& b : input)
            b = static_cast<uint8_t>(mutator.Below(256));
        Bytes output(1 + mutator.Below(64));
        size_t bit = mutator.Below(static_cast<uint32_t>(input.size() * 8 + 1));
        size_t length = mutator.Below(static_cast<uint32_t>(output.size()));
        const size_t startLength = length;
        const HuffmanStatus status = HuffmanDecodeMessage(input, bit, output, length);
        EXPECT_LE(bit, input.size() * 8);
        EXPECT_LE(length, output.size());
        EXPECT_GE(length, startLength);
        if (status == HuffmanStatus::OutputFull) {
            EXPECT_EQ(length, output.size());
        }
        if (status == HuffmanStatus::MessageEnd) {
            EXPECT_EQ(bit % 8, 0u);
        }
    }
}

} // namespace
