// An index/data file pair: 12-byte index entries {offset, length, extra} and the data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

class CIndexedFileBuilder {
public:
    // entryCount entries, all "no data" (offset -1) until set.
    explicit CIndexedFileBuilder(uint32_t entryCount = 0);

    // Appends the bytes to the data and points entry n at them (the index grows as needed).
    void SetEntry(uint32_t entry, std::span<const uint8_t> bytes, int32_t extra = 0);
    // Writes the raw index entry as given, for damaged or hostile fixtures.
    void SetRawEntry(uint32_t entry, int32_t offset, int32_t length, int32_t extra);
    // Appends bytes to the data without any entry; returns their offset.
    uint32_t AppendData(std::span<const uint8_t> bytes);

    uint32_t GetEntryCount() const { return static_cast<uint32_t>(m_Index.size()); }
    std::vector<uint8_t> BuildIndex() const;
    const std::vector<uint8_t>& GetData() const { return m_Data; }

    // Writes both files; a pair without any data gets one zero byte of data so that it can
    // be mapped.
    bool Write(const std::filesystem::path& indexPath, const std::filesystem::path& dataPath) const;

private:
    struct Entry {
        int32_t offset = -1;
        int32_t length = -1;
        int32_t extra = 0;
    };
    std::vector<Entry> m_Index;
    std::vector<uint8_t> m_Data;
};
