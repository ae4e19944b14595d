// Gump art: "gumpidx.mul" and "gumpart.mul".
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/pixel_font.h"
#include "tools/make_install/synthetic_world.h"

namespace {

// Draws the pictures of the synthetic installation in memory, encodes each as runs of equal colour
// and writes them out as an index and an art file. WriteGumpArtFiles passes one callback to group
// after group of pictures; each call encodes an image and sets it in a shared builder under its
// id. The order of the groups matters, because a later picture replaces an earlier one of the same
// id. The builder's files are written after the last group is added.
void Frame(CImage& image, uint16_t colour, int thickness) {
    image.FillRect(0, 0, image.width, thickness, colour);
    image.FillRect(0, image.height - thickness, image.width, thickness, colour);
    image.FillRect(0, 0, thickness, image.height, colour);
    image.FillRect(image.width - thickness, 0, thickness, image.height, colour);
}

CImage Button(uint16_t face) {
    CImage image(60, 22, face);
    Frame(image, Rgb555(2, 2, 8), 2);
    return image;
}

} // namespace

std::vector<uint8_t> EncodeGumpArt(const CImage& image) {
    CByteWriter out;
    // One 32-bit entry per row is reserved first, because a row's start is known only once the
    // rows before it are encoded.
    out.Zeros(4 * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // Offsets count 4-byte units from the start of the data, table included: with two rows of
        // one run each, the entries are 2 and 3.
        out.PatchU32(4 * static_cast<size_t>(y), static_cast<uint32_t>(out.Size() / 4));
        int x = 0;
        while (x < image.width) {
            uint16_t colour = image.At(x, y);
            int count = 0;
            // The first pixel always matches itself, so a run holds at least one pixel and the
            // outer loop advances. A run of more than 0x7FFF pixels goes on as a further run.
            while (x < image.width && image.At(x, y) == colour && count < 0x7FFF)
                ++x, ++count;
            // Count in the high half, colour in the low: five pixels of 0x001F give 0x0005001F.
            out.U32(colour | (static_cast<uint32_t>(count) << 16));
        }
    }
    return out.Take();
}

// Container windows: a backpack (60) with its minimized picture (80), the plain container
// (9) with the two lids of its animation (69, 70), and a game board (2330) with two pieces
// (13700 and 13701 less 11369). Each leaves its drop rectangle plainly visible.
template <typename Add> void AddContainerGumpArt(Add add) {
    CImage pack(230, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 230; ++x) {
            const int dx = x - 115, dy = y - 105;
            // Halving dx * dx makes an ellipse wider than the picture, so the sides cut it off;
            // rows 0 to 10 stay outside it.
            if (dx * dx / 2 + dy * dy < 95 * 95) pack.At(x, y) = Rgb555(18, 12, 6);
        }
    pack.FillRect(44, 65, 142, 94, Rgb555(10, 6, 3));
    Frame(pack, Rgb555(8, 5, 2), 2);
    add(60, pack);
    CImage minimized(40, 30, Rgb555(18, 12, 6));
    Frame(minimized, Rgb555(8, 5, 2), 2);
    add(80, minimized);
    CImage chest(144, 212, Rgb555(20, 13, 6));
    Frame(chest, Rgb555(10, 6, 2), 3);
    chest.FillRect(20, 85, 104, 111, Rgb555(9, 6, 3));
    add(9, chest);
    add(69, CImage(30, 12, Rgb555(24, 18, 8)));
    add(70, CImage(30, 12, Rgb555(14, 10, 4)));
    CImage table(282, 210);
    // Eight cells of 35 x 26 cover 280 x 208, which leaves a ninth, two-pixel strip at the right
    // and bottom.
    for (int y = 0; y < 210; ++y)
        for (int x = 0; x < 282; ++x)
            table.At(x, y) = ((x / 35 + y / 26) % 2) ? Rgb555(26, 22, 14) : Rgb555(12, 8, 4);
    add(2330, table);
    for (int piece = 0; piece < 2; ++piece) {
        CImage stone(20, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                if ((x - 10) * (x - 10) + (y - 10) * (y - 10) < 81)
                    stone.At(x, y) = piece ? Rgb555(30, 30, 28) : Rgb555(3, 3, 4);
        // The ids come to 2331 and 2332, right after the board.
        add(13700 + piece - 11369, stone);
    }
}

bool WriteGumpArtFiles(const std::filesystem::path& dir) {
    CIndexedFileBuilder gumps;
    auto add = [&](uint32_t id, const CImage& image) {
        gumps.SetEntry(id, EncodeGumpArt(image), GumpArtExtra(image));
    };
    // First, so that any picture set below for the same id takes its place.
    AddFrontEndGumpArt(add);
    AddJournalGumpArt(add);
    AddProfileTipsGumpArt(add);
    AddMenubarGumpArt(add);
    AddHtmlGumpArt(add);
    AddPickerGumpArt(add);
    AddSkillsGumpArt(add);
    AddCreditsGumpArt(add);
    AddNameLabelGumpArt(add);
    AddStatusGumpArt(add);
    AddItemPropsGumpArt(add);
    AddShopGumpArt(add);
    AddRadarGumpArt(add);
    AddBookGumpArt(add);
    AddTradeGumpArt(add);
    AddCreationGumpArt(add);
    AddCourseGumpArt(add);
    AddPaperdollGumpArt(add);
    AddOptionsGumpArt(add);
    AddSpellbookGumpArt(add);
    AddPartyGumpArt(add);
    AddHouseToolbarGumpArt(add);
    AddChatGumpArt(add);
    AddContextMenuGumpArt(add);
    AddMessengerGumpArt(add);
    AddMahjongGumpArt(add);

    // 1: a parchment panel with a frame; 2-4: a button (normal, pressed, hover);
    // 5: a checkerboard; 6: a colour ramp; 7: the title "QUELLMOOR" on a transparent field.
    CImage panel(200, 150, Rgb555(28, 25, 18));
    Frame(panel, Rgb555(12, 8, 4), 4);
    add(1, panel);
    add(2, Button(Rgb555(6, 10, 24)));
    add(3, Button(Rgb555(3, 5, 14)));
    add(4, Button(Rgb555(10, 16, 31)));
    CImage board(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            board.At(x, y) = ((x / 8 + y / 8) % 2) ? Rgb555(31, 31, 31) : Rgb555(4, 4, 4);
    add(5, board);
    CImage ramp(256, 16);
    // Each channel stays within 0 to 31: red climbs and blue falls along x, green reaches 30 in
    // the last row.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.At(x, y) = Rgb555(x / 8, (255 - x) / 8, y * 2);
    add(6, ramp);
    const CPixelTextStyle titleStyle{Rgb555(31, 24, 4), 0, 3, 3};
    // The 6 extra pixels are a margin of 3 on each side, matching the drawing position below;
    // measuring and drawing must share one style.
    CImage title(PixelTextWidth("QUELLMOOR", titleStyle) + 6, PixelTextCapHeight(titleStyle) + 6);
    DrawPixelText(title, 3, 3, "QUELLMOOR", titleStyle);
    add(7, title);
    synthetic::AddEffectGumpArt(add);
    AddContainerGumpArt(add);
    return gumps.Write(dir / "gumpidx.mul", dir / "gumpart.mul");
}
