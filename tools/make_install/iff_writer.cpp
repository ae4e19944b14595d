// IFF blocks, for the localized-text files.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

namespace {
// The first character lands in the top byte, so "FORM" gives 0x464F524D; a shorter tag is filled
// with spaces, and characters past the fourth are ignored.
uint32_t TagValue(std::string_view tag) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(i < tag.size() ? tag[i] : ' ');
    return value;
}
} // namespace

std::vector<uint8_t> EncodeIffChunk(std::string_view tag, std::span<const uint8_t> data) {
    CByteWriter out;
    out.U32BE(TagValue(tag)).U32BE(static_cast<uint32_t>(data.size())).Bytes(data);
    // The pad byte is not counted in the size field: 3 data bytes store size 3.
    if (data.size() & 1) out.U8(0);
    return out.Take();
}

std::vector<uint8_t> EncodeIffForm(std::string_view formType, std::span<const uint8_t> children) {
    CByteWriter out;
    // The size includes the form type's 4 bytes.
    out.U32BE(TagValue("FORM")).U32BE(static_cast<uint32_t>(children.size() + 4)).U32BE(TagValue(formType));
    out.Bytes(children);
    return out.Take();
}
