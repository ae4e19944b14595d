// Checks of the names players type: the character name of a new character and
// the characters a name entry field accepts.
#pragma once

#include <cstdint>
#include <string_view>

// Space, apostrophe, hyphen and full stop.
bool IsNameSeparator(uint8_t c);
// False for A-Z, a-z and the separators, true for every other byte.
bool IsNameCharacterRejected(uint8_t c);
// Index of the first occurrence of the pattern in the text, bytes compared in
// lower case; 0 for an empty pattern, -1 when absent or when the pattern is
// longer than kMaxNamePatternLength.
int32_t FindTextNoCase(std::string_view pattern, std::string_view text);
inline constexpr size_t kMaxNamePatternLength = 100;
// 0 when the name is acceptable for a new character, 1 when it is rejected.
int ValidateCharacterName(std::string_view name);
