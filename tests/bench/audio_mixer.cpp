// The sound output's mixer as the client loads it: eight sound voices (22048 Hz mono rings,
// looping at their own pitch, volume and pan), two music tracks (44100 Hz stereo rings, one
// fading) and the MIDI synthesizer rendering a tune with the TimGM6mb SoundFont, pulled through
// the headless backend one second of output at a time. "x realtime" is seconds of sound mixed
// per second of CPU time.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/midi.h"
#include "platform/platform.h"
#include "tools/make_install/install_writer.h"

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A looping buffer of a sine at frequency, in channels at rate.
int32_t MakeVoice(int32_t channels, int32_t rate, uint32_t bytes, double frequency) {
    const int32_t buffer = platform::CreateAudioBuffer(channels, rate, bytes);
    platform::AudioLock lock;
    if (buffer < 0 || !platform::LockAudioBuffer(buffer, 0, bytes, &lock)) return -1;
    auto* samples = reinterpret_cast<int16_t*>(lock.first);
    const uint32_t count = lock.firstBytes / 2;
    for (uint32_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(6000.0 * std::sin(6.283185307 * frequency * (i / channels) / rate));
    platform::UnlockAudioBuffer(buffer);
    platform::PlayAudioBuffer(buffer, true);
    return buffer;
}

// A minute of chords: four notes at a time, a quarter second each.
std::string WriteTune() {
    std::vector<uint8_t> notes;
    for (int i = 0; i < 240; ++i)
        notes.push_back(static_cast<uint8_t>(48 + (i * 7) % 36));
    const std::vector<uint8_t> tune = EncodeMidiTune(notes, 240);
    const std::string path = (std::filesystem::temp_directory_path() / "qm_bench_mixer.mid").string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(tune.data()), static_cast<std::streamsize>(tune.size()));
    return path;
}

void Mixer(benchmark::State& state, int voices, int tracks, bool midi) {
    platform::SetBackend(platform::Backend::Headless);
    if (midi) {
        if (!std::filesystem::exists(kSoundFont)) {
            state.SkipWithError("no TimGM6mb SoundFont");
            return;
        }
        setenv("QM_SOUNDFONT", kSoundFont, 1);
    }
    if (!platform::OpenAudioDevice()) {
        state.SkipWithError("no sound output");
        return;
    }
    platform::SetAudioOutputPlaying(true);
    for (int v = 0; v < voices; ++v) {
        const int32_t buffer = MakeVoice(1, 22048, 65536, 220.0 + 55.0 * v);
        platform::SetAudioBufferFrequency(buffer, 22048 + 150 * (v - 4)); // pitch jitter
        platform::SetAudioBufferVolume(buffer, -300 * v);
        platform::SetAudioBufferPan(buffer, -2000 + 500 * v);
    }
    int32_t fading = -1;
    for (int t = 0; t < tracks; ++t)
        fading = MakeVoice(2, 44100, 0x20000, 110.0 * (t + 1));
    const std::string tune = midi ? WriteTune() : std::string();
    if (midi && !(platform::MidiOpen(tune) && platform::MidiPlay())) {
        state.SkipWithError("the MIDI tune does not play");
        platform::CloseAudioDevice();
        return;
    }
    double seconds = 0.0;
    int32_t step = 0;
    for (auto _ : state) {
        if (fading >= 0) platform::SetAudioBufferVolume(fading, -(step++ % 100) * 20);
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(platform::HeadlessPullAudio(platform::kAudioMixRate).data());
        seconds += ThreadSeconds() - start;
        if (midi && platform::MidiTakeEndNotice() && platform::MidiOpen(tune)) platform::MidiPlay();
    }
    state.counters["x realtime"] = seconds > 0.0 ? state.iterations() / seconds : 0.0;
    if (midi) {
        platform::MidiShutdown();
        std::filesystem::remove(tune);
        unsetenv("QM_SOUNDFONT");
    }
    platform::CloseAudioDevice();
}

BENCHMARK_CAPTURE(Mixer, voices8, 8, 0, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mixer, voices8_tracks2, 8, 2, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mixer, midi, 0, 0, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Mixer, voices8_tracks2_midi, 8, 2, true)->Unit(benchmark::kMillisecond);

} // namespace
