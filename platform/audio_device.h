// The sound output: one 16-bit stereo stream fed by the client's mixer.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Called on the audio thread to fill frameCount interleaved stereo frames.
using AudioFill = std::function<void(int16_t* samples, int frameCount)>;

bool OpenAudioDevice(int sampleRate, AudioFill fill);
void CloseAudioDevice();
bool IsAudioDeviceOpen();

} // namespace platform
