// Paths of installed data files.
#pragma once

#include <string>
#include <string_view>

// The install folder joined with the name (the name alone when the folder is empty); the
// name's components are matched against the disk ignoring case.
std::string GetDataFilePath(std::string_view name);
