// Frame layer of the MPEG audio decoder: headers, stepping from frame to frame,
// the frame-input bit reader and the PCM buffer with its start-up delay.
#include "audio/mpeg/mpeg_decoder.h"

#include <algorithm>
#include <cstring>

#include "audio/mpeg/mpeg_synthesis.h"

int32_t g_UseFixedSynthesis = 0;
int32_t g_UseAvx2 = 0;
int32_t g_HalfRateOutput = 0;

void SetHalfRateOutput(int32_t on) {
    g_HalfRateOutput = on;
}
int32_t GetHalfRateOutput() {
    return g_HalfRateOutput;
}

void InitMpegAudioModule() {
    g_UseFixedSynthesis = 1;
    g_UseAvx2 = ProcessorHasAvx2() ? 1 : 0;
    BuildFixedWindowTables();
}

namespace {

// Runs before main, as the module's own start-up.
const bool s_ModuleReady = (InitMpegAudioModule(), true);

// kbit/s by [LSF][layer - 1][bitrate index]; index 0 (free format) and 15 hold 0.
constexpr int16_t kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

constexpr int32_t kSampleRates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// Samples per channel that the filter banks delay the signal by, per layer.
constexpr int32_t kDecoderDelay[4] = {545, 481, 1105, 0};

// Bit positions are i32; inputs are cut to what they can address, and the
// stepping stops far behind the end instead of running the position over.
constexpr int32_t kMaxInputLength = 1 << 26;
constexpr int32_t kMaxBitPosition = 1 << 30;

} // namespace

CMpegAudioDecoder::CMpegAudioDecoder() = default;

CMpegAudioDecoder::~CMpegAudioDecoder() {
    if (m_Open) Close();
}

bool CMpegAudioDecoder::HeaderIsUsable(uint32_t word) const {
    if ((word & 0xFFF00000u) != 0xFFF00000u) return false;
    const uint32_t layerBits = (word >> 17) & 3;
    const uint32_t bitrateIndex = (word >> 12) & 15;
    const uint32_t frequency = (word >> 10) & 3;
    // Reserved layer, forbidden bitrate and reserved frequency codes would index
    // past the tables or give a frame length of zero or less.
    return layerBits != 0 && bitrateIndex != 15 && frequency != 3;
}

int32_t CMpegAudioDecoder::ParseHeader(uint32_t word) {
    if (!HeaderIsUsable(word)) return -1;
    m_Version = static_cast<uint8_t>((word >> 19) & 1);
    m_Layer = static_cast<uint8_t>(4 - ((word >> 17) & 3));
    m_Protection = static_cast<uint8_t>((word >> 16) & 1);
    const uint8_t bitrateIndex = static_cast<uint8_t>((word >> 12) & 15);
    m_Padding = static_cast<uint8_t>((word >> 9) & 1);
    m_Mode = static_cast<uint8_t>((word >> 6) & 3);
    m_ModeExtension = static_cast<uint8_t>((word >> 4) & 3);
    const uint8_t frequency = static_cast<uint8_t>((word >> 10) & 3);
    m_Lsf = static_cast<uint8_t>(1 - m_Version);
    m_SampleRateIndex = static_cast<uint8_t>(frequency + 3 * m_Lsf);
    m_BandRow = static_cast<uint8_t>(frequency + 3 * (1 - m_Lsf));
    m_Channels = m_Mode == 3 ? 1 : 2;
    m_SampleRate = kSampleRates[m_SampleRateIndex];
    m_OutputStep = g_HalfRateOutput ? m_Channels * 16 : m_Channels * 32;
    m_BitrateIndex = bitrateIndex;
    if (bitrateIndex == 0) return -1; // free format: keeps the previous length
    m_Bitrate = kBitrates[m_Lsf][m_Layer - 1][bitrateIndex];
    int32_t length;
    if (m_Layer == 1) {
        length = (12000 * m_Bitrate / m_SampleRate + m_Padding) * 4 - 4;
    } else {
        int32_t slots = 144000 * m_Bitrate / m_SampleRate;
        if (m_Layer == 3 && m_Lsf) slots >>= 1;
        length = slots + m_Padding - 4;
    }
    m_FrameDataLength = std::max(length, 1);
    return 0;
}

uint64_t CMpegAudioDecoder::GetFrameBitsNearEnd(int32_t n) {
    // Bytes past either end of the input read as zeros.
    const int32_t byte = m_BitPosition >> 3;
    uint64_t word = 0;
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t at = byte + i;
        const uint64_t value = (m_Input && at >= 0 && at < m_InputLength) ? m_Input[at] : 0;
        word = (word << 8) | value;
    }
    const uint64_t aligned = word << (m_BitPosition & 7);
    m_BitPosition += n;
    return n > 0 ? aligned >> (64 - n) : 0;
}

int32_t CMpegAudioDecoder::NextFrame() {
    if (m_NextFramePosition > kMaxBitPosition) return 1;
    m_BitPosition = m_NextFramePosition;
    const uint32_t word = GetFrameBits(16) << 16;
    ParseHeader(word | GetFrameBits(16));
    m_NextFramePosition = m_BitPosition + 8 * m_FrameDataLength;
    return 0;
}

int32_t CMpegAudioDecoder::ReadFirstHeader() {
    uint32_t word = 0;
    for (int32_t i = 0; i < 4; ++i)
        word = (word << 8) | (i < m_InputLength ? m_Input[i] : 0);
    return ParseHeader(word);
}

int32_t CMpegAudioDecoder::Open(const uint8_t* data, int32_t length) {
    if (m_Open) Close();
    m_Open = 1;
    m_Input = data;
    m_InputLength = data ? std::clamp(length, 0, kMaxInputLength) : 0;
    return StartStream(ReadFirstHeader());
}

int32_t CMpegAudioDecoder::OpenWithHeader(uint32_t word) {
    if (m_Open) Close();
    m_Open = 1;
    m_Input = nullptr;
    m_InputLength = 0;
    return StartStream(ParseHeader(word));
}

int32_t CMpegAudioDecoder::StartStream(int32_t headerResult) {
    if (headerResult != 0) {
        ForgetStream();
        return -1;
    }
    ClearSynthesis();
    SetupStream();
    Reset();
    return 0;
}

void CMpegAudioDecoder::ForgetStream() {
    // A failed open must not let ReadPcm deliver what is left of an earlier
    // stream's frame, nor decode the new input with that stream's layout.
    m_Input = nullptr;
    m_InputLength = 0;
    m_PcmBytesPerFrame = 0;
    m_PcmReadPosition = 0;
    m_BitPosition = 0;
    m_NextFramePosition = 0;
}

void CMpegAudioDecoder::Reset() {
    m_PcmReadPosition = m_PcmBytesPerFrame;
    m_BitPosition = 0;
    m_NextFramePosition = 0;
}

void CMpegAudioDecoder::Close() {
    if (m_Open) m_Open = 0;
}

void CMpegAudioDecoder::ClearSynthesis() {
    std::memset(m_HistoryFixed, 0, sizeof(m_HistoryFixed));
    std::memset(m_HistoryFloat, 0, sizeof(m_HistoryFloat));
    m_FloatSynthesis[0] = m_FloatSynthesis[1] = 0;
    m_Primed = 0;
}

void CMpegAudioDecoder::SetupStream() {
    m_PcmBytesPerFrame = m_Layer == 1 ? m_Channels * 768 : m_Channels * 2304;
    if (g_HalfRateOutput) m_PcmBytesPerFrame /= 2;
    if (m_Layer == 3 && m_Lsf) m_PcmBytesPerFrame /= 2;
    m_SynthesisPosition = 1;
    if (m_Layer == 3) {
        m_GranulesPerFrame = m_Lsf ? 1 : 2;
        m_ReservoirBytes = 0;
        // A reopened decoder starts its reservoir afresh, so the byte counter
        // and the reservoir's own position agree.
        m_Reservoir = CBitReservoir();
        m_ReservoirTotal = 0;
        m_NonzeroCount[0] = m_NonzeroCount[1] = 576;
        std::memset(m_Overlap, 0, sizeof(m_Overlap));
    }
}

int32_t CMpegAudioDecoder::DecodeFrame(int16_t* pcm) {
    if (NextFrame() != 0) return -1;
    if (m_Protection == 0) GetFrameBits(16);
    switch (m_Layer) {
    case 3:
        return DecodeLayer3Frame(pcm);
    case 2:
        return DecodeLayer2Frame(pcm);
    case 1:
        return DecodeLayer1Frame(pcm);
    default:
        return 0;
    }
}

int32_t CMpegAudioDecoder::ReadPcm(void* dest, int32_t byteCount) {
    auto* out = static_cast<uint8_t*>(dest);
    int32_t sum = 0;
    if (m_PcmBytesPerFrame <= 0) return 0; // no good header since the last open
    while (sum < byteCount) {
        if (m_PcmReadPosition >= m_PcmBytesPerFrame) {
            if (DecodeFrame(m_Pcm) != 0) return sum;
            if (m_Primed) {
                m_PcmReadPosition = 0;
            } else {
                m_Primed = 1;
                m_PcmReadPosition = m_Channels * 2 * kDecoderDelay[(m_Layer - 1) & 3];
                while (m_PcmReadPosition > m_PcmBytesPerFrame) {
                    if (DecodeFrame(m_Pcm) != 0) return sum;
                    m_PcmReadPosition -= m_PcmBytesPerFrame;
                }
            }
        }
        const int32_t k = std::min(m_PcmBytesPerFrame - m_PcmReadPosition, byteCount - sum);
        std::memcpy(out + sum, reinterpret_cast<const uint8_t*>(m_Pcm) + m_PcmReadPosition, k);
        m_PcmReadPosition += k;
        sum += k;
    }
    return sum;
}
