// The start-up videos of "music/": the two logos and the intro as numbered frames with a tone,
// FFV1 pictures (lossless, 32-bit RGB, so that a player's copy can be checked pixel for pixel)
// and 16-bit PCM in Matroska. The player opens them by their content, whatever the name says.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

#ifdef QM_HAVE_FFMPEG
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}
#endif

namespace {

constexpr CVideoClipDesc kClips[] = {
    {"zvlogo.bik", 320, 240, 30, 15, 440, {200, 120, 40}, "PUBLISHER"},
    {"dmwlogo.bik", 320, 240, 30, 15, 660, {40, 150, 110}, "STUDIO"},
    {"intro.bik", 320, 160, kSyntheticIntroFrames, 15, 330, {60, 70, 170}, "INTRO"},
};

// Colours of the text mask drawn with the pixel font.
constexpr uint16_t kInk = 0x7FFF;
constexpr uint16_t kShade = 0x0421;

// The drawing below sets pixels through put(x, y, red, green, blue), so that the encoder can
// draw straight into the 32-bit words it encodes.
// Text of the pixel font in white with a dark shadow, centred across and moved down by dy.
template <typename Put>
void DrawClipText(const CVideoClipDesc& clip, const Put& put, std::string_view text, int scale, int dy) {
    const CPixelTextStyle style{kInk, kShade, scale, scale, true};
    CImage mask(PixelTextWidth(text, style), PixelTextCapHeight(style) + kPixelFontBelow * scale + 1);
    DrawPixelText(mask, 0, 0, text, style);
    const int left = (clip.width - mask.width) / 2, top = (clip.height - PixelTextCapHeight(style)) / 2 + dy;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const uint16_t m = mask.At(x, y);
            const int px = left + x, py = top + y;
            if (m == 0 || px < 0 || py < 0 || px >= clip.width || py >= clip.height) continue;
            const uint8_t value = m == kInk ? 255 : 16;
            put(px, py, value, value, value);
        }
}

auto RgbPutter(const CVideoClipDesc& clip, std::vector<uint8_t>& rgb) {
    return [&clip, &rgb](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p =
            &rgb[(static_cast<size_t>(y) * static_cast<size_t>(clip.width) + static_cast<size_t>(x)) * 3];
        p[0] = r, p[1] = g, p[2] = b;
    };
}

// What every frame of a clip shows: its colour fading downwards, each row a little darker than
// the one above, which goes through every low bit (a 16-bit copy that drops the wrong bits
// shows), a lighter left half, and its caption.
std::vector<uint8_t> ClipBackground(const CVideoClipDesc& clip) {
    const int w = clip.width, h = clip.height;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
            const int fade = 255 - y * 140 / h;
            for (int c = 0; c < 3; ++c)
                p[c] =
                    static_cast<uint8_t>(std::min(255, clip.colour[c] * fade / 255 + (x < w / 2 ? 21 : 0)));
        }
    DrawClipText(clip, RgbPutter(clip, rgb), clip.caption, 3, -h / 3);
    return rgb;
}

// Over the background: a square running along the bottom, so that the picture moves from
// frame to frame, and the frame's number in the middle.
template <typename Put> void DrawClipFrame(const CVideoClipDesc& clip, int n, const Put& put) {
    const int w = clip.width, h = clip.height;
    const int side = h / 8, left = (n * 7) % std::max(1, w - side), top = h - side - h / 16;
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            put(x, y, 250, 230, 90);
    DrawClipText(clip, put, std::to_string(n), 6, 0);
}

#ifdef QM_HAVE_FFMPEG

// The muxer writes into memory and seeks back to fill in sizes and the duration.
struct CMemoryOutput {
    std::vector<uint8_t> bytes;
    size_t at = 0;
};

int WriteToMemory(void* opaque, uint8_t* data, int size) {
    auto* out = static_cast<CMemoryOutput*>(opaque);
    if (size <= 0) return 0;
    if (out->bytes.size() < out->at + static_cast<size_t>(size))
        out->bytes.resize(out->at + static_cast<size_t>(size));
    std::memcpy(out->bytes.data() + out->at, data, static_cast<size_t>(size));
    out->at += static_cast<size_t>(size);
    return size;
}

int64_t SeekInMemory(void* opaque, int64_t offset, int whence) {
    auto* out = static_cast<CMemoryOutput*>(opaque);
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(out->bytes.size());
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(out->at);
        break;
    case SEEK_END:
        base = static_cast<int64_t>(out->bytes.size());
        break;
    default:
        return -1;
    }
    if (base + offset < 0) return -1;
    out->at = static_cast<size_t>(base + offset);
    return base + offset;
}

// Everything the encoding holds, freed in one place whichever step fails.
struct CClipEncoder {
    CMemoryOutput output;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;

    ~CClipEncoder() {
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(format);
    }

    // Sends a frame (null: the end) and writes every packet the encoder gives back.
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0) return false;
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
            if (got < 0) return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

AVCodecContext* OpenEncoder(AVCodecID id, AVFormatContext* format, AVStream** stream,
                            void (*setUp)(AVCodecContext*, const CVideoClipDesc&),
                            const CVideoClipDesc& clip) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) return nullptr;
    setUp(context, clip);
    context->flags |= AV_CODEC_FLAG_BITEXACT;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    *stream = avformat_new_stream(format, nullptr);
    if (!*stream || avcodec_open2(context, codec, nullptr) < 0 ||
        avcodec_parameters_from_context((*stream)->codecpar, context) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    (*stream)->time_base = context->time_base;
    return context;
}

void SetUpVideo(AVCodecContext* context, const CVideoClipDesc& clip) {
    context->width = clip.width;
    context->height = clip.height;
    context->pix_fmt = AV_PIX_FMT_0RGB32;
    context->time_base = AVRational{1, clip.framesPerSecond};
    context->framerate = AVRational{clip.framesPerSecond, 1};
    context->gop_size = 1;
    context->thread_count = 1;
}

void SetUpAudio(AVCodecContext* context, const CVideoClipDesc&) {
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    context->sample_rate = kSyntheticClipSampleRate;
    av_channel_layout_default(&context->ch_layout, 1);
    context->time_base = AVRational{1, kSyntheticClipSampleRate};
}

#endif

} // namespace

std::span<const CVideoClipDesc> SyntheticVideoClips() {
    return kClips;
}

std::vector<uint8_t> SyntheticClipFrame(const CVideoClipDesc& clip, int n) {
    std::vector<uint8_t> rgb = ClipBackground(clip);
    DrawClipFrame(clip, n, RgbPutter(clip, rgb));
    return rgb;
}

int16_t SyntheticClipSample(const CVideoClipDesc& clip, int64_t index) {
    const double t = static_cast<double>(index) / kSyntheticClipSampleRate;
    return static_cast<int16_t>(std::lround(kSyntheticClipAmplitude * std::sin(2 * M_PI * clip.toneHz * t)));
}

std::vector<uint8_t> EncodeVideoClip(const CVideoClipDesc& clip) {
#ifdef QM_HAVE_FFMPEG
    av_log_set_level(AV_LOG_QUIET);
    CClipEncoder e;
    if (avformat_alloc_output_context2(&e.format, nullptr, "matroska", nullptr) < 0 || !e.format) return {};
    e.format->flags |= AVFMT_FLAG_BITEXACT;
    constexpr int kIoBuffer = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    if (!buffer) return {};
    e.io = avio_alloc_context(buffer, kIoBuffer, 1, &e.output, nullptr, WriteToMemory, SeekInMemory);
    if (!e.io) {
        av_free(buffer);
        return {};
    }
    e.format->pb = e.io;
    e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    e.video = OpenEncoder(AV_CODEC_ID_FFV1, e.format, &e.videoStream, SetUpVideo, clip);
    e.audio = OpenEncoder(AV_CODEC_ID_PCM_S16LE, e.format, &e.audioStream, SetUpAudio, clip);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.video || !e.audio || !e.frame || !e.packet) return {};
    if (avformat_write_header(e.format, nullptr) < 0) return {};
    // One piece of sound per picture, so that the two interleave evenly.
    const int samplesPerFrame = kSyntheticClipSampleRate / clip.framesPerSecond;
    // Words of 0x00RRGGBB in the machine's byte order.
    const std::vector<uint8_t> rgb = ClipBackground(clip);
    const size_t pixels = static_cast<size_t>(clip.width) * static_cast<size_t>(clip.height);
    std::vector<uint32_t> background(pixels), words;
    for (size_t i = 0; i < pixels; ++i)
        background[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 | static_cast<uint32_t>(rgb[i * 3 + 1]) << 8 |
                        rgb[i * 3 + 2];
    const auto put = [&clip, &words](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        words[static_cast<size_t>(y) * static_cast<size_t>(clip.width) + static_cast<size_t>(x)] =
            static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
    };
    for (int n = 0; n < clip.frames; ++n) {
        words = background;
        DrawClipFrame(clip, n, put);
        av_frame_unref(e.frame);
        e.frame->format = AV_PIX_FMT_0RGB32;
        e.frame->width = clip.width;
        e.frame->height = clip.height;
        if (av_frame_get_buffer(e.frame, 0) < 0) return {};
        for (int y = 0; y < clip.height; ++y)
            std::memcpy(e.frame->data[0] + static_cast<ptrdiff_t>(y) * e.frame->linesize[0],
                        &words[static_cast<size_t>(y) * static_cast<size_t>(clip.width)],
                        static_cast<size_t>(clip.width) * 4);
        e.frame->pts = n;
        if (!e.Send(e.video, e.videoStream, e.frame)) return {};

        av_frame_unref(e.frame);
        e.frame->format = AV_SAMPLE_FMT_S16;
        e.frame->sample_rate = kSyntheticClipSampleRate;
        e.frame->nb_samples = samplesPerFrame;
        av_channel_layout_default(&e.frame->ch_layout, 1);
        if (av_frame_get_buffer(e.frame, 0) < 0) return {};
        auto* samples = reinterpret_cast<int16_t*>(e.frame->data[0]);
        for (int i = 0; i < samplesPerFrame; ++i)
            samples[i] = SyntheticClipSample(clip, static_cast<int64_t>(n) * samplesPerFrame + i);
        e.frame->pts = static_cast<int64_t>(n) * samplesPerFrame;
        if (!e.Send(e.audio, e.audioStream, e.frame)) return {};
    }
    if (!e.Send(e.video, e.videoStream, nullptr) || !e.Send(e.audio, e.audioStream, nullptr)) return {};
    if (av_write_trailer(e.format) < 0) return {};
    avio_flush(e.io);
    return std::move(e.output.bytes);
#else
    (void)clip;
    return {};
#endif
}

bool WriteVideoFiles(const std::filesystem::path& dir) {
    // Encoding takes a while and the clips never change: a process that writes several
    // installations (the tests) encodes them once.
    static std::mutex s_Mutex;
    static std::map<std::string, std::vector<uint8_t>> s_Encoded;
    for (const CVideoClipDesc& clip : kClips) {
        std::vector<uint8_t> bytes;
        {
            std::lock_guard lock(s_Mutex);
            auto found = s_Encoded.find(clip.name);
            if (found == s_Encoded.end()) found = s_Encoded.emplace(clip.name, EncodeVideoClip(clip)).first;
            bytes = found->second;
        }
        if (bytes.empty()) {
#ifdef QM_HAVE_FFMPEG
            return false;
#else
            // Without FFmpeg no video plays either: the start-up goes on without them.
            continue;
#endif
        }
        if (!WriteFileBytes(dir / "music" / clip.name, bytes)) return false;
    }
    return true;
}
