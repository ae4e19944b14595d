// The installation's patch number, from the text file "verinfo", for the start screen's
// version label.
#pragma once

#include <cstdint>
#include <string_view>

// A line of "verinfo" is read up to this many characters (a longer one goes on as the next).
inline constexpr size_t kVerinfoLineLimit = 127;

// The number after the first line that begins with a known build flavour; -1 when the file is
// missing, no line begins with one, or what follows the name is not a blank and a number that
// fits 32 bits.
int32_t ReadPatchNumber();
// The same over one line: the number; -1 when the line begins with a known flavour but no
// number follows; kNoFlavourLine when it begins with none.
inline constexpr int32_t kNoFlavourLine = -2;
int32_t ReadPatchNumberLine(std::string_view line);
