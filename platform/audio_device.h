// The sound output: one 16-bit stereo stream fed by the client's mixer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// Called on the audio thread to fill frameCount interleaved stereo frames.
using AudioFill = std::function<void(int16_t* samples, int frameCount)>;

bool OpenAudioDevice(int sampleRate, AudioFill fill);
void CloseAudioDevice();
bool IsAudioDeviceOpen();

// Runs the fill function for frameCount frames as the audio thread would and
// returns the interleaved samples (silence when no device is open).
std::vector<int16_t> HeadlessPullAudio(int frameCount);

} // namespace platform
