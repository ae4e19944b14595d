// The radar's colours ("radarcol.mul": each land tile and static in the average colour of its
// art) and its window art: 5010 the small radar, 5011 the large one, each a framed diamond of
// the key colour that the map fills, captioned "MAP" in its top-left corner.
#include <cstdlib>
#include <set>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/synthetic_world.h"

namespace {

constexpr int kColourCount = 65536;
constexpr uint16_t kRadarKey = Rgb555(1, 1, 1);
constexpr uint16_t kFrame = Rgb555(11, 7, 3);
constexpr uint16_t kFrameLight = Rgb555(20, 14, 6);
constexpr uint16_t kCaption = Rgb555(28, 24, 14);

struct CLandmarkColour {
    uint32_t entry;
    uint16_t colour;
};
const CLandmarkColour kLandmarkColours[] = {
    {synthetic::kLandRoad, Rgb555(29, 25, 10)},
    {0x4000u + synthetic::kStaticRoof, Rgb555(31, 5, 3)},
};

// The average of the image's opaque pixels; 0 for an empty image.
uint16_t AverageColour(const CImage& image) {
    long red = 0, green = 0, blue = 0, count = 0;
    for (uint16_t pixel : image.pixels) {
        if (pixel == 0) continue;
        red += (pixel >> 10) & 31;
        green += (pixel >> 5) & 31;
        blue += pixel & 31;
        ++count;
    }
    if (count == 0) return 0;
    return Rgb555(static_cast<int>(red / count), static_cast<int>(green / count),
                  static_cast<int>(blue / count));
}

CImage RadarArt(int size) {
    CImage image(size, size, 0);
    const int centreX = size / 2 - 1, centreY = size / 2, radius = size / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int distance = std::abs(x - centreX) + std::abs(y - centreY);
            if (distance < radius - 6)
                image.At(x, y) = kRadarKey;
            else if (distance < radius - 4)
                image.At(x, y) = kFrameLight;
            else if (distance <= radius)
                image.At(x, y) = kFrame;
        }
    const CPixelTextStyle style{kCaption, Rgb555(2, 1, 0), 1, 1};
    DrawPixelText(image, 4, 4, "MAP", style);
    return image;
}

} // namespace

void AddRadarGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(5010, RadarArt(200));
    add(5011, RadarArt(400));
}

bool WriteRadarColourFile(const std::filesystem::path& dir) {
    std::vector<uint16_t> colours(kColourCount, 0);
    // The void outside the written map stays black.
    for (uint16_t id = 1; id < synthetic::kLandCount; ++id)
        colours[id] = AverageColour(synthetic::LandImage(id));
    std::set<uint16_t> graphics;
    for (uint16_t graphic = 1; graphic < synthetic::kStaticCount; ++graphic)
        graphics.insert(graphic);
    for (int blockX = 0; blockX < synthetic::kMapColumns; ++blockX)
        for (int blockY = 0; blockY < synthetic::kStaticsRows; ++blockY)
            for (const StaticRecord& record : synthetic::StaticsOfBlock(blockX, blockY))
                graphics.insert(record.graphic);
    for (uint16_t graphic : graphics)
        if (graphic < 0xC000) colours[0x4000u + graphic] = AverageColour(synthetic::StaticImage(graphic));
    // Averaged, the road's dark stones and the roofs' tiles came out about as dark as the forest
    // that surrounds the hamlet, which then could not be made out on the radar: the roads are
    // the sand of their centre stripe and the roofs a plain tile red.
    for (const auto& [entry, colour] : kLandmarkColours)
        colours[entry] = colour;
    CByteWriter out;
    for (uint16_t colour : colours)
        out.U16(colour);
    return WriteFileBytes(dir / "radarcol.mul", out.Data());
}
