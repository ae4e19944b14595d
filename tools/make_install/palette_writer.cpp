// The 256-colour game palette: "palette.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

// Packs colours as red, green and blue bytes at a fixed file size: a short span is filled up with
// default colours and entries past the limit are dropped. WritePaletteFile feeds it one computed
// colour per index.
std::vector<uint8_t> EncodePalette(std::span<const PaletteColour> colours) {
    CByteWriter out;
    for (size_t i = 0; i < kPaletteFileColours; ++i) {
        const PaletteColour colour = i < colours.size() ? colours[i] : PaletteColour{};
        out.U8(colour.red).U8(colour.green).U8(colour.blue);
    }
    return out.Data();
}

// Red rises as green falls, while blue steps by 37 and wraps at 256: index 7 gives 7, 248 and 3.
PaletteColour SyntheticPaletteColour(int index) {
    return PaletteColour{static_cast<uint8_t>(index), static_cast<uint8_t>(255 - index),
                         static_cast<uint8_t>(index * 37)};
}

bool WritePaletteFile(const std::filesystem::path& dir) {
    std::vector<PaletteColour> colours;
    for (size_t i = 0; i < kPaletteFileColours; ++i)
        colours.push_back(SyntheticPaletteColour(static_cast<int>(i)));
    return WriteFileBytes(dir / "palette.mul", EncodePalette(colours));
}
