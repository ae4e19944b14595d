// ASCII case folding: only the letters A-Z and a-z change case. Every other byte or
// unit stays as it is, the accented letters of the client's code page included, and
// whatever locale the C library was given (which is why nothing here calls tolower).
// The wider folding of the word filters (Latin-1 and more) is FoldWideCharCase in
// base/text_search.h.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

// For any character type: char, uint8_t, char16_t, a code as int.
template <std::integral Char> constexpr Char ToLowerAscii(Char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}
template <std::integral Char> constexpr Char ToUpperAscii(Char c) {
    return c >= 'a' && c <= 'z' ? static_cast<Char>(c - 'a' + 'A') : c;
}

// The text with A-Z lowered.
std::string LowerAsciiText(std::string_view text);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
