// Pictures of a book (its title spread, then a text spread with the caret) and of a bulletin
// board with an open thread, a read message and a compose window with its caret, drawn with
// the synthetic installation's art and fonts, against pictures a person has looked at
// (tests/fixtures/book_spreads.png, board_thread.png, board_messages.png); and a board line of
// the default world drawn whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/settings_folder.h"
#include "support/text_ink.h"
#include "windows/book_gump.h"
#include "windows/bulletin_board.h"
#include "world/serial_index.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace book_board_pictures_test {
namespace {

// Builds real book and board gumps, fills them through the same methods each time, paints them off
// screen and checks the pixels. One fixture loads the data files, hues and fonts and clears them
// again; a second adds a board container holding five messages. Three tests compare a painted cut
// of the gump layer with a stored picture, so position, attachment and focus all have to be
// settled before painting. The last test counts coloured pixels in a gump's own frame instead.
constexpr uint32_t kBook = 0x40000020, kBoard = 0x40000030;

class BookBoardPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        ResetWorldState();
        SetUnicodeFont(1);
    }
    // Gumps are deleted first, while the world objects and fonts they were built on still exist.
    // The loop ends only because deleting a gump takes it off the head of the list.
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }
    static ::testing::AssertionResult Matches(const char* name, int32_t width, int32_t height,
                                              const std::vector<uint16_t>& pixels) {
        return MatchesCommittedPicture(name, width, height, PixelsToRgb(pixels, false));
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(BookBoardPictures, TheTitleSpreadAndATextSpread) {
    CItem* item = new CItem(kBook, 0xFF0, 0);
    auto* book = new CBookGump(0, 0, 510, item, u"Old Tales of the Moor", u"Bran", 4, 1, 1, 2);
    CGump::Attach(book, nullptr, 0);
    book->FillPage(1, {u"Once upon a", u"time the moor", u"was dry."});
    book->FillPage(2, {u"Then came the", u"rain, and it", u"never left."});
    book->FillPage(3, {u"The end."});
    const Rect cut{0, 0, 420, 240};
    // Painted before NextSpread, since the same gump shows both spreads in turn.
    std::vector<uint16_t> both = PaintGumpLayer(cut);
    book->NextSpread();
    // The click gives the book the focus, which the text spread needs to show its caret.
    book->OnLeftDown(300, 40);
    book->OnLeftUp(300, 40);
    ASSERT_EQ(g_FocusGump, book);
    const std::vector<uint16_t> text = PaintGumpLayer(cut);
    // Appending whole rows of equal width puts the second spread under the first: two cuts of 420
    // x 240 make one picture of 420 x 480.
    both.insert(both.end(), text.begin(), text.end());
    EXPECT_TRUE(Matches("book_spreads", 420, 480, both));
}

class BoardPictures : public BookBoardPictures {
protected:
    void SetUp() override {
        BookBoardPictures::SetUp();
        m_Item = new CContainerItem(kBoard, 0x1E5E, 0, 1);
        // Serials 0x40000031 to 0x40000035. The tests refer to messages by these serials, so each
        // has an object in the board.
        for (uint32_t serial = kBoard + 1; serial <= kBoard + 5; ++serial)
            (new CItem(serial, 0xEB0, 0))->AddToContainer(m_Item, PackPosition(10, 10), 0);
    }
    CContainerItem* m_Item = nullptr;
};

TEST_F(BoardPictures, AnOpenThread) {
    auto* board = new CBulletinboardGump(m_Item, u"Town Board");
    CGump::Attach(board, nullptr, 0);
    board->AddMessageLine(kBoard + 1, 0, u"Anna", u"Wolves by the ford", u"Monday");
    board->AddMessageLine(kBoard + 2, 0, u"Bran", u"Market day", u"Tuesday");
    // The second argument is the serial of the message answered, 0 for one that starts a thread.
    // Both replies hang under Anna's message, although Bran's was added between them.
    board->AddMessageLine(kBoard + 3, kBoard + 1, u"Cara", u"RE: Wolves by the ford", u"Tuesday");
    board->AddMessageLine(kBoard + 4, kBoard + 1, u"Dana", u"RE: Wolves by the ford", u"Wednesday");
    board->ToggleExpand(board->RowOf(kBoard + 1));
    // Cut at the board's own place, so the picture holds just the board wherever it opens.
    const Rect cut{board->m_X, board->m_Y, board->m_X + board->m_Width, board->m_Y + board->m_Height};
    EXPECT_TRUE(Matches("board_thread", board->m_Width, board->m_Height, PaintGumpLayer(cut)));
}

TEST_F(BoardPictures, AReadMessageAndAComposeWindow) {
    auto* read =
        new CBbmsgGump(FindObjectBySerial(kBoard + 1), 0, u"Anna", u"Wolves by the ford", u"Monday", 1);
    for (const char16_t* line : {u"Three wolves were seen", u"by the ford at dusk.", u"Keep the sheep in."})
        read->AddBodyLine(line);
    read->RenderBody();
    read->m_X = 0;
    read->m_Y = 0;
    CGump::Attach(read, nullptr, 0);
    auto* compose = new CBbmsgGump(m_Item, kBoard + 1, u"", u"RE: Wolves by the ford", u"", 0);
    CGump::Attach(compose, nullptr, 0);
    compose->m_X = read->m_Width;
    // Set beside the read message so that neither covers the other; the cut below is two
    // read-message widths wide to take in both.
    compose->m_Y = 0;
    // A press just inside the body moves the focus there before the keys are sent.
    compose->OnLeftDown(40, CBbmsgGump::kBodyTop + 2);
    for (char16_t ch : std::u16string(u"I saw them too"))
        compose->OnKey(ch);
    ASSERT_EQ(g_FocusGump, compose);
    const int32_t width = read->m_Width * 2, height = read->m_Height;
    EXPECT_TRUE(Matches("board_messages", width, height, PaintGumpLayer(Rect{0, 0, width, height})));
}

// A line of a message as the default world's board holds it is drawn whole, not cut at the
// scroll column: it is what a poster typed into one line of the same body.
TEST_F(BoardPictures, ALineOfTheDefaultWorldsBoardShowsWhole) {
    constexpr uint16_t kBodyColour = 0x8842;
    const std::u16string line = u"Three wolves were seen";
    auto* read =
        new CBbmsgGump(FindObjectBySerial(kBoard + 1), 0, u"Anna", u"Wolves by the ford", u"Monday", 1);
    read->AddBodyLine(line.c_str());
    read->RenderBody();
    CGump::Attach(read, nullptr, 0);
    const CPixelBuffer* frame = read->GetFrameBuffer(0);
    ASSERT_NE(frame, nullptr);
    // Starts at the body's top, so heading text above it cannot add to the count.
    const Rect body{0, CBbmsgGump::kBodyTop, frame->Width(), frame->Height()};
    SetUnicodeFont(1);
    // Measured at a width of 1000 so that nothing is cut; a clipped line in the gump would then
    // count fewer pixels.
    const int32_t wholeInk = UnclippedUnicodeInk(line.c_str(), 1000, kBodyColour);
    // With no ink at all, an empty body would match and the comparison would prove nothing.
    ASSERT_GT(wholeInk, 0);
    EXPECT_EQ(CountColourPixels(*frame, body, kBodyColour), wholeInk);
}

} // namespace
} // namespace book_board_pictures_test
