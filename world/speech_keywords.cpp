#include "world/speech_keywords.h"

#include <cstring>

#include "base/byte_order.h"
#include "base/file_manager.h"

std::vector<CSpeechKeyword> g_SpeechKeywords;

void LoadSpeechKeywords() {
    std::vector<uint8_t> file;
    ReadWholeFile("speech.mul", file);
    ParseSpeechKeywords(file);
}

void ParseSpeechKeywords(std::span<const uint8_t> file) {
    g_SpeechKeywords.clear();
    size_t at = 0;
    while (file.size() - at >= 4) {
        const uint16_t id = LoadU16BE(file.data() + at);
        const uint16_t length = LoadU16BE(file.data() + at + 2);
        at += 4;
        // A length that runs past the end means the rest of the file is not records.
        if (length > file.size() - at) break;
        // A longer pattern would overrun the matcher's work buffer; it is skipped rather than
        // cut, since a cut pattern would match other words than the file's.
        if (length <= kSpeechPatternLimit) {
            // The table keeps zero-terminated texts: a zero byte inside ends the pattern.
            const char* text = reinterpret_cast<const char*>(file.data() + at);
            g_SpeechKeywords.push_back({std::string(text, strnlen(text, length)), id});
        }
        at += length;
    }
}

void FreeSpeechKeywords() {
    g_SpeechKeywords.clear();
    g_SpeechKeywords.shrink_to_fit();
}
