// Land textures: "texidx.mul" and "texmaps.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

// Writes the bare pixels in the order the image holds them, with no size in front.
std::vector<uint8_t> EncodeTexture(const CImage& image) {
    CByteWriter out;
    for (uint16_t pixel : image.pixels)
        out.U16(pixel);
    return out.Take();
}

bool WriteTextureFiles(const std::filesystem::path& dir) {
    CIndexedFileBuilder textures(synthetic::kLandCount);
    // Starts at 1, so kLandVoid gets no texture.
    for (uint16_t id = 1; id < synthetic::kLandCount; ++id) {
        // The land tile's own pattern, repeated over a 64 x 64 texture.
        CImage tile = synthetic::LandImage(id);
        CImage texture(64, 64);
        // The square from 11 to 32 just misses the tile's dark rim, which in rows 11 and 32 sits
        // at columns 10 and 33. Column 22 wraps back to 11.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                texture.At(x, y) = tile.At(11 + (x % 22), 11 + (y % 22));
        textures.SetEntry(id, EncodeTexture(texture), 0);
    }
    return textures.Write(dir / "texidx.mul", dir / "texmaps.mul");
}
