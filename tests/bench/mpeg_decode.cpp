// Decoding speed of our MPEG audio decoder (with its AVX2 forms and with SSE2
// alone) against the reference library (its default decoder and its portable
// "generic" one), on 60-second files made at run time with sox and lame
// (Layer III) or twolame (Layer II) and decoded from memory. Reports
// "x realtime": seconds of audio decoded per second; and, from the decoders
// taking turns, "ours / default" and "ours / fastest" (against the fastest of
// the reference library's decoders on this processor, named in the label).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <mpg123.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/mpeg/mpeg_decoder.h"
#include "audio/mpeg/mpeg_synthesis.h"

extern char** environ;

namespace {

struct SFile {
    std::vector<uint8_t> Data;
    double Seconds = 60.0;
};

bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary folder for the files, removed at exit.
struct SWorkDir {
    std::string Path;
    SWorkDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_mpeg_bench_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        Path = made ? made : "";
    }
    ~SWorkDir() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
};

const std::string& WorkDir() {
    static const SWorkDir s_Dir;
    return s_Dir.Path;
}

// name -> 60 s of pink noise with a slow tremolo, encoded with the options.
const SFile& File(const std::string& name) {
    static std::map<std::string, SFile> s_Files;
    auto found = s_Files.find(name);
    if (found != s_Files.end()) return found->second;
    const int rate = name == "mpeg2_24k_64k" ? 24000 : 44100;
    const std::string wav = WorkDir() + "/" + std::to_string(rate) + ".wav";
    if (!std::filesystem::exists(wav))
        Run({"sox", "-n", "-r", std::to_string(rate), "-c", "2", "-b", "16", wav, "synth", "60", "pinknoise",
             "tremolo", "0.7", "60", "vol", "0.5"});
    std::vector<std::string> options;
    if (name == "cbr128") options = {"-b", "128"};
    if (name == "cbr320") options = {"-b", "320"};
    if (name == "vbr") options = {"-V", "2"};
    if (name == "mpeg2_24k_64k") options = {"-b", "64"};
    if (name == "l2_cbr192") options = {"-b", "192"};
    if (name == "l2_cbr384") options = {"-b", "384"};
    const bool layer2 = name.rfind("l2_", 0) == 0;
    const std::string mp3 = WorkDir() + "/" + name + (layer2 ? ".mp2" : ".mp3");
    std::vector<std::string> args = {layer2 ? "twolame" : "lame", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(wav);
    args.push_back(mp3);
    Run(args);
    // read() reports a failed read in the stream's state; a stream iterator would throw.
    std::ifstream in(mp3, std::ios::binary);
    SFile file;
    char block[4096];
    while (in.read(block, sizeof block), in.gcount() > 0)
        file.Data.insert(file.Data.end(), block, block + in.gcount());
    return s_Files[name] = std::move(file);
}

struct SDecoderBox {
    CMpegAudioDecoder Decoder;
};

// CPU time of the calling thread in seconds: the machine may be shared, and a
// decoder waiting for a core does not count against itself.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// One whole decoding of the file by ours (as the music player reads it); the PCM bytes.
int64_t DecodeOurs(const SFile& file, SDecoderBox& box, std::vector<uint8_t>& pcm) {
    CMpegAudioDecoder& d = box.Decoder;
    const int32_t length = static_cast<int32_t>(file.Data.size());
    int64_t bytes = 0;
    d.Open(file.Data.data(), length);
    while (d.GetBitPosition() / 8 <= length)
        bytes += d.ReadPcm(pcm.data(), 4608);
    benchmark::DoNotOptimize(pcm.data());
    return bytes;
}

// One whole decoding by the reference library with the named decoder (null: its default).
int64_t DecodeReference(const SFile& file, const char* name, const char* decoder, std::vector<uint8_t>& pcm,
                        std::string* used = nullptr) {
    static const bool s_Init = (mpg123_init(), true);
    (void)s_Init;
    int err = 0;
    mpg123_handle* mh = mpg123_new(decoder, &err);
    mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(mh);
    mpg123_format(mh, name == std::string("mpeg2_24k_64k") ? 24000 : 44100, MPG123_STEREO,
                  MPG123_ENC_SIGNED_16);
    mpg123_open_feed(mh);
    mpg123_feed(mh, file.Data.data(), file.Data.size());
    int64_t bytes = 0;
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(mh, pcm.data(), pcm.size(), &done);
        bytes += static_cast<int64_t>(done);
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
    }
    if (used) *used = mpg123_current_decoder(mh);
    mpg123_delete(mh);
    return bytes;
}

// Ours with its AVX2 forms (where the processor has them) or with SSE2 alone.
void Ours(benchmark::State& state, const char* name, bool avx2) {
    const SFile& file = File(name);
    if (file.Data.empty()) {
        state.SkipWithError("sox or the encoder failed");
        return;
    }
    if (avx2 && !ProcessorHasAvx2()) {
        state.SkipWithError("no AVX2");
        return;
    }
    const int32_t saved = g_UseAvx2;
    g_UseAvx2 = avx2 ? 1 : 0;
    auto box = std::make_unique<SDecoderBox>();
    std::vector<uint8_t> pcm(4608);
    int64_t bytes = 0;
    for (auto _ : state)
        bytes += DecodeOurs(file, *box, pcm);
    g_UseAvx2 = saved;
    state.counters["x realtime"] =
        benchmark::Counter(file.Seconds * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(bytes);
}

void Reference(benchmark::State& state, const char* name, const char* decoder) {
    const SFile& file = File(name);
    if (file.Data.empty()) {
        state.SkipWithError("sox or the encoder failed");
        return;
    }
    std::vector<uint8_t> pcm(1 << 16);
    int64_t bytes = 0;
    std::string used;
    for (auto _ : state)
        bytes += DecodeReference(file, name, decoder, pcm, &used);
    state.SetLabel(used);
    state.counters["x realtime"] =
        benchmark::Counter(file.Seconds * state.iterations(), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(bytes);
}

// The reference library's decoders on this processor, its default first (the dithering one,
// which only adds noise to the generic one, left out).
const std::vector<std::string>& ReferenceDecoders() {
    static const std::vector<std::string> s_Names = [] {
        mpg123_init();
        std::vector<std::string> names = {""};
        for (const char** d = mpg123_supported_decoders(); d && *d; ++d)
            if (std::string(*d) != "generic_dither") names.emplace_back(*d);
        return names;
    }();
    return s_Names;
}

// Ours against each of the reference library's decoders, in turn within each iteration and
// timed by the thread's CPU clock: "ours / default" and "ours / fastest" are the reference's
// time over ours (above 1: ours is faster), the fastest being the decoder with the least time.
void Compare(benchmark::State& state, const char* name) {
    const SFile& file = File(name);
    if (file.Data.empty()) {
        state.SkipWithError("sox or the encoder failed");
        return;
    }
    auto box = std::make_unique<SDecoderBox>();
    std::vector<uint8_t> ours(4608), reference(1 << 16);
    const std::vector<std::string>& decoders = ReferenceDecoders();
    std::vector<double> referenceSeconds(decoders.size(), 0.0);
    double oursSeconds = 0.0;
    for (auto _ : state) {
        double a = ThreadSeconds();
        DecodeOurs(file, *box, ours);
        double b = ThreadSeconds();
        oursSeconds += b - a;
        for (size_t i = 0; i < decoders.size(); ++i) {
            a = ThreadSeconds();
            DecodeReference(file, name, decoders[i].empty() ? nullptr : decoders[i].c_str(), reference);
            b = ThreadSeconds();
            referenceSeconds[i] += b - a;
        }
    }
    size_t fastest = 0;
    for (size_t i = 1; i < decoders.size(); ++i)
        if (referenceSeconds[i] < referenceSeconds[fastest]) fastest = i;
    std::string used;
    DecodeReference(file, name, decoders[fastest].empty() ? nullptr : decoders[fastest].c_str(), reference,
                    &used);
    state.SetLabel("fastest " + used);
    state.counters["ours / default"] = oursSeconds > 0.0 ? referenceSeconds[0] / oursSeconds : 0.0;
    state.counters["ours / fastest"] = oursSeconds > 0.0 ? referenceSeconds[fastest] / oursSeconds : 0.0;
    state.counters["ours x realtime"] =
        oursSeconds > 0.0 ? file.Seconds * state.iterations() / oursSeconds : 0.0;
}

#define QM_MPEG_BENCH(file)                                                                                  \
    BENCHMARK_CAPTURE(Ours, file, #file, true)->Unit(benchmark::kMillisecond)->UseRealTime();                \
    BENCHMARK_CAPTURE(Ours, file##_sse2, #file, false)->Unit(benchmark::kMillisecond)->UseRealTime();        \
    BENCHMARK_CAPTURE(Reference, file##_default, #file, nullptr)                                             \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(Reference, file##_generic, #file, "generic")                                           \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->UseRealTime();                                                                                     \
    BENCHMARK_CAPTURE(Compare, file, #file)->Unit(benchmark::kMillisecond)->UseRealTime();

QM_MPEG_BENCH(cbr128)
QM_MPEG_BENCH(cbr320)
QM_MPEG_BENCH(vbr)
QM_MPEG_BENCH(mpeg2_24k_64k)
QM_MPEG_BENCH(l2_cbr192)
QM_MPEG_BENCH(l2_cbr384)

} // namespace
