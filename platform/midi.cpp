// The synthesizer renders on the mixing thread: its player is timed by the samples it renders,
// so a file advances exactly as fast as the mix is pulled, and its end is noticed there.
#include "platform/midi.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/audio_device.h"
#include "platform/platform.h"

#ifdef QM_HAVE_FLUIDSYNTH
#include <fluidsynth.h>
#endif

namespace platform {
namespace {

constexpr std::streamsize kMaxMidiBytes = 4 << 20;

std::atomic<bool> g_EndNotice{false};

bool ReadMidiFile(const std::string& path, std::vector<char>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamsize size = file.tellg();
    if (size < 14 || size > kMaxMidiBytes) return false;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size)) return false;
    // The header chunk: "MThd", length 6, a format of 0 to 2 and at least one track.
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    return b[0] == 'M' && b[1] == 'T' && b[2] == 'h' && b[3] == 'd' && b[4] == 0 && b[5] == 0 && b[6] == 0 &&
           b[7] == 6 && b[8] == 0 && b[9] <= 2 && (b[10] | b[11]) != 0;
}

bool Readable(const std::string& path) {
    return !path.empty() && std::ifstream(path, std::ios::binary).good();
}

// Debian lists every installed General MIDI SoundFont as a choice of its "default-GM" links:
// after the header, each choice is a line with its path and one with its priority.
void AddAlternatives(const char* listing, std::vector<std::string>& paths) {
    std::ifstream file(listing, std::ios::binary);
    if (!file) return;
    std::string line;
    for (int lines = 0; lines < 1000 && std::getline(file, line); ++lines) {
        if (line.size() < 5 || line.size() > 4096 || line[0] != '/') continue;
        const std::string_view tail = std::string_view(line).substr(line.size() - 4);
        if (tail == ".sf2" || tail == ".sf3") paths.push_back(line);
    }
}

std::vector<std::string> InstalledGeneralMidiSoundFonts() {
    std::vector<std::string> paths;
    AddAlternatives("/var/lib/dpkg/alternatives/default-GM.sf2", paths);
    AddAlternatives("/var/lib/dpkg/alternatives/default-GM.sf3", paths);
    for (const char* known : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                              "/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"})
        paths.emplace_back(known);
    return SoundFontsSmallestFirst(paths);
}

// The SoundFonts to try in turn: the user's, or the installed ones smallest first.
std::vector<std::string> SoundFontCandidates() {
    if (const char* chosen = std::getenv("QM_SOUNDFONT"))
        return Readable(chosen) ? std::vector<std::string>{chosen} : std::vector<std::string>{};
    if (CurrentBackend() == Backend::Headless) return {};
    return InstalledGeneralMidiSoundFonts();
}

} // namespace

std::vector<std::string> SoundFontsSmallestFirst(const std::vector<std::string>& paths) {
    struct Found {
        uintmax_t size;
        std::string path;
        std::filesystem::path real;
    };
    std::vector<Found> found;
    for (const std::string& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error) || !Readable(path)) continue;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error) continue;
        std::filesystem::path real = std::filesystem::canonical(path, error);
        if (error) continue;
        if (std::any_of(found.begin(), found.end(), [&](const Found& f) { return f.real == real; })) continue;
        found.push_back({size, path, std::move(real)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.size < b.size; });
    std::vector<std::string> result;
    for (Found& f : found)
        result.push_back(std::move(f.path));
    return result;
}

std::string MidiSoundFontPath() {
    const std::vector<std::string> candidates = SoundFontCandidates();
    return candidates.empty() ? std::string() : candidates.front();
}

bool MidiTakeEndNotice() {
    // An output nobody hears renders the file's end only when it is asked.
    CatchUpAudioOutput();
    return g_EndNotice.exchange(false);
}

#ifdef QM_HAVE_FLUIDSYNTH
namespace {

struct CMidiSynth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    bool playing = false;
    // The SoundFont is tried once, the first time a file plays where it can be heard.
    bool fontTried = false;
    bool fontLoaded = false;
    // Notes are synthesized and mixed: a SoundFont, an output someone hears and a volume above
    // 0. Otherwise the player goes on through the file (its time is the samples rendered) and
    // passes every event but the notes to the synthesizer, which then renders only silence.
    std::atomic<bool> audible{false};
    float scratch[kAudioMixChunk * 2] = {};
};

// The mixer calls Render under its own lock; the main thread takes this one for every change.
// Render only tries it: the audio thread must not wait while a file is being opened, and as the
// player is timed by samples, a chunk left out only puts the music a chunk later.
std::mutex g_Mutex;
CMidiSynth* g_Synth = nullptr;
int32_t g_Gain = 16384;

void Silence(int, const char*, void*) {}

void Render(void* context, int32_t* mix, int frameCount) {
    auto* s = static_cast<CMidiSynth*>(context);
    std::unique_lock lock(g_Mutex, std::try_to_lock);
    if (!lock.owns_lock() || !s->player) return;
    // Floats rather than the library's 16-bit output, which adds dither noise to silence.
    fluid_synth_write_float(s->synth, frameCount, s->scratch, 0, 2, s->scratch, 1, 2);
    if (s->audible.load(std::memory_order_relaxed)) {
        for (int i = 0; i < frameCount * 2; ++i) {
            const auto v = static_cast<int32_t>(std::clamp(s->scratch[i], -1.0f, 1.0f) * 32767.0f);
            mix[i] += (v * g_Gain + 8192) >> 14;
        }
    }
    // The player keeps counting ticks after its last event without saying it is done: the
    // file ends when it passes its last tick.
    if (s->playing && (fluid_player_get_status(s->player) == FLUID_PLAYER_DONE ||
                       fluid_player_get_current_tick(s->player) > fluid_player_get_total_ticks(s->player))) {
        fluid_player_stop(s->player);
        s->playing = false;
        g_EndNotice.store(true);
    }
}

// The player's events on their way to the synthesizer. Unheard, a note is not started; the
// programs, controllers and bends still go through, so the notes after them sound right once
// the music is heard again.
int PassEvent(void* context, fluid_midi_event_t* event) {
    auto* s = static_cast<CMidiSynth*>(context);
    if (!s->audible.load(std::memory_order_relaxed) && (fluid_midi_event_get_type(event) & 0xF0) == 0x90)
        return FLUID_OK;
    return fluid_synth_handle_midi_event(s->synth, event);
}

// Under g_Mutex.
void UpdateAudible(CMidiSynth& s) {
    const bool audible = s.fontLoaded && g_Gain > 0 && IsAudioOutputHeard();
    if (audible == s.audible.load()) return;
    s.audible.store(audible);
    // Reverb and chorus run on every block, silent or not; nothing to colour, they are off.
    fluid_synth_reverb_on(s.synth, -1, audible ? 1 : 0);
    fluid_synth_chorus_on(s.synth, -1, audible ? 1 : 0);
    if (!audible) fluid_synth_all_sounds_off(s.synth, -1);
}

// On the main thread, without g_Mutex: the first time a file plays where it can be heard. The
// mix goes on without the synthesizer while the SoundFont loads (a large one takes a second
// or more), and the file then goes on from where it was.
void LoadSoundFontWhenHeard(CMidiSynth& s) {
    {
        std::lock_guard lock(g_Mutex);
        if (s.fontTried || !s.playing || g_Gain == 0 || !IsAudioOutputHeard()) return;
        s.fontTried = true;
    }
    SetAudioSource(nullptr, nullptr);
    for (const std::string& font : SoundFontCandidates()) {
        if (fluid_synth_sfload(s.synth, font.c_str(), 1) != FLUID_FAILED) {
            s.fontLoaded = true;
            break;
        }
    }
    SetAudioSource(Render, &s);
    std::lock_guard lock(g_Mutex);
    UpdateAudible(s);
}

void DropPlayer(CMidiSynth& s) {
    if (!s.player) return;
    fluid_player_stop(s.player);
    delete_fluid_player(s.player);
    s.player = nullptr;
    s.playing = false;
    fluid_synth_all_sounds_off(s.synth, -1);
}

// The synthesizer is made once per device opening, without a SoundFont until one is heard.
CMidiSynth* Synth() {
    if (g_Synth) return g_Synth;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, Silence, nullptr);
    auto* s = new CMidiSynth;
    s->settings = new_fluid_settings();
    fluid_settings_setnum(s->settings, "synth.sample-rate", kAudioMixRate);
    fluid_settings_setstr(s->settings, "player.timing-source", "sample");
    s->synth = s->settings ? new_fluid_synth(s->settings) : nullptr;
    if (!s->synth) {
        if (s->settings) delete_fluid_settings(s->settings);
        delete s;
        return nullptr;
    }
    fluid_synth_reverb_on(s->synth, -1, 0);
    fluid_synth_chorus_on(s->synth, -1, 0);
    g_Synth = s;
    return s;
}

void DestroySynth() {
    if (!g_Synth) return;
    SetAudioSource(nullptr, nullptr);
    {
        std::lock_guard lock(g_Mutex);
        DropPlayer(*g_Synth);
    }
    delete_fluid_synth(g_Synth->synth);
    delete_fluid_settings(g_Synth->settings);
    delete g_Synth;
    g_Synth = nullptr;
}

} // namespace

bool MidiOpen(const std::string& path) {
    std::vector<char> bytes;
    if (!IsAudioDeviceOpen()) return false;
    if (!ReadMidiFile(path, bytes)) return false;
    CMidiSynth* s = Synth();
    if (!s) return false;
    SetAudioSource(Render, s);
    std::lock_guard lock(g_Mutex);
    DropPlayer(*s);
    g_EndNotice.store(false);
    s->player = new_fluid_player(s->synth);
    if (!s->player) return false;
    if (fluid_player_add_mem(s->player, bytes.data(), bytes.size()) != FLUID_OK) {
        delete_fluid_player(s->player);
        s->player = nullptr;
        return false;
    }
    fluid_player_set_playback_callback(s->player, PassEvent, s);
    UpdateAudible(*s);
    return true;
}

bool MidiPlay() {
    {
        std::lock_guard lock(g_Mutex);
        if (!g_Synth || !g_Synth->player) return false;
        if (fluid_player_play(g_Synth->player) != FLUID_OK) return false;
        g_Synth->playing = true;
    }
    LoadSoundFontWhenHeard(*g_Synth);
    return true;
}

void MidiStop() {
    std::lock_guard lock(g_Mutex);
    if (!g_Synth || !g_Synth->player) return;
    fluid_player_stop(g_Synth->player);
    fluid_synth_all_notes_off(g_Synth->synth, -1);
    g_Synth->playing = false;
}

void MidiClose() {
    std::lock_guard lock(g_Mutex);
    if (g_Synth) DropPlayer(*g_Synth);
    g_EndNotice.store(false);
}

void MidiShutdown() {
    DestroySynth();
    g_EndNotice.store(false);
}

bool MidiIsPlaying() {
    CatchUpAudioOutput(); // before the lock: the rendering tries it
    std::lock_guard lock(g_Mutex);
    return g_Synth && g_Synth->playing;
}

bool MidiSetVolume(int volume0to255) {
    const int v = volume0to255 < 0 ? 0 : volume0to255 > 255 ? 255 : volume0to255;
    {
        std::lock_guard lock(g_Mutex);
        g_Gain = v * 16384 / 255;
        if (g_Synth) UpdateAudible(*g_Synth);
    }
    if (g_Synth) LoadSoundFontWhenHeard(*g_Synth);
    return true;
}

bool MidiSoundFontLoaded() {
    std::lock_guard lock(g_Mutex);
    return g_Synth && g_Synth->fontLoaded;
}

int MidiActiveVoices() {
    std::lock_guard lock(g_Mutex);
    return g_Synth ? fluid_synth_get_active_voice_count(g_Synth->synth) : 0;
}

#else

bool MidiOpen(const std::string&) {
    return false;
}
bool MidiPlay() {
    return false;
}
void MidiStop() {}
void MidiClose() {}
void MidiShutdown() {}
bool MidiIsPlaying() {
    return false;
}
bool MidiSetVolume(int) {
    return true;
}
bool MidiSoundFontLoaded() {
    return false;
}
int MidiActiveVoices() {
    return 0;
}

#endif

} // namespace platform
