// The sound card behind the mixer: SDL audio, opened for 16-bit stereo at rate, pulling mix in
// pieces of at most chunk frames on its own thread.
#pragma once

#include <cstdint>

namespace platform {

using AudioMixFn = void (*)(int16_t* out, int frameCount);

enum class AudioOutputOpening {
    None,    // no sound device (or SDL is not built in)
    Device,  // a device someone may hear pulls the mix on its own thread
    Unheard, // the only driver is one nobody hears (SDL's dummy): no device was opened
};
AudioOutputOpening OpenAudioOutput(int rate, int chunk, AudioMixFn mix);
void CloseAudioOutput();

} // namespace platform
