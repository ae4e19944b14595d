#include "audio/video.h"

void StartVideoGump(const char*, int, int) {
    // stand-in: the video gump plays the logo and intro videos
}
void CloseVideo() {
    // stand-in: the open video and its frame buffer are closed
}
bool IsVideoPlaying() {
    // stand-in: true while a video is open
    return false;
}
