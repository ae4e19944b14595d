// The sound output. No sound card is driven yet: the device opens, keeps the
// mixer's fill function, and headless runs pull the mix from it on demand.
#include "platform/audio_device.h"

#include <mutex>

namespace platform {
namespace {

std::mutex g_Mutex;
AudioFill g_Fill;
bool g_Open = false;

} // namespace

bool OpenAudioDevice(int sampleRate, AudioFill fill) {
    // stand-in: SDL audio opens the sound card and pulls the mix from it
    if (sampleRate <= 0 || !fill) return false;
    std::lock_guard lock(g_Mutex);
    g_Fill = std::move(fill);
    g_Open = true;
    return true;
}

void CloseAudioDevice() {
    std::lock_guard lock(g_Mutex);
    g_Fill = nullptr;
    g_Open = false;
}

bool IsAudioDeviceOpen() {
    std::lock_guard lock(g_Mutex);
    return g_Open;
}

std::vector<int16_t> HeadlessPullAudio(int frameCount) {
    std::vector<int16_t> samples(frameCount > 0 ? static_cast<size_t>(frameCount) * 2 : 0, 0);
    AudioFill fill;
    {
        std::lock_guard lock(g_Mutex);
        if (g_Open) fill = g_Fill;
    }
    if (fill && frameCount > 0) fill(samples.data(), frameCount);
    return samples;
}

} // namespace platform
