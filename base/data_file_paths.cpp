/*
 * Builds a data file's path, adding a slash only where the folder lacks one.
 */
#include "base/data_file_paths.h"

#include "base/file_manager.h"
#include "base/path_names.h"

std::string GetDataFilePath(std::string_view name) {
    std::string dir = GetInstallDir();
    if (!dir.empty() && !IsPathSeparator(dir.back())) dir += '/';
    return ResolvePathName(dir, name);
}
