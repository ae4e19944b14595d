// Video files: open, decode a frame, copy it out, step, wait, close.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct VideoInfo {
    int width = 0;
    int height = 0;
    int frameCount = 0;
};

// Opaque handle; null when the file cannot be played here.
struct CVideoStream;
CVideoStream* VideoOpen(const std::string& path, VideoInfo* info);
bool VideoDecodeFrame(CVideoStream* video);
bool VideoCopyFrame(CVideoStream* video, uint16_t* dest, int pitchPixels, int width, int height);
bool VideoNextFrame(CVideoStream* video);
bool VideoShouldWait(CVideoStream* video);
void VideoClose(CVideoStream* video);

} // namespace platform
