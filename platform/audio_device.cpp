// The mixer behind the sound output. Parameters and cursors are atomics, so the owner of a
// buffer and the mixing thread never wait for each other; the one mutex guards the slot table
// and the source, and is held by the owner only to swap a prepared buffer in or out.
#include "platform/audio_device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "platform/audio_output.h"
#include "platform/platform.h"

namespace platform {
namespace {

struct CAudioBuffer {
    std::vector<int16_t> samples;
    uint32_t bytes = 0;
    uint32_t frames = 0;
    int32_t channels = 1;
    int32_t ownRate = 0;
    std::atomic<int32_t> rate{0};
    std::atomic<int32_t> volume{0};
    std::atomic<int32_t> pan{0};
    std::atomic<bool> playing{false};
    std::atomic<bool> looping{false};
    // Counts unlocks: the mixer reads it before the samples, so what the owner wrote before an
    // unlock is seen by every later chunk.
    std::atomic<uint32_t> unlocks{0};
    // Frames in 1/65536, below frames << 16.
    std::atomic<uint64_t> position{0};
    // Output frames mixed from it, counted on past the ring's turns.
    std::atomic<uint64_t> mixed{0};
};

std::mutex g_Mutex;
std::unique_ptr<CAudioBuffer> g_Slots[kAudioMaxBuffers];
// What the mixer reads; set and cleared under g_Mutex, read by the mixer under it.
CAudioBuffer* g_Live[kAudioMaxBuffers] = {};
AudioSourceFn g_Source = nullptr;
void* g_SourceContext = nullptr;
std::atomic<bool> g_Open{false};
std::atomic<bool> g_OutputPlaying{false};
bool g_SdlOutput = false;
// A caller of HeadlessPullAudio has drawn the mix out since the device opened.
std::atomic<bool> g_Pulled{false};
std::atomic<bool> g_Heard{true};
std::atomic<bool> g_HeadlessHeard{true};

// An output nobody hears has no device to pull the mix: the mix is drawn out by a clock
// instead, on whatever thread next looks at or changes the mixer, as far as the clock went.
// The start and the frames mixed are under g_Mutex.
std::atomic<bool> g_Clocked{false};
uint64_t g_ClockStart = 0;
uint64_t g_ClockFrames = 0;
AudioClockFn g_HeadlessClock = nullptr;
// A clock that jumped further (a machine waking from sleep) leaves the rest out, as a device
// held up that long would, rather than stalling its caller on hours of mixing.
constexpr uint64_t kMostClockFrames = uint64_t{kAudioMixRate} * 10;

uint64_t SteadyMicroseconds() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

uint64_t ClockMicroseconds() {
    return g_HeadlessClock ? g_HeadlessClock() : SteadyMicroseconds();
}

CAudioBuffer* Slot(int32_t buffer) {
    if (buffer < 0 || buffer >= kAudioMaxBuffers) return nullptr;
    return g_Slots[buffer].get();
}

uint32_t BlockAlign(const CAudioBuffer& b) {
    return static_cast<uint32_t>(b.channels) * 2;
}

// Frames one chunk may read at rate: the interpolation reads one frame past the last.
uint32_t ChunkFrames(int32_t rate) {
    return static_cast<uint32_t>((static_cast<int64_t>(kAudioMixChunk) * rate + kAudioMixRate - 1) /
                                 kAudioMixRate) +
           2;
}

int16_t Clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

void MixBuffer(CAudioBuffer& b, int32_t* mix, int frameCount) {
    if (!b.playing.load(std::memory_order_acquire) || b.frames == 0) return;
    b.unlocks.load(std::memory_order_acquire);
    int32_t left = 0, right = 0;
    AudioPanGains(b.volume.load(std::memory_order_relaxed), b.pan.load(std::memory_order_relaxed), &left,
                  &right);
    const uint64_t step =
        (static_cast<uint64_t>(b.rate.load(std::memory_order_relaxed)) << 16) / kAudioMixRate;
    const uint64_t end = static_cast<uint64_t>(b.frames) << 16;
    const bool looping = b.looping.load(std::memory_order_relaxed);
    uint64_t pos = b.position.load(std::memory_order_relaxed);
    const int16_t* s = b.samples.data();
    const uint32_t channels = static_cast<uint32_t>(b.channels);
    int i = 0;
    for (; i < frameCount; ++i) {
        const uint32_t index = static_cast<uint32_t>(pos >> 16);
        const int32_t frac = static_cast<int32_t>(pos & 0xFFFF);
        uint32_t next = index + 1;
        if (next == b.frames) next = looping ? 0 : index;
        for (uint32_t c = 0; c < 2; ++c) {
            const uint32_t ch = channels == 2 ? c : 0;
            const int32_t a = s[index * channels + ch];
            const int32_t z = s[next * channels + ch];
            const int32_t v = a + (((z - a) * frac) >> 16);
            mix[2 * i + c] += (v * (c == 0 ? left : right) + 8192) >> 14;
        }
        pos += step;
        if (pos >= end) {
            if (!looping) {
                b.playing.store(false, std::memory_order_release);
                pos = 0;
                ++i;
                break;
            }
            pos -= end;
        }
    }
    b.position.store(pos, std::memory_order_release);
    b.mixed.fetch_add(static_cast<uint64_t>(i), std::memory_order_release);
}

// What MixBuffer does to the buffer's cursors and state, without a sample: for an output
// nobody hears.
void AdvanceBuffer(CAudioBuffer& b, int frameCount) {
    if (!b.playing.load(std::memory_order_acquire) || b.frames == 0) return;
    const uint64_t step =
        (static_cast<uint64_t>(b.rate.load(std::memory_order_relaxed)) << 16) / kAudioMixRate;
    const uint64_t end = static_cast<uint64_t>(b.frames) << 16;
    uint64_t pos = b.position.load(std::memory_order_relaxed);
    uint64_t frames = static_cast<uint64_t>(frameCount);
    pos += step * frames;
    if (pos >= end) {
        if (b.looping.load(std::memory_order_relaxed)) {
            pos %= end;
        } else {
            // The frame that reached the end is the last one mixed.
            const uint64_t before = pos - step * frames;
            frames = step == 0 ? frames : std::min<uint64_t>(frames, (end - before + step - 1) / step);
            b.playing.store(false, std::memory_order_release);
            pos = 0;
        }
    }
    b.position.store(pos, std::memory_order_release);
    b.mixed.fetch_add(frames, std::memory_order_release);
}

void MixChunk(int16_t* out, int frameCount) {
    int32_t mix[kAudioMixChunk * 2] = {};
    if (g_OutputPlaying.load(std::memory_order_acquire)) {
        const bool heard = g_Heard.load(std::memory_order_relaxed);
        for (CAudioBuffer* b : g_Live) {
            if (!b) continue;
            if (heard) {
                MixBuffer(*b, mix, frameCount);
            } else {
                AdvanceBuffer(*b, frameCount);
            }
        }
        // A synthesizer keeps its time by what it renders: it runs heard or not, and renders
        // no notes when nobody hears them.
        if (g_Source) g_Source(g_SourceContext, mix, frameCount);
        if (!heard) std::fill(mix, mix + 2 * frameCount, 0);
    }
    for (int i = 0; i < frameCount * 2; ++i)
        out[i] = Clamp16(mix[i]);
}

void Mix(int16_t* out, int frameCount) {
    std::lock_guard lock(g_Mutex);
    while (frameCount > 0) {
        const int n = std::min(frameCount, kAudioMixChunk);
        MixChunk(out, n);
        out += 2 * n;
        frameCount -= n;
    }
}

// Mixes what the clock says is due and throws it away (nobody hears it).
void MixWhatIsDue() {
    if (!g_Clocked.load(std::memory_order_acquire)) return;
    std::lock_guard lock(g_Mutex);
    const uint64_t elapsed = ClockMicroseconds() - g_ClockStart;
    const uint64_t due = elapsed / 1000000 * kAudioMixRate + elapsed % 1000000 * kAudioMixRate / 1000000;
    if (due <= g_ClockFrames) return;
    uint64_t owed = due - g_ClockFrames;
    if (owed > kMostClockFrames) {
        g_ClockFrames += owed - kMostClockFrames;
        owed = kMostClockFrames;
    }
    int16_t discarded[kAudioMixChunk * 2];
    while (owed > 0) {
        const int n = static_cast<int>(std::min<uint64_t>(owed, kAudioMixChunk));
        MixChunk(discarded, n);
        owed -= static_cast<uint64_t>(n);
        g_ClockFrames += static_cast<uint64_t>(n);
    }
}

} // namespace

int32_t AudioVolumeGain(int32_t volume) {
    if (volume <= kAudioVolumeSilent) return 0;
    if (volume >= 0) return 16384;
    return static_cast<int32_t>(std::lround(16384.0 * std::pow(10.0, volume / 2000.0)));
}

void AudioPanGains(int32_t volume, int32_t pan, int32_t* left, int32_t* right) {
    pan = std::clamp(pan, -10000, 10000);
    *left = AudioVolumeGain(volume - std::max(pan, 0));
    *right = AudioVolumeGain(volume + std::min(pan, 0));
}

bool OpenAudioDevice() {
    if (g_Open.load()) return true;
    // A program that leaves without closing the device (exit from a signal or a fatal error)
    // must stop the audio thread before the buffers it reads are destroyed with the statics;
    // registered after they were made, this runs before their destructors.
    static const bool s_ClosedAtExit = std::atexit([] { CloseAudioDevice(); }) == 0;
    (void)s_ClosedAtExit;
    g_SdlOutput = false;
    bool clocked = false;
    if (CurrentBackend() == Backend::Sdl) {
        switch (OpenAudioOutput(kAudioMixRate, kAudioMixChunk, Mix)) {
        case AudioOutputOpening::None:
            return false;
        case AudioOutputOpening::Device:
            g_SdlOutput = true;
            break;
        case AudioOutputOpening::Unheard:
            clocked = true;
            break;
        }
    } else {
        clocked = g_HeadlessClock != nullptr;
    }
    g_Heard.store(g_SdlOutput || (!clocked && g_HeadlessHeard.load()));
    {
        std::lock_guard lock(g_Mutex);
        g_ClockStart = ClockMicroseconds();
        g_ClockFrames = 0;
    }
    g_Clocked.store(clocked, std::memory_order_release);
    g_OutputPlaying.store(false);
    g_Pulled.store(false);
    g_Open.store(true);
    return true;
}

void CloseAudioDevice() {
    if (!g_Open.load()) return;
    if (g_SdlOutput) CloseAudioOutput();
    g_SdlOutput = false;
    g_Clocked.store(false);
    std::unique_ptr<CAudioBuffer> gone[kAudioMaxBuffers];
    {
        std::lock_guard lock(g_Mutex);
        for (int i = 0; i < kAudioMaxBuffers; ++i) {
            g_Live[i] = nullptr;
            gone[i] = std::move(g_Slots[i]);
        }
        g_Source = nullptr;
        g_SourceContext = nullptr;
    }
    g_OutputPlaying.store(false);
    g_Open.store(false);
}

bool IsAudioDeviceOpen() {
    return g_Open.load();
}

void SetAudioOutputPlaying(bool playing) {
    MixWhatIsDue();
    g_OutputPlaying.store(playing && g_Open.load(), std::memory_order_release);
}

bool IsAudioOutputPlaying() {
    return g_OutputPlaying.load();
}

int32_t CreateAudioBuffer(int32_t channels, int32_t rate, uint32_t bytes) {
    MixWhatIsDue();
    if (!g_Open.load() || (channels != 1 && channels != 2) || rate < 100 || rate > 200000) return -1;
    const uint32_t align = static_cast<uint32_t>(channels) * 2;
    if (bytes == 0 || bytes % align != 0 || bytes > (1u << 24)) return -1;
    auto made = std::make_unique<CAudioBuffer>();
    made->samples.assign(bytes / 2, 0);
    made->bytes = bytes;
    made->frames = bytes / align;
    made->channels = channels;
    made->ownRate = rate;
    made->rate.store(rate);
    std::lock_guard lock(g_Mutex);
    for (int i = 0; i < kAudioMaxBuffers; ++i) {
        if (g_Slots[i]) continue;
        // A buffer whose frames cannot hold one chunk's reading would be read ahead of its
        // write cursor.
        if (made->frames <= 2 * ChunkFrames(rate)) return -1;
        g_Live[i] = made.get();
        g_Slots[i] = std::move(made);
        return i;
    }
    return -1;
}

void ReleaseAudioBuffer(int32_t buffer) {
    MixWhatIsDue();
    std::unique_ptr<CAudioBuffer> gone;
    std::lock_guard lock(g_Mutex);
    if (buffer < 0 || buffer >= kAudioMaxBuffers) return;
    g_Live[buffer] = nullptr;
    gone = std::move(g_Slots[buffer]);
}

bool LockAudioBuffer(int32_t buffer, uint32_t offset, uint32_t bytes, AudioLock* lock) {
    CAudioBuffer* b = Slot(buffer);
    if (!b || !lock || offset >= b->bytes || bytes > b->bytes) return false;
    auto* base = reinterpret_cast<uint8_t*>(b->samples.data());
    const uint32_t firstBytes = std::min(bytes, b->bytes - offset);
    *lock = {base + offset, firstBytes, bytes > firstBytes ? base : nullptr, bytes - firstBytes};
    return true;
}

void UnlockAudioBuffer(int32_t buffer) {
    if (CAudioBuffer* b = Slot(buffer)) b->unlocks.fetch_add(1, std::memory_order_release);
}

bool PlayAudioBuffer(int32_t buffer, bool looping) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b) return false;
    b->looping.store(looping);
    b->playing.store(true, std::memory_order_release);
    return true;
}

bool StopAudioBuffer(int32_t buffer) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b) return false;
    b->playing.store(false, std::memory_order_release);
    return true;
}

bool IsAudioBufferPlaying(int32_t buffer) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    return b && b->playing.load();
}

bool GetAudioBufferCursors(int32_t buffer, uint32_t* play, uint32_t* write) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b) return false;
    const uint32_t frame = static_cast<uint32_t>(b->position.load(std::memory_order_acquire) >> 16);
    const uint32_t playByte = frame * BlockAlign(*b);
    if (play) *play = playByte;
    if (write) *write = (playByte + ChunkFrames(b->rate.load()) * BlockAlign(*b)) % b->bytes;
    return true;
}

uint64_t GetAudioBufferMixedFrames(int32_t buffer) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    return b ? b->mixed.load(std::memory_order_acquire) : 0;
}

bool SetAudioBufferVolume(int32_t buffer, int32_t volume) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b) return false;
    b->volume.store(std::clamp(volume, kAudioVolumeSilent, 0));
    return true;
}

bool GetAudioBufferVolume(int32_t buffer, int32_t* volume) {
    CAudioBuffer* b = Slot(buffer);
    if (!b || !volume) return false;
    *volume = b->volume.load();
    return true;
}

bool SetAudioBufferPan(int32_t buffer, int32_t pan) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b) return false;
    b->pan.store(std::clamp(pan, -10000, 10000));
    return true;
}

bool SetAudioBufferFrequency(int32_t buffer, int32_t rate) {
    MixWhatIsDue();
    CAudioBuffer* b = Slot(buffer);
    if (!b || (rate != 0 && (rate < 100 || rate > 200000))) return false;
    b->rate.store(rate == 0 ? b->ownRate : rate);
    return true;
}

int32_t GetAudioBufferFrequency(int32_t buffer) {
    CAudioBuffer* b = Slot(buffer);
    return b ? b->rate.load() : 0;
}

void SetAudioSource(AudioSourceFn source, void* context) {
    MixWhatIsDue();
    std::lock_guard lock(g_Mutex);
    g_Source = source;
    g_SourceContext = context;
}

bool IsAudioOutputHeard() {
    return g_Open.load() && g_Heard.load();
}

void HeadlessSetOutputHeard(bool heard) {
    g_HeadlessHeard.store(heard);
    if (!g_SdlOutput && !g_Clocked.load()) g_Heard.store(heard);
}

void CatchUpAudioOutput() {
    MixWhatIsDue();
}

void HeadlessSetOutputClock(AudioClockFn microseconds) {
    g_HeadlessClock = microseconds;
}

bool IsAudioOutputPulled() {
    return g_Open.load() && (g_SdlOutput || g_Clocked.load() || g_Pulled.load());
}

std::vector<int16_t> HeadlessPullAudio(int frameCount) {
    g_Pulled.store(true);
    std::vector<int16_t> samples(frameCount > 0 ? static_cast<size_t>(frameCount) * 2 : 0, 0);
    if (frameCount > 0 && g_Open.load()) Mix(samples.data(), frameCount);
    return samples;
}

} // namespace platform
