// The digital music player: CONFIG.TXT, the MP3 stream over written tone files, and tracks
// stepped by the test on a fake clock while the headless backend pulls the mix.
#include "audio/music_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/audio_state.h"
#include "base/files_test_environment.h"
#include "platform/audio_device.h"
#include "support/thread_priority_recorder.h"
#include "tools/make_install/install_writer.h"
#include "world/feature_flags.h"

namespace {

using Entries = std::vector<std::string>;

TEST(MusicConfig, LinesTokensAndEntries) {
    std::string text = "# digital music\n"
                       "4 forest,loop forest2\n"
                       "\n"
                       "4   again.MP3  \r\n"
                       "5\tx tone\n"
                       "six seven\n"
                       "7 song.wav noext ../up a/b c\\d up.. LOOPED.mp3,LOOP\n"
                       "8\n";
    text += "9 " + std::string(509, 'z') + "long\n"; // the 511th byte ends the line
    const auto files = ParseMusicConfig(text);
    EXPECT_EQ(files.at(4), (Entries{"forest,loop", "forest2", "again.MP3"}));
    EXPECT_EQ(files.at(5), (Entries{"tone"})); // a tab is part of the id's token
    EXPECT_EQ(files.at(0), (Entries{"seven"}));
    // Kept as written, playable or not: what cannot play fails when it is picked.
    EXPECT_EQ(files.at(7), (Entries{"song.wav", "noext", "../up", "a/b", "c\\d", "up..", "LOOPED.mp3,LOOP"}));
    EXPECT_EQ(files.count(8), 0u);
    EXPECT_EQ(files.at(9), (Entries{std::string(509, 'z')}));
    EXPECT_EQ(files.count(108), 0u);

    const struct {
        const char* entry;
        bool ok;
        const char* name;
        bool loop;
    } cases[] = {
        {"forest,loop", true, "forest.mp3", true},
        {"forest,lop", true, "forest.mp3", true},
        {"forest,LOOP", true, "forest.mp3", false},
        {"a.MP3", true, "a.MP3", false},
        {"a.b.mp3,x", true, "a.b.mp3", false},
        {"song.wav", false, "", false},
        {"../x", false, "", false},
        {"..", false, "", false},
        {"dir/x.mp3", false, "", false},
        {"c:x.mp3", false, "", false},
        {"", false, "", false},
        {"x.mp", false, "", false},
        {"noext", true, "noext.mp3", false},
        // Short names are judged with the end of the folder's path: the dot is seen.
        {"a.b", false, "", false},
        {".b", false, "", false},
        {"ab", true, "ab.mp3", false},
    };
    for (const auto& s : cases) {
        std::string name;
        bool loop = false;
        EXPECT_EQ(ParseMusicFileEntry(s.entry, &name, &loop), s.ok) << s.entry;
        if (!s.ok) continue;
        EXPECT_EQ(name, s.name) << s.entry;
        EXPECT_EQ(loop, s.loop) << s.entry;
    }
}

TEST(Mp3Stream, PreambleMonoAndRewind) {
    const std::vector<uint8_t> tone = EncodeMusicTone(10, 12, false);
    ASSERT_FALSE(tone.empty());
    // An ID3v2 tag whose body holds 0xFF bytes is skipped by its length, junk after it to 0xFF.
    std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2};
    file.insert(file.end(), tone.begin(), tone.end());
    EXPECT_EQ(SkipMp3Preamble(file.data(), file.size()), 16u);
    const std::vector<uint8_t> none(100, 0x12);
    EXPECT_EQ(SkipMp3Preamble(none.data(), none.size()), 100u);

    CMp3Stream empty;
    EXPECT_FALSE(empty.OpenBytes(none.data(), none.size()));
    CMp3Stream stream;
    ASSERT_TRUE(stream.OpenBytes(file.data(), file.size()));
    EXPECT_EQ(stream.GetSampleRate(), 44100);
    EXPECT_EQ(stream.GetChannels(), 1);
    auto readAll = [&stream] {
        std::vector<uint8_t> pcm;
        uint8_t piece[1000];
        for (int32_t got; (got = stream.Read(piece, sizeof piece)) > 0;)
            pcm.insert(pcm.end(), piece, piece + got);
        return pcm;
    };
    const std::vector<uint8_t> first = readAll();
    // Stereo out of mono; the stream ends once the decoder has read past the last frame.
    ASSERT_GE(first.size(), 10u * 1152 * 4);
    ASSERT_LE(first.size(), 12u * 1152 * 4);
    const auto* samples = reinterpret_cast<const int16_t*>(first.data());
    int32_t peak = 0;
    for (size_t i = 0; i < first.size() / 4; ++i) {
        EXPECT_EQ(samples[2 * i], samples[2 * i + 1]);
        peak = std::max(peak, std::abs(static_cast<int32_t>(samples[2 * i])));
    }
    EXPECT_GT(peak, 1000);
    // Rewound, it plays from its first frame again; the filter bank goes on from where it
    // was, so the seam has no click.
    stream.Rewind();
    EXPECT_GE(readAll().size(), first.size());
}

class MusicPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(m_Install.Path().string());
        Put("music/digital/one.mp3", EncodeMusicTone(10, 120, true));
        Put("music/digital/two.mp3", EncodeMusicTone(20, 40, false));
        Put("music/digital/short.mp3", EncodeMusicTone(30, 4, true));
        m_Install.Write("music/digital/CONFIG.TXT", "0 one\n1 two,loop\n2 short\n3 missing\n");
        ASSERT_TRUE(platform::OpenAudioDevice());
        platform::SetAudioOutputPlaying(true);
        g_FeatureFlags = 8;
        s_Now = 100000;
        m_Player = std::make_unique<CMusicPlayer>(false);
        m_Player->SetClock([] { return s_Now; });
        m_Player->SetVolume(255);
    }
    void TearDown() override {
        m_Player.reset();
        platform::CloseAudioDevice();
        g_FeatureFlags = 0;
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        m_Install.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // ms of play: the mix pulled and the worker's step every 15 ms; the loudest sample pulled.
    int32_t Run(int ms) {
        int32_t peak = 0;
        for (int t = 0; t < ms; t += 15) {
            s_Now += 15;
            peak = std::max(peak, Peak(platform::HeadlessPullAudio(44100 * 15 / 1000)));
            m_Player->Update();
        }
        return peak;
    }
    static int32_t Peak(const std::vector<int16_t>& mix) {
        int32_t peak = 0;
        for (int16_t s : mix)
            peak = std::max(peak, std::abs(static_cast<int32_t>(s)));
        return peak;
    }

    static inline uint64_t s_Now = 0;
    CFilesTestEnvironment m_Env;
    CTempFolder m_Install;
    std::unique_ptr<CMusicPlayer> m_Player;
};

TEST_F(MusicPlayerTest, FeatureGateAndFilesThatDoNotPlay) {
    EXPECT_TRUE(m_Player->HasFiles(1));
    EXPECT_EQ(m_Player->Play(3), nullptr); // listed but absent
    EXPECT_EQ(m_Player->Play(4), nullptr); // not listed
    g_FeatureFlags = 0;
    EXPECT_EQ(m_Player->Play(1), nullptr);
    EXPECT_NE(m_Player->Play(0), nullptr); // id 0 needs no feature
    EXPECT_TRUE(m_Player->IsPlaying());
    m_Player->StopAll();
    EXPECT_FALSE(m_Player->IsPlaying()); // only fading out
    EXPECT_EQ(m_Player->TrackStates(), (std::vector<int32_t>{CMusicTrack::kFadingOut}));
    Run(2100);
    EXPECT_TRUE(m_Player->TrackStates().empty());
}

TEST_F(MusicPlayerTest, OverlappingFadesAndALoopWithoutAGap) {
    ASSERT_NE(m_Player->Play(1), nullptr); // looping, 40 frames (about 1 s)
    Run(300);
    EXPECT_EQ(m_Player->TrackStates(), (std::vector<int32_t>{CMusicTrack::kFadingIn}));
    Run(2000);
    EXPECT_EQ(m_Player->TrackStates(), (std::vector<int32_t>{CMusicTrack::kPlaying}));
    // Past its length a looping file still sounds: every pull holds the tone.
    for (int i = 0; i < 40; ++i) {
        Run(30);
        ASSERT_GT(Peak(platform::HeadlessPullAudio(256)), 100) << i;
    }
    ASSERT_NE(m_Player->Play(0), nullptr);
    std::vector<int32_t> states = m_Player->TrackStates();
    std::sort(states.begin(), states.end());
    EXPECT_EQ(states, (std::vector<int32_t>{CMusicTrack::kFadingIn, CMusicTrack::kFadingOut}));
    Run(1000);
    EXPECT_EQ(m_Player->TrackStates().size(), 2u); // both stream while the fades run
    Run(1200);
    EXPECT_EQ(m_Player->TrackStates(), (std::vector<int32_t>{CMusicTrack::kPlaying}));
}

TEST_F(MusicPlayerTest, AShortTrackPlaysOutItsRingBeforeItGoes) {
    ASSERT_NE(m_Player->Play(2), nullptr); // 4 frames: about 0.1 s
    // The whole file is queued at the first step; the track goes only once the play cursor
    // has passed all of it, so every frame of it is heard.
    int32_t heardWhileThere = 0, steps = 0;
    while (!m_Player->TrackStates().empty() && steps++ < 200)
        heardWhileThere = std::max(heardWhileThere, Run(15));
    EXPECT_TRUE(m_Player->TrackStates().empty());
    EXPECT_GT(heardWhileThere, 100);
    EXPECT_GT(steps, 5);
    EXPECT_EQ(Run(300), 0);
}

TEST_F(MusicPlayerTest, TheWorkerThreadStepsTracksOnItsOwn) {
    m_Player.reset();
    CMusicPlayer threaded(true);
    threaded.SetVolume(255);
    // With nothing to stream it sleeps: at most the one step it takes when it starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(threaded.StepCount(), 1u);
    ASSERT_NE(threaded.Play(0), nullptr);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (threaded.StepCount() < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(threaded.StepCount(), 3u);
    for (int i = 0; i < 50; ++i) {
        platform::HeadlessPullAudio(441);
        EXPECT_TRUE(threaded.IsPlaying());
        threaded.SetVolume(200 + i);
    }
    threaded.StopAll();
    threaded.Shutdown();
    EXPECT_TRUE(threaded.TrackStates().empty());
}

// The worker asks for the highest priority from its own thread; where that is refused it
// streams all the same at the normal one.
TEST_F(MusicPlayerTest, TheWorkerAsksForTheHighestPriorityAndGoesOnWithoutIt) {
    m_Player.reset();
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        CThreadPriorityRecorder priorities(granted);
        CMusicPlayer threaded(true);
        ASSERT_TRUE(priorities.WaitForRequests(1));
        const auto requests = priorities.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].priority, platform::ThreadPriority::Highest);
        EXPECT_NE(requests[0].thread, std::this_thread::get_id());
        threaded.SetVolume(255);
        ASSERT_NE(threaded.Play(0), nullptr);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (threaded.StepCount() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(threaded.StepCount(), 3u);
        threaded.StopAll();
        threaded.Shutdown();
    }
}

} // namespace
