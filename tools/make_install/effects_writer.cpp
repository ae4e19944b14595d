// Effect art and lights: a bolt and an animated flame of static art, the two explosions,
// the lightning frames and the weather particle art of gump art, and round disc lights in
// "lightidx.mul" and "light.mul".
#include <algorithm>
#include <cmath>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"

namespace synthetic {

namespace {

CImage BoltImage() {
    // An arrow pointing left, as the art of moving effects is drawn (a moving effect turns
    // it half a turn past its path's angle): a head, a shaft and red feathers.
    CImage image(32, 9);
    image.FillRect(8, 3, 24, 3, Rgb555(20, 12, 4));
    for (int i = 0; i < 8; ++i)
        image.FillRect(7 - i, i / 2, 1, 9 - 2 * (i / 2), Rgb555(28, 28, 30));
    image.FillRect(29, 1, 3, 7, Rgb555(28, 4, 4));
    return image;
}

CImage FlameImage(int frame) {
    CImage image(16, 24);
    for (int y = 0; y < 24; ++y) {
        const int half = std::max(1, (24 - y) / 3 - (frame + y) % 3);
        image.FillRect(8 - half, y, 2 * half, 1, Rgb555(31, 8 + y / 2 + frame * 2, 2));
    }
    return image;
}

CImage BurstImage(uint16_t colour) {
    CImage image(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const double d = std::hypot(x - 19.5, y - 19.5);
            const double spikes = 14 + 5 * std::cos(std::atan2(y - 19.5, x - 19.5) * 6);
            if (d < spikes) image.At(x, y) = d < spikes / 2 ? Rgb555(31, 31, 20) : colour;
        }
    return image;
}

CImage LightningImage(int frame) {
    CImage image(40, 120);
    int x = 20 + (frame % 3) * 3;
    for (int y = 0; y < 120; ++y) {
        if (y % 12 == 0) x += ((frame + y / 12) % 3) - 1;
        x = std::clamp(x, 2, 37);
        image.FillRect(x - 1, y, 3, 1, Rgb555(24, 26, 31));
        image.At(x, y) = Rgb555(31, 31, 31);
    }
    return image;
}

// A disc whose intensity falls from 31 at the centre to 0 at the rim.
std::vector<uint8_t> DiscLight(int size) {
    std::vector<uint8_t> shape(static_cast<size_t>(size) * size);
    const double radius = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - radius, y + 0.5 - radius) / radius;
            shape[static_cast<size_t>(y) * size + x] =
                static_cast<uint8_t>(std::clamp(31.0 * (1.0 - d), 0.0, 31.0));
        }
    return shape;
}

} // namespace

void AddEffectStaticArt(CIndexedFileBuilder& art) {
    art.SetEntry(0x4000u + kEffectBolt, EncodeStaticArt(BoltImage()));
    for (int frame = 0; frame < kEffectFlameFrames; ++frame)
        art.SetEntry(0x4000u + kEffectFlame + frame, EncodeStaticArt(FlameImage(frame)));
    art.SetEntry(0x4000u + kEffectTileExplosion, EncodeStaticArt(BurstImage(Rgb555(31, 16, 0))));
    art.SetEntry(0x4000u + kEffectHomingExplosion, EncodeStaticArt(BurstImage(Rgb555(20, 4, 28))));
}

void AddEffectGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    for (int frame = 0; frame < 10; ++frame)
        add(static_cast<uint32_t>(kLightningGumpArt + frame), LightningImage(frame));
    add(kSnowRedrawGumpArt, CImage(3, 3, Rgb555(31, 31, 31)));
    CImage flake(3, 3, Rgb555(31, 31, 31));
    flake.At(0, 0) = flake.At(2, 0) = flake.At(0, 2) = flake.At(2, 2) = Rgb555(0, 0, 30);
    add(kSnowGumpArt, flake);
}

std::vector<uint8_t> DiscLightBytes(int size) {
    return DiscLight(size);
}

bool EffectAnimData(int graphic, int8_t (&offsets)[64], uint8_t& count, uint8_t& interval) {
    if (graphic != kEffectFlame) return false;
    for (int f = 0; f < kEffectFlameFrames; ++f)
        offsets[f] = static_cast<int8_t>(f);
    count = kEffectFlameFrames;
    interval = 2;
    return true;
}

} // namespace synthetic

bool WriteLightFiles(const std::filesystem::path& dir) {
    CIndexedFileBuilder lights(synthetic::kLightCount);
    for (int id = 0; id < synthetic::kLightCount; ++id) {
        const int size = synthetic::LightDiscSize(id);
        lights.SetEntry(static_cast<uint32_t>(id), synthetic::DiscLightBytes(size), size | (size << 16));
    }
    return lights.Write(dir / "lightidx.mul", dir / "light.mul");
}
