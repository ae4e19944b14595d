/*
 * Supplies the longer half of the byte builder: padded text fields, patches for words whose value
 * is known only once later bytes exist, and the final write of a buffer to disk.
 */
#include "tools/make_install/byte_writer.h"

#include <fstream>
#include <stdexcept>

CByteWriter& CByteWriter::FixedText(std::string_view text, size_t width) {
    size_t used = text.size() < width ? text.size() : width;
    for (size_t i = 0; i < used; ++i)
        U8(static_cast<uint8_t>(text[i]));
    return Zeros(width - used);
}

uint8_t* CByteWriter::Written(size_t offset, size_t count) {
    // Subtracting rather than adding keeps a huge count from wrapping round. With 10 bytes
    // written, offset 8 accepts a U16 patch but throws for a U32.
    if (offset > m_Bytes.size() || count > m_Bytes.size() - offset)
        throw std::out_of_range("CByteWriter: patch past the written bytes");
    return m_Bytes.data() + offset;
}

void CByteWriter::PatchU32(size_t offset, uint32_t v) {
    StoreU32LE(Written(offset, 4), v);
}

void CByteWriter::PatchU16(size_t offset, uint16_t v) {
    StoreU16LE(Written(offset, 2), v);
}

bool WriteFileBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // The error code overload does not throw, so a missing directory shows up as a failed open and
    // false.
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteTextFile(const std::filesystem::path& path, std::string_view text) {
    return WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
