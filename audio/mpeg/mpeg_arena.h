// The decoder module's own memory arena, from which decoder objects allocated
// on their own are carved, and the float sample source that offers a decoded
// stream to a pulling consumer one channel at a time.
#pragma once

#include <cstddef>
#include <cstdint>

// Makes block the current arena. Blocks handed out are 16-byte aligned.
void DecoderArenaInit(void* block, int32_t size);
void* DecoderArenaAlloc(int32_t size);
void DecoderArenaFree(void* pointer);
// Highest fill ever reached, in percent of the block.
int32_t DecoderArenaPeakPercent();

class CMpegAudioDecoder;
struct CFloatSampleSource;

using FloatSourceRead = int32_t (*)(CFloatSampleSource* source, int32_t count, int32_t unused, float* out);
using FloatSourceClose = void (*)(CFloatSampleSource* source);
using FloatSourcePosition = int32_t (*)(CFloatSampleSource* source);

struct SFloatSourceContext {
    CMpegAudioDecoder* Decoder;
    int16_t Pcm[4096];
};

struct CFloatSampleSource {
    FloatSourceRead Read = nullptr;
    FloatSourceClose Close = nullptr;
    int16_t Channel = 0;
    SFloatSourceContext* Context = nullptr;
    int32_t Stride = 1;
    int32_t Position = 0;
    int32_t Total = 0;
};

struct SFloatSourceParams {
    const uint8_t* Data = nullptr;
    int32_t DataLength = 0; // bounds every read of the stream
    int32_t Channels = 1;
    int32_t TotalSamples = 0;
    FloatSourcePosition PositionCallback = nullptr; // filled in by the creation
};

// Channel 0 opens a decoder on the data; other channels share the context that
// channel 0 created last. False when the source cannot deliver anything.
bool CreateFloatSampleSource(CFloatSampleSource* source, int16_t channel, SFloatSourceParams* params);
