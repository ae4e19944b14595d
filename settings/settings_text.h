// Reading the text of settings files: lines, keys, values and numbers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A line of a settings file is cut to this many characters when read.
inline constexpr size_t kSettingsLineLimit = 256;

// The line of a text that starts at pos, without its line end; pos moves past the line
// end. CR LF and LF CR end one line, CR CR and LF LF two. At the end of the text the line
// holds what is left (possibly nothing) and pos stays at the end.
std::string_view ReadTextLine(std::string_view text, size_t& pos);

// The lines of a text. A line ends with CR, LF, CR LF or LF CR; the line ends
// are not part of the lines. Lines are not cut.
std::vector<std::string_view> SplitSettingsLines(std::string_view text);

// The line end a text uses: that of its first line ("\r\n", "\n", "\r" or
// "\n\r"); CR LF, what the writers produce, for a text without one.
std::string_view GetLineEnd(std::string_view text);
// A text written with CR LF line ends, with each CR LF turned into lineEnd.
std::string ChangeLineEnds(std::string_view text, std::string_view lineEnd);

struct CSettingsLine {
    std::string_view key;   // empty when the line has no word
    std::string_view value; // empty when the line has no value
};
// The key is the first run of characters without space, tab, CR, LF, form feed
// and "="; the value starts right after the one character that ended the key and
// runs to the next tab, CR, LF or form feed.
CSettingsLine ParseSettingsLine(std::string_view line);
// The first word of a line (the key without looking for a value).
std::string_view FirstSettingsWord(std::string_view line);

// The run-time library's atoi, saturated at the 32-bit limits instead of overflowing.
int32_t ParseDecimal(std::string_view text);
// True when the text starts, after blanks and a sign, with a decimal number.
bool HasDecimal(std::string_view text);
