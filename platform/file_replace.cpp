/*
 * Replaces, appends to and patches files through plain POSIX descriptors, and reads back
 * permission bits. The two replacing functions build a temporary beside the target, flush it and
 * only then rename it over the path, so a reader of the path finds the old contents or the new.
 * Appending and writing at an offset change the file in place, so a failure midway can leave part
 * of the data there.
 */
#include "platform/file_replace.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// One write may take only part of the data, so each pass resumes after the bytes already taken:
// with 60 of 100 written, the next call offers the last 40. A call interrupted by a signal is
// simply repeated.
bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::string_view data, unsigned mode) {
    if (path.empty()) return false;
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str()); // a leftover of an earlier crash, or a planted link
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // The umask may have taken bits away; the file gets exactly the requested ones.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, data) && ::fsync(fd) == 0;
    // The close comes first in the expression so the descriptor is released even after a failed
    // step; its own error also stops the rename.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    const size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/", and "/var/a.txt" gives "/var".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool AppendToFile(const std::string& path, std::string_view data, unsigned mode, bool sync) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, mode);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, data) && (!sync || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool WriteFileAt(const std::string& path, uint64_t offset, std::string_view data, bool sync) {
    // off_t is signed, so the end of the write must stay within INT64_MAX; subtracting here avoids
    // a sum that could wrap.
    if (offset > static_cast<uint64_t>(INT64_MAX) - data.size()) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    bool ok = true;
    while (ok && done < data.size()) {
        const ssize_t n =
            ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        // A result of zero counts as failure, since retrying without progress could loop forever.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = ok && (!sync || ::fsync(fd) == 0);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool ReplaceFileWithCopy(const std::string& path, const std::string& source, unsigned mode) {
    if (path.empty()) return false;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const std::string temporary = path + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        ::close(in);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Zero is the end of the source; a negative result is a read error and discards the
            // copy.
            ok = n == 0;
            break;
        }
        ok = WriteAll(fd, std::string_view(buffer, static_cast<size_t>(n)));
    }
    ::close(in);
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temporary.c_str());
    return ok;
}

bool IsWritablePath(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), W_OK) == 0;
}

int GetFileMode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace platform
