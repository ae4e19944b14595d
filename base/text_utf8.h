// UTF-8 to UTF-16 and back. Only the Basic Multilingual Plane is represented:
// each UTF-16 unit (surrogates included) is one character of its own.
#pragma once

#include <cstdint>

// The character that stands for UTF-8 input that cannot be decoded.
inline constexpr char16_t kReplacementChar = 0xFFFD;

// Decodes the zero-terminated UTF-8 source into a destination of n characters.
// At most n characters are decoded (the source's terminator counts as one) and
// the last slot, index n - 1, is always set to 0, so the result holds at most
// n - 1 characters. Returns the position after the last character stored: just
// past the terminator when the source's terminator was reached, else
// destination + n. With n <= 0 or a null destination nothing is written; a null
// source gives an empty text.
//
// Sequences that cannot be decoded yield one U+FFFD each and never read past
// the source's terminator: a stray continuation byte or a lead byte F8-FF
// (one byte consumed), a sequence cut short by a byte that is no continuation
// byte (the lead and the continuation bytes before it consumed; the zero
// terminator thus still ends the text), an over-long form, and a four-byte
// sequence, whose character lies outside the Basic Multilingual Plane (all four
// bytes consumed). Three-byte forms of surrogate codes decode to that unit, the
// way WideToUtf8 writes them.
char16_t* Utf8ToWide(char16_t* destination, const char* source, int32_t n);

// Encodes the zero-terminated UTF-16 source into a destination of n bytes and
// returns the bytes written, terminator included. A character of k bytes is
// written only while bytes written + k <= n - 2; the first one that does not fit
// ends the text, so the text never uses the last byte of the destination.
// With n = 0 nothing is written (the destination may be null) and the result is
// the number of bytes the whole text needs, terminator included. A null source,
// a negative n or a null destination with n > 0 give 0.
int32_t WideToUtf8(char* destination, const char16_t* source, int32_t n);
