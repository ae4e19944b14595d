#include "frontend/patch_number.h"

#include <cstdio>
#include <limits>

#include "base/file_manager.h"

namespace {

// In the order a line is tested: a name that begins with another comes before it.
constexpr std::string_view kFlavourNames[] = {
    "Win32_RQ",      "Win32_VEX3D",          "Win32_VEX2D", "Win32_KOR3D_FanEvent",
    "Win32_KOR3D",   "Win32_KOR2D_FanEvent", "Win32_KOR2D", "Win32_QMAF",
    "Win32_QM_Zinc", "Rev32_odizar_555",
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Blanks, an optional sign and decimal digits; -1 when there is no digit or the number does
// not fit 32 bits.
int32_t ReadNumberAfterBlank(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i == 0) return -1;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    const size_t first = i;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return -1;
    }
    if (i == first) return -1;
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) return -1;
    return static_cast<int32_t>(value);
}

} // namespace

int32_t ReadPatchNumberLine(std::string_view line) {
    for (std::string_view name : kFlavourNames)
        if (line.starts_with(name)) return ReadNumberAfterBlank(line.substr(name.size()));
    return kNoFlavourLine;
}

int32_t ReadPatchNumber() {
    // Without an installation there is no file to look in.
    if (!LocateInstallDir()) return -1;
    FILE* file = OpenFileOnSearchPaths("verinfo", "r");
    if (!file) return -1;
    int32_t result = -1;
    char line[kVerinfoLineLimit + 1];
    while (std::fgets(line, sizeof line, file)) {
        const int32_t number = ReadPatchNumberLine(line);
        if (number == kNoFlavourLine) continue;
        result = number;
        break;
    }
    CloseOpenFile(file);
    return result;
}
