// Video files through FFmpeg: any container and codec its libraries read. The picture is
// converted to RGB once per frame and packed to 16 bits as it is copied; the sound is
// resampled to the output's 44.1 kHz stereo and streamed into a looping sound buffer a
// little ahead of its play cursor, whose progress is the clock the frames follow.
#include "platform/video.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/audio_device.h"
#include "platform/timer.h"

#ifdef QM_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}
#endif

namespace platform {
namespace {

VideoOpener g_Opener = nullptr;

#ifdef QM_HAVE_FFMPEG

constexpr int kMaxSide = 4096;
// One second of output sound in the ring.
constexpr uint32_t kRingBytes = kAudioMixRate * 4;
// The sound is read this far ahead of the play cursor (a quarter of a second), so that the
// pauses between two draws never leave the mixer without it.
constexpr uint64_t kSoundAheadBytes = kAudioMixRate;
// Pictures read on the way to that sound wait here; a file whose sound lies further ahead than
// this many pictures plays with gaps rather than holding more.
constexpr size_t kMaxWaitingPackets = 256;

class CFfmpegStream : public CVideoStream {
public:
    ~CFfmpegStream() override;
    bool Open(const std::string& path, VideoInfo* info);
    bool DecodeFrame() override;
    bool CopyFrame(uint16_t* dest, int pitchPixels, int width, int height, int x, int y, bool doubled,
                   bool use565) override;
    void NextFrame() override { ++m_Frame; }
    int ClockFrame() override;
    int FrameNumber() const override { return m_Frame; }

private:
    bool OpenDecoder(int index, AVCodecContext** context);
    // One packet of the file: sound goes to its decoder at once, a picture waits in m_Waiting.
    // False at the end of the input (or on a read error, which is the same to the player).
    bool ReadPacket();
    // One video frame out of the decoder into m_Picture; false at the end or on an error.
    bool ReceivePicture();
    void TakeSound(const AVFrame* frame);
    // Decides once whether the sound plays and is the clock: only where the output runs and
    // something pulls it, or its play cursor would hold the picture still.
    void ChooseClock();
    void PumpSound();

    AVFormatContext* m_Format = nullptr;
    AVCodecContext* m_Video = nullptr;
    AVCodecContext* m_Audio = nullptr;
    int m_VideoIndex = -1;
    int m_AudioIndex = -1;
    SwsContext* m_Scale = nullptr;
    SwrContext* m_Resample = nullptr;
    AVFrame* m_Decoded = nullptr;
    AVFrame* m_Sound = nullptr;
    AVPacket* m_Packet = nullptr;
    std::deque<AVPacket*> m_Waiting;
    bool m_InputEnded = false;
    bool m_FlushSent = false;
    bool m_VideoEnded = false;
    // The last decoded picture as RGB triples, and its number (-1: none yet).
    std::vector<uint8_t> m_Picture;
    // One row of the copy, packed to 16 bits.
    std::vector<uint16_t> m_Row;
    int m_Width = 0;
    int m_Height = 0;
    int m_PictureNumber = -1;
    int m_Frame = 0;
    double m_FramesPerSecond = 0;
    // Resampled sound not yet in the ring, and the ring's bookkeeping in bytes.
    std::vector<int16_t> m_Pcm;
    size_t m_PcmRead = 0;
    int32_t m_Buffer = -1;
    uint64_t m_Written = 0;
    uint64_t m_Played = 0;
    bool m_ClockChosen = false;
    bool m_SoundClock = false;
    bool m_Started = false;
    uint32_t m_StartMs = 0;
};

CFfmpegStream::~CFfmpegStream() {
    if (m_Buffer >= 0) {
        StopAudioBuffer(m_Buffer);
        ReleaseAudioBuffer(m_Buffer);
    }
    sws_freeContext(m_Scale);
    swr_free(&m_Resample);
    av_frame_free(&m_Decoded);
    av_frame_free(&m_Sound);
    av_packet_free(&m_Packet);
    for (AVPacket* packet : m_Waiting)
        av_packet_free(&packet);
    avcodec_free_context(&m_Video);
    avcodec_free_context(&m_Audio);
    avformat_close_input(&m_Format);
}

bool CFfmpegStream::OpenDecoder(int index, AVCodecContext** context) {
    const AVCodecParameters* parameters = m_Format->streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec) return false;
    *context = avcodec_alloc_context3(codec);
    if (!*context) return false;
    if (avcodec_parameters_to_context(*context, parameters) < 0) return false;
    return avcodec_open2(*context, codec, nullptr) >= 0;
}

bool CFfmpegStream::Open(const std::string& path, VideoInfo* info) {
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&m_Format, path.c_str(), nullptr, nullptr) < 0) return false;
    if (avformat_find_stream_info(m_Format, nullptr) < 0) return false;
    m_VideoIndex = av_find_best_stream(m_Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_VideoIndex < 0 || !OpenDecoder(m_VideoIndex, &m_Video)) return false;
    m_Width = m_Video->width;
    m_Height = m_Video->height;
    if (m_Width <= 0 || m_Height <= 0 || m_Width > kMaxSide || m_Height > kMaxSide) return false;
    AVStream* stream = m_Format->streams[m_VideoIndex];
    const AVRational rate = av_guess_frame_rate(m_Format, stream, nullptr);
    m_FramesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    if (!(m_FramesPerSecond > 0 && m_FramesPerSecond <= 1000)) m_FramesPerSecond = 25.0;
    int64_t count = stream->nb_frames;
    if (count <= 0 && stream->duration > 0 && stream->time_base.den > 0)
        count = static_cast<int64_t>(
            static_cast<double>(stream->duration) * av_q2d(stream->time_base) * m_FramesPerSecond + 0.5);
    if (count <= 0 && m_Format->duration > 0)
        count = static_cast<int64_t>(
            static_cast<double>(m_Format->duration) / AV_TIME_BASE * m_FramesPerSecond + 0.5);
    m_AudioIndex = av_find_best_stream(m_Format, AVMEDIA_TYPE_AUDIO, -1, m_VideoIndex, nullptr, 0);
    if (m_AudioIndex >= 0 && !OpenDecoder(m_AudioIndex, &m_Audio)) {
        // A sound the libraries cannot decode leaves the picture alone.
        avcodec_free_context(&m_Audio);
        m_AudioIndex = -1;
    }
    if (m_Audio) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_Resample, &stereo, AV_SAMPLE_FMT_S16, kAudioMixRate, &m_Audio->ch_layout,
                                m_Audio->sample_fmt, m_Audio->sample_rate, 0, nullptr) < 0 ||
            swr_init(m_Resample) < 0) {
            swr_free(&m_Resample);
            avcodec_free_context(&m_Audio);
            m_AudioIndex = -1;
        }
    }
    m_Decoded = av_frame_alloc();
    m_Sound = av_frame_alloc();
    m_Packet = av_packet_alloc();
    if (!m_Decoded || !m_Sound || !m_Packet) return false;
    info->width = m_Width;
    info->height = m_Height;
    info->frameCount = static_cast<int>(std::clamp<int64_t>(count, 0, 1 << 24));
    info->framesPerSecond = m_FramesPerSecond;
    info->hasSound = m_Audio != nullptr;
    return true;
}

void CFfmpegStream::TakeSound(const AVFrame* frame) {
    const int room = swr_get_out_samples(m_Resample, frame->nb_samples);
    if (room <= 0) return;
    const size_t at = m_Pcm.size();
    m_Pcm.resize(at + static_cast<size_t>(room) * 2);
    uint8_t* out = reinterpret_cast<uint8_t*>(m_Pcm.data() + at);
    const int made = swr_convert(m_Resample, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                 frame->nb_samples);
    m_Pcm.resize(at + static_cast<size_t>(std::max(made, 0)) * 2);
}

bool CFfmpegStream::ReadPacket() {
    if (m_InputEnded) return false;
    if (av_read_frame(m_Format, m_Packet) < 0) {
        m_InputEnded = true;
        return false;
    }
    if (m_Packet->stream_index == m_VideoIndex) {
        m_Waiting.push_back(av_packet_clone(m_Packet));
        if (!m_Waiting.back()) m_Waiting.pop_back();
    } else if (m_Packet->stream_index == m_AudioIndex && m_Audio && (!m_ClockChosen || m_SoundClock)) {
        if (avcodec_send_packet(m_Audio, m_Packet) >= 0)
            while (avcodec_receive_frame(m_Audio, m_Sound) >= 0) {
                TakeSound(m_Sound);
                av_frame_unref(m_Sound);
            }
    }
    av_packet_unref(m_Packet);
    return true;
}

bool CFfmpegStream::ReceivePicture() {
    for (;;) {
        const int got = avcodec_receive_frame(m_Video, m_Decoded);
        if (got == 0) break;
        if (got != AVERROR(EAGAIN)) return false;
        if (m_Waiting.empty() && !ReadPacket()) {
            if (!m_InputEnded || m_FlushSent) return false;
            // The decoder gives back what it still holds.
            m_FlushSent = true;
            avcodec_send_packet(m_Video, nullptr);
            continue;
        }
        if (m_Waiting.empty()) continue;
        AVPacket* packet = m_Waiting.front();
        m_Waiting.pop_front();
        const int sent = avcodec_send_packet(m_Video, packet);
        av_packet_free(&packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    }
    // The picture changes size only with a broken stream: such a frame ends it.
    const bool usable = m_Decoded->width == m_Width && m_Decoded->height == m_Height;
    if (usable) {
        m_Scale =
            sws_getCachedContext(m_Scale, m_Width, m_Height, static_cast<AVPixelFormat>(m_Decoded->format),
                                 m_Width, m_Height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
    }
    bool converted = false;
    if (usable && m_Scale) {
        m_Picture.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 3);
        uint8_t* planes[1] = {m_Picture.data()};
        const int lines[1] = {m_Width * 3};
        converted =
            sws_scale(m_Scale, m_Decoded->data, m_Decoded->linesize, 0, m_Height, planes, lines) == m_Height;
    }
    av_frame_unref(m_Decoded);
    return converted;
}

bool CFfmpegStream::DecodeFrame() {
    if (!m_Started) {
        m_Started = true;
        m_StartMs = SystemTickMs();
    }
    // Frames the clock left behind are decoded and dropped on the way.
    while (!m_VideoEnded && m_PictureNumber < m_Frame) {
        if (!ReceivePicture()) {
            m_VideoEnded = true;
            break;
        }
        ++m_PictureNumber;
    }
    PumpSound();
    return m_PictureNumber == m_Frame;
}

void CFfmpegStream::ChooseClock() {
    if (m_ClockChosen) return;
    m_ClockChosen = true;
    if (m_Audio && IsAudioDeviceOpen() && IsAudioOutputPlaying() && IsAudioOutputPulled()) {
        m_Buffer = CreateAudioBuffer(2, kAudioMixRate, kRingBytes);
        if (m_Buffer >= 0 && PlayAudioBuffer(m_Buffer, true)) {
            m_SoundClock = true;
            return;
        }
        if (m_Buffer >= 0) ReleaseAudioBuffer(m_Buffer);
        m_Buffer = -1;
    }
    // Silent: what was decoded of the sound goes.
    m_Pcm.clear();
    m_PcmRead = 0;
}

void CFfmpegStream::PumpSound() {
    ChooseClock();
    if (!m_SoundClock) return;
    // The ring holds the output's own rate: a mixed frame is a frame of the ring.
    m_Played = GetAudioBufferMixedFrames(m_Buffer) * 4;
    // Behind the play cursor: what was not written in time is skipped.
    if (m_Written < m_Played) {
        const uint64_t late = (m_Played - m_Written) / 2;
        m_PcmRead = std::min(m_Pcm.size(), m_PcmRead + static_cast<size_t>(late));
        m_Written = m_Played;
    }
    // Read on until the sound is far enough ahead of the play cursor.
    while ((m_Written - m_Played) + (m_Pcm.size() - m_PcmRead) * 2 < kSoundAheadBytes &&
           m_Waiting.size() < kMaxWaitingPackets && ReadPacket()) {
    }
    const uint64_t ahead = m_Written - m_Played;
    // The ring holds a second; a mix chunk past the play cursor stays untouched.
    const uint64_t space = kRingBytes - std::min<uint64_t>(kRingBytes, ahead + kAudioMixChunk * 4);
    const size_t available = (m_Pcm.size() - m_PcmRead) * 2;
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(space, available) & ~uint64_t{3});
    // Silence after the sound written, so that the ring never plays a second time round.
    const auto silence = static_cast<uint32_t>((space - bytes) & ~uint64_t{3});
    AudioLock lock;
    if (bytes + silence == 0 ||
        !LockAudioBuffer(m_Buffer, static_cast<uint32_t>(m_Written % kRingBytes), bytes + silence, &lock))
        return;
    std::vector<uint8_t> data(bytes + silence, 0);
    if (bytes > 0) std::memcpy(data.data(), m_Pcm.data() + m_PcmRead, bytes);
    std::memcpy(lock.first, data.data(), lock.firstBytes);
    if (lock.second) std::memcpy(lock.second, data.data() + lock.firstBytes, lock.secondBytes);
    UnlockAudioBuffer(m_Buffer);
    m_Written += bytes;
    m_PcmRead += bytes / 2;
    if (m_PcmRead > 1 << 16) {
        m_Pcm.erase(m_Pcm.begin(), m_Pcm.begin() + static_cast<std::ptrdiff_t>(m_PcmRead));
        m_PcmRead = 0;
    }
}

int CFfmpegStream::ClockFrame() {
    PumpSound();
    double seconds = 0;
    if (m_SoundClock)
        seconds = static_cast<double>(m_Played) / (kAudioMixRate * 4.0);
    else if (m_Started)
        seconds = (SystemTickMs() - m_StartMs) / 1000.0;
    return static_cast<int>(seconds * m_FramesPerSecond);
}

bool CFfmpegStream::CopyFrame(uint16_t* dest, int pitchPixels, int width, int height, int x, int y,
                              bool doubled, bool use565) {
    if (m_Picture.empty() || !dest || pitchPixels < width || width <= 0 || height <= 0) return false;
    const int shift = doubled ? 1 : 0;
    // The columns of the buffer the picture covers; each source row is packed into them once
    // and copied to the one or two rows it covers.
    const int64_t right = static_cast<int64_t>(x) + (static_cast<int64_t>(m_Width) << shift);
    const int first = std::max(0, x), last = static_cast<int>(std::min<int64_t>(width, right));
    if (first >= last) return true;
    m_Row.resize(static_cast<size_t>(last - first));
    for (int sy = 0; sy < m_Height; ++sy) {
        const int64_t top = static_cast<int64_t>(y) + (static_cast<int64_t>(sy) << shift);
        if (top + (1 << shift) <= 0) continue;
        if (top >= height) break;
        const uint8_t* in = &m_Picture[static_cast<size_t>(sy) * static_cast<size_t>(m_Width) * 3];
        // Each source pixel packed once and written to the one or two columns it covers.
        const int firstSource = (first - x) >> shift, lastSource = ((last - 1 - x) >> shift) + 1;
        uint16_t* out = m_Row.data();
        for (int sx = firstSource; sx < lastSource; ++sx) {
            const uint8_t* p = in + static_cast<size_t>(sx) * 3;
            const uint32_t r = p[0], g = p[1], b = p[2];
            const auto pixel = static_cast<uint16_t>(use565 ? (r >> 3) << 11 | (g >> 2) << 5 | b >> 3
                                                            : (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
            const int column = x + (sx << shift) - first;
            if (column >= 0) out[column] = pixel;
            if (doubled && column + 1 < last - first) out[column + 1] = pixel;
        }
        for (int64_t row = std::max<int64_t>(top, 0); row < std::min<int64_t>(top + (1 << shift), height);
             ++row)
            std::memcpy(dest + row * pitchPixels + first, m_Row.data(), m_Row.size() * 2);
    }
    return true;
}

#endif

} // namespace

std::unique_ptr<CVideoStream> VideoOpen(const std::string& path, VideoInfo* info) {
    VideoInfo none;
    if (!info) info = &none;
    *info = VideoInfo{};
    if (g_Opener) return g_Opener(path, info);
#ifdef QM_HAVE_FFMPEG
    auto stream = std::make_unique<CFfmpegStream>();
    if (stream->Open(path, info)) return stream;
    *info = VideoInfo{};
#endif
    return nullptr;
}

void SetVideoOpenerForTests(VideoOpener opener) {
    g_Opener = opener;
}

} // namespace platform
