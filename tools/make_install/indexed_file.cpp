/*
 * Gathers data bytes and index entries in memory until Write puts them out as two files. Data is
 * only ever appended, so setting an entry again repoints it and leaves its old bytes in place.
 */
#include "tools/make_install/indexed_file.h"

#include "tools/make_install/byte_writer.h"

CIndexedFileBuilder::CIndexedFileBuilder(uint32_t entryCount) : m_Index(entryCount) {}

uint32_t CIndexedFileBuilder::AppendData(std::span<const uint8_t> bytes) {
    // Taken before the insert: with 10 bytes held, the new ones start at 10.
    uint32_t offset = static_cast<uint32_t>(m_Data.size());
    m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    return offset;
}

void CIndexedFileBuilder::SetEntry(uint32_t entry, std::span<const uint8_t> bytes, int32_t extra) {
    int32_t offset = static_cast<int32_t>(AppendData(bytes));
    SetRawEntry(entry, offset, static_cast<int32_t>(bytes.size()), extra);
}

void CIndexedFileBuilder::SetRawEntry(uint32_t entry, int32_t offset, int32_t length, int32_t extra) {
    // Setting entry 5 of an empty index makes six entries; 0 to 4 stay "no data".
    if (entry >= m_Index.size()) m_Index.resize(entry + 1);
    m_Index[entry] = {offset, length, extra};
}

std::vector<uint8_t> CIndexedFileBuilder::BuildIndex() const {
    CByteWriter out;
    for (const Entry& e : m_Index)
        out.S32(e.offset).S32(e.length).S32(e.extra);
    return out.Take();
}

bool CIndexedFileBuilder::Write(const std::filesystem::path& indexPath,
                                const std::filesystem::path& dataPath) const {
    std::vector<uint8_t> index = BuildIndex();
    // An index without entries gets a single "no data" one, so that its file is not empty either.
    if (index.empty()) index = CByteWriter().S32(-1).S32(-1).S32(0).Take();
    static const uint8_t kPlaceholder[1] = {0};
    std::span<const uint8_t> data =
        m_Data.empty() ? std::span<const uint8_t>(kPlaceholder) : std::span(m_Data);
    return WriteFileBytes(indexPath, index) && WriteFileBytes(dataPath, data);
}
