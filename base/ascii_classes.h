// Character classes as the C library gives them in its "C" locale, for any character type
// (bytes, char16_t units, codes as int), whatever locale the library was given.
#pragma once

#include <concepts>

// isspace: the space and the controls tab, line feed, vertical tab, form feed, return.
template <std::integral Char> constexpr bool IsCSpace(Char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
