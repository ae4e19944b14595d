// Fixture files for the decoder tests, made at test time with the reference
// tools in a temporary folder, and the comparison of our PCM with the
// reference library's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/mpeg/mpeg_decoder.h"

// Decoder objects of their own come from the module arena; tests embed one.
struct SDecoderBox {
    CMpegAudioDecoder Decoder;
};
inline std::unique_ptr<SDecoderBox> MakeDecoder() {
    return std::make_unique<SDecoderBox>();
}

// Decodes a whole stream the way the music player does: ReadPcm until the
// bit position has passed the end of the input.
std::vector<int16_t> DecodeWithOurs(const std::vector<uint8_t>& stream, int32_t* channels = nullptr);

struct SComparison {
    double Rms = 0.0; // LSB
    int32_t Max = 0;  // LSB
    size_t Count = 0; // samples compared
};

// ours[i + offset * channels] against ref[i]; offset in samples per channel.
SComparison ComparePcm(const std::vector<int16_t>& ours, const std::vector<int16_t>& ref, int32_t channels,
                       int32_t offset, size_t skipRef = 0);

// Decodes the stream with ours (fixed or float Layer III synthesis) and with
// the reference library, aligns the outputs by the known start delay, prints
// and returns the difference.
SComparison MeasureAgainstReference(const std::vector<uint8_t>& stream, const char* label, bool fixed);

// Samples per channel of an encoder's information frame at the stream start
// (which the reference library skips), else 0.
int32_t InfoFrameSamples(const std::vector<uint8_t>& stream);
// Samples per channel by which our output leads the reference library's.
int32_t KnownStartOffset(const std::vector<uint8_t>& stream);

// The temporary fixture folder of the test program (created once).
const std::string& FixtureDir();
// Makes FixtureDir()/name with the given tool arguments unless it exists;
// the path, or empty when the tool failed.
std::string MakeFixture(const std::string& name, std::vector<std::string> args);

// ISO 11172-4 limits, in LSB of 16-bit output.
inline constexpr double kLimitedAccuracyRms = 32768.0 / 2048.0 / 3.4641016151377544;
inline constexpr double kFullAccuracyRms = 32768.0 / 32768.0 / 3.4641016151377544;

// A sox signal ("sweep" at -20 dBFS, "multitone", "noise", "clicks", "loud")
// of a few seconds; the path, or empty when sox failed.
std::string SignalFixture(const std::string& kind, int32_t rate, int32_t channels);
// The signal encoded by lame with the given options, cached by name.
std::string LameFixture(const std::string& name, const std::string& signal, int32_t rate, int32_t channels,
                        const std::vector<std::string>& options);
// The same encoded as Layer II by twolame.
std::string TwolameFixture(const std::string& name, const std::string& signal, int32_t rate, int32_t channels,
                           const std::vector<std::string>& options);
