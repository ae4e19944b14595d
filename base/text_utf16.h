// Free functions over zero-terminated UTF-16 texts: lengths, copies, widening
// and narrowing, comparison, classification, number parsing and formatting, and
// the two settings of Unicode text drawing (space width and text mode).
//
// A "character" is one 16-bit code unit; surrogates get no special treatment.
// 8-bit texts are zero-terminated byte strings in the client's code page, passed
// as const char*; their bytes are always taken as unsigned (0xE9 widens to
// U+00E9, never to a sign-extended value).
//
// Related headers: base/ascii_case.h (ASCII case folding of any character type),
// base/text_search.h (the wider case folding and the substring search of the word
// filters), base/text_line_break.h (where wrapped lines may break), base/text_utf8.h
// (UTF-8 in both directions), base/strings.h (CWideString and CNarrowString).
//
// Main thread only. No function checks for null pointers unless its comment
// says so.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// ---- Length, copy and append -------------------------------------------------

// Number of characters before the terminator.
int32_t WideTextLength(const char16_t* text);

// Copies the source and its terminator.
void CopyWideText(char16_t* destination, const char16_t* source);

// Copies at most n characters and always writes a terminator, so the
// destination must hold n + 1. Nothing happens when either pointer is null.
void CopyWideTextN(char16_t* destination, const char16_t* source, int32_t n);

// A new buffer of length + 1 characters holding a copy of the text.
std::unique_ptr<char16_t[]> DuplicateWideText(const char16_t* text);

// Appends the source at the destination's terminator.
void AppendWideText(char16_t* destination, const char16_t* source);

// n is the destination buffer's whole size in characters, terminator included:
// the result holds at most n - 1 characters and is always terminated; an
// existing text longer than that is cut to n - 1. n of 0 or less writes nothing.
void AppendWideTextN(char16_t* destination, const char16_t* source, int32_t n);

// Each byte becomes the character of the same value; terminated.
void WidenText(char16_t* destination, const char* source);

// At most n characters, then a terminator (destination holds n + 1). Nothing
// happens when either pointer is null.
void WidenTextN(char16_t* destination, const char* source, int32_t n);

// Appends the widened source at the destination's terminator.
void AppendNarrowToWide(char16_t* destination, const char* source);

inline char16_t WidenChar(uint8_t byte) {
    return static_cast<char16_t>(byte);
}

// Each byte of the 8-bit text becomes the character of the same value.
inline std::u16string WidenString(std::string_view text) {
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text)
        wide.push_back(WidenChar(static_cast<uint8_t>(c)));
    return wide;
}

// Keeps the low byte of every character; terminated.
void NarrowText(char* destination, const char16_t* source);

// Keeps only the characters below 0x80, dropping the others; terminated.
void NarrowTextAscii(char* destination, const char16_t* source);

// ---- Comparison and classification --------------------------------------------

// -1, 0 or 1 by the first differing character, compared as unsigned 16-bit
// values; a proper prefix orders first.
int32_t CompareWideText(const char16_t* a, const char16_t* b);

// As CompareWideText after mapping A-Z to a-z on both sides; nothing else folds.
int32_t CompareWideTextNoCase(const char16_t* a, const char16_t* b);

// As CompareWideTextNoCase over at most n characters; n = 0 gives 0.
int32_t CompareWideTextNoCaseN(const char16_t* a, const char16_t* b, int32_t n);

inline bool IsSpaceWide(char16_t c) {
    return c == u' ';
}
inline bool IsDigitWide(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// ---- Numbers ------------------------------------------------------------------

// Reads in order: '-' flips the sign wherever it stands, '+' is skipped, a digit
// is accumulated, anything else ends the number. Overflow wraps. Null gives 0.
int32_t ParseWideInt(const char16_t* text);

// The same with the hexadecimal digits 0-9, A-F and a-f. Null gives 0.
int32_t ParseWideHex(const char16_t* text);

// Writes '-' for a negative value, then the digits of its magnitude without
// leading zeros ("0" for zero), then a terminator; INT32_MIN gives
// "-2147483648". Radix 2 to 36 (lower-case letters above 9); any other radix
// formats in 10. The destination must hold 34 characters for radix 2, 12 for
// radix 10. Returns the destination.
char16_t* FormatWideInt(int32_t value, char16_t* destination, int32_t radix);

// ---- Settings of Unicode text drawing -----------------------------------------

// Advance in pixels of the space character in the Unicode fonts (initially 8)
// and the text mode flag (initially 0) that the Unicode font routines read.
extern int32_t g_SpaceWidth;
extern uint8_t g_UnicodeTextMode;

int32_t GetSpaceWidth();

// A width outside 1 to 20 shows "Unreasonable width of space character." in a
// message box with an empty caption; the width is stored all the same.
void SetSpaceWidth(int32_t width);

// Text controls save the flag, set their own mode and restore it afterwards.
void SetUnicodeTextMode(uint8_t mode);
