// The sound output: one 44.1 kHz 16-bit stereo stream mixed from sound buffers that work like
// a sound card's secondary buffers. Each buffer is a ring of 16-bit samples (mono or stereo) at
// its own rate that plays once or looping, with a play cursor the mixer moves and a write
// cursor a little ahead of it; the owner writes the part of the ring behind the play cursor
// (lock, write, unlock) while the mixer reads ahead of it, so neither waits for the other.
// Volumes are in hundredths of a decibel (-10000 silence to 0), pans -10000 (left) to 10000.
//
// The SDL backend pulls the mix on SDL's audio thread; the headless backend pulls it only
// when a test asks (HeadlessPullAudio), so cursors move exactly as far as the test pulled.
// Where the only sound driver is one nobody hears, no device is opened: the mix is drawn out
// by the clock, on the thread that next calls one of these functions, as far as the clock went.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int kAudioMixRate = 44100;
// The mixer mixes at most this many output frames between two cursor moves.
inline constexpr int kAudioMixChunk = 512;
inline constexpr int kAudioMaxBuffers = 24;
inline constexpr int32_t kAudioVolumeSilent = -10000;

// Opens the output: SDL audio on the SDL backend (false without a sound device: the client
// then stays silent), always true on the headless backend.
bool OpenAudioDevice();
// Releases every buffer and source and closes the output.
void CloseAudioDevice();
bool IsAudioDeviceOpen();
// The output as a whole (a sound card's primary buffer): while stopped nothing mixes and no
// cursor moves.
void SetAudioOutputPlaying(bool playing);
bool IsAudioOutputPlaying();

// A buffer of bytes (a whole number of frames) at rate, 1 or 2 channels, zero-filled and
// stopped; its handle, or -1 when the device is closed, the values are bad or no slot is free.
int32_t CreateAudioBuffer(int32_t channels, int32_t rate, uint32_t bytes);
void ReleaseAudioBuffer(int32_t buffer);
// Up to two pieces of the ring from offset, bytes long (wrapping at its end). The bytes are the
// caller's until UnlockAudioBuffer; the mixer never reads behind its play cursor, so writing
// between the last write and the play cursor is safe while it runs.
struct AudioLock {
    uint8_t* first = nullptr;
    uint32_t firstBytes = 0;
    uint8_t* second = nullptr;
    uint32_t secondBytes = 0;
};
bool LockAudioBuffer(int32_t buffer, uint32_t offset, uint32_t bytes, AudioLock* lock);
void UnlockAudioBuffer(int32_t buffer);
bool PlayAudioBuffer(int32_t buffer, bool looping);
bool StopAudioBuffer(int32_t buffer);
bool IsAudioBufferPlaying(int32_t buffer);
// Byte offsets in the ring: the next byte the mixer reads, and the first byte that is safe to
// write (the play cursor plus what one mix chunk may read).
bool GetAudioBufferCursors(int32_t buffer, uint32_t* play, uint32_t* write);
// Output frames mixed from the buffer since it was made: unlike the play cursor it does not
// turn round with the ring, so it tells how much played however long the owner looked away.
uint64_t GetAudioBufferMixedFrames(int32_t buffer);
bool SetAudioBufferVolume(int32_t buffer, int32_t volume);
bool GetAudioBufferVolume(int32_t buffer, int32_t* volume);
bool SetAudioBufferPan(int32_t buffer, int32_t pan);
// Samples per second; 0 restores the buffer's own rate.
bool SetAudioBufferFrequency(int32_t buffer, int32_t rate);
int32_t GetAudioBufferFrequency(int32_t buffer);

// A source that renders straight into the mix (a synthesizer): called on the mixing thread with
// frameCount stereo frames to add to. One at a time; null removes it. The source's own lock,
// if any, must be short.
using AudioSourceFn = void (*)(void* context, int32_t* mix, int frameCount);
void SetAudioSource(AudioSourceFn source, void* context);

// Linear gain of a volume, in 1/16384, as the mixer applies it.
int32_t AudioVolumeGain(int32_t volume);
// Left and right gains of a volume and pan.
void AudioPanGains(int32_t volume, int32_t pan, int32_t* left, int32_t* right);

// Whether something draws the mix out at its pace, so that play cursors move: the SDL device,
// or on the headless backend a caller of HeadlessPullAudio since the device was opened. A
// clock read from play cursors stands still otherwise.
bool IsAudioOutputPulled();

// Whether someone may hear the output: not where the only driver is SDL's dummy one, whose mix
// the clock draws out. Unheard, the mixer moves every cursor as far as it would have but mixes
// nothing, and synthesizers render no notes.
bool IsAudioOutputHeard();
// For tests: whether the headless output counts as heard (it does unless a test says not).
void HeadlessSetOutputHeard(bool heard);

// Mixes what the clock says is due on an output nobody hears (nothing otherwise). The buffer and
// source functions above do it themselves; a reader of what a source keeps (a synthesizer's
// end of file) calls it first. Never while holding a lock the source takes.
void CatchUpAudioOutput();
// For tests: a clock in microseconds, or null. Set, the headless device opens as the output
// nobody hears, drawn out by that clock.
using AudioClockFn = uint64_t (*)();
void HeadlessSetOutputClock(AudioClockFn microseconds);

// Mixes frameCount frames as the audio thread would and returns them interleaved (silence when
// no device is open). For the headless backend and tests.
std::vector<int16_t> HeadlessPullAudio(int frameCount);

} // namespace platform
