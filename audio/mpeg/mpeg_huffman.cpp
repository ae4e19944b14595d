// Builds the lookup tables of the Layer III Huffman codes: a primary table
// indexed by the next bits of the stream, with subtables for longer codes.
#include <algorithm>
#include <vector>

#include "audio/mpeg/mpeg_huffman_tables.h"

namespace {

// Turns each Huffman code table into a flat array of entries, so that decoding a word takes one
// read or a few. On first use the constructor lists a table's words with their values and sign
// counts, and BuildLevel fills a 1024-slot primary level, appending subtables to the same array.
// The 34 selectable views are pointed at the arrays once these are complete, and GetHuffmanTable
// hands the views out.
struct SCodeWord {
    uint32_t Code;
    int32_t Length;
    uint32_t Value;
    int32_t Signs; // sign bits that follow the code word (one per non-zero value)
};

constexpr int32_t kPrimaryBits = kHuffmanPrimaryBits;
constexpr int32_t kSubBits = 5;

// Fills the table of `bits` index bits that follows `prefixLength` bits of prefix.
void BuildLevel(std::vector<uint32_t>& out, size_t base, uint32_t prefix, int32_t prefixLength, int32_t bits,
                const std::vector<SCodeWord>& words) {
    const int32_t total = prefixLength + bits;
    // A word shorter than the level fills every slot it begins: a 3-bit word takes 128 of the 1024
    // primary slots. This relies on no word being a prefix of another.
    for (uint32_t slot = 0; slot < (1u << bits); ++slot) {
        const uint32_t pattern = (prefix << bits) | slot; // total bits
        // A pattern no code covers reads as value 0.
        uint32_t entry = static_cast<uint32_t>(total) | (static_cast<uint32_t>(total) << 16);
        std::vector<SCodeWord> longer;
        bool leaf = false;
        for (const SCodeWord& w : words) {
            if (w.Length <= total) {
                if ((pattern >> (total - w.Length)) == w.Code) {
                    // The length with signs lets a reader skip both at once: a 3-bit word for x =
                    // 1, y = 1 stores 3 in the low byte and 5 in bits 16 to 23. Linbits are not
                    // counted.
                    entry = (static_cast<uint32_t>(w.Length + w.Signs) << 16) | (w.Value << 8) |
                            static_cast<uint32_t>(w.Length);
                    leaf = true;
                    break;
                }
            } else if ((w.Code >> (w.Length - total)) == pattern) {
                longer.push_back(w);
            }
        }
        if (leaf || longer.empty()) {
            out[base + slot] = entry;
            continue;
        }
        int32_t maxLength = 0;
        for (const SCodeWord& w : longer)
            maxLength = std::max(maxLength, w.Length);
        // At least 1, as these words are longer than total, so the recursion ends. A 19-bit word
        // takes levels of 10, 5 and 4 bits.
        const int32_t subBits = std::min(kSubBits, maxLength - total);
        const size_t sub = out.size();
        // Growing may move the array, so links are offsets from its start and slots are written by
        // index.
        out.resize(sub + (size_t{1} << subBits));
        out[base + slot] = 0x80000000u | static_cast<uint32_t>(sub) | (static_cast<uint32_t>(subBits) << 20) |
                           (static_cast<uint32_t>(total) << 25);
        BuildLevel(out, sub, pattern, total, subBits, longer);
    }
}

struct SHuffmanTables {
    std::vector<uint32_t> Lookups[34];
    SHuffmanTable Tables[34];

    SHuffmanTables() {
        for (const SHuffmanCodeTable& t : kHuffmanCodeTables) {
            std::vector<SCodeWord> words;
            const int32_t count = t.Id >= 32 ? 16 : t.Dim * t.Dim;
            for (int32_t i = 0; i < count; ++i) {
                // Pair codes are listed row by row in x: with Dim 3, index 5 is x = 1, y = 2,
                // packed as 18.
                const uint32_t value = t.Id >= 32 ? static_cast<uint32_t>(i)
                                                  : static_cast<uint32_t>((i / t.Dim) * 16 + (i % t.Dim));
                const int32_t signs =
                    t.Id >= 32 ? __builtin_popcount(value) : ((value >> 4) != 0) + ((value & 15) != 0);
                words.push_back({t.Codes[i], t.Lengths[i], value, signs});
            }
            std::vector<uint32_t>& lookup = Lookups[t.Id];
            lookup.resize(size_t{1} << kPrimaryBits);
            BuildLevel(lookup, 0, 0, 0, kPrimaryBits, words);
        }
        // table_select -> code table, xlen, linbits; 0, 4 and 14 have no code words.
        static const int32_t kSource[32] = {0,  1,  2,  3,  0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 0,  15,
                                            16, 16, 16, 16, 16, 16, 16, 16, 24, 24, 24, 24, 24, 24, 24, 24};
        static const int32_t kXlen[32] = {0,  2,  3,  3,  0,  4,  4,  6,  6,  6,  8,  8,  8,  16, 0,  16,
                                          16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};
        static const int32_t kLinbits[32] = {0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0, 0, 0, 0, 0,  0,
                                             1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
        for (int32_t s = 0; s < 32; ++s) {
            const int32_t source = kSource[s];
            // Taken after the lookups have their final size, because a later resize could leave
            // the pointer dangling. Selects 16 to 23 share one lookup and differ only in linbits,
            // as do 24 to 31.
            Tables[s] = {source ? Lookups[source].data() : nullptr, kPrimaryBits, kXlen[s], kLinbits[s]};
        }
        Tables[32] = {Lookups[32].data(), kPrimaryBits, 0, 0};
        Tables[33] = {Lookups[33].data(), kPrimaryBits, 0, 0};
    }
};

const SHuffmanTables& Tables() {
    static const SHuffmanTables s_Tables;
    return s_Tables;
}

} // namespace

// An out-of-range select gets table 0, whose Lookup is null like those of 4 and 14; test for null
// before a lookup.
const SHuffmanTable& GetHuffmanTable(int32_t select) {
    return Tables().Tables[select >= 0 && select < 34 ? select : 0];
}
