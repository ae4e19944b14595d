// The server side of the Huffman code: encodes messages with the client's own
// code table, each closed by the end symbol and padded with zero bits to a byte.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Appends the coded form of one message to out.
void HuffmanEncodeMessage(std::span<const uint8_t> message, std::vector<uint8_t>& out);
std::vector<uint8_t> HuffmanEncodeMessage(std::span<const uint8_t> message);
