// One installed data file mapped read-only for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/files.h"

class CMappedFile {
public:
    explicit CMappedFile(std::string_view path);
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Maps the whole file and returns the view, or null. With report set, a file that exists
    // but cannot be opened or mapped shows the "File Error" box.
    const uint8_t* Map(bool report);
    void Unmap();

    const uint8_t* GetView() const { return m_View; }
    size_t GetSize() const { return m_Size; }
    std::span<const uint8_t> GetBytes() const { return {m_View, m_View ? m_Size : 0}; }
    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
    platform::CMappedFile m_File;
    const uint8_t* m_View = nullptr;
    size_t m_Size = 0;
};
