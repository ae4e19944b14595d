// The fixed Huffman code of the server stream: 257 symbols, the byte values and
// an end symbol that closes each message. Codes are 2 to 11 bits, sent most
// significant bit first; after an end symbol the rest of its byte is padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr uint16_t kHuffmanEndSymbol = 0x100;
inline constexpr int kHuffmanSymbolCount = 257;
inline constexpr int kHuffmanMaxCodeLength = 11;

struct HuffmanCode {
    uint16_t bits;  // right-aligned; the first bit sent is the most significant of the length
    uint8_t length; // in bits
};
HuffmanCode GetHuffmanCode(int symbol);

// Builds the decoding table (once; later calls do nothing). Every connection
// constructor calls it.
void BuildHuffmanTree();

enum class HuffmanStatus : uint8_t {
    NeedInput,  // the input ran out; bitPosition is at the first bit of the unfinished code
    MessageEnd, // an end symbol; bitPosition is at the start of the next byte
    OutputFull, // the output is full without an end symbol
};

// Decodes from bitPosition (counted from input's first bit) into output from
// outputLength on, until an end symbol, the end of the input or a full output.
HuffmanStatus HuffmanDecodeMessage(std::span<const uint8_t> input, size_t& bitPosition,
                                   std::span<uint8_t> output, size_t& outputLength);
