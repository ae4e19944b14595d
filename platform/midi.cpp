// The synthesizer renders on the mixing thread: its player is timed by the samples it renders,
// so a file advances exactly as fast as the mix is pulled, and its end is noticed there. Music
// nobody hears is not rendered: the mix still moves its place on, by the file's tempo map.
#include "platform/midi.h"

#include <algorithm>
#include <atomic>
#include <climits>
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
// The synthesizer renders in blocks of this many frames.
[[maybe_unused]] constexpr int kFluidBlockFrames = 64;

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

#ifdef QM_HAVE_FLUIDSYNTH
// The file's time as the player counts it, for playing on without the synthesizer: the ticks a
// quarter note has, the tempo changes of all tracks in tick order, and the tick of the last
// event of the longest track.
struct CMidiTimeline {
    bool valid = false;
    int32_t division = 0;
    int64_t totalTicks = 0;
    struct Tempo {
        int64_t tick;
        uint32_t microsecondsPerQuarter;
    };
    std::vector<Tempo> tempos; // the first at tick 0

    // Milliseconds from the start to a tick.
    double MsAtTick(int64_t tick) const {
        double ms = 0;
        for (size_t i = 0; i < tempos.size(); ++i) {
            const int64_t end = i + 1 < tempos.size() ? std::min(tempos[i + 1].tick, tick) : tick;
            if (end <= tempos[i].tick) break;
            ms += static_cast<double>(end - tempos[i].tick) * MsPerTick(i);
        }
        return ms;
    }
    // The tick the player stands at after ms milliseconds, rounded as it rounds.
    int64_t TickAtMs(double ms) const {
        double start = 0;
        for (size_t i = 0; i < tempos.size(); ++i) {
            const double length =
                i + 1 < tempos.size()
                    ? static_cast<double>(tempos[i + 1].tick - tempos[i].tick) * MsPerTick(i)
                    : -1;
            if (length < 0 || ms < start + length)
                return tempos[i].tick + static_cast<int64_t>((ms - start) / MsPerTick(i) + 0.5);
            start += length;
        }
        return 0;
    }
    double MsPerTick(size_t i) const { return tempos[i].microsecondsPerQuarter / 1000.0 / division; }
};

// Reads a variable-length quantity (at most four bytes); false past the end.
bool ReadVarLength(const uint8_t*& at, const uint8_t* end, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end) return false;
        const uint8_t byte = *at++;
        value = (value << 7) | (byte & 0x7Fu);
        if (!(byte & 0x80)) return true;
    }
    return false;
}

// Walks the track chunks of a Standard MIDI File read by ReadMidiFile. A file the player cannot
// time (SMPTE division, a broken track) is not valid: it plays nothing, and ends at once.
CMidiTimeline ReadMidiTimeline(const std::vector<char>& bytes) {
    CMidiTimeline timeline;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 14) return timeline;
    const int32_t division = (data[12] << 8) | data[13];
    if (division == 0 || (division & 0x8000)) return timeline;
    timeline.division = division;
    timeline.tempos.push_back({0, 500000});
    std::vector<CMidiTimeline::Tempo> changes;
    const uint8_t* at = data + 8 + ((data[4] << 24) | (data[5] << 16) | (data[6] << 8) | data[7]);
    const uint8_t* const fileEnd = data + bytes.size();
    while (fileEnd - at >= 8) {
        const uint32_t length = (uint32_t{at[4]} << 24) | (at[5] << 16) | (at[6] << 8) | at[7];
        const bool track = at[0] == 'M' && at[1] == 'T' && at[2] == 'r' && at[3] == 'k';
        at += 8;
        if (length > static_cast<size_t>(fileEnd - at)) return timeline;
        const uint8_t* const end = at + length;
        if (!track) {
            at = end;
            continue;
        }
        int64_t tick = 0;
        uint8_t status = 0;
        while (at < end) {
            uint32_t delta = 0;
            if (!ReadVarLength(at, end, delta) || at >= end) return timeline;
            tick += delta;
            if (*at & 0x80) status = *at++;
            if (status == 0xFF) {
                if (end - at < 1) return timeline;
                const uint8_t type = *at++;
                uint32_t size = 0;
                if (!ReadVarLength(at, end, size) || size > static_cast<size_t>(end - at)) return timeline;
                if (type == 0x51 && size == 3) {
                    const uint32_t tempo = (at[0] << 16) | (at[1] << 8) | at[2];
                    if (tempo > 0) changes.push_back({tick, tempo});
                }
                at += size;
                status = 0; // a meta event ends running status
                if (type == 0x2F) break;
            } else if (status == 0xF0 || status == 0xF7) {
                uint32_t size = 0;
                if (!ReadVarLength(at, end, size) || size > static_cast<size_t>(end - at)) return timeline;
                at += size;
                status = 0;
            } else if (status >= 0x80) {
                const int size = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
                if (end - at < size) return timeline;
                at += size;
            } else {
                return timeline; // data before any status
            }
        }
        timeline.totalTicks = std::max(timeline.totalTicks, tick);
        at = end;
    }
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const CMidiTimeline::Tempo& a, const CMidiTimeline::Tempo& b) { return a.tick < b.tick; });
    for (const CMidiTimeline::Tempo& change : changes) {
        if (change.tick == timeline.tempos.back().tick)
            timeline.tempos.back() = change;
        else
            timeline.tempos.push_back(change);
    }
    timeline.valid = true;
    return timeline;
}
#endif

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
    // 0. Otherwise the synthesizer renders nothing at all (its blocks cost the same whether a
    // note sounds or not): the file's place is counted here, from the tick where the player
    // stood when it went unheard, by the file's own tempo map, and the player is sent to that
    // place when the music is heard again. It then passes every event but the notes up to there,
    // so the notes after it sound with the programs and controllers they would have had.
    std::atomic<bool> audible{false};
    CMidiTimeline timeline;
    int64_t unheardFromTick = 0;
    int64_t unheardFrames = 0;
    // The place the player goes to with the next block it renders, or -1.
    int64_t pendingSeek = -1;
    // Set while the block before such a place renders: it starts no note.
    bool preRoll = false;
    int64_t synthesizedFrames = 0;
    float scratch[kAudioMixChunk * 2] = {};

    int64_t UnheardTick() const {
        const double ms = timeline.MsAtTick(unheardFromTick) + unheardFrames * 1000.0 / kAudioMixRate;
        return timeline.TickAtMs(ms);
    }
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
    if (!s->audible.load(std::memory_order_relaxed)) {
        if (!s->playing) return;
        s->unheardFrames += frameCount;
        // A file the player could not time would have played nothing.
        if (!s->timeline.valid || s->UnheardTick() > s->timeline.totalTicks) {
            fluid_player_stop(s->player);
            s->playing = false;
            g_EndNotice.store(true);
        }
        return;
    }
    if (s->pendingSeek >= 0) {
        // The player reads its file in the first block it renders after play, forgetting a place
        // given before: a file never rendered yet renders one block first, not mixed.
        if (fluid_player_get_total_ticks(s->player) <= 0) {
            s->preRoll = true;
            fluid_synth_write_float(s->synth, kFluidBlockFrames, s->scratch, 0, 2, s->scratch, 1, 2);
            s->preRoll = false;
        }
        fluid_player_seek(s->player, static_cast<int>(std::min<int64_t>(s->pendingSeek, INT32_MAX)));
        s->pendingSeek = -1;
    }
    // Floats rather than the library's 16-bit output, which adds dither noise to silence.
    fluid_synth_write_float(s->synth, frameCount, s->scratch, 0, 2, s->scratch, 1, 2);
    s->synthesizedFrames += frameCount;
    for (int i = 0; i < frameCount * 2; ++i) {
        const auto v = static_cast<int32_t>(std::clamp(s->scratch[i], -1.0f, 1.0f) * 32767.0f);
        mix[i] += (v * g_Gain + 8192) >> 14;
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

// The player's events on their way to the synthesizer.
int PassEvent(void* context, fluid_midi_event_t* event) {
    auto* s = static_cast<CMidiSynth*>(context);
    if (s->preRoll && (fluid_midi_event_get_type(event) & 0xF0) == 0x90) return FLUID_OK;
    return fluid_synth_handle_midi_event(s->synth, event);
}

// Under g_Mutex.
void UpdateAudible(CMidiSynth& s) {
    const bool audible = s.fontLoaded && g_Gain > 0 && IsAudioOutputHeard();
    if (audible == s.audible.load()) return;
    s.audible.store(audible);
    fluid_synth_reverb_on(s.synth, -1, audible ? 1 : 0);
    fluid_synth_chorus_on(s.synth, -1, audible ? 1 : 0);
    if (!audible) {
        fluid_synth_all_sounds_off(s.synth, -1);
        s.unheardFromTick = s.pendingSeek >= 0 ? s.pendingSeek
                            : s.player         ? std::max(fluid_player_get_current_tick(s.player), 0)
                                               : 0;
        s.unheardFrames = 0;
        s.pendingSeek = -1;
    } else if (s.player && s.playing && s.unheardFrames > 0) {
        s.pendingSeek = s.UnheardTick();
    }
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
    s->timeline = ReadMidiTimeline(bytes);
    s->unheardFromTick = 0;
    s->unheardFrames = 0;
    s->pendingSeek = -1;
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
    // Unheard, nothing is rendered: the notes it stopped are counted off by the next block.
    return g_Synth && g_Synth->audible.load() ? fluid_synth_get_active_voice_count(g_Synth->synth) : 0;
}

int64_t MidiCurrentTick() {
    CatchUpAudioOutput();
    std::lock_guard lock(g_Mutex);
    if (!g_Synth || !g_Synth->player) return -1;
    if (!g_Synth->audible.load()) return g_Synth->UnheardTick();
    return g_Synth->pendingSeek >= 0 ? g_Synth->pendingSeek : fluid_player_get_current_tick(g_Synth->player);
}

int64_t MidiSynthesizedFrames() {
    std::lock_guard lock(g_Mutex);
    return g_Synth ? g_Synth->synthesizedFrames : 0;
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
int64_t MidiCurrentTick() {
    return -1;
}
int64_t MidiSynthesizedFrames() {
    return 0;
}

#endif

} // namespace platform
