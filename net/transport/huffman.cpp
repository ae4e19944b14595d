/*
 * Turns the bit-packed server stream into message bytes, at most one message per call, through two
 * look-up tables derived from the list of code texts. The texts become numeric codes at compile
 * time; BuildHuffmanTree spreads these over a single-symbol table and then derives the pair table
 * from it. Decoding runs on the pair table while both input and output have eight bytes to spare,
 * and goes symbol by symbol near either end. Bit position and output length belong to the caller,
 * so a message that arrives in pieces is continued by calling again with the same two values.
 */
#include "net/transport/huffman.h"

#include <array>

#include "base/byte_order.h"

namespace {

// The code of each symbol, first-sent bit on the left, in symbol order (the end symbol last).
constexpr const char* kCodeText[kHuffmanSymbolCount] = {
    "00",          "11111",       "100010",      "0110100",     "1110101",     "101000",      "111011",
    "0110010",     "11100000",    "01100010",    "1010110",     "01111001",    "110011101",   "10010111",
    "101010",      "1010111",     "01110001",    "01011011",    "111001100",   "10100111",    "0100101",
    "1001111",     "01100110",    "01111101",    "110010001",   "111001110",   "0111111",     "010010000",
    "01011001",    "01111011",    "10010001",    "11000110",    "101101",      "110000110",   "01101111",
    "010010011",   "0111001100",  "01011010",    "0110101110",  "0111000000",  "101001000",   "101001010",
    "010000010",   "0110011111",  "101110001",   "100100000",   "011100111",   "0111110011",  "101001011",
    "100000000",   "110010000",   "010011",      "101100001",   "100100101",   "100110011",   "110010101",
    "101110011",   "111001010",   "010000110",   "111101001",   "011011011",   "111101100",   "010001011",
    "010000101",   "01010",       "10010110",    "10011100",    "111000011",   "110011100",   "010001111",
    "110001111",   "010010001",   "010000111",   "011000110",   "101110111",   "010001001",   "011010110",
    "010001100",   "111101110",   "111101011",   "010000100",   "101100100",   "101110101",   "111001101",
    "01011110",    "010001000",   "100101011",   "101110010",   "100001010",   "010001101",   "100111010",
    "100011100",   "0111100001",  "0111100000",  "110000111",   "0111011100",  "0111011111",  "1110100",
    "110011111",   "10001101",    "11100100",    "1111001",     "011101010",   "011100001",   "01000000",
    "1000001",     "100001011",   "010110000",   "01101010",    "11000001",    "1110001",     "1111000",
    "10110001",    "101001100",   "1000011",     "01110110",    "1100110",     "1001101",     "010001010",
    "101111",      "11001001",    "011001110",   "101001001",   "101100000",   "0110111010",  "0110011110",
    "1110011111",  "011100101",   "110010100",   "110000100",   "100100110",   "0110000",     "01101100",
    "100100001",   "111101000",   "0111000001",  "0100011101",  "0101100011",  "1110000101",  "1111011011",
    "0101111101",  "0100000110",  "1110010111",  "1001001110",  "0101110",     "10011000",    "1100111100",
    "1100101110",  "0111101001",  "010111111",   "1111011111",  "0111011101",  "1100101101",  "1011101101",
    "1100001011",  "0100000111",  "1011101000",  "1111011110",  "0100100101",  "0111101000",  "011101001",
    "0111001101",  "0110110101",  "101100101",   "1000110010",  "1011100001",  "01110101110", "01111000110",
    "01111100010", "1000000101",  "1010011010",  "1001001000",  "1011001101",  "1000111011",  "01111000101",
    "1001010001",  "1011101001",  "1001010010",  "111101010",   "01110100000", "01110010001", "1000111100",
    "01110010010", "01111010101", "1000110011",  "1011001100",  "01110010000", "0110111011",  "01110100001",
    "01111000100", "1000010001",  "1000000011",  "100101010",   "1000110001",  "01111100000", "1010011011",
    "01111010111", "1000000010",  "01110101101", "1000010011",  "1001010011",  "1100101100",  "1000111101",
    "1000111111",  "1100101111",  "0100011100",  "1110000100",  "1100011100",  "0101111100",  "1100001010",
    "1011100000",  "1001110110",  "1001010000",  "01111100011", "1110010110",  "0110001111",  "1000000100",
    "1000000110",  "1000110000",  "1001100101",  "1000010010",  "1000111110",  "01110101100", "01110010011",
    "01111100001", "0111011110",  "01111010110", "1100011101",  "01111100101", "01111100100", "1000000111",
    "01111000111", "1001110111",  "01111010100", "11000000",    "0101100010",  "1111011010",  "0100100100",
    "0110110100",  "1001100100",  "1100111101",  "0111010001",  "0110101111",  "1110011110",  "1001001111",
    "01101110011", "1001001001",  "01101110010", "101100111",   "1000010000",  "1000111010",  "0110111000",
    "01110101111", "0110001110",  "1011101100",  "1100010",     "1101",
};

// Each character is shifted in from the right, so the first one ends up most significant:
// "0110100" gives bits 0x34 and length 7. The length has to be kept as well, because leading zeros
// vanish in the number.
constexpr HuffmanCode ParseCode(const char* text) {
    HuffmanCode code{0, 0};
    for (; *text; ++text) {
        code.bits = static_cast<uint16_t>((code.bits << 1) | (*text == '1' ? 1 : 0));
        ++code.length;
    }
    return code;
}

constexpr std::array<HuffmanCode, kHuffmanSymbolCount> kCodes = [] {
    std::array<HuffmanCode, kHuffmanSymbolCount> codes{};
    for (int i = 0; i < kHuffmanSymbolCount; ++i)
        codes[i] = ParseCode(kCodeText[i]);
    return codes;
}();

// One entry per 11-bit window of the input: the symbol whose code starts the
// window (low 9 bits) and that code's length (bits 9 to 12). Decoding a symbol
// is one look-up instead of a walk down a tree bit by bit.
constexpr int kTableBits = kHuffmanMaxCodeLength;
// Symbols run up to 256 and so need 9 bits; lengths up to 11 need 4 more, which together fit a
// 16-bit entry.
constexpr uint16_t kSymbolMask = 0x1FF;
constexpr int kLengthShift = 9;
std::array<uint16_t, 1u << kTableBits> g_HuffmanDecodeTable{};

// The fast path looks at 12 bits at once and takes up to two whole codes from
// them: first byte (bits 0-7), second byte (8-15), bits used (16-19), bytes
// given (20-21), and whether an end code closed the run (bit 22).
constexpr int kPairBits = 12;
constexpr uint32_t kPairEnd = 1u << 22;
std::array<uint32_t, 1u << kPairBits> g_HuffmanPairTable{};
bool g_HuffmanTableBuilt = false;

// Works out what one 12-bit window yields. For 001101 followed by any six bits, the first code is
// 00 (symbol 0, 2 bits) and the second 1101 (the end symbol, 4 bits), so the entry says one byte,
// 6 bits used, end reached.
uint32_t MakePairEntry(uint32_t window) {
    // The single-symbol table takes 11 bits, so the window's last bit is dropped. No code is
    // longer than 11 bits, so the first code is whole in every window.
    const uint16_t first = g_HuffmanDecodeTable[window >> (kPairBits - kTableBits)];
    const uint32_t length1 = first >> kLengthShift;
    const uint32_t symbol1 = first & kSymbolMask;
    // An end code in first place gives no bytes, and what follows it is padding or another
    // message, so no second code is looked for.
    if (symbol1 == kHuffmanEndSymbol) return (length1 << 16) | kPairEnd;
    // Moves the first code out at the top and masks back to 12 bits. Zeros enter at the bottom, so
    // the second look-up may see bits that are not from the stream.
    const uint32_t rest = (window << length1) & ((1u << kPairBits) - 1);
    const uint16_t second = g_HuffmanDecodeTable[rest >> (kPairBits - kTableBits)];
    const uint32_t length2 = second >> kLengthShift;
    const uint32_t symbol2 = second & kSymbolMask;
    // A second code that needs more than the window's real bits was matched with those zeros. It
    // is left for the next look, which sees its true bits; symbol2 must not be used before this
    // test.
    if (length1 + length2 > kPairBits) return symbol1 | (length1 << 16) | (1u << 20);
    if (symbol2 == kHuffmanEndSymbol) return symbol1 | ((length1 + length2) << 16) | (1u << 20) | kPairEnd;
    return symbol1 | (symbol2 << 8) | ((length1 + length2) << 16) | (2u << 20);
}

// The next 11 bits at pos, zero beyond the end of the input.
uint32_t PeekTail(const uint8_t* in, size_t size, size_t pos) {
    // Three bytes are enough: at most 7 bits are skipped in the first one and 11 are wanted, 18 of
    // the 24.
    const size_t byte = pos >> 3;
    uint32_t window = 0;
    for (size_t i = 0; i < 3; ++i)
        window = (window << 8) | (byte + i < size ? in[byte + i] : 0);
    // With pos & 7 equal to 5 the shift is 24 - 11 - 5 = 8, which leaves bits 5 to 15 of the three
    // bytes at the bottom.
    return (window >> (24 - kTableBits - (pos & 7))) & ((1u << kTableBits) - 1);
}

} // namespace

// A symbol out of range gives length 0, which no real code has, so a caller can tell the two
// apart.
HuffmanCode GetHuffmanCode(int symbol) {
    return symbol >= 0 && symbol < kHuffmanSymbolCount ? kCodes[symbol] : HuffmanCode{0, 0};
}

void BuildHuffmanTree() {
    if (g_HuffmanTableBuilt) return;
    for (int symbol = 0; symbol < kHuffmanSymbolCount; ++symbol) {
        const HuffmanCode code = kCodes[symbol];
        // The bits of the window behind a code can be anything, so the code owns every entry that
        // starts with it. For 11111 there are 6 spare bits: first is 31 << 6 = 1984, and the 64
        // entries 1984 to 2047 all get symbol 1 with length 5.
        const int spare = kTableBits - code.length;
        const uint32_t first = static_cast<uint32_t>(code.bits) << spare;
        for (uint32_t i = 0; i < (1u << spare); ++i)
            g_HuffmanDecodeTable[first + i] = static_cast<uint16_t>(symbol | (code.length << kLengthShift));
    }
    // Must come after the loop above, since MakePairEntry reads the single-symbol table.
    for (uint32_t window = 0; window < g_HuffmanPairTable.size(); ++window)
        g_HuffmanPairTable[window] = MakePairEntry(window);
    g_HuffmanTableBuilt = true;
}

HuffmanStatus HuffmanDecodeMessage(std::span<const uint8_t> input, size_t& bitPosition,
                                   std::span<uint8_t> output, size_t& outputLength) {
    if (!g_HuffmanTableBuilt) BuildHuffmanTree();
    const uint8_t* in = input.data();
    const size_t size = input.size();
    uint8_t* out = output.data();
    const size_t capacity = output.size();
    size_t pos = bitPosition;
    size_t length = outputLength;
    // Leaves both caller values untouched. Without this test a full output would reach the loops
    // below, and the slow one stores a byte before it checks for room.
    if (length >= capacity) return HuffmanStatus::OutputFull;

    // Position and length are worked on in local copies; every exit from here on must go through
    // this to hand them back.
    auto finish = [&](HuffmanStatus status) {
        bitPosition = pos;
        outputLength = length;
        return status;
    };

    // Fast path: eight whole bytes from the current one give at least 57 bits,
    // enough for four looks of 12 bits; the output has room for their eight bytes
    // (a look that gives fewer bytes writes a spare one past the end, unused).
    while ((pos >> 3) + 8 <= size && capacity - length >= 8) {
        // The shift throws out the bits of the first byte that are already used, so the next
        // unread bit is the top one. At pos 13 the load starts at byte 1 and is shifted by 5.
        uint64_t window = LoadU64BE(in + (pos >> 3)) << (pos & 7);
        for (int k = 0; k < 4; ++k) {
            const uint32_t entry = g_HuffmanPairTable[window >> (64 - kPairBits)];
            const unsigned bits = (entry >> 16) & 15;
            // Both bytes are stored whatever the entry holds, and only the length tells how many
            // count; a spare one is overwritten by the next store. Before look k the length has
            // grown by at most 2k, so the last look writes no further than the eighth byte.
            out[length] = static_cast<uint8_t>(entry);
            out[length + 1] = static_cast<uint8_t>(entry >> 8);
            length += (entry >> 20) & 3;
            pos += bits;
            window <<= bits;
            if (entry & kPairEnd) {
                // The next message starts on a byte boundary, so the position is rounded up: 13
                // becomes 16, and 16 stays 16. The rest of the window is dropped, as it no longer
                // lines up with the position.
                pos = (pos + 7) & ~size_t{7};
                return finish(HuffmanStatus::MessageEnd);
            }
        }
    }
    // The fast path can fill the output exactly, and the loop below would then store one byte
    // beyond it. An end code right behind the last byte is not looked at, so a message needs at
    // least one byte of output to spare to be reported as ended.
    if (length == capacity) return finish(HuffmanStatus::OutputFull);

    const size_t totalBits = size * 8;
    while (pos < totalBits) {
        const uint16_t entry = g_HuffmanDecodeTable[PeekTail(in, size, pos)];
        const unsigned codeLength = entry >> kLengthShift;
        const unsigned symbol = entry & kSymbolMask;
        // The look-up may have matched zeros that PeekTail put behind the input. Leaving before
        // pos moves keeps it on the first bit of this code, so the next call decodes it again with
        // more input.
        if (codeLength > totalBits - pos) break; // the rest of this code has not arrived yet
        pos += codeLength;
        if (symbol == kHuffmanEndSymbol) {
            pos = (pos + 7) & ~size_t{7};
            return finish(HuffmanStatus::MessageEnd);
        }
        out[length++] = static_cast<uint8_t>(symbol);
        if (length == capacity) return finish(HuffmanStatus::OutputFull);
    }
    // Also reached when the input ends exactly between two codes; pos is then the end of the
    // input.
    return finish(HuffmanStatus::NeedInput);
}
