// The gump art of the spellbooks and the combat ability book: an open book per school (2220,
// 11008, 11009, 11014, 11015) and its minimized picture (2234, 11011, 11012, 11016, 11017), the
// corners 2235 and 2236, the circle buttons 2225 to 2232, the last-spell ribbons 2221 to 2224,
// every spell's icon (2240-2303, 20480-20496, 20736-20745, 21248-21255, 21504-21509), the
// combat ability book 11010 with its minimized picture 11013 and the ability icons 20992-21014.
// Icons are 40 x 44 like the skills window's icon size (2241 is also the second spell's icon).
#include <string>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr uint16_t kPaper = Rgb555(29, 27, 21);
constexpr uint16_t kPaperShade = Rgb555(24, 22, 16);
constexpr uint16_t kInk = Rgb555(4, 3, 2);
constexpr uint16_t kRibbon = Rgb555(26, 4, 4);
constexpr uint16_t kGold = Rgb555(28, 23, 8);

void Border(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

// Two pages on a cover: the left page spans x 46-205, the right 212-371, y 4-205.
CImage OpenBook(int width, uint16_t cover) {
    CImage image(width, 214, 0);
    image.FillRect(30, 0, width - 30, 214, cover);
    image.FillRect(0, 92, 30, 34, cover); // the clasp that minimizes the book
    image.FillRect(4, 100, 18, 18, kGold);
    image.FillRect(46, 4, 160, 202, kPaper);
    image.FillRect(212, 4, 160, 202, kPaper);
    image.FillRect(204, 4, 4, 202, kPaperShade);
    return image;
}

CImage ClosedBook(uint16_t cover) {
    CImage image(40, 48, cover);
    image.FillRect(34, 2, 4, 44, kPaper);
    Border(image, kInk, 1);
    image.FillRect(12, 16, 14, 14, kGold);
    return image;
}

CImage Corner(bool forward) {
    CImage image(24, 24, 0);
    for (int y = 0; y < 18; ++y) {
        const int length = 18 - y;
        const int x = forward ? 24 - length : 0;
        image.FillRect(x, y, length, 1, kPaperShade);
        image.FillRect(forward ? x : length - 1, y, 1, 1, kInk);
    }
    return image;
}

CImage CircleButton(int circle) {
    CImage image(24, 16, kGold);
    Border(image, kInk, 1);
    const CPixelTextStyle style{kInk, 0, 1, 1, false};
    DrawCentredPixelText(image, std::to_string(circle), style);
    return image;
}

// An icon: a framed square in the school's colour with its label.
CImage Icon(uint16_t face, const std::string& label) {
    CImage image(40, 44, face);
    Border(image, kInk, 2);
    image.FillRect(6, 6, 28, 3, kGold);
    const CPixelTextStyle style{Rgb555(31, 31, 28), kInk, 1, 1, false};
    DrawCentredPixelText(image, label, style, 0, 4);
    return image;
}

struct CSchoolArt {
    uint32_t book;
    uint32_t minimized;
    uint16_t cover;
    uint16_t iconFace;
    int firstSpell;
    int lastSpell;
    uint32_t firstIcon;
    const char* prefix;
};

constexpr CSchoolArt kSchools[] = {
    {2220, 2234, Rgb555(8, 4, 14), Rgb555(6, 8, 22), 1, 64, 2240, "M"},
    {11008, 11011, Rgb555(4, 8, 4), Rgb555(6, 14, 6), 101, 117, 20480, "N"},
    {11009, 11012, Rgb555(22, 20, 8), Rgb555(22, 18, 4), 201, 210, 20736, "C"},
    {11015, 11017, Rgb555(6, 6, 6), Rgb555(10, 10, 12), 401, 406, 21504, "B"},
    {11014, 11016, Rgb555(4, 12, 14), Rgb555(4, 16, 18), 501, 508, 21248, "S"},
};

} // namespace

void AddSpellbookGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    for (const CSchoolArt& school : kSchools) {
        add(school.book, OpenBook(380, school.cover));
        add(school.minimized, ClosedBook(school.cover));
        for (int spell = school.firstSpell; spell <= school.lastSpell; ++spell)
            add(school.firstIcon + static_cast<uint32_t>(spell - school.firstSpell),
                Icon(school.iconFace, school.prefix + std::to_string(spell - school.firstSpell + 1)));
    }
    add(2235, Corner(false));
    add(2236, Corner(true));
    for (int circle = 1; circle <= 8; ++circle)
        add(static_cast<uint32_t>(2224 + circle), CircleButton(circle));
    CImage ribbonTop(10, 12, kRibbon);
    add(2221, ribbonTop);
    add(2222, ribbonTop);
    CImage ribbon(10, 8, kRibbon);
    ribbon.FillRect(3, 5, 4, 3, 0);
    add(2223, ribbon);
    add(2224, ribbon);
    add(11010, OpenBook(380, Rgb555(16, 8, 3)));
    add(11013, ClosedBook(Rgb555(16, 8, 3)));
    for (int ability = 1; ability <= 23; ++ability)
        add(static_cast<uint32_t>(20991 + ability), Icon(Rgb555(20, 8, 4), "A" + std::to_string(ability)));
}
