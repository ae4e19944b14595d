/*
 * Reads small files whole and replaces them, with checks meant for folders where other programs
 * may swap a file for a link, pipe or folder. Reading opens first and then examines the open
 * descriptor, so the file checked is the file read. Replacing only works out the permissions here
 * and leaves the writing to ReplaceFileContents.
 */
#include "platform/plain_files.h"

#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

// lstat examines the link itself rather than its target, so a link to a regular file gives false.
bool IsPlainFile(const std::string& path) {
    struct stat info;
    return !path.empty() && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

PlainFileStatus ReadPlainFile(const std::string& path, uint64_t maxSize, std::string& bytes,
                              PlainFileLinks links) {
    bytes.clear();
    // Non-blocking so that a pipe put in the file's place cannot stall the open.
    const int follow = links == PlainFileLinks::Follow ? 0 : O_NOFOLLOW;
    int fd = open(path.c_str(), O_RDONLY | follow | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return PlainFileStatus::Missing;
        // With O_NOFOLLOW, open reports a link in the last place of the path as ELOOP.
        return errno == ELOOP ? PlainFileStatus::NotPlain : PlainFileStatus::Failed;
    }
    struct stat info;
    PlainFileStatus status = PlainFileStatus::Ok;
    if (fstat(fd, &info) != 0) {
        status = PlainFileStatus::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        status = PlainFileStatus::NotPlain;
    } else if (static_cast<uint64_t>(info.st_size) > maxSize) {
        // Tested before the resize, so maxSize also bounds the memory taken.
        status = PlainFileStatus::TooLarge;
    } else {
        bytes.resize(static_cast<size_t>(info.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
            if (got < 0 && errno == EINTR) continue;
            // The file became shorter after fstat, or the read failed. A partial read is never
            // handed out: bytes is emptied and the status is Failed.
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
    // Keep the old file's permissions; a new file gets the usual ones.
    unsigned mode = 0644;
    struct stat old;
    // The mask drops the file type bits: 0100600 becomes 0600. A link does not pass on its mode.
    if (lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) mode = old.st_mode & 07777;
    return ReplaceFileContents(path, bytes, mode);
}

} // namespace platform
