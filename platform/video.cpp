// Video files. No decoder is built in yet, so every file fails to open and
// video playback takes its failure path.
#include "platform/video.h"

namespace platform {

CVideoStream* VideoOpen(const std::string&, VideoInfo* info) {
    if (info) *info = VideoInfo{};
    return nullptr;
}

bool VideoDecodeFrame(CVideoStream*) {
    return false;
}
bool VideoCopyFrame(CVideoStream*, uint16_t*, int, int, int) {
    return false;
}
bool VideoNextFrame(CVideoStream*) {
    return false;
}
bool VideoShouldWait(CVideoStream*) {
    return false;
}
void VideoClose(CVideoStream*) {}

} // namespace platform
