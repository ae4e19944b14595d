// MIDI playback. No synthesizer is driven yet: a silent sequencer that keeps
// the state callers see (open, playing, volume).
#include "platform/midi.h"

#include <fstream>
#include <mutex>

namespace platform {
namespace {

std::mutex g_Mutex;
bool g_Open = false;
bool g_Playing = false;
int g_Volume = 255;

} // namespace

bool MidiOpen(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[4] = {};
    const bool isMidi =
        file.read(magic, 4) && magic[0] == 'M' && magic[1] == 'T' && magic[2] == 'h' && magic[3] == 'd';
    std::lock_guard lock(g_Mutex);
    g_Open = isMidi;
    g_Playing = false;
    return isMidi;
}

bool MidiPlay() {
    // stand-in: FluidSynth plays the file through a General MIDI SoundFont
    std::lock_guard lock(g_Mutex);
    g_Playing = g_Open;
    return g_Open;
}

void MidiStop() {
    std::lock_guard lock(g_Mutex);
    g_Playing = false;
}

void MidiClose() {
    std::lock_guard lock(g_Mutex);
    g_Open = false;
    g_Playing = false;
}

bool MidiIsPlaying() {
    std::lock_guard lock(g_Mutex);
    return g_Playing;
}

bool MidiSetVolume(int volume0to255) {
    std::lock_guard lock(g_Mutex);
    g_Volume = volume0to255 < 0 ? 0 : volume0to255 > 255 ? 255 : volume0to255;
    return true;
}

} // namespace platform
