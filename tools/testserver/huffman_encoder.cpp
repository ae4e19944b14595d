/*
 * Strings the table's codes together, highest bit first, and cuts the bit stream into bytes as it
 * grows.
 */
#include "tools/testserver/huffman_encoder.h"

#include "net/transport/huffman.h"

void HuffmanEncodeMessage(std::span<const uint8_t> message, std::vector<uint8_t>& out) {
    uint32_t pending = 0; // bits not yet written, right-aligned
    int pendingBits = 0;
    auto put = [&](HuffmanCode code) {
        pending = (pending << code.length) | code.bits;
        pendingBits += code.length;
        while (pendingBits >= 8) {
            pendingBits -= 8;
            out.push_back(static_cast<uint8_t>(pending >> pendingBits));
        }
        // Drops written bits; at most seven remain, so codes of up to 25 bits fit.
        pending &= (1u << pendingBits) - 1;
    };
    for (uint8_t byte : message)
        put(GetHuffmanCode(byte));
    put(GetHuffmanCode(kHuffmanEndSymbol));
    // Left-aligns the rest: three bits 101 become 0xA0.
    if (pendingBits > 0) out.push_back(static_cast<uint8_t>(pending << (8 - pendingBits)));
}

std::vector<uint8_t> HuffmanEncodeMessage(std::span<const uint8_t> message) {
    std::vector<uint8_t> out;
    HuffmanEncodeMessage(message, out);
    return out;
}
