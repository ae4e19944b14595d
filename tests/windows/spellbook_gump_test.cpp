// The spellbook and the combat ability book: index and content spreads per school, circle
// buttons, the last spell's spread, casting and arming by double click, icons dragged out past
// the 4-pixel slop, the weapon lists split over two pages, and one sound when a book closes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "control_fonts.h"
#include "graphics/pixel/fonts.h"
#include "gump/focus.h"
#include "gump_fixture.h"
#include "platform/double_click.h"
#include "support/art_fixtures.h"
#include "support/sent_messages.h"
#include "support/text_ink.h"
#include "windows/gump_factory.h"
#include "windows/icon_gump.h"
#include "windows/spellbook_gump.h"
#include "world/feature_flags.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace spellbook_gump_test {
namespace {

using Bytes = std::vector<uint8_t>;
// Serial of the first book a test makes; tests that open more than one count up from here so no
// two share a serial. The cast test expects it back as the bytes 40 00 00 40.
constexpr uint32_t kSerial = 0x40000040;
// Fill of the large book art. InkLines takes everything that differs from it for ink, so the other
// art colours here must stay different.
constexpr uint16_t kPageColour = 0x1111;
// Worn only by gump art 2221 to 2224, so finding it in a frame proves that a marker was drawn
// there.
constexpr uint16_t kMarkerColour = 0x3C00;
constexpr uint16_t kMageBook = 3834;
constexpr uint16_t kNecroBook = 8787;

// A global because the hook is a plain function pointer and cannot reach a fixture member. SetUp
// zeroes it for each test.
int32_t g_Sounds = 0;
void CountSound(int32_t) {
    ++g_Sounds;
}

// Row height of font 9, the step between index rows in the tests below. "Aq" has a tall letter and
// one that hangs below the line. The floor of 1 keeps neighbouring rows from falling on the same
// y.
int32_t H9() {
    int32_t width = 0, height = 0, baseline = 0;
    MeasureFontText(9, "Aq", width, height, baseline);
    return std::max(height, 1);
}

// Drives the book gumps by calling their mouse handlers directly with gump-relative points, on the
// fake clock. What comes of it is read from public fields, frame pixels, sent messages and the
// sound count.
class SpellbookGumpTest : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallControlFonts();
        ResetWorldState();
        BuildSpellTable();
        ResetSpellState();
        ResetWeaponAbilities();
        platform::SetDoubleClickTime(500);
        g_ExtendedFeatures = 1;
        // Every large picture is 380 x 214; the height of 214 + 20 expected of an open book comes
        // from this size.
        for (int32_t art : {2220, 11008, 11009, 11014, 11015, 11010})
            InstallPlainGumpArt(art, 380, 214, kPageColour);
        for (int32_t art : {2234, 11011, 11012, 11016, 11017, 11013})
            InstallPlainGumpArt(art, 40, 48, kPageColour);
        InstallPlainGumpArt(2235, 24, 24, 0x2222);
        InstallPlainGumpArt(2236, 24, 24, 0x2222);
        for (int32_t art = 2225; art <= 2232; ++art)
            InstallPlainGumpArt(art, 24, 16, 0x3333);
        for (int32_t art = 2221; art <= 2224; ++art)
            InstallPlainGumpArt(art, 10, 10, kMarkerColour);
        for (int32_t art :
             {2240, 2241, 2242, 2243, 2256, 2257, 2259, 20480, 20481, 20992, 20993, 20994, 21003})
            InstallPlainGumpArt(art, 40, 44, 0x4444);
        g_Sounds = 0;
        // Must be in place before a test opens a book, since opening already sounds.
        g_BookSoundHook = &CountSound;
    }
    void TearDown() override {
        // The windows go first, while the hook, the world state and the fonts they were built with
        // still exist. The loop ends only because deleting a gump takes it off the list.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_BookSoundHook = nullptr;
        g_ExtendedFeatures = 0;
        ResetSpellState();
        ResetWeaponAbilities();
        ResetWorldState();
        RemoveControlFonts();
        GumpTest::TearDown();
    }
    // Fills the known spells directly. Give them in ascending order: the page tests take the last
    // element to be the spell on the last page.
    static CSpellbook* MakeBook(uint16_t graphic, std::vector<int32_t> spells, uint32_t serial = kSerial) {
        auto* book = new CSpellbook(serial, graphic, 0, 1);
        book->m_KnownSpells = std::move(spells);
        return book;
    }
    static CSpellbookGump* Open(CSpellbook* book) {
        auto* window = new CSpellbookGump(0, 0, book);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    // Two full clicks 50 ms apart, well inside the 500 ms set in SetUp. Advance the clock by more
    // than 500 ms before the next press, as the tests do with 1000, or it may pair with this one.
    template <typename Book> void DoubleClick(Book* book, int32_t x, int32_t y) {
        book->OnLeftDown(x, y);
        book->OnLeftUp(x, y);
        m_Clock.Advance(50);
        book->OnLeftDown(x, y);
        book->OnLeftUp(x, y);
    }
    // A single click settles once the double-click time has passed.
    template <typename Book> void Click(Book* book, int32_t x, int32_t y) {
        book->OnLeftDown(x, y);
        book->OnLeftUp(x, y);
        // 600 ms is past the 500 ms double-click time, so the click can no longer become half of a
        // double click. The tick that follows is what lets the waiting click act.
        m_Clock.Advance(600);
        book->OnMouseTick();
    }
    static uint16_t Pixel(CGump* gump, int32_t x, int32_t y) {
        // Reads frame 0 row by row, without a bounds check, so the point must lie inside the
        // frame.
        const CPixelBuffer* frame = gump->GetFrameBuffer(0);
        return frame->Pixels()[static_cast<size_t>(y) * frame->Width() + x];
    }
    // Text lines drawn in a page column: bands of rows holding anything but the page.
    static int32_t InkLines(CGump* gump, int32_t left, int32_t right, int32_t top, int32_t bottom) {
        // The column must hold nothing but page and text, as any other art counts as ink too.
        // Lines count separately only when a row of bare page lies between them.
        const auto bands = InkBands(Rect{left, top, right, bottom}, [gump](int32_t x, int32_t y) {
            return Pixel(gump, x, y) != kPageColour;
        });
        return static_cast<int32_t>(bands.size());
    }
    // Takes one of the type queries, such as &CGump::IsSpelliconGump, and follows m_Next only, so
    // children of a gump are not counted.
    static int32_t TopLevelCount(bool (CGump::*is)() const) {
        int32_t count = 0;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            count += (gump->*is)() ? 1 : 0;
        return count;
    }

    // Take() hands over the messages so far and empties the list. Tests call it once before the
    // action they measure, to drop whatever opening a book sent.
    CSentMessages m_Sent;
};

TEST_F(SpellbookGumpTest, PagesPerSchoolAndAnEmptyBook) {
    struct Case {
        uint16_t graphic;
        int32_t school;
        int32_t indexPages;
        std::vector<int32_t> spells;
        int32_t pageCount;
        int32_t art;
    };
    // The page count is the index pages plus one page for each known spell: 8 + 3 = 11 for the
    // second case, 4 + 2 = 6 for the third. The last graphic belongs to no school and gets 2 index
    // pages and art 2220.
    const Case cases[] = {
        {kMageBook, 1, 8, {}, 8, 2220},
        {3643, 1, 8, {1, 9, 64}, 11, 2220},
        {kNecroBook, 2, 4, {101, 117}, 6, 11008},
        {8786, 3, 2, {}, 2, 11009},
        {9100, 5, 2, {401}, 3, 11015},
        {9120, 6, 2, {501, 508}, 4, 11014},
        {0x0E75, 0, 2, {1}, 3, 2220},
    };
    uint32_t serial = kSerial;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.graphic);
        CSpellbookGump* window = Open(MakeBook(c.graphic, c.spells, serial++));
        EXPECT_EQ(window->m_School, c.school);
        EXPECT_EQ(window->m_IndexPages, c.indexPages);
        EXPECT_EQ(window->m_PageCount, c.pageCount);
        EXPECT_EQ(window->m_Art, c.art);
        EXPECT_EQ(window->m_Spread, 1);
        EXPECT_EQ(window->m_Height, 214 + 20);
        // No content page past the book; turning stops at the last spread.
        EXPECT_EQ(window->SpellOnPage(c.pageCount + 1), -1);
        // Far more turns than needed: the longest book here, 11 pages, reaches its end after five.
        // The surplus turns check that the spread stays put.
        for (int32_t i = 0; i < 40; ++i)
            window->NextSpread();
        // A spread is named by its left page, which is odd: 11 pages end at spread 11, 8 pages at
        // spread 7.
        EXPECT_EQ(window->m_Spread, c.pageCount - ((c.pageCount & 1) ? 0 : 1));
        if (c.spells.empty()) {
            EXPECT_EQ(window->m_PageCount, window->m_IndexPages + (window->m_IndexPages & 1));
        } else {
            // Content pages follow the order of the known spells, so the last page holds the last
            // one: with 8 index pages and three spells, page 11 shows spell 64.
            EXPECT_EQ(window->SpellOnPage(c.pageCount), c.spells.back());
        }
    }
}

// The first school has eight spells to a circle and one index page to a circle. Spell 17 gives (17
// - 1) / 8 + 1 = 3, so all three spells are listed on page 3. With no last spell the book still
// opens at spread 1, though both its pages are empty.
TEST_F(SpellbookGumpTest, OnlyCircleThreeOpensAtTheFirstSpreadAndItsButtonTurns) {
    CSpellbookGump* window = Open(MakeBook(kMageBook, {17, 18, 20}));
    EXPECT_EQ(window->m_Spread, 1);
    EXPECT_EQ(window->m_PageCount, 11);
    const int32_t h9 = H9();
    for (int32_t y : {48, 48 + h9, 120})
        EXPECT_EQ(window->IndexEntryAt(60, y), -1) << y;
    Click(window, 131, 180); // circle button 3
    EXPECT_EQ(window->m_Spread, 3);
    // Entries are positions counted from 0, not spell numbers; SpellAt gives the number. Rows
    // start at y 48, so 47 misses, and the fourth row misses because only three spells are known.
    EXPECT_EQ(window->IndexEntryAt(60, 48), 0);
    EXPECT_EQ(window->IndexEntryAt(60, 48 + h9), 1);
    EXPECT_EQ(window->IndexEntryAt(60, 48 + 2 * h9), 2);
    EXPECT_EQ(window->IndexEntryAt(60, 48 + 3 * h9), -1);
    EXPECT_EQ(window->IndexEntryAt(60, 47), -1);
    EXPECT_EQ(window->IndexEntryAt(230, 48), -1); // circle 4 is empty
    // With false the point is looked up among the index rows. With true the same row gives
    // nothing, while on a content page below that flag finds the page's spell.
    EXPECT_EQ(window->SpellAt(60, 48 + h9, false), 18);
    EXPECT_EQ(window->SpellAt(60, 48 + h9, true), -1);
    // An entry turns to its spell's page: 8 index pages, so the content starts at page 9.
    Click(window, 60, 48 + h9);
    // Spell 18 is the second known spell, so its page is 8 + 2 = 10, the right half of spread 9.
    EXPECT_EQ(window->m_Spread, 9);
    EXPECT_EQ(window->SpellOnPage(9), 17);
    EXPECT_EQ(window->SpellOnPage(10), 18);
    EXPECT_EQ(window->SpellAt(60, 50, true), 17);
    EXPECT_EQ(window->SpellAt(230, 50, true), 18);
    // Just outside the left page's hit area: x 55 is too far left and, in the next check, y 39 too
    // high.
    EXPECT_EQ(window->SpellAt(55, 50, true), -1);
    EXPECT_EQ(window->SpellAt(60, 39, true), -1);
}

TEST_F(SpellbookGumpTest, TheLastSpellOpensItsCircleAndOnlyItsOwnBookIsMarked) {
    // Set before the book opens, because the opening spread is chosen from it: (20 - 1) / 8 + 1 is
    // circle 3, and so spread 3.
    g_LastSpell = 20; // circle 3 of school 1
    CSpellbookGump* mage = Open(MakeBook(kMageBook, {1, 20}));
    EXPECT_EQ(mage->m_Spread, 3);
    EXPECT_EQ(Pixel(mage, 186, 4), kMarkerColour);
    CSpellbookGump* necro = Open(MakeBook(kNecroBook, {101, 102}, kSerial + 1));
    EXPECT_EQ(necro->m_Spread, 1);
    // Spell 20 is not one of this book's, so neither spot beside the middle of the 380-pixel page
    // may show a marker.
    for (int32_t x : {186, 205})
        EXPECT_NE(Pixel(necro, x, 4), kMarkerColour) << x;
    // The last spell moves on: the book turns when content arrives, unless it is another book's.
    g_LastSpell = 102;
    mage->TurnToLastSpell();
    EXPECT_EQ(mage->m_Spread, 3);
    g_LastSpell = 1;
    mage->TurnToLastSpell();
    EXPECT_EQ(mage->m_Spread, 1);
}

TEST_F(SpellbookGumpTest, ADoubleClickCastsFromTheBookAndMinimizes) {
    CSpellbookGump* window = Open(MakeBook(kMageBook, {3, 4}));
    // Writing m_Spread alone does not lay out the pages; BuildPages has to follow. Spread 9 shows
    // spell 3 on the left and spell 4 on the right, so x 230 casts 4.
    window->m_Spread = 9;
    window->BuildPages();
    m_Sent.Take();
    DoubleClick(window, 230, 60);
    // Sub-command 0x1C, type 1 (from a book), the book's serial, spell 4.
    const Bytes cast{0xBF, 0x00, 0x0D, 0x00, 0x1C, 0x00, 0x01, 0x40, 0x00, 0x00, 0x40, 0x00, 0x04};
    const std::vector<Bytes> sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The message is 13 bytes long, which its second and third bytes state as 00 0D. The serial
    // and the spell number follow with the high byte first.
    EXPECT_EQ(sent[0], cast);
    EXPECT_EQ(g_LastSpell, 4);
    EXPECT_EQ(window->m_Minimized, 1);
    // A double click on the minimized book restores it and casts nothing.
    m_Clock.Advance(1000);
    DoubleClick(window, 10, 10);
    EXPECT_EQ(window->m_Minimized, 0);
    EXPECT_TRUE(m_Sent.Take().empty());
    // The corners: to the first spread and to the last.
    m_Clock.Advance(1000);
    DoubleClick(window, 60, 12);
    EXPECT_EQ(window->m_Spread, 1);
    m_Clock.Advance(1000);
    DoubleClick(window, 330, 12);
    // Two spells make 8 + 2 = 10 pages, so the last spread is 9.
    EXPECT_EQ(window->m_Spread, 9);
}

TEST_F(SpellbookGumpTest, IconsLeaveTheBooksOnlyPastFourPixels) {
    CSpellbookGump* spellbook = Open(MakeBook(kMageBook, {3, 4}));
    spellbook->m_Spread = 9;
    spellbook->BuildPages();
    // Set below the spellbook, which is 234 pixels high, so the two books do not overlap.
    auto* combat = new CCombatAbilityBookGump(0, 240);
    struct Case {
        CActionBookGump* book;
        int32_t x, y, dx, dy;
        bool (CGump::*is)() const;
    };
    const Case cases[] = {
        {spellbook, 60, 50, 4, -4, &CGump::IsSpelliconGump},
        {spellbook, 60, 50, 0, 5, &CGump::IsSpelliconGump},
        {combat, 220, 110, -4, 4, &CGump::IsAbilityiconGump},
        {combat, 220, 160, 5, 0, &CGump::IsAbilityiconGump},
    };
    for (const Case& c : cases) {
        // The sum is only a label for a failing case; it comes to 110, 115, 330 and 385, so each
        // case can be told apart.
        SCOPED_TRACE(c.x + c.y + c.dx + c.dy);
        const int32_t before = TopLevelCount(c.is);
        const int32_t bookX = c.book->m_X;
        c.book->OnLeftDown(c.x, c.y);
        c.book->OnMouseDrag(c.x + c.dx, c.y + c.dy);
        // Each axis is measured on its own and must exceed 4. A move of 4, -4 stays in the book
        // although it is longer than 5 pixels on the diagonal, while 0, 5 leaves.
        const bool far = std::abs(c.dx) > 4 || std::abs(c.dy) > 4;
        EXPECT_EQ(TopLevelCount(c.is), before + (far ? 1 : 0));
        EXPECT_EQ(c.book->m_X, bookX); // a press on an icon never moves the book
        if (far) {
            // The icon dragged out takes over the mouse capture and is held at the middle of its
            // width, wherever the press fell.
            EXPECT_TRUE((g_CaptureGump->*c.is)());
            EXPECT_EQ(g_CaptureGump->m_GrabX, g_CaptureGump->m_Width / 2);
        }
        // Release, drop the capture, then let the double-click time pass and tick, so that no
        // pending click or drag reaches the next case. Icons already out stay, which is why the
        // count is read anew for each case.
        c.book->OnLeftUp(c.x + c.dx, c.y + c.dy);
        SetMouseCapture(nullptr);
        m_Clock.Advance(1000);
        c.book->OnMouseTick();
    }
    // A second drag of the same spell raises the icon already out.
    spellbook->OnLeftDown(60, 50);
    spellbook->OnMouseDrag(80, 50);
    // The one icon is left over from the second case above.
    EXPECT_EQ(TopLevelCount(&CGump::IsSpelliconGump), 1);
    // A press elsewhere drags the book itself.
    m_Clock.Advance(1000);
    spellbook->OnLeftUp(80, 50);
    SetMouseCapture(nullptr);
    spellbook->OnLeftDown(150, 150);
    // The book itself has no slop: a drag of 2 pixels moves it from 0 to 2 at once.
    spellbook->OnMouseDrag(152, 150);
    EXPECT_EQ(spellbook->m_X, 2);
}

TEST_F(SpellbookGumpTest, TheCombatBookIndexCornersAndWeapons) {
    ParseTiledata({});
    // The line counts at the end of this test rest on ink, so every weapon listed for these two
    // abilities gets a visible name.
    for (int32_t ability : {4, 11}) {
        int32_t weapons[kMaxWeaponsPerAbility] = {};
        const int32_t count = ListWeaponsWithAbility(ability, weapons);
        for (int32_t k = 0; k < count; ++k)
            std::strcpy(g_StaticTiledata[weapons[k]].name, "war axe");
    }
    auto* combat = static_cast<CCombatAbilityBookGump*>(OpenGumpByArt(nullptr, 11010, nullptr, 0, 0));
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(g_GumpListHead, combat);
    // Asking again for the same art returns the open book instead of a second one.
    EXPECT_EQ(OpenGumpByArt(nullptr, 11010, nullptr, 0, 0), combat);
    EXPECT_EQ(TopLevelCount(&CGump::IsCombatAbilityBookGump), 1);
    // With 13 abilities to an index spread, 23 need two spreads, which is 4 pages; each ability
    // then has a spread of its own: 4 + 2 * 23 = 50.
    EXPECT_EQ(combat->m_PageCount, 50);
    const int32_t h9 = H9();
    // Index rows: nine on the left, four on the right, 13 to an index spread.
    struct Entry {
        int32_t spread, x, y, ability;
    };
    const Entry entries[] = {
        {1, 60, 43, 1},   {1, 60, 43 + 8 * h9, 9},   {1, 60, 43 + 9 * h9, -1},
        {1, 220, 43, 10}, {1, 220, 43 + 3 * h9, 13}, {1, 220, 43 + 4 * h9, -1},
        {3, 60, 43, 14},  {3, 220, 43, 23},          {3, 220, 43 + h9, -1},
        {3, 60, 42, -1},  {5, 60, 43, -1},
    };
    for (const Entry& e : entries) {
        // The hit test goes by the spread number alone, so the pages need no rebuilding here. On
        // spread 3 the left page lists 14 to 22, which leaves only 23 for the right.
        combat->m_Spread = e.spread;
        EXPECT_EQ(combat->IndexEntryAt(e.x, e.y), e.ability) << e.spread << " " << e.x << " " << e.y;
    }
    combat->m_Spread = 3;
    combat->BuildPages();
    Click(combat, 220, 43);
    // Ability n has spread 2 * n + 3, so 23 opens 49.
    EXPECT_EQ(combat->m_Spread, 49);
    EXPECT_EQ(combat->SpreadAbility(), 23);
    DoubleClick(combat, 60, 12);
    EXPECT_EQ(combat->m_Spread, 1);
    m_Clock.Advance(1000);
    DoubleClick(combat, 330, 12);
    EXPECT_EQ(combat->m_Spread, 49);
    EXPECT_EQ(combat->RightPageNumber(), 50);
    // Eleven weapons: six on the left, five on the right.
    for (int32_t ability : {4, 11}) {
        combat->m_Spread = 2 * ability + 3;
        combat->BuildPages();
        ASSERT_EQ(combat->SpreadAbility(), ability);
        // The left count starts at row 84 to keep clear of what stands above the weapon list; the
        // right page is counted from row 5.
        EXPECT_EQ(InkLines(combat, 56, 200, 84, 200), 6) << ability;
        EXPECT_EQ(InkLines(combat, 218, 320, 5, 200), 5) << ability;
    }
}

TEST_F(SpellbookGumpTest, TheCombatBookArmsTheWeaponsAbilities) {
    auto* combat = new CCombatAbilityBookGump(0, 0);
    m_Sent.Take();
    // On the first spread the upper icon, at y 110, stands for the primary ability and the lower,
    // at y 160, for the secondary.
    DoubleClick(combat, 220, 110);
    EXPECT_EQ(g_SelectedAbility, GetPrimaryAbility());
    m_Clock.Advance(1000);
    DoubleClick(combat, 220, 160);
    EXPECT_EQ(g_SelectedAbility, GetSecondaryAbility());
    // Arming sends one message for each ability.
    EXPECT_EQ(m_Sent.Take().size(), 2u);
    // Nothing is armed from an ability spread.
    combat->m_Spread = 5;
    combat->BuildPages();
    m_Clock.Advance(1000);
    DoubleClick(combat, 220, 110);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(SpellbookGumpTest, EachBookSoundsOnceOnOpenTurnAndClose) {
    CSpellbookGump* window = Open(MakeBook(kMageBook, {1}));
    EXPECT_EQ(g_Sounds, 1);
    // One spell makes 9 pages, so there is a further spread and the book really turns.
    window->NextSpread();
    EXPECT_EQ(g_Sounds, 2);
    delete window;
    EXPECT_EQ(g_Sounds, 3);
    // The sound comes from the constructor; this book is never attached by the test.
    auto* combat = new CCombatAbilityBookGump(0, 0);
    EXPECT_EQ(g_Sounds, 4);
    delete combat;
    EXPECT_EQ(g_Sounds, 5);
}

TEST_F(SpellbookGumpTest, RuneInitialsOnlyForTheFirstSchool) {
    // Valid numbers run from 1 to 64, so 0 and 65 test both edges, and 101 is a spell of the
    // second school. Outside the range the result is a null pointer, not an empty string, so
    // callers must check before they use it.
    const std::pair<int32_t, const char*> cases[] = {
        {0, nullptr},  {1, "U J"},     {33, "I J H Y"}, {64, "KVXAF"},
        {65, nullptr}, {101, nullptr}, {-1, nullptr},
    };
    for (const auto& [id, text] : cases) {
        const char* initials = GetSpellRuneInitials(id);
        if (text) {
            ASSERT_NE(initials, nullptr) << id;
            EXPECT_STREQ(initials, text);
        } else {
            EXPECT_EQ(initials, nullptr) << id;
        }
    }
}

} // namespace
} // namespace spellbook_gump_test
