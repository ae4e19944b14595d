#include "platform/plain_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

} // namespace

bool IsPlainFile(const std::string& path) {
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

PlainFileStatus ReadPlainFile(const std::string& path, uint64_t maxSize, std::string& bytes) {
    bytes.clear();
    // Non-blocking so that a pipe put in the file's place cannot stall the open.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return PlainFileStatus::Missing;
        return errno == ELOOP ? PlainFileStatus::NotPlain : PlainFileStatus::Failed;
    }
    struct stat info;
    PlainFileStatus status = PlainFileStatus::Ok;
    if (fstat(fd, &info) != 0) {
        status = PlainFileStatus::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        status = PlainFileStatus::NotPlain;
    } else if (static_cast<uint64_t>(info.st_size) > maxSize) {
        status = PlainFileStatus::TooLarge;
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        if (done != bytes.size()) {
            bytes.clear();
            status = PlainFileStatus::Failed;
        }
    }
    close(fd);
    return status;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    if (path.empty()) return false;
    std::string pattern = path + ".XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Keep the old file's permissions; a new file gets the usual ones.
    mode_t mode = 0644;
    struct stat old;
    if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = (close(fd) == 0) && ok;
    if (ok) ok = rename(temp.data(), path.c_str()) == 0;
    if (!ok) {
        unlink(temp.data());
        return false;
    }
    // The rename itself must reach the disk too.
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace platform
