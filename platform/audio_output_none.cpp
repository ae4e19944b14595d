// Without SDL there is no sound card: the mixer runs only when the headless backend pulls.
#ifndef QM_HAVE_SDL2
#include "platform/audio_output.h"

namespace platform {

AudioOutputOpening OpenAudioOutput(int, int, AudioMixFn) {
    return AudioOutputOpening::None;
}
void CloseAudioOutput() {}

} // namespace platform
#endif
