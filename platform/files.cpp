// Read-only file mappings, and named guards as per-user lock files.
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <set>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// An empty file maps to no memory, yet an open mapping should have an address.
const uint8_t kEmptyFileByte = 0;

} // namespace

CMappedFile::~CMappedFile() {
    Close();
}

CMappedFile::CMappedFile(CMappedFile&& other) noexcept
    : m_Data(std::exchange(other.m_Data, nullptr)), m_Size(std::exchange(other.m_Size, 0)),
      m_Open(std::exchange(other.m_Open, false)) {}

CMappedFile& CMappedFile::operator=(CMappedFile&& other) noexcept {
    if (this != &other) {
        Close();
        m_Data = std::exchange(other.m_Data, nullptr);
        m_Size = std::exchange(other.m_Size, 0);
        m_Open = std::exchange(other.m_Open, false);
    }
    return *this;
}

bool CMappedFile::Open(const std::string& path, int* error) {
    Close();
    auto fail = [error](int code) {
        if (error) *error = code;
        return false;
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int code = errno;
        close(fd);
        return fail(code);
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return fail(S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    }
    const size_t size = static_cast<size_t>(info.st_size);
    const void* data = &kEmptyFileByte;
    if (size > 0) {
        data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            const int code = errno;
            close(fd);
            return fail(code);
        }
    }
    close(fd); // the mapping keeps the file
    m_Data = static_cast<const uint8_t*>(data);
    m_Size = size;
    m_Open = true;
    if (error) *error = 0;
    return true;
}

void CMappedFile::Close() {
    if (m_Open && m_Size > 0) munmap(const_cast<uint8_t*>(m_Data), m_Size);
    m_Data = nullptr;
    m_Size = 0;
    m_Open = false;
}

namespace {

// Guards may be static objects of other files, released during static
// destruction: the bookkeeping must outlive them all, so it is never destroyed.
std::mutex& g_GuardMutex = *new std::mutex;
std::set<std::string>& g_NamesHeldHere = *new std::set<std::string>;

// Guard names become file names: anything but letters, digits, '-', '_' and '.'
// becomes '_', and a name of dots cannot climb out of the folder.
std::string GuardFileName(const std::string& name) {
    std::string file;
    file.reserve(name.size() + 6);
    // Decided before the name is copied: the name is only ever appended to.
    if (name.empty() || name[0] == '.') file += '_';
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        file += plain ? c : '_';
    }
    file += ".lock";
    return file;
}

bool IsPrivateDir(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
           (info.st_mode & 0077) == 0;
}

std::string GuardPath(const std::string& name) {
    const std::string dir = CNamedGuard::GuardDir();
    return dir.empty() ? std::string() : dir + "/" + GuardFileName(name);
}

} // namespace

std::string CNamedGuard::GuardDir() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        runtime && runtime[0] == '/' && IsPrivateDir(runtime))
        return runtime;
    // A shared /tmp: the folder must be ours and closed to others, or anyone
    // could hold (or fake) our guards.
    const std::string dir = "/tmp/quellmoor-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateDir(dir) ? dir : std::string();
}

CNamedGuard::~CNamedGuard() {
    Release();
}

CNamedGuard::Result CNamedGuard::Acquire(const std::string& name) {
    Release();
    const std::string path = GuardPath(name);
    if (path.empty()) return Result::Failed;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Failed;
    int locked;
    while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (locked != 0) {
        const int code = errno;
        close(fd);
        return code == EWOULDBLOCK ? Result::AlreadyHeld : Result::Failed;
    }
    // The file stays: removing it could let two processes lock different files
    // of the same name.
    m_Fd = fd;
    m_Name = name;
    std::lock_guard lock(g_GuardMutex);
    g_NamesHeldHere.insert(GuardFileName(name));
    return Result::Acquired;
}

void CNamedGuard::Release() {
    if (m_Fd < 0) return;
    close(m_Fd); // drops the lock
    m_Fd = -1;
    std::lock_guard lock(g_GuardMutex);
    g_NamesHeldHere.erase(GuardFileName(m_Name));
    m_Name.clear();
}

bool CNamedGuard::IsHeldElsewhere(const std::string& name) {
    {
        // Our own exclusive lock shuts every other process out.
        std::lock_guard lock(g_GuardMutex);
        if (g_NamesHeldHere.count(GuardFileName(name))) return false;
    }
    const std::string path = GuardPath(name);
    if (path.empty()) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false; // never created, so never held
    // A shared probe conflicts only with a holder, not with other probes.
    int locked;
    while ((locked = flock(fd, LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
    }
    const bool held = locked != 0 && errno == EWOULDBLOCK;
    close(fd);
    return held;
}

} // namespace platform
