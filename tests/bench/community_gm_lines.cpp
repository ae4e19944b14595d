// The GM-service connection's line cutting on a full 512 KiB receive buffer of short lines:
// `CGMSSock::SplitLines` (a read offset, one compaction per cut) with a handler that only
// counts, the same with the real line dispatcher behind it, a plain scan of the buffer for
// zero characters (the floor), and the cut that moves the rest of the buffer after every line.
#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <vector>

#include "community/gm_service.h"

namespace {

int64_t g_Lines = 0;

void CountLine(std::span<const uint8_t>) {
    ++g_Lines;
}

// A full receive buffer: lines of 16 characters ("/m 7 GM hello 12" and the like, a command
// no window waits for) each ended by a zero character.
std::vector<uint8_t> FullBufferOfShortLines() {
    std::vector<uint8_t> bytes;
    const char16_t line[] = u"/m 7 GM hello 12";
    while (bytes.size() + sizeof line <= kGMSReceiveBufferSize) {
        for (char16_t c : std::u16string_view(line)) {
            bytes.push_back(static_cast<uint8_t>(c & 0xFF));
            bytes.push_back(static_cast<uint8_t>(c >> 8));
        }
        bytes.insert(bytes.end(), {0, 0});
    }
    return bytes;
}

void Report(benchmark::State& state, int64_t lines, size_t bytes) {
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_SplitLinesCounting(benchmark::State& state) {
    const std::vector<uint8_t> input = FullBufferOfShortLines();
    CGMSSock socket;
    SetGMServiceLineHandler(&CountLine);
    g_Lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        socket.AcceptReceived(input);
        state.ResumeTiming();
        socket.SplitLines();
    }
    SetGMServiceLineHandler(nullptr);
    Report(state, g_Lines, input.size());
}
BENCHMARK(BM_SplitLinesCounting)->Unit(benchmark::kMicrosecond);

void BM_SplitLinesWithTheDispatcher(benchmark::State& state) {
    const std::vector<uint8_t> input = FullBufferOfShortLines();
    CGMSSock socket;
    SetGMServiceLineHandler(nullptr);
    const int64_t perBuffer = static_cast<int64_t>(input.size() / 34);
    int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        socket.AcceptReceived(input);
        state.ResumeTiming();
        socket.SplitLines();
        lines += perBuffer;
    }
    Report(state, lines, input.size());
}
BENCHMARK(BM_SplitLinesWithTheDispatcher)->Unit(benchmark::kMicrosecond);

// The floor: one pass over the buffer finding the zero characters.
void BM_PlainScanForZeroCharacters(benchmark::State& state) {
    const std::vector<uint8_t> input = FullBufferOfShortLines();
    int64_t lines = 0;
    for (auto _ : state) {
        const uint8_t* bytes = input.data();
        size_t start = 0;
        for (size_t at = 0; at + 1 < input.size(); at += 2)
            if (bytes[at] == 0 && bytes[at + 1] == 0) {
                CountLine(std::span(bytes + start, at - start));
                start = at + 2;
                ++lines;
            }
        benchmark::DoNotOptimize(start);
    }
    Report(state, lines, input.size());
}
BENCHMARK(BM_PlainScanForZeroCharacters)->Unit(benchmark::kMicrosecond);

// The cut that moves the rest of the buffer to its front after every line and scans on from
// there: the whole buffer is copied once per line.
void BM_MoveAfterEveryLine(benchmark::State& state) {
    const std::vector<uint8_t> input = FullBufferOfShortLines();
    std::vector<uint8_t> buffer(input.size());
    int64_t lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(buffer.data(), input.data(), input.size());
        state.ResumeTiming();
        size_t length = buffer.size();
        size_t at = 0;
        while (at + 1 < length) {
            if (buffer[at] != 0 || buffer[at + 1] != 0) {
                at += 2;
                continue;
            }
            CountLine(std::span(buffer.data(), at));
            ++lines;
            const size_t cut = at + 2;
            std::memmove(buffer.data(), buffer.data() + cut, length - cut);
            length -= cut;
            at = 0;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    Report(state, lines, input.size());
}
BENCHMARK(BM_MoveAfterEveryLine)->Unit(benchmark::kMillisecond);

} // namespace
