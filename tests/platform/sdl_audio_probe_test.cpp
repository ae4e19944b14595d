// Whether SDL's audio is started at all: on a machine with neither a sound card nor a sound
// server, SDL would find only ALSA, whose library prints its failure on standard error at every
// start; where any way to a sound may exist, SDL probes as before.
#ifdef QM_TEST_SDL

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/sdl/sdl_backend.h"

namespace sdl_audio_probe_test {
namespace {

// The machine the probe looks at, set by each case.
std::set<std::string> g_Paths;
std::map<std::string, std::string> g_Env;

bool Exists(const std::string& path) {
    return g_Paths.count(path) != 0;
}
const char* Env(const char* name) {
    const auto found = g_Env.find(name);
    return found == g_Env.end() ? nullptr : found->second.c_str();
}

TEST(SdlAudioProbe, StartsOnlyWhereASoundMayBeHeard) {
    const struct {
        const char* what;
        std::set<std::string> paths;
        std::map<std::string, std::string> env;
        bool mayPlay;
    } cases[] = {
        {"nothing at all", {}, {{"HOME", "/home/u"}, {"XDG_RUNTIME_DIR", "/run/user/1"}}, false},
        {"an empty driver name is no choice", {}, {{"SDL_AUDIODRIVER", ""}}, false},
        {"a driver asked for by name", {}, {{"SDL_AUDIODRIVER", "pulseaudio"}}, true},
        {"a sound card", {"/dev/snd"}, {}, true},
        {"an OSS device", {"/dev/dsp"}, {}, true},
        {"a pulse server's socket", {"/run/user/1/pulse/native"}, {{"XDG_RUNTIME_DIR", "/run/user/1"}}, true},
        {"a pipewire socket", {"/run/user/1/pipewire-0"}, {{"XDG_RUNTIME_DIR", "/run/user/1"}}, true},
        {"a socket of another user's runtime folder",
         {"/run/user/2/pulse/native"},
         {{"XDG_RUNTIME_DIR", "/run/user/1"}},
         false},
        {"a pulse server elsewhere", {}, {{"PULSE_SERVER", "tcp:host"}}, true},
        {"the user's ALSA configuration", {"/home/u/.asoundrc"}, {{"HOME", "/home/u"}}, true},
        {"the system's ALSA configuration", {"/etc/asound.conf"}, {}, true},
        {"an ALSA configuration without a home", {"/.asoundrc"}, {}, false},
    };
    for (const auto& c : cases) {
        g_Paths = c.paths;
        g_Env = c.env;
        EXPECT_EQ(platform::SdlAudioMayPlay(Exists, Env), c.mayPlay) << c.what;
    }
}

} // namespace
} // namespace sdl_audio_probe_test

#endif
