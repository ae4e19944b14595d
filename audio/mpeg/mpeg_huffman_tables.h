// Huffman code tables of Layer III (pair tables 1..24 and count1 tables A, B)
// and the lookup structures the spectrum decoder walks.
#pragma once

#include <cstdint>

struct SHuffmanCodeTable {
    int32_t Id;  // 1..24 pair tables, 32 and 33 the count1 tables A and B
    int32_t Dim; // values per dimension (count1 tables: 4 bits v w x y)
    const uint16_t* Codes;
    const uint8_t* Lengths;
};

inline constexpr int32_t kHuffmanCodeTableCount = 17;
extern const SHuffmanCodeTable kHuffmanCodeTables[kHuffmanCodeTableCount];

// Decoding view of table_select 0..31 and the count1 tables (32 = A, 33 = B).
// Lookup entries: a leaf holds the code length in bits 0..7, the value in
// bits 8..15 and the code length plus its sign bits in bits 16..23; an inner
// entry has bit 31 set, the subtable offset in bits 0..19, its index width
// in bits 20..24 and the bits consumed before it in bits 25..30.
struct SHuffmanTable {
    const uint32_t* Lookup; // null: no code words, the table decodes to zeros
    int32_t PrimaryBits;
    int32_t Xlen;
    int32_t Linbits;
};

const SHuffmanTable& GetHuffmanTable(int32_t select);

// Index bits of every primary lookup table.
inline constexpr int32_t kHuffmanPrimaryBits = 10;

// The leaf entry of the code word at the start of a 32-bit window. Takes the
// lookup entries rather than the table so that a loop can hold them in a
// register.
inline uint32_t LookupHuffmanEntry(const uint32_t* lookup, uint32_t window) {
    uint32_t entry = lookup[window >> (32 - kHuffmanPrimaryBits)];
    while (entry & 0x80000000u) {
        const uint32_t offset = entry & 0xFFFFF;
        const uint32_t bits = (entry >> 20) & 31;
        const uint32_t consumed = (entry >> 25) & 63;
        entry = lookup[offset + ((window << consumed) >> (32 - bits))];
    }
    return entry;
}

// Decodes one code word from a 32-bit window that starts at the code word.
// Returns the value and stores the code length.
inline uint32_t LookupHuffmanCode(const uint32_t* lookup, uint32_t window, int32_t* length) {
    const uint32_t entry = LookupHuffmanEntry(lookup, window);
    *length = static_cast<int32_t>(entry & 0xFF);
    return (entry >> 8) & 0xFF;
}

inline uint32_t LookupHuffmanCode(const SHuffmanTable& table, uint32_t window, int32_t* length) {
    return LookupHuffmanCode(table.Lookup, window, length);
}
