// FFmpeg playing the synthetic installation's clips: the doubled 16-bit copy pixel for pixel in
// both formats (the pictures are lossless), where it lands and how it is cut, frames following
// the sound the mixer pulled (and the wall clock where nothing pulls it), the tone arriving
// without gaps between draws, and mutated clips that must neither crash nor read astray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audio/video.h"
#include "graphics/pixel/pixel_buffer.h"
#include "platform/audio_device.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "tools/make_install/install_writer.h"

namespace video_clips_test {
namespace {

const CVideoClipDesc& Clip(const char* name) {
    for (const CVideoClipDesc& clip : SyntheticVideoClips())
        if (std::string(clip.name) == name) return clip;
    std::abort();
}

// Each clip encoded once for the whole program.
const std::vector<uint8_t>& ClipBytes(const CVideoClipDesc& clip) {
    static std::vector<std::pair<std::string, std::vector<uint8_t>>> s_Encoded;
    for (const auto& [name, bytes] : s_Encoded)
        if (name == clip.name) return bytes;
    s_Encoded.emplace_back(clip.name, EncodeVideoClip(clip));
    return s_Encoded.back().second;
}

uint16_t Pack(const uint8_t* rgb, bool use565) {
    const uint32_t r = rgb[0], g = rgb[1], b = rgb[2];
    return static_cast<uint16_t>(use565 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                        : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

class VideoClips : public ::testing::Test {
protected:
    void SetUp() override {
        if (ClipBytes(Clip("zvlogo.bik")).empty()) GTEST_SKIP() << "built without FFmpeg";
        m_Use565 = g_Use565;
    }
    void TearDown() override {
        CloseVideo();
        platform::CloseAudioDevice();
        g_Use565 = m_Use565;
    }
    std::string WriteClip(const CVideoClipDesc& clip) {
        const std::vector<uint8_t>& bytes = ClipBytes(clip);
        return m_Folder
            .Write(clip.name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            .string();
    }
    // The output running and pulled, so that the video's sound is its clock.
    static void PulledOutput() {
        ASSERT_TRUE(platform::OpenAudioDevice());
        platform::SetAudioOutputPlaying(true);
        platform::HeadlessPullAudio(0);
    }
    // The mixer pulls frames in chunks, as the device would.
    static std::vector<int16_t> Pull(int frames) {
        std::vector<int16_t> all;
        while (frames > 0) {
            const int n = std::min(frames, platform::kAudioMixChunk);
            const std::vector<int16_t> part = platform::HeadlessPullAudio(n);
            all.insert(all.end(), part.begin(), part.end());
            frames -= n;
        }
        return all;
    }

    CTempFolder m_Folder;
    uint8_t m_Use565 = 0;
};

TEST_F(VideoClips, TheDoubledCopyIsExactIn565And555WhereverItLandsAndIsCutToTheBuffer) {
    const CVideoClipDesc& clip = Clip("zvlogo.bik");
    const std::string path = WriteClip(clip);
    struct Case {
        bool use565;
        bool doubled;
        int width, height, x, y;
    };
    const Case cases[] = {
        {true, true, 640, 480, 0, 0},    {false, true, 640, 480, 0, 0},  {true, false, 400, 300, 7, 9},
        {false, true, 600, 400, -5, -3}, {true, true, 641, 483, 20, 54}, {false, false, 100, 50, -250, -150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.use565 ? "565" : "555") << (c.doubled ? " doubled " : " ")
                                        << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        platform::VideoInfo info;
        std::unique_ptr<platform::CVideoStream> video = platform::VideoOpen(path, &info);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(info.width, 320);
        EXPECT_EQ(info.height, 240);
        EXPECT_EQ(info.frameCount, clip.frames);
        EXPECT_DOUBLE_EQ(info.framesPerSecond, 15);
        EXPECT_TRUE(info.hasSound);
        // Frame 3, reached through the ones before it.
        for (int n = 0; n < 3; ++n) {
            ASSERT_TRUE(video->DecodeFrame());
            video->NextFrame();
        }
        ASSERT_TRUE(video->DecodeFrame());
        // A guard row past the buffer's last one must stay untouched.
        constexpr uint16_t kUntouched = 0xBEEF;
        const int pitch = c.width + 3;
        std::vector<uint16_t> buffer(static_cast<size_t>(pitch) * static_cast<size_t>(c.height + 1),
                                     kUntouched);
        ASSERT_TRUE(video->CopyFrame(buffer.data(), pitch, c.width, c.height, c.x, c.y, c.doubled, c.use565));
        const std::vector<uint8_t> source = SyntheticClipFrame(clip, 3);
        const int scale = c.doubled ? 2 : 1;
        int wrong = 0;
        for (int y = 0; y <= c.height; ++y)
            for (int x = 0; x < pitch; ++x) {
                const int sx = (x - c.x) >= 0 ? (x - c.x) / scale : -1,
                          sy = (y - c.y) >= 0 ? (y - c.y) / scale : -1;
                const bool inside = x < c.width && y < c.height && sx >= 0 && sy >= 0 && sx < 320 && sy < 240;
                const uint16_t expected =
                    inside ? Pack(&source[(static_cast<size_t>(sy) * 320 + static_cast<size_t>(sx)) * 3],
                                  c.use565)
                           : kUntouched;
                if (buffer[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] !=
                        expected &&
                    wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(VideoClips, FramesFollowTheSoundThePlayerPulledAndLateOnesAreDropped) {
    PulledOutput();
    InitVideoSound();
    g_Use565 = 1;
    const CVideoClipDesc& clip = Clip("zvlogo.bik");
    ASSERT_EQ(OpenVideo(WriteClip(clip), true), 0);
    std::vector<uint16_t> screen(640 * 480);
    const int samplesPerFrame = platform::kAudioMixRate / clip.framesPerSecond;
    // The pixel at the middle of the number tells the frame apart only roughly; the whole
    // picture is compared instead.
    auto shows = [&](int n) {
        const std::vector<uint8_t> source = SyntheticClipFrame(clip, n);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                if (screen[static_cast<size_t>(y) * 2 * 640 + static_cast<size_t>(x) * 2] !=
                    Pack(&source[(static_cast<size_t>(y) * 320 + static_cast<size_t>(x)) * 3], true))
                    return false;
        return true;
    };
    EXPECT_EQ(DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0), 1);
    EXPECT_TRUE(shows(0));
    // Nothing pulled: however long the draws go on, the picture stays.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0), 1);
    EXPECT_EQ(GetVideoFrameNumber(), 0);
    // Half a frame of sound is not yet the next frame; a whole one is.
    Pull(samplesPerFrame / 2);
    DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0);
    EXPECT_EQ(GetVideoFrameNumber(), 0);
    Pull(samplesPerFrame / 2 + 1);
    DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0);
    EXPECT_EQ(GetVideoFrameNumber(), 1);
    EXPECT_TRUE(shows(1));
    // A slow draw: the frames in between are dropped, the one the sound reached is shown.
    Pull(samplesPerFrame * 9);
    DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0);
    EXPECT_EQ(GetVideoFrameNumber(), 10);
    EXPECT_TRUE(shows(10));
    // Far past the end: the last frame, and the video has finished.
    Pull(samplesPerFrame * 40);
    EXPECT_EQ(DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 0), 3);
    EXPECT_EQ(GetVideoFrameNumber(), clip.frames - 1);
    EXPECT_TRUE(shows(clip.frames - 1));
}

TEST_F(VideoClips, WhereNothingPullsTheSoundTheWallClockMovesThePicture) {
    // The headless client: the output is open and running, but no device draws it out.
    ASSERT_TRUE(platform::OpenAudioDevice());
    platform::SetAudioOutputPlaying(true);
    platform::VideoInfo info;
    std::unique_ptr<platform::CVideoStream> video =
        platform::VideoOpen(WriteClip(Clip("dmwlogo.bik")), &info);
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->DecodeFrame());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(video->ClockFrame(), 4);
}

TEST_F(VideoClips, TheToneArrivesWithoutGapsBetweenDraws) {
    PulledOutput();
    InitVideoSound();
    const CVideoClipDesc& clip = Clip("intro.bik");
    ASSERT_EQ(OpenVideo(WriteClip(clip), true), 0);
    std::vector<uint16_t> screen(640 * 480);
    // Draws only every 76 ms of sound, the world step's pace.
    std::vector<int16_t> sound;
    for (int draw = 0; draw < 26; ++draw) {
        ASSERT_EQ(DrawVideoFrame(screen.data(), 640 * 2, 480, 0, 54), 1);
        const std::vector<int16_t> part = Pull(platform::kAudioMixRate * 76 / 1000);
        sound.insert(sound.end(), part.begin(), part.end());
    }
    // Two seconds: after the first mix chunk (which was ahead of the first write) no run of
    // silence longer than a quarter period of the tone, and the tone's pitch in both channels,
    // at the height of a mono sound spread over two (3 dB down).
    const size_t frames = sound.size() / 2;
    size_t silentRun = 0, longestSilence = 0, crossings = 0;
    int peak = 0;
    for (size_t i = platform::kAudioMixChunk; i < frames; ++i) {
        const int left = sound[i * 2], right = sound[i * 2 + 1];
        EXPECT_EQ(left, right) << "frame " << i;
        peak = std::max(peak, std::abs(left));
        silentRun = left == 0 ? silentRun + 1 : 0;
        longestSilence = std::max(longestSilence, silentRun);
        if (i > 0 && (sound[(i - 1) * 2] < 0) != (left < 0)) ++crossings;
    }
    EXPECT_LT(longestSilence, static_cast<size_t>(platform::kAudioMixRate / clip.toneHz / 4));
    const double seconds = static_cast<double>(frames - platform::kAudioMixChunk) / platform::kAudioMixRate;
    EXPECT_NEAR(crossings / 2.0 / seconds, clip.toneHz, 5);
    EXPECT_NEAR(peak, kSyntheticClipAmplitude * M_SQRT1_2, kSyntheticClipAmplitude / 20);
}

TEST_F(VideoClips, MutatedClipsNeitherCrashNorWriteOutsideTheBuffer) {
    PulledOutput();
    const CVideoClipDesc small{"small.bik", 24, 16, 6, 15, 500, {90, 40, 200}, "S"};
    const std::vector<uint8_t> good = EncodeVideoClip(small);
    ASSERT_FALSE(good.empty());
    std::mt19937 random(54);
    constexpr uint16_t kGuard = 0xA5A5;
    int opened = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bytes = good;
        if (round % 3 == 0) {
            bytes.resize(random() % bytes.size());
        } else {
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        const std::string path =
            m_Folder
                .Write("m.bik", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
                .string();
        platform::VideoInfo info;
        std::unique_ptr<platform::CVideoStream> video = platform::VideoOpen(path, &info);
        if (!video) continue;
        ++opened;
        // A buffer for the clip's own size doubled, with guards around; the picture a broken
        // header claims may be larger.
        std::vector<uint16_t> buffer(48 * 34 + 64, kGuard);
        for (int n = 0; n < 12 && video->DecodeFrame(); ++n) {
            video->CopyFrame(buffer.data() + 32, 48, 48, 32, 0, 0, true, true);
            video->ClockFrame();
            Pull(256);
            video->NextFrame();
        }
        for (int i = 0; i < 32; ++i) {
            EXPECT_EQ(buffer[static_cast<size_t>(i)], kGuard);
            EXPECT_EQ(buffer[buffer.size() - 1 - static_cast<size_t>(i)], kGuard);
        }
    }
    EXPECT_GT(opened, 0);
}

} // namespace
} // namespace video_clips_test
