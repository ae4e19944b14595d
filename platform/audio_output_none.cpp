// Without SDL there is no sound card: the mixer runs only when the headless backend pulls.
#ifndef QM_HAVE_SDL2
#include "platform/audio_output.h"

namespace platform {

bool OpenAudioOutput(int, int, AudioMixFn) {
    return false;
}
void CloseAudioOutput() {}
bool IsAudioOutputAudible() {
    return false;
}

} // namespace platform
#endif
