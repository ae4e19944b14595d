// MPEG audio decoder: turns an MPEG-1 or MPEG-2 (lower sample rates) Layer I,
// II or III stream that lies whole in memory into signed 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Layer III runs its synthesis in 16-bit fixed point when set (always, after
// InitMpegAudioModule); Layers I and II always use the float synthesis.
extern int32_t g_UseFixedSynthesis;
// Set at start-up when the processor has AVX2: the fixed-point synthesis and
// the long-block IMDCT then take their AVX2 forms, which give the same bits
// as the SSE2 and scalar ones (tests switch it off to compare).
extern int32_t g_UseAvx2;
// When set, Layer III keeps every second output sample at half the rate.
extern int32_t g_HalfRateOutput;
void SetHalfRateOutput(int32_t on);
int32_t GetHalfRateOutput();
// Sets the module switches and builds the fixed-point window; runs during
// static initialisation, before any decoder exists.
void InitMpegAudioModule();

inline constexpr int32_t kMpegPcmBufferSamples = 1152 * 2;

// Main data of Layer III frames, kept in a 4096-byte ring so that a frame can
// start its data in bytes carried by earlier frames.
class CBitReservoir {
public:
    CBitReservoir();
    void PutByte(uint32_t byte);
    // count bytes, or count zeros when bytes is null.
    void PutBytes(const uint8_t* bytes, int32_t count);
    uint32_t GetBits(int32_t n); // any n >= 0
    uint32_t GetBit();
    // The next n bits (0..32) without consuming them.
    uint32_t PeekBits(int32_t n) const;
    // The next 57 bits, left-aligned in 64 (the low 7 bits are not valid).
    uint64_t PeekWindow() const;
    void SkipBits(int32_t n) { m_BitsRead += n; }
    void UngetBits(int32_t n) { m_BitsRead -= n; }
    // Keeps the counters small: the ring slots do not move.
    void Rebase(int32_t bytes) { m_BitsRead -= bytes * 8; }
    int32_t Tell() const { return m_BitsRead; }
    void Seek(int32_t bits) { m_BitsRead = bits; }
    // The ring for a reader that keeps its position in a local: the 64 bits
    // at bit position pos, left-aligned (the low 7 bits are not valid).
    const uint8_t* Ring() const { return m_Ring; }
    static uint64_t WindowAt(const uint8_t* ring, int32_t pos) {
        uint64_t word;
        std::memcpy(&word, ring + ((pos >> 3) & 4095), sizeof(word));
        return __builtin_bswap64(word) << (pos & 7);
    }

private:
    int32_t m_WriteIndex = 0;
    int32_t m_BitsRead = 0;
    // The first 8 bytes are mirrored behind the end so that a read never wraps.
    uint8_t m_Ring[4096 + 8] = {};
};

struct SLayer2Plan;

struct SGranuleInfo {
    int32_t Part23Length = 0;
    int32_t BigValues = 0;
    int32_t GlobalGain = 0;
    int32_t ScalefacCompress = 0;
    int32_t WindowSwitching = 0;
    int32_t BlockType = 0;
    int32_t MixedBlock = 0;
    int32_t TableSelect[3] = {};
    int32_t SubblockGain[3] = {};
    int32_t Region0Count = 0;
    int32_t Region1Count = 0;
    int32_t Preflag = 0;
    int32_t ScalefacScale = 0;
    int32_t Count1TableSelect = 0;
};

struct SScaleFactors {
    int32_t Long[23] = {};
    int32_t Short[3][13] = {};
    // MPEG-2 intensity stereo: the position that marks each band as not
    // intensity coded, 2^slen - 1 of the length its factor was read with
    // (0 for a length of 0). MPEG-1 marks such bands with 7 throughout.
    uint8_t IllegalLong[23] = {};
    uint8_t IllegalShort[3][13] = {};
};

class CMpegAudioDecoder {
public:
    CMpegAudioDecoder();
    virtual ~CMpegAudioDecoder();
    CMpegAudioDecoder(const CMpegAudioDecoder&) = delete;
    CMpegAudioDecoder& operator=(const CMpegAudioDecoder&) = delete;

    // Objects allocated on their own come from the decoder arena.
    static void* operator new(size_t size);
    static void operator delete(void* block);

    int32_t Open(const uint8_t* data, int32_t length);
    int32_t OpenWithHeader(uint32_t word);
    void Reset();
    void Close();
    int32_t ReadPcm(void* dest, int32_t byteCount);
    int32_t GetSampleRate() const { return m_SampleRate; }
    int32_t GetBitPosition() const { return m_BitPosition; }

    virtual int32_t NextFrame();
    virtual int32_t ReadFirstHeader();

    int32_t DecodeFrame(int16_t* pcm);
    int32_t ParseHeader(uint32_t word);
    // The next n bits (0..32) of the frame input; past its end, zeros.
    uint32_t GetFrameBits(int32_t n) { return static_cast<uint32_t>(GetFrameBitsWide(n)); }
    // The same for n up to 57.
    uint64_t GetFrameBitsWide(int32_t n) {
        const int32_t byte = m_BitPosition >> 3;
        // Eight whole bytes inside the input: one load, no check per byte.
        if (byte >= 0 && byte <= m_InputLength - 8 && n > 0) {
            uint64_t word;
            std::memcpy(&word, m_Input + byte, sizeof(word));
            const uint64_t aligned = __builtin_bswap64(word) << (m_BitPosition & 7);
            m_BitPosition += n;
            return aligned >> (64 - n);
        }
        return GetFrameBitsNearEnd(n);
    }
    void SetupStream();
    void ClearSynthesis();

    // Read access for the owner and for tests.
    bool IsOpen() const { return m_Open != 0; }
    int32_t GetChannels() const { return m_Channels; }
    int32_t GetLayer() const { return m_Layer; }
    int32_t GetLsf() const { return m_Lsf; }
    int32_t GetBitrate() const { return m_Bitrate; }
    int32_t GetFrameDataLength() const { return m_FrameDataLength; }
    int32_t GetPcmBytesPerFrame() const { return m_PcmBytesPerFrame; }
    int32_t GetMode() const { return m_Mode; }
    int32_t GetModeExtension() const { return m_ModeExtension; }
    int32_t GetProtection() const { return m_Protection; }
    int32_t GetPcmReadPosition() const { return m_PcmReadPosition; }
    int32_t GetOutputStep() const { return m_OutputStep; }
    int32_t GetSynthesisPosition() const { return m_SynthesisPosition; }
    bool IsPrimed() const { return m_Primed != 0; }
    const int16_t* GetPcmBuffer() const { return m_Pcm; }
    int32_t GetLayer2Limit() const { return m_Layer2Limit; }
    int32_t GetJointBound() const { return m_JointBound; }
    int32_t GetFramesSkipped() const { return m_FramesSkipped; }
    // Granules whose Huffman data did not end exactly where part2_3_length says.
    int32_t GetSpectrumMismatches() const { return m_SpectrumMismatches; }

    // Synthesis filter bank: one block of 32 subband samples per channel.
    void SynthesizeFixed(int16_t* pcm, const int16_t samples[2][32]);
    void SynthesizeFloat(int16_t* pcm, const float samples[2][32]);
    void SynthesizeFloatRounded(int16_t* pcm, const float samples[2][32]);
    // One Layer III block: channel c in floating point when floatChannel[c]
    // is set (rounded, as SynthesizeFloatRounded), else in fixed point.
    void SynthesizeLayer3Block(int16_t* pcm, const int16_t fixedSamples[2][32],
                               const float floatSamples[2][32], const bool floatChannel[2]);
    // Layer III with the fixed-point synthesis on: whether a channel's
    // granule, given as its 18 blocks of Q14 samples, is synthesised in
    // floating point. A granule too loud for the 16-bit matrixing is, and the
    // channel stays there until its blocks and its history fit again; the
    // history moves between the two forms when the choice changes.
    bool SelectFloatSynthesis(int32_t channel, const int16_t blocks[18][2][32]);
    bool IsFloatSynthesis(int32_t channel) const { return m_FloatSynthesis[channel & 1] != 0; }

    // Layer decoders; each writes one frame of PCM at pcm.
    int32_t DecodeLayer1Frame(int16_t* pcm);
    int32_t DecodeLayer2Frame(int16_t* pcm);
    int32_t DecodeLayer3Frame(int16_t* pcm);

    // Layer III steps.
    int32_t ParseSideInfo();
    void ReadScaleFactors(int32_t channel, int32_t granule);
    void ReadLsfScaleFactors(int32_t channel, int32_t granule);
    void ReadLsfScaleFactorData(int32_t channel, int32_t granule, const uint8_t lengths[4], int32_t row,
                                int32_t kind);
    void DecodeHuffmanSpectrum(int32_t channel, int32_t granule, int32_t values[576], int32_t part2Start);
    // One pair (x, y) of table_select 0..31, or one quadruple v, w, x, y of
    // the count1 tables (32 = A, 33 = B), with linbits and signs, from the
    // reservoir. 0 decoded, 2 an unknown table. The spectrum decoder runs
    // the same steps inline.
    int32_t DecodeHuffmanCode(int32_t table, int32_t& x, int32_t& y, int32_t& v, int32_t& w);
    CBitReservoir& GetReservoir() { return m_Reservoir; }
    void Requantize(float xr[576], int32_t channel, int32_t granule, const int32_t values[576]);
    void ProcessStereo(int32_t granule, float lr[2][576], const float xr[2][576], float k[2][576]);
    void ReorderShortBlocks(const float src[576], int32_t channel, int32_t granule, float dst[576]);
    void Antialias(int32_t channel, int32_t granule, float x[576]);
    void HybridSynthesis(int32_t channel, int32_t granule, float x[576]);

    // Layer II step: one group of three samples of every subband and channel.
    void DequantizeLayer2Group(const uint8_t allocations[32][2], float fractions[3][2][32],
                               const uint8_t scaleFactors[32][2][3], int32_t part, int32_t table);
    // The same from the frame's plan (built once for its twelve groups);
    // writes only the values of allocated subbands.
    void DequantizeLayer2Planned(const SLayer2Plan& plan, float fractions[3][2][32], int32_t part);

    const SGranuleInfo& GetGranuleInfo(int32_t channel, int32_t granule) const {
        return m_Granules[channel][granule];
    }
    const SScaleFactors& GetScaleFactors(int32_t channel) const { return m_ScaleFactors[channel]; }

private:
    void Dct32Fixed(int32_t channel, const int16_t x[32]);
    void Dct32Float(int32_t channel, const float x[32]);
    void WindowFixed(int32_t channel, int16_t* pcm, int32_t stride, int32_t step);
    // Both channels of a block, in floating point, through the AVX2 forms
    // (outputs truncated, or rounded when round is set; full rate). False,
    // having done nothing, where those forms do not apply.
    bool SynthesizeFloatPair(int16_t* pcm, const float samples[2][32], bool round);
    // The 32 outputs of the float windowing for the current block.
    void WindowFloat(int32_t channel, float out[32]) const;
    void StepSynthesisPosition() {
        m_SynthesisPosition = static_cast<uint8_t>((m_SynthesisPosition - 1) & 15);
    }
    uint64_t GetFrameBitsNearEnd(int32_t n);
    bool HeaderIsUsable(uint32_t word) const;
    // After a failed open: nothing to read until the next successful one.
    void ForgetStream();
    // After the first header was read: a failed one forgets the stream (-1), a good one
    // sets the stream up from it (0).
    int32_t StartStream(int32_t headerResult);

    // Synthesis history per channel: two banks of 18 rows x 16 ring columns.
    alignas(16) float m_HistoryFloat[2][2][18][16] = {};
    alignas(16) int16_t m_HistoryFixed[2][2][18][16] = {};
    alignas(16) int16_t m_Pcm[kMpegPcmBufferSamples] = {};
    int32_t m_SampleRate = 0;
    int32_t m_FrameDataLength = 0;
    int32_t m_PcmBytesPerFrame = 0;
    int32_t m_Layer2Limit = 0;
    int32_t m_JointBound = 0;
    alignas(16) float m_Overlap[2][576] = {};
    int16_t m_NonzeroCount[2] = {576, 576};
    CBitReservoir m_Reservoir;
    int32_t m_MainDataBegin = 0;
    int32_t m_PrivateBits = 0;
    int32_t m_Scfsi[2][4] = {};
    SGranuleInfo m_Granules[2][2];
    SScaleFactors m_ScaleFactors[2];
    int32_t m_ReservoirBytes = 0;
    // Main-data bytes received since construction, never rebased: tells a
    // reference to bytes before the stream start from a valid one.
    int64_t m_ReservoirTotal = 0;
    int32_t m_Bitrate = 0;
    const uint8_t* m_Input = nullptr;
    int32_t m_InputLength = 0;
    int32_t m_BitPosition = 0;
    int32_t m_NextFramePosition = 0;
    uint8_t m_Open = 0;
    uint8_t m_SynthesisPosition = 0;
    uint8_t m_Lsf = 0;
    uint8_t m_BandRow = 0;
    uint8_t m_GranulesPerFrame = 0;
    uint8_t m_Layer = 0;
    uint8_t m_Version = 0;
    uint8_t m_Protection = 0;
    uint8_t m_BitrateIndex = 0;
    uint8_t m_SampleRateIndex = 0;
    uint8_t m_Padding = 0;
    uint8_t m_Mode = 0;
    uint8_t m_ModeExtension = 0;
    uint8_t m_Primed = 0;
    // Per channel: the Layer III synthesis runs (and keeps its history) in
    // floating point because the signal is too loud for the fixed point.
    uint8_t m_FloatSynthesis[2] = {};
    uint8_t m_Channels = 0;
    int32_t m_OutputStep = 0;
    int32_t m_PcmReadPosition = 0;
    int32_t m_FramesSkipped = 0;
    int32_t m_SpectrumMismatches = 0;
};
