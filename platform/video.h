// Video files: open, decode a frame, copy it out doubled into a 16-bit buffer, step, wait on
// the stream's clock, close. FFmpeg does the work where it was built in; its sound is
// resampled into a sound buffer of the audio output, whose play cursor then is the clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

struct VideoInfo {
    int width = 0;
    int height = 0;
    // 0 when the file does not say and its length cannot tell.
    int frameCount = 0;
    double framesPerSecond = 0;
    bool hasSound = false;
};

// One open video. Frame numbers count from 0; the current frame is the one the next
// DecodeFrame decodes.
class CVideoStream {
public:
    virtual ~CVideoStream() = default;
    // Decodes the current frame (reading on in the file as far as it needs); false at the
    // stream's end or on an error.
    virtual bool DecodeFrame() = 0;
    // The last decoded frame into width x height 16-bit pixels (pitch pixels a row) at (x, y),
    // doubled in both directions when doubled, as RGB565 or RGB555; cut to the buffer. False
    // when no frame has been decoded.
    virtual bool CopyFrame(uint16_t* dest, int pitchPixels, int width, int height, int x, int y, bool doubled,
                           bool use565) = 0;
    // Moves on to the next frame.
    virtual void NextFrame() = 0;
    // The frame the stream's clock has reached: the sound played so far, or without sound the
    // time since the first frame was decoded.
    virtual int ClockFrame() = 0;
    virtual int FrameNumber() const = 0;
};

// The stream of a file, or null (with *info cleared) when it cannot be played here.
std::unique_ptr<CVideoStream> VideoOpen(const std::string& path, VideoInfo* info);
// Tests put their own streams in FFmpeg's place; null restores it.
using VideoOpener = std::unique_ptr<CVideoStream> (*)(const std::string& path, VideoInfo* info);
void SetVideoOpenerForTests(VideoOpener opener);

} // namespace platform
