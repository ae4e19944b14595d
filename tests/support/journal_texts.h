// The journal's lines as texts, for tests that read what the player was told.
#pragma once

#include <string>
#include <vector>

#include "base/text_utf8.h"
#include "world/journal.h"

// The journal's lines, oldest first, as UTF-8.
inline std::vector<std::string> JournalTexts() {
    std::vector<std::string> lines;
    for (const JournalLine* line = g_JournalOldest; line; line = line->next) {
        if (!line->isUnicode) {
            lines.push_back(line->text);
            continue;
        }
        std::string utf8(static_cast<size_t>(WideToUtf8(nullptr, line->wide.c_str(), 0)) + 1, '\0');
        const int32_t n = WideToUtf8(utf8.data(), line->wide.c_str(), static_cast<int32_t>(utf8.size()));
        utf8.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
        lines.push_back(utf8);
    }
    return lines;
}
