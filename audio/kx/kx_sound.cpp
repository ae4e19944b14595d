// Kx sound: 4-bit IMA ADPCM, mono and stereo.
#include <algorithm>
#include <array>

#include "audio/kx/kx.h"

namespace {

// Turns 4-bit codes into 16-bit samples by adding a signed difference to a running predictor and
// moving an index through a table of step sizes. The mono and stereo decoders normalise the state
// they are handed, pass the nibbles through DecodeNibble and leave the updated state for the next
// call. The caller keeps that state, and a stream has to be decoded in order because each sample
// builds on the one before.
constexpr std::array<int32_t, 89> kSteps{
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a nibble, so its sign plays no part: 0 to 3 lower the step
// index by one, 4 to 7 raise it by 2 to 8.
constexpr std::array<int32_t, 8> kIndexAdjust{-1, -1, -1, -1, 2, 4, 6, 8};

// The difference of every nibble at every step, one row of 16 a step, as the decoder looks
// them up rather than adding the step's parts each time.
struct DifferenceRows {
    std::array<std::array<int32_t, 16>, 89> rows{};
    constexpr DifferenceRows() {
        for (size_t s = 0; s < kSteps.size(); ++s) {
            const int32_t step = kSteps[s];
            for (int32_t nibble = 0; nibble < 16; ++nibble) {
                // Each shift truncates on its own, so one multiplication can't replace the sum: at
                // step 7, nibble 7 gives 0 + 7 + 3 + 1 = 11, while 7 * 15 / 8 is 13.
                int32_t difference = step >> 3;
                if (nibble & 4) difference += step;
                if (nibble & 2) difference += step >> 1;
                if (nibble & 1) difference += step >> 2;
                rows[s][static_cast<size_t>(nibble)] = (nibble & 8) ? -difference : difference;
            }
        }
    }
};
constexpr DifferenceRows kDifferences;

int16_t DecodeNibble(uint32_t nibble, int32_t& predictor, int32_t& stepIndex) {
    // The lookup must come before the index moves, as a nibble is scaled by the step its
    // predecessors left.
    predictor =
        std::clamp(predictor + kDifferences.rows[static_cast<size_t>(stepIndex)][nibble & 15], -32768, 32767);
    stepIndex = std::clamp(stepIndex + kIndexAdjust[nibble & 7], 0, 88);
    return static_cast<int16_t>(predictor);
}

// The carried predictor is its low 16 bits, sign-extended; a step index out of range is
// brought back into it rather than indexing past the table.
void Normalise(int32_t& predictor, int32_t& stepIndex) {
    predictor = static_cast<int16_t>(static_cast<uint16_t>(predictor));
    stepIndex = std::clamp(stepIndex, 0, 88);
}

} // namespace

// startSample counts nibbles from the start of source, high half first, so 3 means the low half of
// byte 1. Skipped nibbles are not decoded: predictor and stepIndex must already be the state at
// that sample. The result falls short of count when source runs out.
size_t KxDecodeAdpcmMono(uint32_t startSample, const uint8_t* source, size_t sourceBytes,
                         int16_t* destination, size_t count, int32_t& predictor, int32_t& stepIndex) {
    Normalise(predictor, stepIndex);
    if (!source || !destination) return 0;
    size_t written = 0;
    for (uint64_t n = startSample; written < count; ++n) {
        const uint64_t byte = n / 2;
        if (byte >= sourceBytes) break;
        const uint32_t nibble = (n & 1) ? source[byte] & 15u : source[byte] >> 4u;
        destination[written++] = DecodeNibble(nibble, predictor, stepIndex);
    }
    return written;
}

// Each byte is one sample pair, left in the high nibble, so destination needs room for 2 *
// countBytes samples.
void KxDecodeAdpcmStereo(const uint8_t* source, int16_t* destination, size_t countBytes, uint32_t& predictors,
                         uint32_t& stepIndexes) {
    int32_t left = static_cast<int32_t>(predictors & 0xFFFF), right = static_cast<int32_t>(predictors >> 16);
    int32_t leftStep = static_cast<int32_t>(stepIndexes & 0xFFFF),
            rightStep = static_cast<int32_t>(stepIndexes >> 16);
    Normalise(left, leftStep);
    Normalise(right, rightStep);
    if (source && destination) {
        for (size_t i = 0; i < countBytes; ++i) {
            destination[2 * i] = DecodeNibble(source[i] >> 4u, left, leftStep);
            destination[2 * i + 1] = DecodeNibble(source[i] & 15u, right, rightStep);
        }
    }
    // Without the mask a negative left would fill the upper half with ones and overwrite right;
    // the step indexes stay within 0 to 88 and need none.
    predictors = (static_cast<uint32_t>(right) << 16) | (static_cast<uint32_t>(left) & 0xFFFF);
    stepIndexes = (static_cast<uint32_t>(rightStep) << 16) | static_cast<uint32_t>(leftStep);
}

int32_t KxAdpcmStepSize(int32_t stepIndex) {
    return kSteps[static_cast<size_t>(std::clamp(stepIndex, 0, 88))];
}
