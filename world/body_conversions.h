// Which extra animation file set holds each body's animations ("bodyconv.def").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

inline constexpr int kBodyConversionCount = 16384;
inline constexpr int kBodyConversionSets = 3;

// Per body: its number in animation sets 1, 2 and 3, or -1 when it is not in that set.
extern int32_t g_BodyConversions[kBodyConversionCount][kBodyConversionSets];

struct BodyConversionLine {
    int32_t body;
    int32_t sets[kBodyConversionSets];
};

// One line of "bodyconv.def": nothing for an empty line, a comment, or a line with fewer
// than four numbers.
std::optional<BodyConversionLine> ParseBodyConversionLine(std::string_view line);

// Every body back in no extra set (-1), as before the first load.
void ClearBodyConversions();

// Reads "bodyconv.def" from the install folder; false when it cannot be opened (the table
// then keeps its -1 values). A later line for a body replaces an earlier one; bodies
// outside the table are not stored.
bool LoadBodyConversions();

// The body's number in set 1 to 3, -1 for none or for a body or set outside the table.
int32_t GetBodyConversion(int32_t body, int set);
