// Video files. No decoder is built in yet, so every file fails to open and
// video playback takes its failure path.
#include "platform/video.h"

namespace platform {

CVideoStream* VideoOpen(const std::string&, VideoInfo* info) {
    // stand-in: FFmpeg opens the file and reports its size and frame count
    if (info) *info = VideoInfo{};
    return nullptr;
}

bool VideoDecodeFrame(CVideoStream*) {
    // stand-in: FFmpeg decodes the current frame
    return false;
}
bool VideoCopyFrame(CVideoStream*, uint16_t*, int, int, int) {
    // stand-in: the decoded frame is converted into the 16-bit buffer
    return false;
}
bool VideoNextFrame(CVideoStream*) {
    // stand-in: FFmpeg steps to the next frame
    return false;
}
bool VideoShouldWait(CVideoStream*) {
    // stand-in: the stream's frame rate paces playback
    return false;
}
void VideoClose(CVideoStream*) {
    // stand-in: FFmpeg frees the stream
}

} // namespace platform
