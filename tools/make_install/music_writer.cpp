// Music: short MIDI tunes for the tracks the client plays on its own (0 to 8, combat 38 to 40,
// 41 and death 42) and two short MP3 tones listed in "music/digital/CONFIG.TXT".
#include <cstdlib>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/mpeg_frame_writer.h"

namespace {

// Builds each tune and tone in memory as bytes, then writes it below "music". WriteMusicFiles
// walks this table of file names and track numbers, derives four notes from each number and passes
// them to EncodeMidiTune, which packs note lengths with PutVariableLength. The tones go through
// EncodeMusicTone to the layer 3 writer instead. The first failed write returns false and leaves
// the earlier files in place.
constexpr const char* kTuneFiles[][2] = {
    {"oldqel01.mid", "0"},  {"create1.mid", "1"},  {"dragflit.mid", "2"}, {"oldqel02.mid", "3"},
    {"oldqel03.mid", "4"},  {"oldqel04.mid", "5"}, {"oldqel05.mid", "6"}, {"oldqel06.mid", "7"},
    {"stones2.mid", "8"},   {"combat1.mid", "38"}, {"combat2.mid", "39"}, {"combat3.mid", "40"},
    {"approach.mid", "41"}, {"death.mid", "42"},
};

// Splits the value into 7-bit groups, lowest first, then emits them highest first with the top bit
// set on all but the last: 240 becomes 0x81 0x70. Four groups hold values up to 0x0FFFFFFF.
void PutVariableLength(std::vector<uint8_t>& out, uint32_t value) {
    uint8_t bytes[4];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n-- > 0)
        out.push_back(static_cast<uint8_t>(bytes[n] | (n > 0 ? 0x80 : 0)));
}

} // namespace

std::vector<uint8_t> EncodeMusicTone(int32_t line, int32_t frames, bool stereo) {
    std::vector<SLayer3FrameLayout> layouts(static_cast<size_t>(frames));
    for (SLayer3FrameLayout& layout : layouts) {
        layout.Mode = stereo ? 0 : 3;
        layout.Frequency = 0;
        layout.BitrateIndex = 9; // 128 kbit/s
        for (auto& granule : layout.Granules)
            for (SLayer3GranuleLayout& g : granule) {
                g.GlobalGain = 188;
                g.Values[line] = 6;
            }
    }
    return WriteLayer3Stream(layouts);
}

std::vector<uint8_t> EncodeMidiTune(std::span<const uint8_t> notes, uint32_t ticksPerNote) {
    std::vector<uint8_t> track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // 120 beats a minute
                                  0x00, 0xC0, 0x00};                        // piano
    for (uint8_t note : notes) {
        track.insert(track.end(), {0x00, 0x90, note, 96});
        PutVariableLength(track, ticksPerNote);
        track.insert(track.end(), {0x80, note, 0});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    // Format 0, one track, 480 ticks a beat.
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    // Taken after the end-of-track event is appended, since the chunk length counts it; the loop
    // stores it high byte first.
    const auto size = static_cast<uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back(static_cast<uint8_t>(size >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

bool WriteMusicFiles(const std::filesystem::path& dir) {
    for (const auto& [name, track] : kTuneFiles) {
        // A few notes of a scale from a root of the track's own, a quarter second each.
        const auto root = static_cast<uint8_t>(48 + std::atoi(track) % 24);
        // Track 38 gives root 48 + 14 = 62 and notes 62, 66, 69 and 74; the remainder keeps the
        // highest possible note at 83, within MIDI's 127.
        const uint8_t notes[] = {root, static_cast<uint8_t>(root + 4), static_cast<uint8_t>(root + 7),
                                 static_cast<uint8_t>(root + 12)};
        if (!WriteFileBytes(dir / "music" / name, EncodeMidiTune(notes, 240))) return false;
    }
    // Two seconds each (77 frames of 1152 samples at 44100 Hz).
    if (!WriteFileBytes(dir / "music" / "digital" / "tone1.mp3", EncodeMusicTone(10, 77, true))) return false;
    if (!WriteFileBytes(dir / "music" / "digital" / "tone2.mp3", EncodeMusicTone(16, 77, false)))
        return false;
    return WriteTextFile(dir / "music" / "digital" / "CONFIG.TXT",
                         "# Digital music by track: the file, \",loop\" to loop it.\n"
                         "49 tone1\n"
                         "50 tone2,loop\n");
}
