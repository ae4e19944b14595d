// The gump art of the mahjong table: the felt board (11264) with its racks, side areas and
// centre marked, the command panel (11265) with its buttons (11390 normal, 11391 hover, 11392
// pressed) and option check boxes (9720, 9723), the own score toggle (11400, 11410), the
// dealer indicators of the four winds (11300 to 11303), the wall-break marker (11320), the
// score chip (11321), the tile back (11340) and the 34 tile faces (11341 to 11374), and the
// thumb of the board's journal pane (9780). Pictures carry captions so that a new player can
// tell the pieces apart.
#include <string>

#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"

namespace {

constexpr int kBoardSize = 670;
constexpr uint16_t kFelt = Rgb555(3, 13, 7);
constexpr uint16_t kFeltDark = Rgb555(2, 10, 5);
constexpr uint16_t kFeltLight = Rgb555(4, 16, 9);
constexpr uint16_t kWood = Rgb555(12, 7, 3);
constexpr uint16_t kWoodLight = Rgb555(18, 11, 5);
constexpr uint16_t kIvory = Rgb555(30, 29, 24);
constexpr uint16_t kIvoryEdge = Rgb555(20, 19, 15);
constexpr uint16_t kTileBack = Rgb555(4, 12, 20);
constexpr uint16_t kTileBackEdge = Rgb555(2, 6, 12);
constexpr uint16_t kBrass = Rgb555(26, 21, 8);
constexpr uint16_t kInk = Rgb555(3, 3, 3);

void Outline(CImage& image, uint16_t colour) {
    image.FillRect(0, 0, image.width, 1, colour);
    image.FillRect(0, image.height - 1, image.width, 1, colour);
    image.FillRect(0, 0, 1, image.height, colour);
    image.FillRect(image.width - 1, 0, 1, image.height, colour);
}

void Caption(CImage& image, std::string_view text, uint16_t colour, int dx = 0, int dy = 0) {
    CPixelTextStyle style;
    style.colour = colour;
    DrawCentredPixelText(image, text, style, dx, dy);
}

// The board: felt, a wooden rim, the four racks along the edges in a darker felt, the side
// areas outlined and the centre lighter, so that the placement zones can be seen.
CImage Board() {
    CImage board(kBoardSize, kBoardSize, kFelt);
    auto frame = [&](int x0, int y0, int x1, int y1, uint16_t colour) {
        board.FillRect(x0, y0, x1 - x0 + 1, 1, colour);
        board.FillRect(x0, y1, x1 - x0 + 1, 1, colour);
        board.FillRect(x0, y0, 1, y1 - y0 + 1, colour);
        board.FillRect(x1, y0, 1, y1 - y0 + 1, colour);
    };
    board.FillRect(170, 170, 330, 330, kFeltLight);
    // The racks of seats 0 to 3 (left, bottom, right, top).
    board.FillRect(0, 150, 35, 370, kFeltDark);
    board.FillRect(150, 635, 370, 35, kFeltDark);
    board.FillRect(635, 150, 35, 370, kFeltDark);
    board.FillRect(150, 0, 370, 35, kFeltDark);
    frame(0, 150, 144, 519, kFeltDark);
    frame(150, 525, 519, 669, kFeltDark);
    frame(525, 150, 669, 519, kFeltDark);
    frame(150, 0, 519, 144, kFeltDark);
    for (int i = 0; i < 4; ++i)
        frame(i, i, kBoardSize - 1 - i, kBoardSize - 1 - i, i < 2 ? kWood : kWoodLight);
    return board;
}

// The panel beside the board: wood with a lighter field for the check boxes.
CImage Panel() {
    CImage panel(200, 520, kWood);
    panel.FillRect(6, 6, 188, 508, kWoodLight);
    panel.FillRect(12, 410, 176, 90, kWood);
    Outline(panel, kInk);
    CPixelTextStyle title;
    title.colour = kBrass;
    title.scaleX = title.scaleY = 2;
    DrawPixelText(panel, 20, 24, "MAHJONG", title);
    return panel;
}

CImage Button(uint16_t face) {
    CImage button(160, 30, face);
    Outline(button, kInk);
    button.FillRect(1, 1, 158, 1, kBrass);
    return button;
}

CImage CheckBox(bool checked, uint16_t face) {
    CImage box(18, 18, face);
    Outline(box, kInk);
    if (checked) box.FillRect(4, 4, 10, 10, Rgb555(4, 20, 4));
    return box;
}

// Tile faces 1 to 34: characters, bamboo and circles 1 to 9, the four winds, the three
// dragons. A number and a suit mark, each in its suit's colour.
std::string FaceText(int face, uint16_t& colour, std::string& mark) {
    static const char* const kHonours[] = {"E", "S", "W", "N", "R", "G", "P"};
    if (face <= 27) {
        const int suit = (face - 1) / 9;
        colour = suit == 0 ? Rgb555(22, 3, 3) : suit == 1 ? Rgb555(2, 16, 4) : Rgb555(3, 6, 22);
        mark = suit == 0 ? "C" : suit == 1 ? "B" : "O";
        return std::to_string((face - 1) % 9 + 1);
    }
    colour = face <= 31   ? kInk
             : face == 32 ? Rgb555(22, 3, 3)
             : face == 33 ? Rgb555(2, 16, 4)
                          : Rgb555(3, 6, 22);
    mark = face <= 31 ? "wd" : "dr";
    return kHonours[face - 28];
}

CImage TileFace(int face) {
    CImage tile(20, 30, kIvory);
    Outline(tile, kIvoryEdge);
    tile.FillRect(1, 27, 18, 2, kIvoryEdge);
    uint16_t colour = kInk;
    std::string mark;
    const std::string text = FaceText(face, colour, mark);
    CPixelTextStyle style;
    style.colour = colour;
    DrawPixelText(tile, (20 - PixelTextWidth(text, style)) / 2, 4, text, style);
    DrawPixelText(tile, (20 - PixelTextWidth(mark, style)) / 2, 15, mark, style);
    return tile;
}

CImage TileBack() {
    CImage tile(20, 30, kTileBack);
    Outline(tile, kTileBackEdge);
    tile.FillRect(4, 5, 12, 20, kTileBackEdge);
    tile.FillRect(6, 7, 8, 16, kTileBack);
    return tile;
}

CImage DealerIndicator(std::string_view wind) {
    CImage indicator(40, 20, Rgb555(24, 4, 4));
    Outline(indicator, kInk);
    Caption(indicator, wind, kIvory);
    return indicator;
}

} // namespace

void AddMahjongGumpArt(const std::function<void(uint32_t, const CImage&)>& add) {
    add(11264, Board());
    add(11265, Panel());
    add(11390, Button(Rgb555(8, 9, 16)));
    add(11391, Button(Rgb555(12, 13, 24)));
    add(11392, Button(Rgb555(4, 4, 9)));
    add(9720, CheckBox(false, kIvory));
    add(9723, CheckBox(true, kIvory));
    add(11400, CheckBox(false, kBrass));
    add(11410, CheckBox(true, kBrass));
    add(11300, DealerIndicator("EAST"));
    add(11301, DealerIndicator("SOUTH"));
    add(11302, DealerIndicator("WEST"));
    add(11303, DealerIndicator("NORTH"));
    CImage wallBreak(25, 25, kBrass);
    Outline(wallBreak, kInk);
    Caption(wallBreak, "WB", kInk);
    add(11320, wallBreak);
    // A stack of score sticks.
    CImage chip(20, 26, kWoodLight);
    Outline(chip, kInk);
    for (int y = 4; y < 24; y += 5)
        chip.FillRect(3, y, 14, 2, kIvory);
    add(11321, chip);
    add(11340, TileBack());
    for (int face = 1; face <= 34; ++face)
        add(static_cast<uint32_t>(11340 + face), TileFace(face));
    CImage thumb(14, 16, kBrass);
    Outline(thumb, kWood);
    add(9780, thumb);
}
