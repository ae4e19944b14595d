// The sound card behind the mixer: SDL audio, opened for 16-bit stereo at rate, pulling mix in
// pieces of at most chunk frames on its own thread.
#pragma once

#include <cstdint>

namespace platform {

using AudioMixFn = void (*)(int16_t* out, int frameCount);
// False when there is no sound device (or SDL is not built in).
bool OpenAudioOutput(int rate, int chunk, AudioMixFn mix);
void CloseAudioOutput();
// False when the open output is one nobody hears (SDL's dummy driver).
bool IsAudioOutputAudible();

} // namespace platform
