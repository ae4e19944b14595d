// "hues.mul": 375 groups of a 4-byte header and eight hues, each 32 colours, the start and
// end colour and a 20-byte name.
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"

#include <cstdio>

std::vector<uint8_t> EncodeHues(const std::function<void(int32_t hue, CHueRecord& record)>& fill) {
    CByteWriter out;
    for (int32_t i = 0; i < kSyntheticHueCount; ++i) {
        if (i % 8 == 0) out.U32(0xCAFE0000u + static_cast<uint32_t>(i));
        CHueRecord record;
        fill(i, record);
        for (uint16_t c : record.colours)
            out.U16(c);
        out.U16(record.start).U16(record.end).FixedText(record.name, 20);
    }
    return out.Take();
}

namespace {
constexpr int32_t kCourseLandHueEntry = 348;
// Disabled buttons are drawn in this hue by the red level of their art; the wheel made it a
// blue that turned a button's light caption dark blue on a navy face. A grey ramp keeps every
// caption as far from its face as in the button's own colours.
constexpr int32_t kDisabledButtonHueEntry = 960;
} // namespace

bool WriteHuesFile(const std::filesystem::path& dir) {
    // Each hue is a ramp from near black to one colour of a wheel, so a hued picture is
    // easy to recognise: hue n leans to the colour at n * 37 degrees.
    return WriteFileBytes(dir / "hues.mul", EncodeHues([](int32_t hue, CHueRecord& record) {
                              const int phase = (hue * 37) % 360;
                              auto channel = [&](int offset) {
                                  int d = (phase - offset + 360) % 360;
                                  d = d > 180 ? 360 - d : d;
                                  return d >= 120 ? 0 : 31 - d * 31 / 120;
                              };
                              const int r = channel(0), g = channel(120), b = channel(240);
                              for (int k = 0; k < 32; ++k) {
                                  const uint16_t rr = static_cast<uint16_t>(r * k / 31);
                                  const uint16_t gg = static_cast<uint16_t>(g * k / 31);
                                  const uint16_t bb = static_cast<uint16_t>(b * k / 31);
                                  record.colours[k] = static_cast<uint16_t>(rr << 10 | gg << 5 | bb);
                              }
                              record.start = record.colours[0];
                              record.end = record.colours[31];
                              std::snprintf(record.name, sizeof record.name, "hue %d", hue);
                              LightenTextHues(hue, record);
                              // Colour 1 is the text colour of the Unicode text controls: a dark
                              // shade of the colour the ramp rises to, readable on light panels.
                              // It is set last, as the lightened ramps start at black, and
                              // colour 0 is transparent.
                              const uint16_t top = record.colours[31];
                              record.colours[1] = Rgb555((top >> 10 & 31) * 12 / 31,
                                                         (top >> 5 & 31) * 12 / 31, (top & 31) * 12 / 31);
                              // The course map shades its land with this hue, densest land in
                              // colour 0: a dark green that pales toward the parchment.
                              if (hue == kCourseLandHueEntry)
                                  for (int k = 0; k < 32; ++k)
                                      record.colours[k] =
                                          Rgb555(6 + k * 18 / 31, 12 + k * 13 / 31, 4 + k * 14 / 31);
                              if (hue == kDisabledButtonHueEntry)
                                  for (int k = 2; k < 32; ++k)
                                      record.colours[k] = Rgb555(k * 28 / 31, k * 28 / 31, k * 28 / 31);
                          }));
}
