// Whole-file reads and replacements for files in folders that other programs
// write (the patch script, "verinfo"): the file's own name is never followed when
// it is a link, and a replacement appears at once, whole, or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class PlainFileStatus { Ok, Missing, NotPlain, TooLarge, Failed };
// Whether a link in the file's own place is refused (NotPlain) or read through.
enum class PlainFileLinks { Refuse, Follow };

// True for an existing regular file that is not a link.
bool IsPlainFile(const std::string& path);
// Reads a regular file of at most maxSize bytes whole; NotPlain for links (unless
// followed), folders and devices, TooLarge above maxSize (bytes is then left empty).
PlainFileStatus ReadPlainFile(const std::string& path, uint64_t maxSize, std::string& bytes,
                              PlainFileLinks links = PlainFileLinks::Refuse);
// Writes a new file beside the old one and renames it over the old name; false
// (the old file untouched) when any step fails.
bool ReplaceFileAtomically(const std::string& path, std::string_view bytes);

} // namespace platform
