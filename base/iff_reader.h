// A reader of IFF images (nested FORM blocks holding tagged chunks) already in memory.
// Every read stays inside the image and inside the innermost open block; a block that
// claims to run past the end of its parent or of the image is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/byte_order.h"

// A tag or form type as a 32-bit value, first character in the most significant byte.
constexpr uint32_t IffTag(const char (&text)[5]) {
    return LoadU32BE(text);
}

class CIffReader {
public:
    explicit CIffReader(std::span<const uint8_t> image);

    uint32_t PeekTag() const;
    bool IsForm(uint32_t formType) const;
    bool IsTag(uint32_t tag) const;
    bool EnterForm(uint32_t formType);
    bool EnterChunk(uint32_t tag);
    bool ExitChunk(uint32_t tag = 0, bool check = false);
    bool ExitForm(uint32_t formType = 0);
    bool AtBlockEnd() const;
    uint32_t GetRemaining() const;

    // Walks the chunks of the innermost open form in order: each chunk is entered, handed
    // to visit(tag) and left again however much visit read of it; nested forms are
    // stepped over whole. Stops at the form's end, at a zero tag, or at a block that runs
    // past the form.
    template <typename Visit> void ForEachChunk(Visit&& visit) {
        while (!AtBlockEnd()) {
            const uint32_t tag = PeekTag();
            if (tag == 0) break;
            const bool form = IsForm(0);
            if (!EnterChunk(form ? IffTag("FORM") : tag)) break;
            if (!form) visit(tag);
            ExitChunk(tag);
        }
    }

    // Copies the zero-terminated string at the cursor into out, cut to fit and always
    // terminated, and moves past the whole string (or to the block's end when it has no
    // terminator). Returns the characters stored.
    size_t ReadString(std::span<char> out);
    // 0 and no move when fewer than four bytes remain in the block.
    uint32_t ReadInt32(bool bigEndian);

    const uint8_t* GetCursor() const { return m_Image.data() + m_Cursor; }
    // The bytes from the cursor to the end of the innermost block.
    std::span<const uint8_t> GetRemainingBytes() const { return m_Image.subspan(m_Cursor, GetRemaining()); }
    size_t GetDepth() const { return m_Blocks.size(); }
    size_t GetOffset() const { return m_Cursor; }

private:
    struct Block {
        size_t start;
        uint32_t size;
        uint32_t tag;
    };
    size_t BlockEnd(const Block& block) const { return block.start + 8 + block.size; }
    // Where reading must stop: the innermost block's end, or the image's end.
    size_t Limit() const { return m_Blocks.empty() ? m_Image.size() : BlockEnd(m_Blocks.back()); }
    uint32_t LoadBE(size_t offset) const;
    bool Push(uint32_t tag, size_t headerSize);

    std::span<const uint8_t> m_Image;
    size_t m_Cursor = 0;
    std::vector<Block> m_Blocks;
};
