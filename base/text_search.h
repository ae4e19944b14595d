// Case folding and the case-insensitive substring search the word filters use.
// Main thread only: the search keeps its shift tables in module storage.
#pragma once

#include <cstdint>

// The longest pattern SearchWideTextNoCase accepts; longer ones never match.
inline constexpr int32_t kMaxSearchPatternLength = 100;

// Folds a character for SearchWideTextNoCase: code-page 437 accented letters
// 0x80-0x9A map to their Latin-1 forms, then the upper-case letters of ASCII,
// Latin-1 and Latin Extended-A (0x100-0x17E) fold to their lower-case partners.
// Characters without a case partner are unchanged.
char16_t FoldWideCharCase(char16_t c);

// Index in the text of the first occurrence of the pattern, comparing folded
// characters, or -1. An empty pattern gives 0; a pattern longer than
// kMaxSearchPatternLength gives -1.
int32_t SearchWideTextNoCase(const char16_t* pattern, const char16_t* text);
