// The journal: its 100 lines, the journal window that follows the newest line until the
// player scrolls, the log file in both forms, and system messages.
#include <string>
#include <utility>
#include <vector>

#include "graphics/pixel/fonts.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/button.h"
#include "gump/thumb.h"
#include "platform/double_click.h"
#include "settings/options.h"
#include "speech_fixture.h"
#include "support/settings_folder.h"
#include "support/text_ink.h"
#include "tools/make_install/install_writer.h"
#include "windows/journal_gump.h"
#include "world/journal.h"

namespace {

using JournalTest = SpeechTest;

TEST_F(JournalTest, TheHundredAndFirstLineDropsTheFirst) {
    InstallJournalArt();
    for (int i = 1; i <= 100; ++i)
        AddJournalLine(("line " + std::to_string(i)).c_str(), 0);
    ASSERT_EQ(g_JournalLineCount, 100);
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    ASSERT_NE(journal->m_Thumb, nullptr);
    // The player drags the thumb to the top: the view starts at the first line.
    journal->OnThumbMoved(0, journal->m_Thumb->m_MaxY - journal->m_Thumb->m_MinY, journal->m_Thumb);
    EXPECT_EQ(journal->m_FirstVisible, g_JournalOldest);

    AddJournalLine("line 101", 0);
    EXPECT_EQ(g_JournalLineCount, 100);
    EXPECT_EQ(Journal().front(), "line 2");
    EXPECT_EQ(Journal().back(), "line 101");
    EXPECT_EQ(journal->m_FirstVisible, g_JournalOldest); // now the second line, from its top
    EXPECT_EQ(journal->m_LineOffset, 0);
}

TEST_F(JournalTest, TheWindowFollowsTheNewestLineUntilThePlayerScrolls) {
    InstallJournalArt();
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    EXPECT_EQ(journal->FollowState(), 0);
    for (int i = 1; i <= 40; ++i)
        AddJournalLine(("line " + std::to_string(i)).c_str(), 0);
    // Following: the newest line is shown and the view starts well past the first.
    ASSERT_NE(journal->m_FirstVisible, nullptr);
    EXPECT_NE(journal->m_FirstVisible, g_JournalOldest);
    int32_t below = journal->m_TextArea.top - journal->m_LineOffset;
    for (const JournalLine* line = journal->m_FirstVisible; line; line = line->next)
        below += journal->WrappedHeight(line);
    EXPECT_LE(below, journal->m_TextArea.bottom);
    EXPECT_GT(journal->m_Thumb->m_Y, journal->m_Thumb->m_MinY);

    // A press held in the scroll column above the thumb scrolls toward older lines.
    const int32_t column = journal->m_Width - 30;
    journal->OnLeftDown(column, journal->m_TextArea.top + 2);
    journal->OnMouseTick();
    journal->OnLeftUp(column, journal->m_TextArea.top + 2);
    EXPECT_EQ(journal->FollowState(), 1);
    const JournalLine* shown = journal->m_FirstVisible;
    AddJournalLine("line 41", 0);
    EXPECT_EQ(journal->m_FirstVisible, shown); // the view stays

    // The toggle back to 0 follows again.
    journal->m_Follow->OnLeftDown(1, 1);
    journal->m_Follow->OnLeftUp(1, 1);
    EXPECT_EQ(journal->FollowState(), 0);
    EXPECT_NE(journal->m_FirstVisible, shown);
    AddJournalLine("line 42", 0);
    below = journal->m_TextArea.top - journal->m_LineOffset;
    for (const JournalLine* line = journal->m_FirstVisible; line; line = line->next)
        below += journal->WrappedHeight(line);
    EXPECT_LE(below, journal->m_TextArea.bottom);
}

TEST_F(JournalTest, TheArrowsStepSixPixelsAndStopAtBothEnds) {
    InstallJournalArt();
    for (int i = 1; i <= 3; ++i)
        AddJournalLine(("line " + std::to_string(i)).c_str(), 0);
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    const JournalLine* oldest = g_JournalOldest;
    const JournalLine* newest = g_JournalNewest;
    ASSERT_GT(journal->WrappedHeight(oldest), 6);

    // Up past the oldest line stops at its top, and the view is marked as scrolled by hand.
    journal->JournalScrollUpCallback();
    for (int i = 0; i < 20; ++i)
        journal->JournalScrollUpCallback();
    EXPECT_EQ(journal->FollowState(), 1);
    EXPECT_EQ(journal->m_FirstVisible, oldest);
    EXPECT_EQ(journal->m_LineOffset, 0);
    journal->JournalScrollDownCallback();
    EXPECT_EQ(journal->m_FirstVisible, oldest);
    EXPECT_EQ(journal->m_LineOffset, 6);

    // Down past the newest line stops one pixel short of its end.
    for (int i = 0; i < 40; ++i)
        journal->JournalScrollDownCallback();
    EXPECT_EQ(journal->m_FirstVisible, newest);
    EXPECT_EQ(journal->m_LineOffset, journal->WrappedHeight(newest) - 1);

    // Scrolled by hand, the follow button's callback leaves the view; following, it shows the
    // newest lines again (all three fit: from the oldest's top).
    journal->JournalScrollUpCallback();
    const JournalLine* shown = journal->m_FirstVisible;
    const int32_t offset = journal->m_LineOffset;
    journal->JournalScrollToEndCallback();
    EXPECT_EQ(journal->m_FirstVisible, shown);
    EXPECT_EQ(journal->m_LineOffset, offset);
    journal->SetFollowState(0);
    journal->JournalScrollToEndCallback();
    EXPECT_EQ(journal->m_FirstVisible, oldest);
    EXPECT_EQ(journal->m_LineOffset, 0);
}

TEST_F(JournalTest, APressHeldPastTheDoubleClickTimeDragsTheWindowButASecondPressDoesNot) {
    InstallJournalArt();
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    // Left of the scroll column, so holding the button scrolls nothing.
    const int32_t x = 20, y = journal->m_TextArea.top + 2;
    const uint32_t late = platform::GetDoubleClickTime() + 1;
    m_Clock.Set(1000);
    journal->OnLeftDown(x, y);
    journal->OnMouseTick();
    EXPECT_EQ(journal->m_Dragging, 0) << "within the double-click time";
    m_Clock.Advance(late);
    journal->OnMouseTick();
    EXPECT_EQ(journal->m_Dragging, 1);
    // The window follows the mouse by its grab point.
    journal->OnMouseDrag(x + 30, y + 40);
    EXPECT_EQ(journal->m_X, 30);
    EXPECT_EQ(journal->m_Y, 40);
    journal->OnLeftUp(x - 30, y - 40);
    EXPECT_EQ(journal->m_Dragging, 0);
    // The second press of a double click, held as long, is no drag.
    journal->OnLeftDown(x, y);
    journal->OnLeftUp(x, y);
    journal->OnLeftDown(x, y);
    m_Clock.Advance(late);
    journal->OnMouseTick();
    EXPECT_EQ(journal->m_Dragging, 0);
    journal->OnLeftUp(x, y);
    // The press after it waits afresh.
    journal->OnLeftDown(x, y);
    m_Clock.Advance(late);
    journal->OnMouseTick();
    EXPECT_EQ(journal->m_Dragging, 1);
    journal->OnLeftUp(x, y);
}

// A click or a right click on the journal gives the capture back: kept, every later click
// anywhere would go to the journal.
TEST_F(JournalTest, AClickOrARightClickGivesTheMouseBack) {
    InstallJournalArt();
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    const int32_t x = 20, y = journal->m_TextArea.top + 2;
    for (const bool right : {false, true}) {
        SetMouseCapture(journal);
        if (right) {
            journal->OnRightDown(x, y);
            journal->OnRightUp(x, y);
        } else {
            journal->OnLeftDown(x, y);
            journal->OnLeftUp(x, y);
        }
        EXPECT_EQ(g_CaptureGump, nullptr) << (right ? "right" : "left");
    }
}

TEST_F(JournalTest, MinimizedItIsItsSmallArtAndADoubleClickRestoresIt) {
    InstallJournalArt();
    auto* journal = new CTextGump(200, 100);
    CGump::Attach(journal, nullptr, 0);
    journal->Minimize();
    ASSERT_EQ(journal->m_Minimized, 1);
    EXPECT_EQ(journal->m_X, 16);
    // Only the small art is hit, none of the window's buttons.
    EXPECT_TRUE(journal->HitTest(5, 5));
    EXPECT_FALSE(journal->HitTest(journal->m_MinimizedWidth, 5));
    EXPECT_EQ(journal->ChildAt(5, 5, nullptr), journal);
    journal->OnLeftDown(5, 5);
    journal->OnLeftUp(5, 5);
    EXPECT_EQ(journal->m_Minimized, 1);
    journal->OnLeftDown(5, 5);
    journal->OnLeftUp(5, 5);
    EXPECT_EQ(journal->m_Minimized, 0);
    EXPECT_EQ(journal->m_X, 200);
    EXPECT_EQ(journal->m_Y, 100);
}

TEST_F(JournalTest, TheThumbPlacesTheViewByTheWholeHeightOfTallLines) {
    InstallJournalArt();
    // Lines over 255 pixels high: a sum kept in one byte would put the view on the wrong line.
    // The journal's font is made four times as tall, so that a line of the longest text grows
    // past that.
    std::vector<CBitmapFontDesc> fonts;
    for (int font = 0; font < 10; ++font)
        fonts.push_back(SyntheticBitmapFont(font));
    for (CBitmapGlyphDesc& glyph : fonts[kJournalFont].glyphs) {
        std::vector<uint16_t> rows;
        for (size_t row = 0; row < glyph.height; ++row)
            for (int copy = 0; copy < 4; ++copy)
                rows.insert(rows.end(), glyph.pixels.begin() + static_cast<std::ptrdiff_t>(row * glyph.width),
                            glyph.pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * glyph.width));
        glyph.pixels = std::move(rows);
        glyph.height = static_cast<uint8_t>(glyph.height * 4);
        glyph.descent = static_cast<uint8_t>(glyph.descent * 4);
    }
    const std::vector<uint8_t> tallFonts = EncodeBitmapFonts(fonts);
    LoadFontsFromBytes(tallFonts);
    std::string tall;
    for (int i = 0; i < 200; ++i)
        tall += "word ";
    for (int i = 0; i < 4; ++i)
        AddJournalLine((std::to_string(i) + " " + tall).c_str(), 0);
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    const int32_t height = journal->WrappedHeight(g_JournalOldest);
    ASSERT_GT(height, 255);
    // Half way down the track: half of all the lines' height, in the third line.
    int32_t sum = 0;
    for (const JournalLine* line = g_JournalOldest; line; line = line->next)
        sum += journal->WrappedHeight(line);
    const int32_t above =
        journal->WrappedHeight(g_JournalOldest) + journal->WrappedHeight(g_JournalOldest->next);
    ASSERT_GE(sum / 2, above);
    journal->OnThumbMoved(50, 100, journal->m_Thumb);
    EXPECT_EQ(journal->m_FirstVisible, g_JournalOldest->next->next);
    EXPECT_EQ(journal->m_LineOffset, sum / 2 - above);
}

// How many lines the journal's font breaks a text into at a width.
int32_t WrappedLineCount(const std::string& text, int32_t wrap) {
    int32_t lines = 1;
    for (std::string rest = text;; ++lines) {
        const int32_t end = FindFontWrapPosition(kJournalFont, rest.c_str(), wrap);
        if (end < 0) return lines;
        size_t next = static_cast<size_t>(end) + 1;
        if (next < rest.size() && rest[next] == ' ') ++next;
        rest.erase(0, next);
    }
}

TEST_F(JournalTest, WrappedEntriesKeepABlankRowUnderEachLineAndBeforeTheNextEntry) {
    InstallJournalArt();
    auto* journal = new CTextGump(0, 0);
    CGump::Attach(journal, nullptr, 0);
    const CPixelBuffer empty = *journal->GetFrameBuffer(0);
    const Rect area = journal->m_TextArea;
    const int32_t wrap = area.right - area.left + 1;
    // Capitals and descenders on every line, and an entry whose last line has no descender
    // before one that begins with capitals.
    const std::vector<std::string> entries = {
        "Nell: A rather long line of speech that the journal wraps, Quellmoor",
        "Hedda: Quite right, the Hamlet greets you; Bring gold to the Mill",
        "You see: HOUSE SIGN",
        "Quellmoor: Say \"hamlet\" to go back.",
    };
    int32_t lines = 0;
    for (const std::string& entry : entries) {
        AddJournalLine(entry.c_str(), 0);
        lines += WrappedLineCount(entry, wrap);
    }
    ASSERT_GT(lines, static_cast<int32_t>(entries.size())); // some entries wrap
    ASSERT_EQ(journal->m_FirstVisible, g_JournalOldest);    // all of them are shown
    ASSERT_EQ(journal->m_LineOffset, 0);

    // Each line of each entry is a band of ink of its own: a blank row lies between the lowest
    // row of a line and the top row of the next, within an entry and from one to the next.
    const CPixelBuffer& drawn = *journal->GetFrameBuffer(0);
    const std::vector<std::pair<int32_t, int32_t>> bands =
        InkBands(Rect{area.left, area.top, area.right, area.bottom + 1},
                 [&](int32_t x, int32_t y) { return drawn.At(x, y) != empty.At(x, y); });
    EXPECT_EQ(static_cast<int32_t>(bands.size()), lines);
    // The lines stand as far apart as one another.
    for (size_t n = 2; n < bands.size(); ++n)
        EXPECT_EQ(bands[n].first - bands[n - 1].first, bands[1].first - bands[0].first) << "line " << n;
}

TEST_F(JournalTest, TheLogHoldsEachLineInItsForm) {
    struct Case {
        bool unicode;
        bool wideLine;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {true, false, u"Hi", std::string("H\0i\0\r\0\n\0", 8)},
        {false, false, u"Hi", "Hi\n"},
        {false, true, u"Gr\u00FC\u00DFe",
         "Gr\xC3\xBC\xC3\x9F"
         "e\n"},
        {true, true, u"Gr\u00FC\u00DFe",
         std::string("G\0r\0\xFC\0\xDF\0"
                     "e\0\r\0\n\0",
                     14)},
        {true, true, u"", std::string("\r\0\n\0", 4)},
    };
    CSettingsTestFolder folder;
    folder.Write("install/readme.txt", "an installation");
    folder.UseInstallation("install");
    folder.ChooseCharacter("acct", "Shard", "Bob");
    for (const Case& c : cases) {
        CloseJournalLog();
        std::filesystem::remove(folder.UserPath("Desktop/acct/Shard/Bob/journal.txt"));
        g_ConfigJournalSaveFile = "journal.txt";
        g_OptionSaveJournal = 1;
        g_OptionJournalSaveUnicode = c.unicode ? 1 : 0;
        if (c.wideLine) {
            AddJournalLineWide(c.text.c_str(), 0);
        } else {
            std::string narrow(c.text.begin(), c.text.end());
            AddJournalLine(narrow.c_str(), 0);
        }
        CloseJournalLog();
        EXPECT_EQ(folder.ReadUser("Desktop/acct/Shard/Bob/journal.txt"), c.bytes) << c.unicode << c.wideLine;
    }
    // Lines go on being journaled without a log while saving is off.
    g_OptionSaveJournal = 0;
    AddJournalLine("quiet", 0);
    CloseJournalLog();
    EXPECT_EQ(folder.ReadUser("Desktop/acct/Shard/Bob/journal.txt"), std::string("\r\0\n\0", 4));
    EXPECT_EQ(Journal().back(), "quiet");
    g_OptionJournalSaveUnicode = 0;
}

TEST_F(JournalTest, SuppressedLinesAreNeitherStoredNorLogged) {
    g_JournalSuppressed = 1;
    AddJournalLine("again", 0);
    AddJournalLineWide(u"again", 0);
    EXPECT_TRUE(Journal().empty());
    g_JournalSuppressed = 0;
}

TEST_F(JournalTest, ASystemMessageIsOneLineWithoutPrefix) {
    g_BarkPrefixMode = 2;
    g_BarkSpeakerName = "Nell";
    ShowSystemMessage(0, 3, "Welcome.");
    EXPECT_EQ(Journal(), std::vector<std::string>{"Welcome."});
    ASSERT_EQ(Barks().size(), 1u);
    EXPECT_EQ(Barks()[0]->m_Owner, nullptr);
    EXPECT_EQ(g_SystemBarkChain, Barks()[0]);
    // A font slot without a font shows and journals nothing.
    ShowSystemMessage(0, 20, "Lost.");
    EXPECT_EQ(Journal().size(), 1u);
    EXPECT_EQ(Barks().size(), 1u);
}

} // namespace
