// What the test server sends some time after the player entered the world is heard: a sound
// note (0x54), a piece of music (0x6D) and the player's death with its music (0x2C), in the
// mix the headless backend pulls; and the new user's scenario's note, under SDL's disk audio
// driver, in the file the driver writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/music.h"
#include "audio/sound.h"
#include "base/data_files.h"
#include "login_road_support.h"
#include "platform/audio_device.h"
#include "platform/platform.h"
#include "settings/options.h"
#include "support/temp_folder.h"

namespace sound_road_test {
namespace {

// A note of the synthetic installation (sound 5) at the player's feet.
const Bytes kNote = {0x54, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0x54, 0x00, 0x54, 0x00, 0x00};
// Track 49, digital music of the synthetic installation's CONFIG.TXT.
const Bytes kMusic = {0x6D, 0x00, 0x31};
// The player's death: its music is track 42, a MIDI tune.
const Bytes kDeath = {0x2C, 0x00};

int32_t Peak(const std::vector<int16_t>& mix) {
    int32_t peak = 0;
    for (const int16_t s : mix)
        peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
    return peak;
}

class SoundRoadTest : public LoginRoadTest {
protected:
    void SetUp() override {
        LoginRoadTest::SetUp();
        BuildCacheFilePath();
        OpenDataFiles();
        g_OptionSound = 1;
        g_OptionSoundVol = 255;
        g_OptionMusic = 0; // no music of its own at the start: only what the server asks for
        g_OptionMusicVol = 255;
        InitSoundSettings();
    }
    void TearDown() override {
        ShutdownMusic();
        ShutdownSound();
        platform::SetBackend(platform::Backend::Headless);
        LoginRoadTest::TearDown();
    }

    // Logs in as Nell of the new user's scenario, whose later messages are replaced by one.
    void EnterWorld(CScriptedServer& server) {
        ASSERT_TRUE(server.Start());
        ASSERT_NO_FATAL_FAILURE(LogInToServerList(server));
        SelectServer(g_ServerListGump, 1, nullptr);
        ASSERT_TRUE(RunUntil(server, [] { return g_LoginGump != nullptr; }));
        RequestPlayCharacter("Nell", "", 0);
        ASSERT_TRUE(RunUntil(server, [] { return g_GameViewActive != 0; }));
    }
    static Scenario WithLater(const Bytes& message, uint32_t ms) {
        Scenario scenario;
        EXPECT_TRUE(LoadTestScenario("example.txt", scenario));
        scenario.later = {{ms, message}};
        return scenario;
    }
    // The message comes 300 ms after the world was entered; until then the mix is silent, and
    // within 3 s of its coming it is heard.
    void ExpectHeard(const Bytes& message) {
        InitDirectSound();
        InitMusic();
        CScriptedServer server(WithLater(message, 300));
        ASSERT_NO_FATAL_FAILURE(EnterWorld(server));
        // Music switched on once in the world, with the digital music the server allows.
        g_OptionMusic = 1;
        EnableMusic(true);
        g_FeatureFlags |= 8;
        EXPECT_EQ(Peak(platform::HeadlessPullAudio(2205)), 0);
        ASSERT_TRUE(RunUntil(server, [&] { return Sent(server, message[0]); }));
        // The client reads it and plays it; the voices, the music's step and the MP3 worker
        // fill their rings while the mix is pulled.
        int32_t peak = 0;
        EXPECT_TRUE(RunUntil(
            server,
            [&] {
                UpdateSoundVoices();
                UpdateMusic();
                peak = std::max(peak, Peak(platform::HeadlessPullAudio(441)));
                return peak > 500;
            },
            3000))
            << "peak " << peak;
    }
    static bool Sent(const CScriptedServer& server, uint8_t id) {
        for (const auto& sent : server.SentMessages())
            if (sent.message[0] == id) return true;
        return false;
    }
};

TEST_F(SoundRoadTest, ALaterNoteIsHeardInThePull) {
    ExpectHeard(kNote);
}

TEST_F(SoundRoadTest, LaterMusicIsHeardInThePull) {
    ExpectHeard(kMusic);
}

TEST_F(SoundRoadTest, ALaterDeathsMusicIsHeardInThePull) {
    // The headless backend renders MIDI silently unless a SoundFont is named.
    const char* const font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no TimGM6mb SoundFont for the MIDI tune";
    setenv("QM_SOUNDFONT", font, 1);
    ExpectHeard(kDeath);
    unsetenv("QM_SOUNDFONT");
}

TEST_F(SoundRoadTest, TheNewUsersNoteReachesTheDiskDriversFile) {
    CTempFolder folder;
    const std::string file = (folder.Path() / "mix.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    platform::SetBackend(platform::Backend::Sdl);
    const bool sdl = platform::CurrentBackend() == platform::Backend::Sdl;
    if (sdl) InitDirectSound();
    // The world is entered headless: only the sound output is SDL's.
    platform::SetBackend(platform::Backend::Headless);
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    if (!sdl || !platform::IsAudioDeviceOpen()) GTEST_SKIP() << "SDL's disk audio driver is not available";

    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    ASSERT_FALSE(scenario.later.empty());
    ASSERT_EQ(scenario.later.front().second, kNote);
    CScriptedServer server(scenario);
    ASSERT_NO_FATAL_FAILURE(EnterWorld(server));
    // The file: 16-bit stereo at 44100 Hz, silent before the note.
    auto peakOfFile = [&] {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return Peak(samples);
    };
    EXPECT_EQ(peakOfFile(), 0);
    ASSERT_TRUE(RunUntil(
        server, [&] { return Sent(server, 0x54); }, scenario.later.front().first + 3000));
    ASSERT_TRUE(RunUntil(
        server,
        [&] {
            UpdateSoundVoices();
            return peakOfFile() > 500;
        },
        3000));
}

} // namespace
} // namespace sound_road_test
