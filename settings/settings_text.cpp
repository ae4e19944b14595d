/*
 * Cuts settings text into lines, keys and values, and turns values into numbers.
 * SplitSettingsLines repeats ReadTextLine until the text is used up; ParseSettingsLine then takes
 * one line and finds its key with FirstSettingsWord. These return views into the caller's text,
 * which must outlive them.
 */
#include "settings/settings_text.h"
#include "base/ascii_classes.h"

#include <algorithm>

namespace {

bool IsKeyDelimiter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '=';
}
// Space and "=" are missing on purpose of the format: a value may contain both, while a key ends
// at either.
bool IsValueEnd(char c) {
    return c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

} // namespace

std::string_view ReadTextLine(std::string_view text, size_t& pos) {
    const size_t start = std::min(pos, text.size());
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n')
        ++end;
    pos = end;
    if (end < text.size()) {
        const char c = text[pos++];
        // CR LF and LF CR are one line end; CR CR and LF LF are two.
        if (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n') && text[pos] != c) ++pos;
    }
    return text.substr(start, end - start);
}

std::vector<std::string_view> SplitSettingsLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    // A final line end adds no empty line: "a\n" gives one line, but "a\n\nb" gives three.
    while (pos < text.size())
        lines.push_back(ReadTextLine(text, pos));
    return lines;
}

std::string_view GetLineEnd(std::string_view text) {
    const size_t pos = text.find_first_of("\r\n");
    if (pos == std::string_view::npos) return "\r\n";
    // CR LF and LF CR are one line end; CR CR and LF LF are two.
    const bool pair = pos + 1 < text.size() && (text[pos + 1] == '\r' || text[pos + 1] == '\n') &&
                      text[pos + 1] != text[pos];
    if (text[pos] == '\r') return pair ? "\r\n" : "\r";
    return pair ? "\n\r" : "\n";
}

std::string ChangeLineEnds(std::string_view text, std::string_view lineEnd) {
    if (lineEnd == "\r\n") return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    // Only whole CR LF pairs are replaced; a lone CR or LF is copied as it is.
    for (size_t end; (end = text.find("\r\n", pos)) != std::string_view::npos; pos = end + 2) {
        out.append(text, pos, end - pos);
        out += lineEnd;
    }
    out.append(text, pos);
    return out;
}

std::string_view FirstSettingsWord(std::string_view line) {
    size_t start = 0;
    while (start < line.size() && IsKeyDelimiter(line[start]))
        ++start;
    size_t end = start;
    while (end < line.size() && !IsKeyDelimiter(line[end]))
        ++end;
    return line.substr(start, end - start);
}

CSettingsLine ParseSettingsLine(std::string_view line) {
    CSettingsLine result;
    result.key = FirstSettingsWord(line);
    if (result.key.empty()) return result;
    // The key is a view into line, so the pointer difference is its offset. In "  Sound=on" that
    // is 2 + 5 = 7, the "=", and the value starts at 8.
    size_t valueStart = static_cast<size_t>(result.key.data() - line.data()) + result.key.size();
    if (valueStart >= line.size()) return result; // nothing ended the key: no value
    ++valueStart;                                 // the single character that ended the key
    size_t valueEnd = valueStart;
    while (valueEnd < line.size() && !IsValueEnd(line[valueEnd]))
        ++valueEnd;
    result.value = line.substr(valueStart, valueEnd - valueStart);
    return result;
}

int32_t ParseDecimal(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos++] - '0');
        // Capping in every round keeps the next multiplication within 64 bits. The cap is one
        // above INT32_MAX so that "-2147483648" comes out exactly; a positive value is lowered to
        // 2147483647 below.
        if (value > INT64_C(0x80000000)) value = INT64_C(0x80000000);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    return static_cast<int32_t>(value);
}

// Tells "0" from text without a number, since ParseDecimal returns 0 for both.
bool HasDecimal(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && IsCSpace(text[pos]))
        ++pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) ++pos;
    return pos < text.size() && text[pos] >= '0' && text[pos] <= '9';
}
