/*
 * Picks and runs the background music, trying the digital player first and falling back to a MIDI
 * file when it has no success. PlayMusicTrack is the gate for numbered tracks: it stops both
 * outputs, starts the new track and records it in g_CurrentMusicTrack, against which later
 * requests are compared. PlayMidiFile works by name and, while something still sounds, queues the
 * name instead. UpdateMusic has to be called repeatedly, since it moves the sequence on, looks for
 * combat and carries out the fade to a queued file. InitMusic comes before the rest, because it
 * resets the shared state and creates the player.
 */
#include "audio/music.h"
#include "settings/option_hooks.h"
#include "settings/options.h"

#include <algorithm>
#include <fstream>

#include "audio/audio_state.h"
#include "audio/busy_flag.h"
#include "audio/music_player.h"
#include "base/crt_random.h"
#include "base/data_file_paths.h"
#include "base/data_files.h"
#include "base/file_manager.h"
#include "base/path_names.h"
#include "base/tick.h"
#include "platform/audio_device.h"
#include "platform/midi.h"
#include "settings/options.h"
#include "world/player.h"
#include "world/view_centre.h"

namespace {

// Indexed by track number. The three empty names at the end, 49 to 51, have no MIDI form:
// PlayMidiFile answers 0 for them, so they sound only if the digital player takes them.
constexpr const char* kMidiFileNames[kMusicTrackCount] = {"oldqel01.mid",
                                                          "create1.mid",
                                                          "dragflit.mid",
                                                          "oldqel02.mid",
                                                          "oldqel03.mid",
                                                          "oldqel04.mid",
                                                          "oldqel05.mid",
                                                          "oldqel06.mid",
                                                          "stones2.mid",
                                                          "harrow1.mid",
                                                          "harrow2.mid",
                                                          "pirates.mid",
                                                          "durnholt.mid",
                                                          "kvcastle.mid",
                                                          "lullaby.mid",
                                                          "velmarra.mid",
                                                          "corvel.mid",
                                                          "isleport.mid",
                                                          "lament01.mid",
                                                          "fortress.mid",
                                                          "brenwick.mid",
                                                          "stonewch.mid",
                                                          "tiderch.mid",
                                                          "wind.mid",
                                                          "ashvale.mid",
                                                          "cave01.mid",
                                                          "dungeon9.mid",
                                                          "forest_a.mid",
                                                          "intown01.mid",
                                                          "jungle_a.mid",
                                                          "mountn_a.mid",
                                                          "plains_a.mid",
                                                          "sailing.mid",
                                                          "swamp_a.mid",
                                                          "tavern01.mid",
                                                          "tavern02.mid",
                                                          "tavern03.mid",
                                                          "tavern04.mid",
                                                          "combat1.mid",
                                                          "combat2.mid",
                                                          "combat3.mid",
                                                          "approach.mid",
                                                          "death.mid",
                                                          "victory.mid",
                                                          "dwcastle.mid",
                                                          "palace01.mid",
                                                          "dungeon2.mid",
                                                          "cove.mid",
                                                          "lunhollw.mid",
                                                          "",
                                                          "",
                                                          ""};

constexpr uint32_t kUninterruptedMs = 10000;
// Counted in calls of UpdateMusic, not in milliseconds.
constexpr int32_t kCombatCheckSteps = 36;

// True from a successful MidiOpen until CloseMidi. The platform is asked to close, or whether it
// is playing, only while this is set.
bool g_MidiOpen = false;
// The track last started successfully. It is kept while music is switched off, so that EnableMusic
// can start it again.
uint16_t g_CurrentMusicTrack = kNoMusicTrack;
uint32_t g_MusicStartTick = 0;
uint16_t g_MusicSequence = 0;
// Amount taken off g_MusicVolume while a switch is pending; 0 otherwise.
int32_t g_MusicFade = 0;
bool g_MusicSwitchPending = false;
std::string g_PendingMidiName;
bool g_MusicVolumeApplied = false;
int32_t g_CombatMusicCountdown = 0;

// May be null, so each caller tests the result before using it.
CMusicPlayer* Player() {
    return CMusicPlayer::Get();
}

void CloseMidi() {
    if (!g_MidiOpen) return;
    platform::MidiClose();
    g_MidiOpen = false;
}

void StopAllDigital() {
    if (CMusicPlayer* player = Player()) player->StopAll();
}

// Sends the same level to both outputs. The clamp matters during a fade: volume 100 with fade 30
// gives 70, while a fade larger than the volume gives 0 rather than a negative level.
void ApplyMusicVolume() {
    const int32_t v = std::clamp(g_MusicVolume - g_MusicFade, 0, 255);
    platform::MidiSetVolume(v);
    if (CMusicPlayer* player = Player()) player->SetVolume(v);
}

// Only the low byte of the option counts: 256 becomes 0 and -1 becomes 255.
void VolumeFromOption() {
    g_MusicVolume = g_OptionMusicVol & 0xFF;
    ApplyMusicVolume();
}

// Tries the data directory, then the CD path if one is set, and opens the file each time to prove
// that it can be read. An empty result means that neither place has it.
std::string BuildMusicPath(const std::string& name) {
    const std::string relative = "music/" + name;
    std::string path = GetDataFilePath(relative);
    if (std::ifstream(path, std::ios::binary).good()) return path;
    if (!GetCdPath().empty()) {
        path = ResolvePathName(GetCdPath(), relative);
        if (std::ifstream(path, std::ios::binary).good()) return path;
    }
    return "";
}

// Does its work on one call in 36. InitMusic leaves the countdown at 0, so the first call after it
// checks at once.
void CheckCombatMusic() {
    if (--g_CombatMusicCountdown > 0) return;
    g_CombatMusicCountdown = kCombatCheckSteps;
    if (!g_MusicEnabled) return;
    const uint16_t t = g_CurrentMusicTrack;
    const bool combat = IsMusicPlaying() && (t == 38 || t == 39 || t == 40 || t == 51);
    if (!g_Player) return;
    const bool war = g_Player->m_WarMode != 0;
    if (combat) {
        if (war) return;
        // Combat is over, so the track last asked for comes back. The request is not forced: a
        // combat track younger than 10 s plays on, and a later check tries again.
        if (g_RequestedMusicTrack != kNoMusicTrack) {
            PlayMusicTrack(g_RequestedMusicTrack, true, false);
        } else {
            StopAllDigital();
            CloseMidi();
            g_CurrentMusicTrack = kNoMusicTrack;
        }
        return;
    }
    if (!war || !g_OptionCombatMusic) return;
    const int32_t x = g_Player->m_X, y = g_Player->m_Y;
    // One of 38, 39 and 40, picked at random.
    int32_t track = 38 + CrtRandBelow(3);
    // Upper bounds are exclusive and the two rectangles overlap. On facet 3 the point (280, 700)
    // misses the first, because x must be below 280, but lies in the second; (280, 600) lies in
    // neither.
    if (g_StreamedFacet == 4 || (g_StreamedFacet == 3 && ((x >= 0 && x < 280 && y >= 0 && y < 712) ||
                                                          (x >= 263 && x < 460 && y >= 623 && y < 1176))))
        track = 51;
    PlayMusicTrack(track, true, true);
}

} // namespace

uint8_t g_MusicEnabled = 1;
int32_t g_MusicVolume = 255;
int32_t g_RequestedMusicTrack = kNoMusicTrack;

const char* GetMidiFileName(int32_t track) {
    return track >= 0 && track < kMusicTrackCount ? kMidiFileNames[track] : "";
}

// Returns 1 when the name was started or queued, and also when music is off, so that callers do
// not take the off state for a failure.
int32_t PlayMidiFile(const std::string& name, bool closeExisting) {
    if (!g_MusicEnabled) return 1;
    if (name.empty()) return 0;
    if (IsMusicPlaying() || g_MusicSwitchPending) {
        // A later request replaces the queued name without restarting the fade, so only the last
        // one gets played.
        g_PendingMidiName = name;
        g_MusicSwitchPending = true;
        return 1;
    }
    if (g_MidiOpen) {
        if (!closeExisting) return 0;
        CloseMidi();
    }
    // Without a sound output no MIDI file can play: nothing to look up.
    if (!platform::IsAudioDeviceOpen()) return 0;
    const std::string path = BuildMusicPath(name);
    if (path.empty() || !platform::MidiOpen(path)) return 0;
    // Set before playback starts, because CloseMidi does nothing while the flag is false and a
    // failed MidiPlay would otherwise leave the file open.
    g_MidiOpen = true;
    ApplyMusicVolume();
    if (!platform::MidiPlay()) {
        CloseMidi();
        return 0;
    }
    return 1;
}

bool IsMusicPlaying() {
    if (CMusicPlayer* player = Player(); player && player->IsPlaying()) return true;
    return g_MidiOpen && platform::MidiIsPlaying();
}

void InitMusic() {
    g_MusicVolume = g_OptionMusicVol & 0xFF;
    g_MusicEnabled = g_OptionMusic;
    g_MusicFade = 0;
    g_MusicSwitchPending = false;
    g_PendingMidiName.clear();
    g_MidiOpen = false;
    g_CurrentMusicTrack = kNoMusicTrack;
    g_MusicSequence = 0;
    g_RequestedMusicTrack = kNoMusicTrack;
    g_MusicStartTick = 0;
    g_MusicVolumeApplied = false;
    g_CombatMusicCountdown = 0;
    CreateMusicPlayer();
    if (g_MusicEnabled) PlayMusicTrack(0, true, false);
}

void ShutdownMusic() {
    DestroyMusicPlayer();
    CloseMidi();
    platform::MidiShutdown();
    g_CurrentMusicTrack = kNoMusicTrack;
    g_RequestedMusicTrack = kNoMusicTrack;
    g_MusicSwitchPending = false;
    g_PendingMidiName.clear();
    g_MusicFade = 0;
    g_MusicSequence = 0;
    g_MusicStartTick = 0;
    g_MusicVolumeApplied = false;
}

// Returns 1 if the request is settled, even when nothing new starts: a young track goes on, music
// is off, or the track is already current. Force lifts only the 10 s rule, so restarting the same
// track requires clearing g_CurrentMusicTrack first.
int32_t PlayMusicTrack(int32_t track, bool closeExisting, bool force) {
    if (g_AppExiting) return 0;
    const uint32_t now = g_TickSource();
    // A track that began less than 10 s ago is not cut short by an ordinary request; the
    // difference stays right across the tick's wrap.
    if (IsMusicPlaying() && !force && now - g_MusicStartTick < kUninterruptedMs) return 1;
    if (track < 0 || track >= kMusicTrackCount) return 0;
    if (!g_MusicEnabled) return 1;
    if (track == g_CurrentMusicTrack) return 1;
    AcquireBusyFlag();
    StopAllDigital();
    CloseMidi();
    // Cleared before the attempt, so after a failure the same track can be asked for again.
    g_CurrentMusicTrack = kNoMusicTrack;
    int32_t result = 0;
    if (CMusicPlayer* player = Player(); player && player->Play(track)) {
        VolumeFromOption();
        result = 1;
    } else {
        // Track 0 as MIDI is one of the tracks 0 to 8, by the clock's second.
        if (track == 0) track = static_cast<int32_t>(((AudioSecondsNow() % 9) + 9) % 9);
        // For a former track 0 this is the replacement number, which is also what
        // g_CurrentMusicTrack receives below. The double remainder keeps it in range for negative
        // seconds: -1 gives -1, then 8, then 8.
        result = PlayMidiFile(kMidiFileNames[track], closeExisting);
    }
    ReleaseBusyFlag();
    if (result == 0) return 0;
    if (!g_MusicVolumeApplied) {
        VolumeFromOption();
        g_MusicVolumeApplied = true;
    }
    g_CurrentMusicTrack = static_cast<uint16_t>(track);
    // Read again instead of reusing now, so time spent opening the track does not count towards
    // its 10 s.
    g_MusicStartTick = g_TickSource();
    return result;
}

void PlayRequestedMusic(int32_t track) {
    g_RequestedMusicTrack = track & 0xFFFF;
    PlayMusicTrack(track, true, false);
}

// Plays the track at g_MusicSequence and then steps on, leaving the position alone if the play
// call returns 0. The wrap depends on the situation: 40 goes to 38 in war mode with combat music
// on, 8 goes to 0 otherwise, and without a player 51 goes to 0.
void PlayNextMusicTrack() {
    if (PlayMusicTrack(g_MusicSequence, false, false) == 0) return;
    ++g_MusicSequence;
    if (g_Player && g_Player->m_WarMode && g_OptionCombatMusic) {
        if (g_MusicSequence > 40) g_MusicSequence = 38;
    } else if (g_Player) {
        if (g_MusicSequence > 8) g_MusicSequence = 0;
    } else if (g_MusicSequence > 51) {
        g_MusicSequence = 0;
    }
}

void UpdateMusic() {
    // Only a file that played to its end moves the sequence on; closing one does not. The
    // ended file is no longer the track that plays, so the next may be the same track again.
    if (platform::MidiTakeEndNotice()) {
        CloseMidi();
        g_CurrentMusicTrack = kNoMusicTrack;
        PlayNextMusicTrack();
    }
    CheckCombatMusic();
    if (g_MusicSwitchPending) {
        // Ten units per call: from volume 255, 25 calls bring the level down to 5 and the 26th
        // makes the switch. If nothing is playing, the switch happens at once.
        g_MusicFade += 10;
        if (g_MusicVolume - g_MusicFade >= 0 && IsMusicPlaying()) {
            ApplyMusicVolume();
            return;
        }
        g_MusicFade = 0;
        ApplyMusicVolume();
        // Must be cleared before PlayMidiFile runs, which would otherwise queue the name again
        // instead of playing it. Stopping both outputs first is needed for the same reason.
        g_MusicSwitchPending = false;
        StopAllDigital();
        CloseMidi();
        g_CurrentMusicTrack = kNoMusicTrack;
        const std::string name = g_PendingMidiName;
        g_PendingMidiName.clear();
        PlayMidiFile(name, true);
        return;
    }
    ApplyMusicVolume();
}

// Leaves g_RequestedMusicTrack alone, so the end of a later combat track can still bring that
// music back.
void StopMusic() {
    StopAllDigital();
    CloseMidi();
    g_CurrentMusicTrack = kNoMusicTrack;
}

// Keeps the low byte and applies it at once, less any fade in progress. The option is not written,
// and a track started by the digital player reads the volume from the option again.
void SetMusicVolume(int32_t volume) {
    g_MusicVolume = volume & 0xFF;
    ApplyMusicVolume();
}

void EnableMusic(bool on) {
    const bool was = g_MusicEnabled != 0;
    // Set before the restart below, since PlayMusicTrack starts nothing while this is 0.
    g_MusicEnabled = on ? 1 : 0;
    if (!on) {
        CloseMidi();
        StopAllDigital();
        return;
    }
    // The track kept while music was off (a video plays, the player switched it off) starts
    // again rather than being answered as already playing: nothing would sound until another
    // track is asked for, while the track is taken for playing.
    if (!was && g_CurrentMusicTrack != kNoMusicTrack) {
        const uint16_t track = g_CurrentMusicTrack;
        g_CurrentMusicTrack = kNoMusicTrack;
        PlayMusicTrack(track, true, true);
    }
}

MusicState GetMusicState() {
    MusicState state;
    state.currentTrack = g_CurrentMusicTrack;
    state.sequence = g_MusicSequence;
    state.fade = g_MusicFade;
    state.switchPending = g_MusicSwitchPending;
    state.pendingMidi = g_PendingMidiName;
    state.startTick = g_MusicStartTick;
    state.combatCountdown = g_CombatMusicCountdown;
    state.midiOpen = g_MidiOpen;
    return state;
}

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked =
    AddOptionHook("Music", [](int32_t on) { EnableMusic(on != 0); }) &&
    AddOptionHook("MusicVol", [](int32_t volume) { SetMusicVolume(volume); });

} // namespace
