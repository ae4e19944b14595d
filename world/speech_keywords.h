// The speech keyword table ("speech.mul"): patterns whose ids travel with the spoken text.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A pattern is at most this many bytes; the matcher's work buffer holds it and its zero.
inline constexpr size_t kSpeechPatternLimit = 255;

struct CSpeechKeyword {
    std::string pattern; // 8-bit text as the file holds it
    int32_t id = 0;
};
// Every record of the file, in its order (two records of the same text stay two entries).
extern std::vector<CSpeechKeyword> g_SpeechKeywords;

// Reads "speech.mul" through the search paths; a missing file leaves the table empty.
void LoadSpeechKeywords();
// The reading of LoadSpeechKeywords on the file's bytes. Records are big-endian {id, length,
// text}; reading stops at a record that does not fit the file, and a pattern longer than
// kSpeechPatternLimit is skipped.
void ParseSpeechKeywords(std::span<const uint8_t> file);
void FreeSpeechKeywords();
