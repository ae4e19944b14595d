// The word filter of shown speech and the reader of its word list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

// The longest line ReadObscenityLine keeps; longer lines are read to their end
// and cut.
inline constexpr size_t kObscenityLineSize = 256;

// Reads one line of the word list file (16-bit units, each stored as the
// character plus 13) into a shared buffer and returns it, zero-terminated; an
// empty text for an empty line or the end of the file.
const char16_t* ReadObscenityLine(FILE* file);
// The same on the file's bytes; used is set to the bytes the line took.
const char16_t* ReadObscenityLine(std::span<const uint8_t> bytes, size_t& used);
// Replaces every occurrence of every listed word in the text, ignoring case.
void ApplyObscenityFilterWide(char16_t* text);
// The same for an 8-bit text; only its first 8191 characters are filtered.
void ApplyObscenityFilter(char* text);
