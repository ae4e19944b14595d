// Land and static art: "artidx.mul" and "art.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/housing_pieces.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

std::vector<uint8_t> EncodeLandArt(const CImage& image) {
    CByteWriter out;
    for (int k = 0; k < 44; ++k) {
        int count = k < 22 ? 2 * (k + 1) : 2 * (44 - k);
        int first = k < 22 ? 21 - k : k - 22;
        for (int i = 0; i < count; ++i)
            out.U16(first + i < image.width && k < image.height ? image.At(first + i, k) : 0);
    }
    return out.Take();
}

std::vector<uint8_t> EncodeStaticArt(const CImage& image) {
    CByteWriter out;
    out.U32(0).U16(static_cast<uint16_t>(image.width)).U16(static_cast<uint16_t>(image.height));
    const size_t table = out.Size();
    // One entry at a time: GCC 12 takes one resize past the 8-byte header for an overrun.
    for (int y = 0; y < image.height; ++y)
        out.U16(0);
    const size_t rows = out.Size();
    for (int y = 0; y < image.height; ++y) {
        out.PatchU16(table + 2 * static_cast<size_t>(y), static_cast<uint16_t>((out.Size() - rows) / 2));
        int x = 0;
        while (x < image.width) {
            int skip = 0;
            while (x < image.width && image.At(x, y) == 0)
                ++x, ++skip;
            if (x == image.width) break;
            int start = x;
            while (x < image.width && image.At(x, y) != 0)
                ++x;
            out.U16(static_cast<uint16_t>(skip)).U16(static_cast<uint16_t>(x - start));
            for (int i = start; i < x; ++i)
                out.U16(image.At(i, y));
        }
        out.U16(0).U16(0);
    }
    // The header word is the size of the rows, which is how a patched image's length is found.
    out.PatchU32(0, static_cast<uint32_t>(out.Size() - rows));
    return out.Take();
}

bool WriteArtFiles(const std::filesystem::path& dir) {
    CIndexedFileBuilder art(0x4000 + synthetic::kStaticCount);
    for (uint16_t id = 0; id < synthetic::kLandCount; ++id)
        art.SetEntry(id, EncodeLandArt(synthetic::LandImage(id)));
    for (uint16_t graphic = 1; graphic < synthetic::kStaticCount; ++graphic)
        art.SetEntry(0x4000u + graphic, EncodeStaticArt(synthetic::StaticImage(graphic)));
    synthetic::AddEffectStaticArt(art);
    synthetic::AddHousingStaticArt(art);
    // The coin art of one coin, a few and a pile (the drag image and the world pick by amount).
    for (int step = 0; step < 3; ++step) {
        CImage coins(18, 12);
        for (int c = 0; c <= step * 2; ++c)
            coins.FillRect(2 + c * 2, 8 - c, 10, 3, Rgb555(31, 25, 4));
        art.SetEntry(0x4000u + 3821 + static_cast<uint32_t>(step), EncodeStaticArt(coins));
    }
    // A spellbook (graphic 3834) to carry in the backpack.
    CImage spellbook(16, 20, Rgb555(8, 4, 14));
    spellbook.FillRect(13, 1, 2, 18, Rgb555(29, 27, 21));
    spellbook.FillRect(5, 7, 6, 6, Rgb555(28, 23, 8));
    art.SetEntry(0x4000u + 3834, EncodeStaticArt(spellbook));
    for (int n = 0; n < kCursorArtCount; ++n)
        art.SetEntry(kCursorArtFirst + static_cast<uint32_t>(n),
                     EncodeStaticArt(SyntheticCursorImage(n).image));
    return art.Write(dir / "artidx.mul", dir / "art.mul");
}
