// What the client queued for the GM service, read as the service reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "community/gm_service.h"

// The lines queued since `read` (a byte offset into the queue), each without its zero
// character; `read` moves past the last whole line.
inline std::vector<std::u16string> QueuedServiceLines(int32_t& read) {
    std::vector<std::u16string> lines;
    std::u16string line;
    const uint8_t* bytes = g_GMSSock->OutgoingBytes();
    int32_t i = read;
    for (; i + 1 < g_GMSSock->OutgoingLength(); i += 2) {
        const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) {
            lines.push_back(line);
            line.clear();
            read = i + 2;
        } else {
            line.push_back(c);
        }
    }
    return lines;
}
