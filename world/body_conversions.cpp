/*
 * Reads the text table that gives each body its number in the extra animation sets, and answers
 * lookups in it. LoadBodyConversions gathers the file into lines, ParseBodyConversionLine turns a
 * line into four numbers by calling ReadNumber repeatedly, and rows in range are copied into
 * g_BodyConversions. The table is filled with -1 during static initialisation, so lookups before a
 * load find nothing.
 */
#include "world/body_conversions.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "base/data_file_paths.h"

int32_t g_BodyConversions[kBodyConversionCount][kBodyConversionSets];

namespace {

// Every body starts in no extra set.
const bool g_BodyConversionsCleared = (ClearBodyConversions(), true);

constexpr size_t kBodyConversionLineLength = 255;

// One decimal number with an optional sign after optional blanks, as "%d" reads it.
bool ReadNumber(std::string_view& text, int32_t& value) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' ||
                                 text[pos] == '\n' || text[pos] == '\v' || text[pos] == '\f'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    size_t digits = pos;
    int64_t number = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        // Capping at 2^32 keeps a long run of digits from overflowing while staying outside the
        // int32_t range, so 99999999999 ends as 2147483647 after the clamp.
        number = std::min<int64_t>(number * 10 + (text[pos] - '0'), int64_t{1} << 32);
        ++pos;
    }
    // A sign without digits fails too, and the text is left unconsumed.
    if (pos == digits) return false;
    if (negative) number = -number;
    value = static_cast<int32_t>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
    text.remove_prefix(pos);
    return true;
}

} // namespace

std::optional<BodyConversionLine> ParseBodyConversionLine(std::string_view line) {
    if (line.empty() || line.front() == '#') return std::nullopt;
    BodyConversionLine parsed{};
    if (!ReadNumber(line, parsed.body)) return std::nullopt;
    // Each read continues where the last one stopped: "200 -1 5 -1" gives body 200 and sets -1, 5,
    // -1. Anything after the fourth number is ignored.
    for (int32_t& set : parsed.sets)
        if (!ReadNumber(line, set)) return std::nullopt;
    return parsed;
}

void ClearBodyConversions() {
    for (auto& row : g_BodyConversions)
        std::fill(std::begin(row), std::end(row), -1);
}

// Loading does not clear the table first, so bodies the file doesn't name keep their earlier
// values.
bool LoadBodyConversions() {
    std::string path = GetDataFilePath("bodyconv.def");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return false;
    std::string line;
    bool overlong = false;
    for (int c = std::fgetc(file);; c = std::fgetc(file)) {
        // The end of the file also ends a line, so a last line without a newline still counts.
        if (c == EOF || c == '\n') {
            if (auto parsed = ParseBodyConversionLine(line);
                parsed && parsed->body >= 0 && parsed->body < kBodyConversionCount)
                std::copy(std::begin(parsed->sets), std::end(parsed->sets), g_BodyConversions[parsed->body]);
            line.clear();
            overlong = false;
            if (c == EOF) break;
            continue;
        }
        // The rest of an over-long line is dropped, not read as a line of its own.
        if (line.size() >= kBodyConversionLineLength) overlong = true;
        if (!overlong) line.push_back(static_cast<char>(c));
    }
    std::fclose(file);
    return true;
}

int32_t GetBodyConversion(int32_t body, int set) {
    if (body < 0 || body >= kBodyConversionCount || set < 1 || set > kBodyConversionSets) return -1;
    return g_BodyConversions[body][set - 1];
}
