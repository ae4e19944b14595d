// Writing a whole file so that a crash or a full disk never leaves it truncated:
// the data goes to a temporary file beside it, which then replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Writes the data to path + ".tmp" (created with the given permission bits),
// flushes it to disk and renames it over path. The file keeps those permission
// bits. False, with the old file untouched, when any step fails.
bool ReplaceFileContents(const std::string& path, std::string_view data, unsigned mode = 0600);
// Appends to a file, creating it with the permission bits when it is missing. With sync
// set the data has reached the disk when this returns true.
bool AppendToFile(const std::string& path, std::string_view data, unsigned mode = 0600, bool sync = false);
// Writes the data over the bytes of an existing file from offset on (a gap past its end reads
// as zeros). With sync set the data has reached the disk when this returns true.
bool WriteFileAt(const std::string& path, uint64_t offset, std::string_view data, bool sync = false);
// Copies source over path the way ReplaceFileContents writes: through path + ".tmp", flushed,
// then renamed, so path is either the old file or the whole copy.
bool ReplaceFileWithCopy(const std::string& path, const std::string& source, unsigned mode = 0600);
// Whether this process may write the file, or create and rename files in the folder.
bool IsWritablePath(const std::string& path);
// The permission bits of a file; -1 when it does not exist.
int GetFileMode(const std::string& path);

} // namespace platform
