#include "audio/video.h"

#include <memory>

#include "graphics/pixel/pixel_buffer.h"
#include "platform/video.h"

namespace {

std::unique_ptr<platform::CVideoStream> g_VideoHandle;
platform::VideoInfo g_VideoInfo;
bool g_VideoOpen = false;
bool g_VideoSoundReady = false;
bool g_VideoNeedFrame = false;
bool g_VideoDone = false;
bool g_VideoDoubled = false;
int g_VideoShown = 0;

void Finish() {
    g_VideoDone = true;
}

} // namespace

void InitVideoSound() {
    g_VideoSoundReady = true;
}

int OpenVideo(const std::string& path, bool doubled) {
    if (!g_VideoSoundReady || g_VideoOpen) return -1;
    try {
        g_VideoHandle = platform::VideoOpen(path, &g_VideoInfo);
        if (!g_VideoHandle) return -2;
        g_VideoOpen = true;
        g_VideoNeedFrame = true;
        g_VideoDone = false;
        g_VideoDoubled = doubled;
        g_VideoShown = 0;
        return 0;
    } catch (...) {
        g_VideoHandle.reset();
        g_VideoOpen = false;
        g_VideoNeedFrame = false;
        g_VideoDone = true;
        return -4;
    }
}

int DrawVideoFrame(uint16_t* destination, int32_t pitchBytes, int32_t height, int32_t x, int32_t y) {
    if (!g_VideoOpen) return 0;
    if (g_VideoDone) return 3;
    platform::CVideoStream& video = *g_VideoHandle;
    const int last = g_VideoInfo.frameCount - 1;
    // One reading of the clock serves the question whether a frame is due and how far behind
    // the picture is.
    const int clock = video.ClockFrame();
    if (!g_VideoNeedFrame) g_VideoNeedFrame = clock >= video.FrameNumber();
    const bool due = g_VideoNeedFrame;
    if (due) {
        // A slow draw must not let the picture drift from the sound: frames the clock has
        // passed are decoded and dropped, never the last one.
        while (video.FrameNumber() < clock && (last < 0 || video.FrameNumber() < last))
            video.NextFrame();
        if (!video.DecodeFrame()) {
            // The stream ended before its count (or says no count): that is its end.
            Finish();
            return 3;
        }
        g_VideoShown = video.FrameNumber();
    }
    video.CopyFrame(destination, pitchBytes / 2, pitchBytes / 2, height, x, y, g_VideoDoubled, g_Use565);
    if (due) {
        video.NextFrame();
        g_VideoNeedFrame = false;
    }
    if (last >= 0 && g_VideoShown >= last) {
        Finish();
        return 3;
    }
    return 1;
}

int GetVideoFrameNumber() {
    return g_VideoOpen ? g_VideoShown : 0;
}

bool IsVideoPlaying() {
    return g_VideoOpen;
}

void CloseVideo() {
    if (!g_VideoOpen) return;
    g_VideoHandle.reset();
    g_VideoOpen = false;
    g_VideoNeedFrame = false;
}
