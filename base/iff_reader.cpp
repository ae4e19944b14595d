/*
 * Walks an IFF image held in memory, using one cursor and a stack of the blocks entered. Entering
 * a form or chunk checks its header against the enclosing bound, pushes it and moves the cursor to
 * its contents; leaving pops it and jumps to its end, however much was read. Exits must mirror
 * entries, since the tag passed to them is not compared. The bytes are not copied, so the image
 * must outlive the reader.
 */
#include "base/iff_reader.h"

#include <algorithm>

#include "base/byte_order.h"

namespace {
constexpr uint32_t kFormTag = IffTag("FORM");
constexpr size_t kInitialStackCapacity = 64;
} // namespace

CIffReader::CIffReader(std::span<const uint8_t> image) : m_Image(image) {
    m_Blocks.reserve(kInitialStackCapacity);
}

// Gives 0 when fewer than 4 bytes are left; testing the offset first keeps the unsigned
// subtraction from wrapping.
uint32_t CIffReader::LoadBE(size_t offset) const {
    if (offset > Limit() || Limit() - offset < 4) return 0;
    return LoadU32BE(m_Image.data() + offset);
}

uint32_t CIffReader::PeekTag() const {
    return LoadBE(m_Cursor);
}

// A form needs 12 bytes: "FORM", the size and the form type. Passing 0 accepts any type.
bool CIffReader::IsForm(uint32_t formType) const {
    if (PeekTag() != kFormTag || Limit() - m_Cursor < 12) return false;
    return formType == 0 || LoadBE(m_Cursor + 8) == formType;
}

// Tag 0 is refused because PeekTag also gives 0 when no tag is left.
bool CIffReader::IsTag(uint32_t tag) const {
    return tag != 0 && Limit() - m_Cursor >= 4 && PeekTag() == tag;
}

// The size counts the bytes after the first 8, so a form's size includes its 4-byte type: size 4
// is an empty form, size 3 fails as 11 < 12. A refusal leaves cursor and stack unchanged.
bool CIffReader::Push(uint32_t tag, size_t headerSize) {
    const size_t limit = Limit();
    if (limit - m_Cursor < 8) return false;
    uint32_t size = LoadBE(m_Cursor + 4);
    // A size that is negative or runs past the enclosing block means a damaged image.
    if (size > INT32_MAX || size > limit - m_Cursor - 8 || size + 8 < headerSize) return false;
    m_Blocks.push_back({m_Cursor, size, tag});
    m_Cursor += headerSize;
    return true;
}

bool CIffReader::EnterForm(uint32_t formType) {
    if (!IsForm(formType)) return false;
    return Push(LoadBE(m_Cursor + 8), 12);
}

bool CIffReader::EnterChunk(uint32_t tag) {
    if (!IsTag(tag)) return false;
    return Push(tag, 8);
}

bool CIffReader::ExitChunk(uint32_t tag, bool check) {
    if (m_Blocks.empty()) return false;
    Block block = m_Blocks.back();
    m_Blocks.pop_back();
    // An unread or overread chunk is not refused; the check exists for debugging loaders.
    (void)tag;
    (void)check;
    size_t end = BlockEnd(block);
    // Chunks of odd size are followed by a pad byte: size 5 at offset 0 ends at 13 and the cursor
    // goes to 14. The minimum covers a final chunk without its pad.
    if (block.size & 1) end = std::min(end + 1, Limit());
    m_Cursor = end;
    return true;
}

bool CIffReader::ExitForm(uint32_t formType) {
    (void)formType;
    if (m_Blocks.empty()) return false;
    m_Cursor = BlockEnd(m_Blocks.back());
    m_Blocks.pop_back();
    return true;
}

bool CIffReader::AtBlockEnd() const {
    return !m_Blocks.empty() && m_Cursor == BlockEnd(m_Blocks.back());
}

uint32_t CIffReader::GetRemaining() const {
    if (m_Blocks.empty()) return 0;
    size_t end = BlockEnd(m_Blocks.back());
    return m_Cursor < end ? static_cast<uint32_t>(end - m_Cursor) : 0;
}

// Text that does not fit is cut but still skipped: "HELLO" into 4 chars stores "HEL", returns 3
// and moves the cursor 6 bytes, past the terminator.
size_t CIffReader::ReadString(std::span<char> out) {
    const size_t limit = Limit();
    size_t pos = m_Cursor;
    size_t stored = 0;
    while (pos < limit && m_Image[pos] != 0) {
        if (stored + 1 < out.size()) out[stored++] = static_cast<char>(m_Image[pos]);
        ++pos;
    }
    if (!out.empty()) out[stored] = 0;
    m_Cursor = pos < limit ? pos + 1 : limit;
    return stored;
}

// With fewer than 4 bytes left it returns 0 and the cursor stays, so only GetRemaining beforehand
// tells that from a stored 0.
uint32_t CIffReader::ReadInt32(bool bigEndian) {
    const size_t limit = Limit();
    if (m_Cursor > limit || limit - m_Cursor < 4) return 0;
    uint32_t value = bigEndian ? LoadBE(m_Cursor) : LoadU32LE(m_Image.data() + m_Cursor);
    m_Cursor += 4;
    return value;
}
