// Seeded random server streams and their mutations, and reads of a message's fields at
// random cursors the way handlers read them. The transport's fuzz driver and the
// dispatcher's share them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string_view>

#include "net_test_support.h"
#include "tools/testserver/huffman_encoder.h"

// Draws every choice from one std::mt19937, so on one build a seed and the same calls in the same
// order repeat a run. ValidStream joins whole messages, plain or Huffman-coded, and Mutate damages
// a byte vector in place. ReadFields leaves its message unchanged, but its draws still move the
// generator on.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_Random(seed) {}

    // Gives 0 to n - 1; n = 0 returns 0 without a draw, so the modulo never divides by zero.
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
            // Runs from 0 to size inclusive, so an insertion can land at the end; cases needing an
            // existing byte use at % size, which wraps size to 0.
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
                // With 10 bytes, at = 8 and a draw of 5, the end is min(10, 14) = 10 and two bytes
                // go; with at == size the range is empty.
                bytes.erase(bytes.begin() + at, bytes.begin() + std::min(size, at + 1 + Below(16)));
                break;
            case 4:
                if (size) {
                    // Copied out first, because vector::insert must not be given a range of the
                    // vector it inserts into.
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
            // Runs from -2 to size + 1, so starts before the message and past its end are tried
            // too.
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
            // An empty view need not point into the message, so the bounds are checked only when
            // it holds characters.
            if (!view.empty()) {
                EXPECT_GE(reinterpret_cast<const uint8_t*>(view.data()), m);
                EXPECT_LE(reinterpret_cast<const uint8_t*>(view.data() + view.size()), m + message.size());
            }
        }
    }

private:
    std::mt19937 m_Random;
};
