// Seeded random mutation of server streams through the Huffman decoder, the
// framer of both modes and the field readers. A bounded number of cases runs in
// the normal suite; the sanitizers turn any stray read or write into a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "net/transport/huffman.h"
#include "net_test_support.h"
#include "tools/testserver/huffman_encoder.h"

namespace {

constexpr uint32_t kSeed = 0x5EED2024;

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_Random(seed) {}

    uint32_t Below(uint32_t n) { return n ? m_Random() % n : 0; }

    Bytes ValidStream(bool gameMode) {
        static const uint8_t ids[] = {0x1A, 0x1B, 0x1C, 0x1D, 0x20, 0x33, 0x55,
                                      0x73, 0x78, 0xA9, 0xBF, 0xD6, 0xDC};
        Bytes stream;
        const uint32_t count = 1 + Below(12);
        for (uint32_t i = 0; i < count; ++i) {
            Bytes message = MakeWireMessage(ids[Below(sizeof ids)], 3 + Below(300), m_Random());
            if (message[0] == 0x33) message[1] = static_cast<uint8_t>(Below(2));
            const Bytes coded = gameMode ? HuffmanEncodeMessage(message) : message;
            stream.insert(stream.end(), coded.begin(), coded.end());
        }
        return stream;
    }

    void Mutate(Bytes& bytes) {
        const uint32_t rounds = 1 + Below(6);
        for (uint32_t r = 0; r < rounds; ++r) {
            const size_t size = bytes.size();
            const size_t at = Below(static_cast<uint32_t>(size + 1));
            switch (Below(6)) {
            case 0:
                if (size) bytes[at % size] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:
                if (size) bytes[at % size] = static_cast<uint8_t>(m_Random());
                break;
            case 2: {
                Bytes extra(1 + Below(8));
                for (auto& b : extra)
                    b = static_cast<uint8_t>(m_Random());
                bytes.insert(bytes.begin() + at, extra.begin(), extra.end());
                break;
            }
            case 3:
                bytes.erase(bytes.begin() + at, bytes.begin() + std::min(size, at + 1 + Below(16)));
                break;
            case 4:
                if (size) {
                    const Bytes copy(bytes.begin() + at % size,
                                     bytes.begin() + std::min(size, at % size + 1 + Below(64)));
                    bytes.insert(bytes.begin() + Below(static_cast<uint32_t>(size)), copy.begin(),
                                 copy.end());
                }
                break;
            default:
                bytes.resize(at);
                break;
            }
        }
    }

    // Reads fields at random cursors the way handlers do; every read must stay
    // inside the message (it is stored in a vector of exactly its length).
    void ReadFields(const Bytes& message) {
        const uint8_t* m = message.data();
        for (int i = 0; i < 8; ++i) {
            int32_t cursor = static_cast<int32_t>(Below(static_cast<uint32_t>(message.size() + 4))) - 2;
            uint8_t b;
            uint16_t w;
            uint32_t d;
            const uint8_t* field;
            const char* text;
            std::string_view view;
            ReadMessageByte(m, cursor, b);
            ReadMessageWord(m, cursor, w);
            ReadMessageDword(m, cursor, d);
            ReadMessageField(m, cursor, field, Below(40));
            if (ReadMessageTextChecked(m, cursor, text)) {
                EXPECT_LE(std::strlen(text) + 1, message.size());
            }
            ReadMessageText(m, cursor, view);
            if (!view.empty()) {
                EXPECT_GE(reinterpret_cast<const uint8_t*>(view.data()), m);
                EXPECT_LE(reinterpret_cast<const uint8_t*>(view.data() + view.size()), m + message.size());
            }
        }
    }

private:
    std::mt19937 m_Random;
};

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
