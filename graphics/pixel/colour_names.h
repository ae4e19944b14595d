// Colour values of the HTML text engine: numbers, "#rrggbb" and the colour names.
#pragma once

#include <cstdint>

// A text starting with a digit: a decimal number ('-' flips the sign, '+' is skipped, any other
// character ends it). "#rrggbb": the colour reduced to RGB555. Anything else (null too): -1.
int32_t ParseHtmlColor(const char16_t* text);
// The RGB555 colour of the first name the text starts with (A to Z fold to a to z); -1 for none.
int32_t ParseColorName(const char16_t* text);
