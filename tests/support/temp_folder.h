// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes; and reading a file back whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // The folder as text with a trailing separator.
    std::string Dir() const { return m_Path.string() + "/"; }
    // Writes a file below the folder (folders created as needed); returns its path.
    std::filesystem::path Write(std::string_view relative, std::string_view content) const;

private:
    std::filesystem::path m_Path;
};

// The bytes of a file; empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
