// The credits screen's files: its background (gump art 1280), "credits.dat" with its colours,
// fonts and songs, and "verinfo" with the installation's patch number.
#include <cstdlib>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

// Two songs that the installation has as MIDI tunes, so that the credits cycle between them.
constexpr const char* kCredits = "! defaultcolor #E8D8A8 defaultfont 1 song 3 song 5\n"
                                 "! color #FFD860\n"
                                 "Quellmoor\n"
                                 "\n"
                                 "! color #90C8FF\n"
                                 "The synthetic installation\n"
                                 "Every picture here is drawn by a program\n"
                                 "\n"
                                 "! color #90C8FF\n"
                                 "The test server\n"
                                 "A small world of a hamlet and its folk\n"
                                 "\n"
                                 "! color #90C8FF\n"
                                 "The lamplighters\n"
                                 "Keepers of the night roads\n"
                                 "Tenders of the harbour light\n"
                                 "\n"
                                 "! font 0 color #C0C0C0\n"
                                 "Thank you for playing\n"
                                 "! font 2\n"
                                 "and for testing\n";

constexpr const char* kVerinfo = "0 Release 7.0.1 1 2 3 4 5\n"
                                 "Win32_RQ 12\n";

} // namespace

void AddCreditsGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    // A night sky darkening toward the top, a few stars, and a band of hills along the bottom:
    // dark enough that every line of the credits reads over it.
    CImage sky(640, 480);
    for (int y = 0; y < sky.height; ++y)
        sky.FillRect(0, y, sky.width, 1, Rgb555(1, 2, 4 + y * 8 / sky.height));
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % below);
    };
    for (int n = 0; n < 60; ++n) {
        const int x = next(640), y = next(400);
        sky.At(x, y) = n % 3 ? Rgb555(20, 20, 24) : Rgb555(30, 30, 26);
    }
    for (int x = 0; x < sky.width; ++x) {
        const int top = 440 + std::abs(x % 160 - 80) / 3;
        sky.FillRect(x, top, 1, sky.height - top, Rgb555(2, 5, 3));
    }
    const CPixelTextStyle caption{Rgb555(10, 12, 18), 0, 1, 1};
    DrawPixelText(sky, 8, 6, "Credits", caption);
    add(1280, sky);
}

bool WriteCreditsFiles(const std::filesystem::path& dir) {
    return WriteTextFile(dir / "credits.dat", kCredits) && WriteTextFile(dir / "verinfo", kVerinfo);
}
