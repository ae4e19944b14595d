#include "world/data_file_paths.h"

#include "app/file_manager.h"
#include "app/path_names.h"

std::string GetDataFilePath(std::string_view name) {
    std::string dir = GetInstallDir();
    if (!dir.empty() && !IsPathSeparator(dir.back())) dir += '/';
    return ResolvePathName(dir, name);
}
