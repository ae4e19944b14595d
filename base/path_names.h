// Names of installed files as the data and the code write them ("language\langcode.iff",
// "MUSIC\DIGITAL\CONFIG.TXT") turned into paths of this file system.
#pragma once

#include <string>
#include <string_view>

// base + name, with every backslash of the name taken as a folder separator and each
// component of the name matched case-insensitively (ASCII) against what exists on disk.
// An exact match wins; a component that matches nothing is kept as written, so a file
// about to be created gets the name the caller gave. base is taken literally: empty (the
// current folder) or ending in a separator.
std::string ResolvePathName(std::string_view base, std::string_view name);

// A search path joined to a name by plain concatenation, as the file manager does: the
// text after the path's last separator is the start of the first component.
std::string JoinSearchPath(std::string_view searchPath, std::string_view name);

bool IsPathSeparator(char c);
