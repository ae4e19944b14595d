// SDL audio as the sound card: the callback only runs the mixer, which neither allocates nor
// waits for the main thread.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/audio_output.h"
#include "platform/sdl/sdl_backend.h"

namespace platform {
namespace {

// Plays the mixer's output through one stereo device that SDL feeds from its own audio thread.
// OpenAudioOutput asks SdlAudioMayPlay whether starting SDL's audio is worthwhile, starts the
// subsystem, turns the dummy driver away, then opens and unpauses the device. A nonzero g_Device
// marks the output as open: it refuses a second opening and tells CloseAudioOutput there is
// something to undo.
SDL_AudioDeviceID g_Device = 0;
AudioMixFn g_Mix = nullptr;

void Callback(void*, Uint8* stream, int len) {
    // len counts bytes, and a stereo frame of two 16-bit samples takes 4, so 4096 bytes ask the
    // mixer for 1024 frames.
    g_Mix(reinterpret_cast<int16_t*>(stream), len / 4);
}

bool PathExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

} // namespace

bool SdlAudioMayPlay(bool (*exists)(const std::string& path), const char* (*env)(const char* name)) {
    const auto set = [env](const char* name) {
        const char* value = env(name);
        return value && *value;
    };
    if (set("SDL_AUDIODRIVER") || set("PULSE_SERVER") || set("PIPEWIRE_REMOTE") || set("AUDIODEV"))
        return true;
    if (set("XDG_RUNTIME_DIR")) {
        const std::string runtime = env("XDG_RUNTIME_DIR");
        if (exists(runtime + "/pulse/native") || exists(runtime + "/pipewire-0")) return true;
    }
    if (exists("/dev/snd") || exists("/dev/dsp") || exists("/etc/asound.conf")) return true;
    const char* home = env("HOME");
    return home && *home && exists(std::string(home) + "/.asoundrc");
}

AudioOutputOpening OpenAudioOutput(int rate, int chunk, AudioMixFn mix) {
    if (g_Device != 0 || !mix) return AudioOutputOpening::None;
    if (!SdlAudioMayPlay(PathExists, [](const char* name) -> const char* { return std::getenv(name); }))
        return AudioOutputOpening::None;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return AudioOutputOpening::None;
    // The dummy driver's thread would wake some 40 times a second to throw the mix away.
    const char* driver = SDL_GetCurrentAudioDriver();
    if (driver && SDL_strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return AudioOutputOpening::Unheard;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(chunk * 2);
    want.callback = Callback;
    // Set before the device opens, because Callback calls it without a null test.
    g_Mix = mix;
    SDL_AudioSpec have{};
    // The last 0 allows no format changes, so SDL converts where the hardware differs and
    // Callback's 4-byte frame holds.
    g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (g_Device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return AudioOutputOpening::None;
    }
    SDL_PauseAudioDevice(g_Device, 0);
    return AudioOutputOpening::Device;
}

void CloseAudioOutput() {
    if (g_Device == 0) return;
    // If SDL's audio has already been shut down, the device went with it and only the handle needs
    // clearing.
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        SDL_CloseAudioDevice(g_Device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_Device = 0;
}

} // namespace platform
