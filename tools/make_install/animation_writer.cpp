// Animations: "anim.idx" and "anim.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"

namespace {
constexpr uint32_t kFrameEnd = 0x7FFF7FFF;

uint32_t RunHeader(int length, int x, int y) {
    return (static_cast<uint32_t>(length) & 0xFFF) | ((static_cast<uint32_t>(y) & 0x3FF) << 12) |
           ((static_cast<uint32_t>(x) & 0x3FF) << 22);
}
} // namespace

std::vector<uint8_t> EncodeAnimation(std::span<const uint16_t, 256> palette,
                                     std::span<const AnimationFrame> frames) {
    CByteWriter out;
    for (uint16_t colour : palette)
        out.U16(colour);
    out.U32(static_cast<uint32_t>(frames.size()));
    const size_t table = out.Size();
    out.Zeros(4 * frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
        const AnimationFrame& frame = frames[f];
        out.PatchU32(table + 4 * f, static_cast<uint32_t>(out.Size() - 512));
        out.S16(static_cast<int16_t>(frame.centreX)).S16(static_cast<int16_t>(frame.centreY));
        out.U16(static_cast<uint16_t>(frame.width)).U16(static_cast<uint16_t>(frame.height));
        // Offsets are relative to the anchor: the image's top row lies centre y + height above it.
        for (int y = 0; y < frame.height; ++y) {
            int x = 0;
            while (x < frame.width) {
                while (x < frame.width && frame.indexes[static_cast<size_t>(y) * frame.width + x] == 0)
                    ++x;
                int start = x;
                while (x < frame.width && frame.indexes[static_cast<size_t>(y) * frame.width + x] != 0)
                    ++x;
                if (x == start) break;
                out.U32(RunHeader(x - start, start - frame.centreX, y - frame.centreY - frame.height));
                for (int i = start; i < x; ++i)
                    out.U8(frame.indexes[static_cast<size_t>(y) * frame.width + i]);
            }
        }
        out.U32(kFrameEnd);
    }
    return out.Take();
}

bool WriteAnimationFiles(const std::filesystem::path& dir) {
    // Entry 0: a figure of three colours whose arms swing over four frames.
    uint16_t palette[256] = {};
    palette[1] = Rgb555(24, 18, 14); // skin
    palette[2] = Rgb555(4, 8, 24);   // tunic
    palette[3] = Rgb555(10, 6, 3);   // legs
    std::vector<AnimationFrame> frames;
    for (int f = 0; f < 4; ++f) {
        AnimationFrame frame{10, 0, 20, 50, std::vector<uint8_t>(20 * 50, 0)};
        auto fill = [&](int x, int y, int w, int h, uint8_t index) {
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i)
                    if (i >= 0 && i < 20 && j >= 0 && j < 50)
                        frame.indexes[static_cast<size_t>(j) * 20 + i] = index;
        };
        fill(7, 0, 6, 8, 1);
        fill(5, 8, 10, 20, 2);
        fill(2, 9 + f * 2, 3, 12, 1);
        fill(15, 15 - f * 2, 3, 12, 1);
        fill(5, 28, 4, 22, 3);
        fill(11, 28, 4, 22, 3);
        frames.push_back(std::move(frame));
    }
    CIndexedFileBuilder anims;
    anims.SetEntry(0, EncodeAnimation(palette, frames));
    return anims.Write(dir / "anim.idx", dir / "anim.mul");
}
