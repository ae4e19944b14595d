// Read-only file mappings and named guards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A whole file mapped read-only; unmapped when destroyed.
class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;
    CMappedFile(CMappedFile&& other) noexcept;
    CMappedFile& operator=(CMappedFile&& other) noexcept;

    // False with errno-style error in *error when the file cannot be opened or mapped.
    bool Open(const std::string& path, int* error = nullptr);
    void Close();
    bool IsOpen() const { return m_Open; }
    const uint8_t* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }

private:
    const uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
    bool m_Open = false;
};

// A per-user named guard: a lock file in $XDG_RUNTIME_DIR (or a private folder
// under /tmp) held with an exclusive lock while this process owns the name.
class CNamedGuard {
public:
    CNamedGuard() = default;
    ~CNamedGuard();
    CNamedGuard(const CNamedGuard&) = delete;
    CNamedGuard& operator=(const CNamedGuard&) = delete;

    enum class Result { Acquired, AlreadyHeld, Failed };
    Result Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }

    // True when another process holds the name now.
    static bool IsHeldElsewhere(const std::string& name);
    static std::string GuardDir();

private:
    int m_Fd = -1;
    std::string m_Name;
};

} // namespace platform
