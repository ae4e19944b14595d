// The book window: spreads and their page requests, the page editor's wrap, Enter and Backspace
// across pages, what a writable book sends back, and the limits on untrusted page numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control_fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "gump_fixture.h"
#include "platform/double_click.h"
#include "support/art_fixtures.h"
#include "support/sent_messages.h"
#include "windows/book_gump.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace book_gump_test {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kSerial = 0x40000020;
constexpr uint16_t kBookColour = 0x1111;
constexpr uint16_t kCornerColour = 0x2222;
constexpr int32_t kPageUp = 0xE021;

Bytes PageRequest(uint16_t page) {
    return {0x66,
            0x00,
            0x0D,
            0x40,
            0x00,
            0x00,
            0x20,
            0x00,
            0x01,
            static_cast<uint8_t>(page >> 8),
            static_cast<uint8_t>(page),
            0xFF,
            0xFF};
}

Bytes PageMessage(uint16_t page, const std::vector<std::string>& lines) {
    Bytes out{0x66,
              0,
              0,
              0x40,
              0x00,
              0x00,
              0x20,
              0x00,
              0x01,
              static_cast<uint8_t>(page >> 8),
              static_cast<uint8_t>(page),
              0x00,
              static_cast<uint8_t>(lines.size())};
    for (const std::string& line : lines) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back(0);
    }
    out[1] = static_cast<uint8_t>(out.size() >> 8);
    out[2] = static_cast<uint8_t>(out.size());
    return out;
}

Bytes HeaderMessage(const std::string& title, const std::string& author) {
    Bytes out{0x93, 0x40, 0x00, 0x00, 0x20, 0, 0, 0, 0};
    Bytes titleField(60, 0), authorField(30, 0);
    std::memcpy(titleField.data(), title.data(), title.size());
    std::memcpy(authorField.data(), author.data(), author.size());
    out.insert(out.end(), titleField.begin(), titleField.end());
    out.insert(out.end(), authorField.begin(), authorField.end());
    return out;
}

class BookGump : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallControlFonts();
        ResetWorldState();
        InstallPlainGumpArt(510, 420, 240, kBookColour);
        InstallPlainGumpArt(511, 40, 30, kCornerColour);
        InstallPlainGumpArt(512, 40, 30, kCornerColour);
        m_Item = new CItem(kSerial, 0xFF0, 0);
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        RemoveControlFonts();
        GumpTest::TearDown();
    }
    CBookGump* Open(uint16_t pages, uint8_t writable, int32_t kind = 1) {
        auto* book = new CBookGump(0, 0, 510, m_Item, u"Tales", u"Bran", pages, writable, writable, kind);
        CGump::Attach(book, nullptr, 0);
        return book;
    }
    // A click on a page of a writable book puts the caret there.
    static void ClickPage(CBookGump* book, int32_t x, int32_t y) {
        book->OnLeftDown(x, y);
        book->OnLeftUp(x, y);
        book->m_ClickState = 0;
    }
    static void Type(CBookGump* book, const std::u16string& text) {
        for (char16_t ch : text)
            book->OnKey(ch);
    }
    static std::u16string Line(const CBookGump* book, int32_t page, int32_t line) {
        const CBookGump::Page* record = book->FindPage(page);
        return record && line < record->lineCount ? record->lines[line] : u"<none>";
    }
    static int32_t Width(const std::u16string& text) {
        const int32_t saved = GetUnicodeFont();
        SetUnicodeFont(1);
        const int32_t width = GetUnicodeTextWidth(text.c_str());
        SetUnicodeFont(saved);
        return width;
    }

    CSentMessages m_Sent;
    CItem* m_Item = nullptr;
};

TEST_F(BookGump, ReadOnlySpreadsAskForTheirPages) {
    // One page: the title spread with page 1 on the right, no forward corner.
    CBookGump* one = Open(1, 0);
    EXPECT_EQ(one->LeftPageNumber(), 0);
    EXPECT_EQ(one->RightPageNumber(), 1);
    EXPECT_EQ(one->GetFrameBuffer(0)->At(415, 5), kBookColour);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{PageRequest(1)});
    delete one;

    // Five pages: the forward corner's double click opens pages 4 and 5 and asks for both.
    CBookGump* five = Open(5, 0);
    m_Sent.Take();
    EXPECT_EQ(five->GetFrameBuffer(0)->At(415, 5), kCornerColour);
    five->OnPageDoubleClick(410, 5);
    EXPECT_EQ(five->m_Spread, 4);
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{PageRequest(4), PageRequest(5)}));
    // Each turn asks again for both pages of the new spread.
    five->PreviousSpread();
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{PageRequest(2), PageRequest(3)}));
    five->NextSpread();
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{PageRequest(4), PageRequest(5)}));
    // Pages not of the open spread, page 0 and pages past the count are not kept.
    struct Case {
        int32_t page;
        bool kept;
    } cases[] = {{0, false}, {3, false}, {4, true}, {5, true}, {6, false}, {65535, false}};
    for (const Case& c : cases) {
        five->FillPage(c.page, {u"text"});
        EXPECT_EQ(five->FindPage(c.page) != nullptr, c.kept) << c.page;
    }
    EXPECT_LE(five->m_Pages.size(), 2u);
    // A read-only book never takes the caret nor sends its pages.
    ClickPage(five, 60, 40);
    five->OnKey(u'x');
    EXPECT_NE(g_FocusGump, five);
    delete five;
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(BookGump, PageUpAtTheStartDoesNothing) {
    CBookGump* book = Open(4, 1);
    ClickPage(book, 240, 40);
    ASSERT_EQ(g_FocusGump, book);
    book->OnKey(kPageUp);
    book->OnKey(8);
    EXPECT_EQ(book->m_Spread, 0);
    EXPECT_EQ(book->m_CaretLine, 0);
    EXPECT_TRUE(book->m_Pages.empty() || book->FindPage(1)->lineCount == 0);
}

TEST_F(BookGump, TypedWordsWrapWholeWithTheSpaceKeptUp) {
    CBookGump* book = Open(4, 1);
    ClickPage(book, 240, 40);
    const std::u16string text = u"the quick brown fox jumps over the lazy dog and keeps running far away";
    Type(book, text);
    const CBookGump::Page* page = book->FindPage(1);
    ASSERT_NE(page, nullptr);
    ASSERT_GT(page->lineCount, 1);
    std::u16string joined;
    for (int32_t i = 0; i < page->lineCount; ++i) {
        const std::u16string& line = page->lines[i];
        joined += line;
        if (i + 1 < page->lineCount) {
            EXPECT_EQ(line.back(), u' ') << "line " << i;
            // The next word would not have fitted on this line.
            const std::u16string next = page->lines[i + 1].substr(0, page->lines[i + 1].find(u' '));
            EXPECT_GT(Width(line + next), CBookGump::kLineWidth) << "line " << i;
        }
        EXPECT_LE(Width(line.substr(0, line.find_last_not_of(u' ') + 1)), CBookGump::kLineWidth);
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(book->m_CaretLine, page->lineCount - 1);
    EXPECT_EQ(book->m_CaretColumn, static_cast<int32_t>(page->lines[page->lineCount - 1].size()));
}

TEST_F(BookGump, LinesFlowIntoTheNextSpread) {
    // Nine lines fill a page (9 x 18 <= 178): the tenth goes to the next page, from the right
    // page of one spread to the left page of the next.
    CBookGump* book = Open(3, 1);
    ClickPage(book, 240, 40);
    for (int32_t i = 0; i < 9; ++i) {
        Type(book, u"line");
        if (i < 8) book->OnKey(13);
    }
    EXPECT_EQ(book->FindPage(1)->lineCount, 9);
    EXPECT_EQ(book->m_Spread, 0);
    book->OnKey(13);
    EXPECT_EQ(book->m_Spread, 2);
    EXPECT_EQ(book->m_CaretOnLeft, 1);
    EXPECT_EQ(book->m_CaretLine, 0);
    EXPECT_EQ(g_FocusGump, book);
    Type(book, u"next");
    EXPECT_EQ(Line(book, 2, 0), u"next");
    // Backspace at line 0 of the left page joins onto the previous spread's last line.
    for (int32_t i = 0; i < 5; ++i)
        book->OnKey(8);
    EXPECT_EQ(book->m_Spread, 0);
    EXPECT_EQ(book->m_CaretOnLeft, 0);
    EXPECT_EQ(book->m_CaretLine, 8);
    EXPECT_EQ(Line(book, 1, 8), u"line");
    EXPECT_EQ(book->FindPage(2)->lineCount, 0);
}

TEST_F(BookGump, EnterOnAFullLastPageDropsTheLastLine) {
    CBookGump* book = Open(1, 1);
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < 9; ++i)
        lines.push_back(u"l" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
    book->FillPage(1, lines);
    ClickPage(book, 224, 40);
    ASSERT_EQ(book->m_CaretColumn, 0);
    book->OnKey(13);
    const CBookGump::Page* page = book->FindPage(1);
    EXPECT_EQ(page->lineCount, 9);
    EXPECT_EQ(page->lines[0], u"");
    EXPECT_EQ(page->lines[1], u"l0");
    EXPECT_EQ(page->lines[8], u"l7");
    EXPECT_EQ(book->m_CaretLine, 1);
}

TEST_F(BookGump, ClicksMapToTheDrawnLines) {
    CBookGump* book = Open(2, 1);
    book->FillPage(1, {u"a", u"b", u"c", u"d"});
    struct Case {
        int32_t y;
        int32_t line;
    } cases[] = {{33, 0}, {49, 0}, {50, 1}, {32 + 3 * 18, 3}, {32 + 5 * 18, 4}, {205, 4}};
    for (const Case& c : cases) {
        ClickPage(book, 230, c.y);
        EXPECT_EQ(book->m_CaretLine, c.line) << c.y;
    }
}

// A single click on the corner turns the page once the double-click time has passed, also when
// the pointer has left the book by then; it does not wait for the pointer to come back.
TEST_F(BookGump, ACornerClickTurnsThePageWhenThePointerHasLeft) {
    CBookGump* book = Open(6, 0);
    QuickClickAt(book->m_X + book->m_Width - 5, book->m_Y + 5);
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, 600, 460)});
    EXPECT_EQ(book->m_Spread, 0);
    m_Clock.Advance(platform::GetDoubleClickTime() + 50);
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, 601, 460)});
    EXPECT_EQ(book->m_Spread, 2);
    // Back over the book, nothing more happens.
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, 200, 100)});
    m_Clock.Advance(platform::GetDoubleClickTime() + 50);
    PlayMouseFrame({MouseEvent(platform::EventKind::MouseMove, 201, 100)});
    EXPECT_EQ(book->m_Spread, 2);
}

TEST_F(BookGump, TurningSendsChangedPagesAndTheHeader) {
    CBookGump* book = Open(6, 1);
    ClickPage(book, 240, 40);
    Type(book, u"hi");
    book->NextSpread();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{PageMessage(1, {"hi"})});
    // Nothing changed: the next turn sends nothing.
    book->NextSpread();
    EXPECT_TRUE(m_Sent.Take().empty());
    // An entry changed: the header goes first, title cut to 59 bytes on a character boundary.
    book->PreviousSpread();
    book->PreviousSpread();
    std::u16string title(40, u'\u00E9');
    book->m_TitleEntry->SetText(title.c_str());
    book->OnChildChanged(book->m_TitleEntry);
    ClickPage(book, 240, 40);
    book->OnKey(u'!');
    delete book;
    std::string cut;
    for (int32_t i = 0; i < 29; ++i)
        cut += "\xC3\xA9";
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{HeaderMessage(cut, "Bran"), PageMessage(1, {"hi!"})}));
}

TEST_F(BookGump, AHugePageCountAllocatesLittle) {
    CBookGump* book = Open(65535, 1);
    EXPECT_TRUE(book->m_Pages.empty());
    book->OnPageDoubleClick(410, 5);
    EXPECT_EQ(book->m_Spread, 65534);
    EXPECT_EQ(book->RightPageNumber(), 65535);
    ClickPage(book, 60, 40);
    Type(book, u"end");
    EXPECT_EQ(book->m_Pages.size(), 1u);
    EXPECT_EQ(Line(book, 65534, 0), u"end");
}

} // namespace
} // namespace book_gump_test
