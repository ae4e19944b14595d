// Decoding speed of the Kx library against libavcodec on matched material: a 320 x 240
// picture as Kx macroblocks in both codings (to 32-bit pixels) and as one MPEG-1 intra frame
// (to planar YUV), and a second of stereo tone as Kx ADPCM and as IMA ADPCM (WAV blocks).
// Reports frames (or seconds of sound) decoded per second.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <functional>
#include <vector>

#include "tools/kxwrite/kx_samples.h"
#include "tools/kxwrite/kx_writer.h"

namespace {

// Times decoders on input that is coded once, before the measured loop, and decoded again
// unchanged on each pass. The two Kx picture runs share one static picture and one static set of
// coded frames, built on first use, and rely on dequantisation and colour tables that are set by
// calls before decoding starts. The MPEG-1 run makes its packet with EncodeOnce and hands it to
// DecodeLoop, while the IMA run has its own loops because a second of sound takes several packets.
// Where libavcodec yields no coded input or no decoder, the run is skipped with an error.
constexpr int32_t kW = 320, kH = 240, kQuantiser = 4;

const KxRgbPicture& Picture() {
    static const KxRgbPicture picture = KxSamplePicture(kW, kH, 3);
    return picture;
}

// One frame of each coding as the reader would hand it on: V1 macroblocks, V2 words.
struct KxFrames {
    // Holds 300 macroblocks, 20 to a row and 15 rows, pushed row by row. BM_KxFirstCoding walks
    // them with a plain counter, so its loops must keep the same order.
    std::vector<std::vector<uint8_t>> first;
    std::vector<uint32_t> second;
};
const KxFrames& Frames() {
    static const KxFrames frames = [] {
        KxFrames f;
        int32_t factors[64];
        // The encoder gets factors built from the same kQuantiser that the benchmarks pass to
        // KxSetDequantisation. If the two differed, the samples would be scaled wrongly on
        // decoding.
        KxFactorsForQuantiser(kQuantiser, factors);
        for (int32_t row = 0; row < kH / 16; ++row)
            for (int32_t column = 0; column < kW / 16; ++column)
                f.first.push_back(KxEncodeMacroblockV1(KxSamplesOf(Picture(), column, row), factors));
        KxHeader header;
        header.width = kW;
        header.height = kH;
        header.frameCount = 1;
        header.rateNumerator = 1;
        header.rateDenominator = 1;
        header.pictureKind = 1;
        CKxWriter writer(header);
        writer.AddMacroblockFrame(Picture(), 2, kQuantiser, false);
        const std::vector<uint8_t> stream = writer.Finish();
        // The frame chunk's payload after its kind, flags, quantiser and padding bytes.
        const size_t words = kKxHeaderBytes + 4 + 4;
        // Joins each four bytes into one word, lowest byte first, whatever the byte order of the
        // machine: 01 02 03 04 becomes 0x04030201. The bound stops short of the last four bytes of
        // the stream, so they are not handed to the bit reader as picture data.
        for (size_t at = words; at + 4 <= stream.size() - 4; at += 4)
            f.second.push_back(uint32_t{stream[at]} | uint32_t{stream[at + 1]} << 8 |
                               uint32_t{stream[at + 2]} << 16 | uint32_t{stream[at + 3]} << 24);
        return f;
    }();
    return frames;
}

void BM_KxFirstCoding(benchmark::State& state) {
    int32_t factors[64];
    KxFactorsForQuantiser(kQuantiser, factors);
    // The decoding calls below take no tables as arguments, so the factors and the pixel format
    // have to be set beforehand. Each Kx picture benchmark does this itself, which lets either run
    // alone or in any order.
    KxSetDequantisation(factors);
    KxBuildColourTables(KxPixelFormat::kXrgb8888);
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
    // Fetched before the loop because the first call encodes the picture, which must not count as
    // decoding time.
    const KxFrames& frames = Frames();
    for (auto _ : state) {
        size_t m = 0;
        for (int32_t row = 0; row < kH / 16; ++row)
            for (int32_t column = 0; column < kW / 16; ++column, ++m) {
                // Index of the macroblock's top left pixel. Row 1, column 2 gives 1 * 16 * 320 + 2
                // * 16 = 5152, and the decoder is then told that 76800 - 5152 = 71648 pixels
                // remain from there.
                const size_t at = static_cast<size_t>(row) * 16 * kW + static_cast<size_t>(column) * 16;
                KxDecodeMacroblockV1To32(frames.first[m].data(), frames.first[m].size(), pixels.data() + at,
                                         kW, pixels.size() - at);
            }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KxFirstCoding);

void BM_KxSecondCoding(benchmark::State& state) {
    int32_t factors[64];
    KxFactorsForQuantiser(kQuantiser, factors);
    KxSetDequantisation(factors);
    KxBuildColourTables(KxPixelFormat::kXrgb8888);
    std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
    const KxFrames& frames = Frames();
    KxMacroblockSamples samples;
    for (auto _ : state) {
        // Winds the reader back to the first word for each pass. Without it the second pass would
        // carry on from where the first one ended.
        KxSetBitReader(frames.second.data(), frames.second.size());
        // Prediction starts from zero with each frame and then runs on from one macroblock to the
        // next, so the array lives outside the row and column loops and the blocks must be decoded
        // in stream order.
        int32_t predictors[3] = {0, 0, 0};
        for (int32_t row = 0; row < kH / 16; ++row)
            for (int32_t column = 0; column < kW / 16; ++column) {
                int32_t step = 0, spare = 0;
                // The header comes before the macroblock in the bit stream, so it has to be read
                // even though neither of its two values is used here.
                KxReadBlockHeader(step, spare);
                KxDecodeMacroblockV2(predictors, samples);
                // The samples are converted a row at a time straight into the picture. The last
                // call, for row 14, column 19 and y = 15, starts at 239 * 320 + 304 = 76784, so
                // its 16 pixels end exactly at the buffer's 76800.
                for (int y = 0; y < 16; ++y)
                    KxConvertRow32(samples, y,
                                   pixels.data() +
                                       (static_cast<size_t>(row) * 16 + static_cast<size_t>(y)) * kW +
                                       static_cast<size_t>(column) * 16);
            }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KxSecondCoding);

// One packet of a libavcodec encoder fed one frame (or one block of sound).
std::vector<uint8_t> EncodeOnce(AVCodecID id, const std::function<void(AVCodecContext*)>& setup,
                                const std::function<void(AVFrame*)>& fill) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return {};
    AVCodecContext* context = avcodec_alloc_context3(codec);
    setup(context);
    std::vector<uint8_t> bytes;
    if (avcodec_open2(context, codec, nullptr) >= 0) {
        AVFrame* frame = av_frame_alloc();
        fill(frame);
        AVPacket* packet = av_packet_alloc();
        // The null frame tells the encoder that no more input follows, so it releases a packet it
        // might otherwise hold back. Only the first packet is taken, and its bytes are copied
        // because the packet is freed just below.
        if (avcodec_send_frame(context, frame) >= 0 && avcodec_send_frame(context, nullptr) >= 0 &&
            avcodec_receive_packet(context, packet) >= 0)
            bytes.assign(packet->data, packet->data + packet->size);
        av_packet_free(&packet);
        av_frame_free(&frame);
    }
    avcodec_free_context(&context);
    return bytes;
}

// Sends the same packet once per pass to a decoder that stays open throughout. A frame the decoder
// holds back may come out in a later pass, which does not disturb the result, since the caller's
// rate counts passes and not frames received.
void DecodeLoop(benchmark::State& state, AVCodecID id, const std::vector<uint8_t>& bytes,
                const std::function<void(AVCodecContext*)>& setup) {
    const AVCodec* codec = avcodec_find_decoder(id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context || bytes.empty()) {
        state.SkipWithError("libavcodec lacks the codec");
        avcodec_free_context(&context);
        return;
    }
    setup(context);
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    for (auto _ : state) {
        // av_new_packet adds the zeroed padding that libavcodec requires after the data and that
        // the vector does not have. The allocation and the copy are therefore part of the measured
        // time.
        av_new_packet(packet, static_cast<int>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), packet->data);
        avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        // Takes frames until the decoder reports an error or asks for more input, both of which
        // are negative.
        while (avcodec_receive_frame(context, frame) >= 0)
            benchmark::DoNotOptimize(frame->data[0]);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

void BM_LibavcodecMpeg1Intra(benchmark::State& state) {
    const std::vector<uint8_t> bytes = EncodeOnce(
        AV_CODEC_ID_MPEG1VIDEO,
        [](AVCodecContext* c) {
            c->width = kW;
            c->height = kH;
            c->pix_fmt = AV_PIX_FMT_YUV420P;
            c->time_base = {1, 25};
            // A group size of zero makes the encoder use intra frames only.
            c->gop_size = 0;
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // With the fixed quantiser flag, quality is given in lambda units, hence the factor.
            // The frame below carries the same value.
            c->global_quality = FF_QP2LAMBDA * kQuantiser;
        },
        [](AVFrame* f) {
            f->format = AV_PIX_FMT_YUV420P;
            f->width = kW;
            f->height = kH;
            // The format, width and height must be set before this call, which sizes the planes
            // from them. Rows may be padded, so the writes below step by linesize and not by kW.
            av_frame_get_buffer(f, 0);
            f->quality = FF_QP2LAMBDA * kQuantiser;
            const std::vector<uint8_t>& rgb = Picture().rgb;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3];
                    // The weights add up to 256, so white stays 255 and black 0 after the shift.
                    f->data[0][y * f->linesize[0] + x] =
                        static_cast<uint8_t>((77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8);
                    // One chroma sample serves a block of 2 x 2 pixels and is taken from its top
                    // left pixel, not averaged. Each set of weights adds up to zero, so grey gives
                    // 128, and the extremes stay within a byte: pure blue gives 128 + 127 = 255 in
                    // the first chroma plane.
                    if (x % 2 == 0 && y % 2 == 0) {
                        f->data[1][y / 2 * f->linesize[1] + x / 2] =
                            static_cast<uint8_t>(128 + ((-43 * p[0] - 85 * p[1] + 128 * p[2]) >> 8));
                        f->data[2][y / 2 * f->linesize[2] + x / 2] =
                            static_cast<uint8_t>(128 + ((128 * p[0] - 107 * p[1] - 21 * p[2]) >> 8));
                    }
                }
        });
    DecodeLoop(state, AV_CODEC_ID_MPEG1VIDEO, bytes, [](AVCodecContext*) {});
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibavcodecMpeg1Intra);

constexpr uint32_t kRate = 44100;

void BM_KxAdpcmStereo(benchmark::State& state) {
    int32_t predictors[2] = {0, 0}, steps[2] = {0, 0};
    const std::vector<uint8_t> bytes =
        KxEncodeAdpcm(KxSampleTone(kRate, 2, 440, kRate, 0), 2, predictors, steps);
    // Leaves room for two 16-bit samples from each coded byte.
    std::vector<int16_t> out(bytes.size() * 2);
    for (auto _ : state) {
        // Both start at zero on each pass, as the encoder's arrays did, so that every pass decodes
        // the same sound.
        uint32_t p = 0, s = 0;
        KxDecodeAdpcmStereo(bytes.data(), out.data(), bytes.size(), p, s);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["seconds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KxAdpcmStereo);

void BM_LibavcodecImaAdpcmStereo(benchmark::State& state) {
    // One second in WAV blocks of 2048 bytes (4089 frames each), encoded block by block.
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_ADPCM_IMA_WAV);
    AVCodecContext* context = encoder ? avcodec_alloc_context3(encoder) : nullptr;
    std::vector<std::vector<uint8_t>> packets;
    int blockAlign = 0;
    if (context) {
        context->sample_rate = static_cast<int>(kRate);
        av_channel_layout_default(&context->ch_layout, 2);
        context->sample_fmt = AV_SAMPLE_FMT_S16P;
        context->block_align = 2048;
        if (avcodec_open2(context, encoder, nullptr) >= 0) {
            // Read back after opening, since the encoder may settle on a block size other than the
            // one asked for, and the decoder must be given the one in effect.
            blockAlign = context->block_align;
            const std::vector<int16_t> tone = KxSampleTone(kRate, 2, 440, kRate, 0);
            AVFrame* frame = av_frame_alloc();
            AVPacket* packet = av_packet_alloc();
            // Only whole blocks are encoded. If frame_size were 1000, 44 blocks would cover 44000
            // frames and the last 100 would be dropped.
            for (size_t first = 0; first + static_cast<size_t>(context->frame_size) <= kRate;
                 first += static_cast<size_t>(context->frame_size)) {
                // av_frame_unref at the end of the loop clears these fields along with the buffer,
                // so they are set anew for each block.
                frame->format = AV_SAMPLE_FMT_S16P;
                frame->nb_samples = context->frame_size;
                av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
                av_frame_get_buffer(frame, 0);
                // The tone is interleaved while the encoder wants one plane per channel: frame 3
                // of the right channel comes from tone[7] in the first block.
                for (int i = 0; i < context->frame_size; ++i)
                    for (int c = 0; c < 2; ++c)
                        reinterpret_cast<int16_t*>(frame->data[c])[i] =
                            tone[(first + static_cast<size_t>(i)) * 2 + static_cast<size_t>(c)];
                if (avcodec_send_frame(context, frame) >= 0)
                    while (avcodec_receive_packet(context, packet) >= 0) {
                        packets.emplace_back(packet->data, packet->data + packet->size);
                        av_packet_unref(packet);
                    }
                av_frame_unref(frame);
            }
            av_packet_free(&packet);
            av_frame_free(&frame);
        }
        avcodec_free_context(&context);
    }
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_IMA_WAV);
    AVCodecContext* decoder = codec && !packets.empty() ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder) {
        state.SkipWithError("libavcodec lacks IMA ADPCM");
        return;
    }
    // Bare blocks come without the WAV header that would describe them, so rate, channels, block
    // size and bits per sample are supplied by hand before the decoder is opened.
    decoder->sample_rate = static_cast<int>(kRate);
    av_channel_layout_default(&decoder->ch_layout, 2);
    decoder->block_align = blockAlign;
    decoder->bits_per_coded_sample = 4;
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Summed over all passes. nb_samples counts per channel, so a stereo pair adds one.
    int64_t decoded = 0;
    for (auto _ : state) {
        for (const std::vector<uint8_t>& bytes : packets) {
            av_new_packet(packet, static_cast<int>(bytes.size()));
            std::copy(bytes.begin(), bytes.end(), packet->data);
            avcodec_send_packet(decoder, packet);
            av_packet_unref(packet);
            while (avcodec_receive_frame(decoder, frame) >= 0)
                decoded += frame->nb_samples;
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    // Each pass is the blocks of one second, less the part of a block left over.
    state.counters["frames a pass"] = static_cast<double>(decoded) / static_cast<double>(state.iterations());
    // Counts a pass as one full second. The sound really decoded is "frames a pass" divided by
    // 44100.
    state.counters["seconds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibavcodecImaAdpcmStereo);

} // namespace
