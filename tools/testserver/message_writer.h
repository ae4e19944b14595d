// A message as the test server writes it: big-endian fields, the length word of a
// variable-length message filled in last.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/transport/message_table.h"

// Builds one message through chained appends; Done patches the length and returns a copy of the
// bytes.
class CMessageWriter {
public:
    explicit CMessageWriter(uint8_t id) : m_Bytes{id} {
        // Holds the length's place, so later fields already sit at their final offsets.
        if (IsVariableLengthId(id)) m_Bytes.insert(m_Bytes.end(), {0, 0});
    }
    CMessageWriter& Byte(uint8_t v) {
        m_Bytes.push_back(v);
        return *this;
    }
    CMessageWriter& Word(uint16_t v) {
        return Byte(static_cast<uint8_t>(v >> 8)).Byte(static_cast<uint8_t>(v));
    }
    CMessageWriter& Dword(uint32_t v) {
        return Word(static_cast<uint16_t>(v >> 16)).Word(static_cast<uint16_t>(v));
    }
    // Writes exactly width bytes: longer text is cut, and text filling the width gets no closing
    // zero.
    CMessageWriter& Text(const std::string& text, size_t width) {
        for (size_t i = 0; i < width; ++i)
            Byte(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    std::vector<uint8_t> Done() {
        if (IsVariableLengthId(m_Bytes[0])) {
            // The length counts the id and itself: 0x0123 bytes give 0x01, 0x23.
            m_Bytes[1] = static_cast<uint8_t>(m_Bytes.size() >> 8);
            m_Bytes[2] = static_cast<uint8_t>(m_Bytes.size());
        }
        return m_Bytes;
    }

private:
    std::vector<uint8_t> m_Bytes;
};
