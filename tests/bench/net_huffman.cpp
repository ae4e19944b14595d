// Huffman decoding plus framing of a game-mode server stream, against memcpy
// and zlib's inflate of the same decoded bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "base/byte_order.h"
#include "net/transport/connection.h"
#include "net/transport/message_table.h"
#include "platform/net.h"
#include "tools/testserver/huffman_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A stream shaped like game traffic: mostly short messages, some long ones,
// payloads rich in zeros and small numbers (serials, coordinates, flags, text).
struct Stream {
    Bytes decoded; // the messages back to back, as the framer delivers them (wire length words)
    Bytes coded;
    size_t messages = 0;
};

// Built on the first call and kept for the process, so the encoding cost falls outside the timed
// loops. The fixed seed gives the same bytes on every run, which keeps results comparable.
const Stream& GetStream() {
    static const Stream stream = [] {
        Stream s;
        std::mt19937 random(42);
        const uint8_t shortIds[] = {0x1D, 0x20, 0x22, 0x2E, 0x4E, 0x54, 0x6E, 0x70, 0x77, 0xA1, 0xC0};
        const uint8_t variableIds[] = {0x1A, 0x1C, 0x3C, 0x78, 0xAE, 0xBF, 0xC1, 0xD6};
        // Draws one number for the class and, outside the zero class, a second for the value: 45%
        // zeros, 30% from 0 to 63, 15% from 0x20 to 0x79, 10% any byte. The skew is what gives a
        // Huffman code something to shorten.
        auto payloadByte = [&]() -> uint8_t {
            const uint32_t r = random() % 100;
            if (r < 45) return 0;
            if (r < 75) return static_cast<uint8_t>(random() % 64);
            if (r < 90) return static_cast<uint8_t>(0x20 + random() % 90); // text
            return static_cast<uint8_t>(random());
        };
        // The size is tested before a message is added, so the stream ends on a whole message, at
        // or just past 4 MiB.
        while (s.decoded.size() < (4u << 20)) {
            Bytes message;
            if (random() % 4 == 0) {
                const uint8_t id = variableIds[random() % sizeof variableIds];
                // Seven in eight of these are 8 to 127 bytes long, the rest 8 to 1507. The minimum
                // of 8 leaves room for the id and the length word.
                const size_t length = 8 + (random() % 8 == 0 ? random() % 1500 : random() % 120);
                message.resize(length);
                message[0] = id;
                // The length word counts the whole message, its own three header bytes included:
                // 300 bytes are stored as 01 2C. The payload loop starts at 3 to leave this header
                // intact.
                StoreU16BE(message.data() + 1, static_cast<uint16_t>(length));
                for (size_t i = 3; i < length; ++i)
                    message[i] = payloadByte();
            } else {
                const uint8_t id = shortIds[random() % sizeof shortIds];
                // Fixed-length messages carry no length word, so the size comes from the message
                // table. It must be at least 1 for each id listed above, since byte 0 is written
                // next.
                message.resize(GetFixedMessageLength(id));
                message[0] = id;
                for (size_t i = 1; i < message.size(); ++i)
                    message[i] = payloadByte();
            }
            s.decoded.insert(s.decoded.end(), message.begin(), message.end());
            HuffmanEncodeMessage(message, s.coded);
            ++s.messages;
        }
        return s;
    }();
    return stream;
}

// Takes the place of real message handlers, so that the benchmark measures decoding and framing
// and hardly any work per message.
class CCountingConnection : public CConnection {
public:
    void Dispatch(uint8_t* message) override {
        ++messages;
        checksum += message[0];
    }
    size_t messages = 0;
    uint32_t checksum = 0;
};

// Feeds the bytes to a connection in socket-sized reads, as many times as the
// benchmark asks, and counts decoded bytes and messages.
void RunFraming(benchmark::State& state, const Bytes& input, bool gameMode) {
    constexpr size_t kReadSize = 65536;
    const Stream& stream = GetStream();
    // One connection serves all iterations, so its message count adds up over the whole run and is
    // compared with messages times iterations below.
    CCountingConnection connection;
    int mine = -1, peer = -1;
    platform::MakeSocketPair(mine, peer);
    connection.AdoptSocket(mine);
    connection.gameMode = gameMode;
    for (auto _ : state) {
        // Reads are cut without regard to message boundaries, so a message may begin in one read
        // and end in the next. The last read is shorter: 100,000 bytes would go in as 65,536 and
        // 34,464.
        for (size_t at = 0; at < input.size(); at += kReadSize)
            connection.InjectReceived(std::span(input).subspan(at, std::min(kReadSize, input.size() - at)));
    }
    if (connection.messages != stream.messages * state.iterations()) state.SkipWithError("messages lost");
    // Counts decoded bytes even when the input is coded, so the rates of both modes, memcpy and
    // inflate can be set side by side.
    state.SetBytesProcessed(static_cast<int64_t>(stream.decoded.size() * state.iterations()));
    state.counters["messages"] = benchmark::Counter(static_cast<double>(stream.messages * state.iterations()),
                                                    benchmark::Counter::kIsRate);
    platform::CloseSocket(peer);
}

void BM_HuffmanDecodeAndFrame(benchmark::State& state) {
    RunFraming(state, GetStream().coded, true);
    state.counters["coded_ratio"] =
        static_cast<double>(GetStream().coded.size()) / GetStream().decoded.size();
}
BENCHMARK(BM_HuffmanDecodeAndFrame)->Unit(benchmark::kMillisecond);

// Feeds the same messages uncoded. Set against the benchmark above, it separates the cost of
// framing from that of the Huffman code.
void BM_LoginModeFraming(benchmark::State& state) {
    RunFraming(state, GetStream().decoded, false);
}
BENCHMARK(BM_LoginModeFraming)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    const Stream& stream = GetStream();
    Bytes out(stream.decoded.size());
    for (auto _ : state) {
        std::memcpy(out.data(), stream.decoded.data(), out.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(stream.decoded.size() * state.iterations()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
    const Stream& stream = GetStream();
    // compress2 reads packedSize as the room available and overwrites it with the length used,
    // hence the worst-case size first and the resize afterwards.
    uLongf packedSize = compressBound(stream.decoded.size());
    Bytes packed(packedSize);
    compress2(packed.data(), &packedSize, stream.decoded.data(), stream.decoded.size(),
              Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);
    Bytes out(stream.decoded.size());
    for (auto _ : state) {
        // Set anew in each pass, because uncompress takes it as the capacity and replaces it with
        // the number of bytes written.
        uLongf outSize = out.size();
        if (uncompress(out.data(), &outSize, packed.data(), packed.size()) != Z_OK)
            state.SkipWithError("inflate");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(stream.decoded.size() * state.iterations()));
    state.counters["packed_ratio"] = static_cast<double>(packed.size()) / stream.decoded.size();
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
