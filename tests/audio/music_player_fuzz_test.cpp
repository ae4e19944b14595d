// Seeded random CONFIG.TXT texts and damaged MP3 files through the music player's parsers and
// its stream. Each input lies in a heap block of exactly its length, so the sanitizers catch
// any read past it; what comes out keeps to the rules of the format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "audio/music_player.h"
#include "base/ascii_case.h"
#include "tools/make_install/install_writer.h"

namespace music_player_fuzz_test {
namespace {

constexpr uint32_t kFuzzSeed = 0x3C0F1A7;

const char* const kConfigPieces[] = {
    "0",      "7",   "42",   "-3",   "+9",   "99999999999", " ",     "  ",    "\t",   "\n",
    "\r\n",   "\r",  "#",    ".mp3", ".MP3", ".wav",        ",loop", ",LOOP", ",lop", ",",
    "..",     "../", "/",    "\\",   ":",    "c:",          "x",     "song",  "a.b",  ".",
    "forest", "mp3", "\x7F", "\xFF", "\x01", "LOOP",        "tone",  "..x",   "x..",  "~",
};

// A text of random pieces, random bytes and long runs without a line end.
std::string RandomConfig(std::mt19937& random) {
    std::uniform_int_distribution<int> pieces(1, 120),
        pick(0, static_cast<int>(std::size(kConfigPieces)) - 1), kind(0, 19), byte(0, 255), run(400, 700);
    std::string text;
    for (int i = pieces(random); i > 0; --i) {
        const int k = kind(random);
        if (k == 0) {
            text += static_cast<char>(byte(random));
        } else if (k == 1) {
            text.append(static_cast<size_t>(run(random)), 'z'); // past the 511-byte line reading
        } else {
            text += kConfigPieces[pick(random)];
        }
    }
    return text;
}

TEST(MusicConfigFuzz, RandomTextsGiveTokensAndOnlySafeNamesPlay) {
    std::mt19937 random(kFuzzSeed);
    for (int32_t round = 0; round < 3000; ++round) {
        const std::string made = RandomConfig(random);
        // The text in a block of exactly its length, with no terminator behind it.
        const auto block = std::make_unique<char[]>(made.size() + 1);
        std::memcpy(block.get(), made.data(), made.size());
        const std::string_view text(block.get(), made.size());
        for (const auto& [id, entries] : ParseMusicConfig(text)) {
            ASSERT_FALSE(entries.empty()) << id;
            for (const std::string& entry : entries) {
                // Every entry is one token of one line; one that is taken for a file names an
                // ".mp3" file that stays inside the music folder (what follows its comma is
                // only an option).
                ASSERT_FALSE(entry.empty());
                ASSERT_EQ(entry.find_first_of(" \n"), std::string::npos) << entry;
                ASSERT_LE(entry.size(), 510u);
                std::string name;
                bool loop = false;
                if (!ParseMusicFileEntry(entry, &name, &loop)) continue;
                ASSERT_GE(name.size(), 4u);
                // No separator, so no other folder: a name of dots only could still climb.
                ASSERT_EQ(name.find_first_of("/\\:,"), std::string::npos) << name;
                ASSERT_NE(name.find_first_not_of('.'), std::string::npos) << name;
                ASSERT_TRUE(EqualsIgnoreCase(std::string_view(name).substr(name.size() - 4), ".mp3")) << name;
            }
        }
    }
}

// A tone file with a tag in front, damaged as the decoder's fuzzing does it, and through the
// tag's header: sizes past the end, footer flags, bytes of 0x80 and up in the size.
std::vector<uint8_t> Damaged(const std::vector<uint8_t>& seed, std::mt19937& random) {
    std::vector<uint8_t> data = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 6, 0xFF, 0xFB, 0xFF, 1, 2, 3};
    data.insert(data.end(), seed.begin(), seed.end());
    std::uniform_int_distribution<size_t> at(0, data.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 40), style(0, 4);
    const int s = style(random);
    for (int i = count(random); i > 0; --i) {
        const size_t p = s == 4 ? at(random) % 16 : at(random); // the tag
        if (s == 0 || s == 4)
            data[p] = static_cast<uint8_t>(byte(random));
        else if (s == 1)
            data[p] ^= static_cast<uint8_t>(1 << (byte(random) & 7));
        else if (s == 2)
            data[p] = 0xFF;
        else
            data[p] = (p % 4 == 0) ? 0xFF : data[p] | 0xF0;
    }
    if (byte(random) < 40) data.resize(at(random));
    return data;
}

TEST(Mp3StreamFuzz, DamagedFilesReadInsideTheirBounds) {
    const std::vector<uint8_t> seeds[2] = {EncodeMusicTone(12, 10, true), EncodeMusicTone(40, 8, false)};
    ASSERT_FALSE(seeds[0].empty());
    ASSERT_FALSE(seeds[1].empty());
    std::mt19937 random(kFuzzSeed + 1);
    std::uniform_int_distribution<int> size(-3, 9000), action(0, 9);
    std::vector<uint8_t> out(9000 + 16);
    int32_t opened = 0, heard = 0;
    for (int32_t round = 0; round < 300; ++round) {
        const std::vector<uint8_t> made = Damaged(seeds[round % 2], random);
        const auto block = std::make_unique<uint8_t[]>(std::max<size_t>(made.size(), 1));
        if (!made.empty()) std::memcpy(block.get(), made.data(), made.size());
        CMp3Stream stream;
        if (!stream.OpenBytes(made.empty() ? nullptr : block.get(), made.size())) continue;
        ++opened;
        ASSERT_LE(stream.GetSkippedBytes(), made.size());
        ASSERT_TRUE(stream.GetChannels() == 1 || stream.GetChannels() == 2);
        ASSERT_GT(stream.GetSampleRate(), 0);
        stream.SetLoop(round % 3 == 0);
        for (int32_t reads = 0; reads < 80; ++reads) {
            const int32_t want = size(random);
            const int32_t guard = std::max(want, 0);
            std::memset(out.data() + guard, 0x5A, 16);
            const int32_t got = stream.Read(out.data(), want);
            // Whole stereo frames of 16-bit samples, never more than asked for.
            ASSERT_GE(got, 0);
            ASSERT_LE(got, std::max(want, 0));
            ASSERT_EQ(got % 4, 0);
            for (int32_t i = 0; i < 16; ++i)
                ASSERT_EQ(out[static_cast<size_t>(guard + i)], 0x5A) << "written past the request";
            heard += got > 0;
            if (got == 0 && stream.GetLoop()) stream.Rewind();
            if (action(random) == 0) stream.Rewind();
        }
    }
    // The damage leaves most files playable: the stream was exercised, not only refused.
    EXPECT_GT(opened, 100);
    EXPECT_GT(heard, 1000);
}

} // namespace
} // namespace music_player_fuzz_test
