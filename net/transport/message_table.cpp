/*
 * Defines the one table that gives each message id, 0x00 to 0xDC, its total length in bytes, or a
 * marker when the message carries its own length. The helpers in the header range-check an id and
 * then use it directly as the row index, so the order of the rows is part of the data. The rows
 * are constants, so no start-up step has to run before a lookup. Changing the id range means
 * changing the count, the last id and the rows together.
 */
#include "net/transport/message_table.h"

namespace {
// Only bit 15 is set (0x8000 = 32768). Fixed lengths must stay below that, because the header
// tests the bit with a mask; the largest here is 713.
constexpr uint16_t kVariable = kVariableLength;
} // namespace

// constexpr lets the check below read the rows while compiling; the header's extern declaration
// still gives the table external linkage. Lengths include the id byte, so 0x29 with length 1 is an
// id with nothing after it. For 0x35 the fixed-length lookup gives 653; for 0x03 it finds the
// marker and gives 0, as it does for 0xDD, which is refused before a row is read.
constexpr std::array<MessageTableRow, kMessageIdCount> g_MessageTable = {{
    {0x00, 104},       {0x01, 5},         {0x02, 7},         {0x03, kVariable}, {0x04, 2},
    {0x05, 5},         {0x06, 5},         {0x07, 7},         {0x08, 14},        {0x09, 5},
    {0x0A, 11},        {0x0B, 7},         {0x0C, kVariable}, {0x0D, 3},         {0x0E, kVariable},
    {0x0F, 61},        {0x10, 215},       {0x11, kVariable}, {0x12, kVariable}, {0x13, 10},
    {0x14, 6},         {0x15, 9},         {0x16, kVariable}, {0x17, kVariable}, {0x18, kVariable},
    {0x19, kVariable}, {0x1A, kVariable}, {0x1B, 37},        {0x1C, kVariable}, {0x1D, 5},
    {0x1E, 4},         {0x1F, 8},         {0x20, 19},        {0x21, 8},         {0x22, 3},
    {0x23, 26},        {0x24, 7},         {0x25, 20},        {0x26, 5},         {0x27, 2},
    {0x28, 5},         {0x29, 1},         {0x2A, 5},         {0x2B, 2},         {0x2C, 2},
    {0x2D, 17},        {0x2E, 15},        {0x2F, 10},        {0x30, 5},         {0x31, kVariable},
    {0x32, 2},         {0x33, 2},         {0x34, 10},        {0x35, 653},       {0x36, kVariable},
    {0x37, 8},         {0x38, 7},         {0x39, 9},         {0x3A, kVariable}, {0x3B, kVariable},
    {0x3C, kVariable}, {0x3D, 2},         {0x3E, 37},        {0x3F, kVariable}, {0x40, 201},
    {0x41, kVariable}, {0x42, kVariable}, {0x43, 553},       {0x44, 713},       {0x45, 5},
    {0x46, kVariable}, {0x47, 11},        {0x48, 73},        {0x49, 93},        {0x4A, 5},
    {0x4B, 9},         {0x4C, kVariable}, {0x4D, kVariable}, {0x4E, 6},         {0x4F, 2},
    {0x50, kVariable}, {0x51, kVariable}, {0x52, kVariable}, {0x53, 2},         {0x54, 12},
    {0x55, 1},         {0x56, 11},        {0x57, 110},       {0x58, 106},       {0x59, kVariable},
    {0x5A, kVariable}, {0x5B, 4},         {0x5C, 2},         {0x5D, 73},        {0x5E, kVariable},
    {0x5F, 49},        {0x60, 5},         {0x61, 9},         {0x62, 15},        {0x63, 13},
    {0x64, 1},         {0x65, 4},         {0x66, kVariable}, {0x67, 21},        {0x68, kVariable},
    {0x69, kVariable}, {0x6A, 3},         {0x6B, 9},         {0x6C, 19},        {0x6D, 3},
    {0x6E, 14},        {0x6F, kVariable}, {0x70, 28},        {0x71, kVariable}, {0x72, 5},
    {0x73, 2},         {0x74, kVariable}, {0x75, 35},        {0x76, 16},        {0x77, 17},
    {0x78, kVariable}, {0x79, 9},         {0x7A, kVariable}, {0x7B, 2},         {0x7C, kVariable},
    {0x7D, 13},        {0x7E, 2},         {0x7F, kVariable}, {0x80, 62},        {0x81, kVariable},
    {0x82, 2},         {0x83, 39},        {0x84, 69},        {0x85, 2},         {0x86, kVariable},
    {0x87, kVariable}, {0x88, 66},        {0x89, kVariable}, {0x8A, kVariable}, {0x8B, kVariable},
    {0x8C, 11},        {0x8D, kVariable}, {0x8E, kVariable}, {0x8F, kVariable}, {0x90, 19},
    {0x91, 65},        {0x92, kVariable}, {0x93, 99},        {0x94, kVariable}, {0x95, 9},
    {0x96, kVariable}, {0x97, 2},         {0x98, kVariable}, {0x99, 26},        {0x9A, kVariable},
    {0x9B, 258},       {0x9C, 309},       {0x9D, 51},        {0x9E, kVariable}, {0x9F, kVariable},
    {0xA0, 3},         {0xA1, 9},         {0xA2, 9},         {0xA3, 9},         {0xA4, 149},
    {0xA5, kVariable}, {0xA6, kVariable}, {0xA7, 4},         {0xA8, kVariable}, {0xA9, kVariable},
    {0xAA, 5},         {0xAB, kVariable}, {0xAC, kVariable}, {0xAD, kVariable}, {0xAE, kVariable},
    {0xAF, 13},        {0xB0, kVariable}, {0xB1, kVariable}, {0xB2, kVariable}, {0xB3, kVariable},
    {0xB4, kVariable}, {0xB5, 64},        {0xB6, 9},         {0xB7, kVariable}, {0xB8, kVariable},
    {0xB9, 3},         {0xBA, 6},         {0xBB, 9},         {0xBC, 3},         {0xBD, kVariable},
    {0xBE, kVariable}, {0xBF, kVariable}, {0xC0, 36},        {0xC1, kVariable}, {0xC2, kVariable},
    {0xC3, kVariable}, {0xC4, 6},         {0xC5, 203},       {0xC6, 1},         {0xC7, 49},
    {0xC8, 2},         {0xC9, 6},         {0xCA, 6},         {0xCB, 7},         {0xCC, kVariable},
    {0xCD, 1},         {0xCE, kVariable}, {0xCF, 78},        {0xD0, kVariable}, {0xD1, 2},
    {0xD2, 25},        {0xD3, kVariable}, {0xD4, kVariable}, {0xD5, kVariable}, {0xD6, kVariable},
    {0xD7, kVariable}, {0xD8, kVariable}, {0xD9, 268},       {0xDA, kVariable}, {0xDB, kVariable},
    {0xDC, 9},
}};

// The table is indexed by id; a row out of place would give one message another's length.
static_assert([] {
    // Rows left out at the end would be zero-filled by the array, so their id 0 fails here too; a
    // row too many does not compile at all. Only ids are compared: a mistyped length still
    // compiles.
    for (uint32_t i = 0; i < kMessageIdCount; ++i)
        if (g_MessageTable[i].id != i) return false;
    return true;
}());
