// The spell table and per-spell numbers, a spellbook's spells from the content bits, the
// highlight map, and the casting and book-opening requests on the wire.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "client_requests.h"
#include "net/transport/traffic_cipher.h"
#include "sent_messages.h"
#include "world/feature_flags.h"
#include "world/object_pools.h"
#include "world/spells.h"
#include "world_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the spell table before each test, since the lookups depend on it. Afterwards it clears
// the two globals by which tests select the newer behaviour, so the next test starts with the
// older one.
class SpellsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        BuildSpellTable();
    }
    void TearDown() override {
        g_ExtendedFeatures = 0;
        g_EditServerAddress = 0;
        WorldTest::TearDown();
    }
};

TEST_F(SpellsTest, TheTableHoldsEveryNamedSpellInIdOrder) {
    // The ids come in five runs with gaps between them: 1 to 64, 101 to 117, 201 to 210, 401 to
    // 406 and 501 to 508. That is 64 + 17 + 10 + 6 + 8 = 105.
    ASSERT_EQ(GetSpellCount(), 105);
    struct Row {
        int32_t n, id;
        const char* name;
    };
    // Most rows sit at the edge of a run, where a missing or extra spell would shift the position
    // against the id. Position 64, for example, must already hold id 101.
    const Row rows[] = {{0, 1, "Clumsy"},
                        {63, 64, "Water Elemental"},
                        {64, 101, "Animate Dead"},
                        {80, 117, "Exorcism"},
                        {81, 201, "Cleanse by Fire"},
                        {90, 210, "Sacred Journey"},
                        {91, 401, "Honorable Execution"},
                        {97, 501, "Focus Attack"},
                        {104, 508, "Mirror Image"},
                        {39, 40, "Summ. Creature"}};
    for (const Row& row : rows) {
        EXPECT_EQ(GetSpellIdAt(row.n), row.id) << row.n;
        EXPECT_STREQ(GetSpellName(row.id), row.name) << row.id;
    }
    EXPECT_EQ(GetSpellIdAt(-1), -1);
    EXPECT_EQ(GetSpellIdAt(105), -1);
    // Strictly rising ids also rule out duplicates.
    for (int32_t n = 1; n < GetSpellCount(); ++n)
        EXPECT_LT(GetSpellIdAt(n - 1), GetSpellIdAt(n));
}

TEST_F(SpellsTest, TellingRowsGiveTheirReagentsAndWords) {
    struct Row {
        int32_t id;
        const char* reagents;
        const char* words;
    };
    // Reagents are one string with a line break between names. Ids from 201 on show an empty
    // string here, which means that the spell needs none.
    const Row rows[] = {
        {1, "Bloodmoss\nNightshade", "Ren Tal"},
        {26, "Garlic\nGinseng\nMandrake Root\nSulfurous Ash", "Mor Ren Vell"},
        {64, "Bloodmoss\nMandrake Root\nSpiders' Silk", "Dra Mor Quo Nerra"},
        {101, "Daemon Blood\nGrave Dust", "Ren Sel"},
        {117, "Nox Crystal\nGrave Dust", "Ix Sel Bran"},
        {201, "", "Ignar Pyros"},
        {210, "", "Holvar Ternis"},
        {401, "", ""},
        {508, "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(GetSpellReagents(row.id), row.reagents) << row.id;
        EXPECT_STREQ(GetSpellWords(row.id), row.words) << row.id;
    }
    // These ids lie before the first run or in the gaps. They give a fixed text and never null, so
    // an unknown spell can be told from one with an empty field.
    for (int32_t id : {0, 65, 300, 409, -1}) {
        EXPECT_STREQ(GetSpellName(id), "Bad Spell") << id;
        EXPECT_STREQ(GetSpellReagents(id), "Bad Spell") << id;
        EXPECT_STREQ(GetSpellWords(id), "Bad Spell") << id;
    }
}

TEST_F(SpellsTest, EverySchoolOneReagentComesFromItsSet) {
    const std::vector<std::string> allowed = {"Black Pearl",   "Bloodmoss",     "Garlic",
                                              "Ginseng",       "Mandrake Root", "Nightshade",
                                              "Spiders' Silk", "Sulfurous Ash"};
    for (int32_t id = 1; id <= 64; ++id) {
        std::string text = GetSpellReagents(id);
        ASSERT_FALSE(text.empty()) << id;
        size_t start = 0;
        while (start <= text.size()) {
            // The last name has no line break after it, so find gives npos and min turns that into
            // the text's length. For "Bloodmoss\nNightshade" the ends are 9 and 20.
            const size_t end = std::min(text.find('\n', start), text.size());
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), text.substr(start, end - start)),
                      allowed.end())
                << id;
            // After the last name this passes the text's length and ends the loop. The <= in the
            // condition makes a trailing line break yield an empty name, which fails the check.
            start = end + 1;
        }
        EXPECT_FALSE(std::string(GetSpellWords(id)).empty()) << id;
    }
}

TEST_F(SpellsTest, PerSpellNumbers) {
    struct Row {
        int32_t id, circle, mana, minSkill, tithing, icon, iconLarge, cliloc, info;
    };
    // Within the first run the numbers advance with the id: spell 64 has icon 2240 + 63 = 2303 and
    // text 3002011 + 63 = 3002074. Large icons differ from small ones only in the rows for 406 and
    // 508, by 32. The unknown id 300 gets circle 1 and zeros, yet still an info id, 1061289 + 300.
    const Row rows[] = {
        {1, 1, 4, 0, 0, 2240, 2240, 3002011, 1061290},
        {64, 8, 50, 0, 0, 2303, 2303, 3002074, 1061353},
        {117, 3, 40, 80, 0, 20496, 20496, 1060525, 1061406},
        {208, 2, 20, 65, 30, 20743, 20743, 1060592, 1061497},
        {210, 2, 10, 15, 15, 20745, 20745, 1060594, 1061499},
        {201, 1, 10, 5, 10, 20736, 20736, 1060585, 1061490},
        {406, 2, 10, 70, 0, 21509, 21541, 1060600, 1063268},
        {508, 2, 10, 40, 0, 21255, 21287, 1060617, 1063286},
        {300, 1, 0, 0, 0, 0, 0, 0, 1061589},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(GetSpellCircle(row.id), row.circle);
        EXPECT_EQ(GetSpellManaCost(row.id), row.mana);
        EXPECT_EQ(GetSpellMinSkill(row.id), row.minSkill);
        EXPECT_EQ(GetSpellTithingCost(row.id), row.tithing);
        EXPECT_EQ(GetSpellIconGumpId(row.id), row.icon);
        EXPECT_EQ(GetSpellIconGumpIdLarge(row.id), row.iconLarge);
        EXPECT_EQ(GetSpellClilocId(row.id), row.cliloc);
        EXPECT_EQ(GetSpellInfoClilocId(row.id), row.info);
    }
    EXPECT_EQ(GetSpellbookIndexPageCount(1), 8);
    EXPECT_EQ(GetSpellbookIndexPageCount(2), 4);
    EXPECT_EQ(GetSpellbookIndexPageCount(6), 2);
    EXPECT_EQ(GetSpellbookSchool(8787), 2);
    // A graphic that is no spellbook gives school 0.
    EXPECT_EQ(GetSpellbookSchool(100), 0);
}

TEST_F(SpellsTest, ContentBitsFillTheBookWithTheirSpells) {
    auto* book = new CSpellbook(0x40000100, 3834, 0, 1);
    // Makes the book answer from its known spells. Without it the count would come from the items
    // inside, and this book holds none.
    g_ExtendedFeatures = 1;
    // Each bit stands for the first id plus its position, lowest bit of the first byte first. Bit
    // 0 gives spell 1, and the top bit of the eighth byte is 7 * 8 + 7 = 63, which gives spell 64.
    SetSpellbookContent(0x40000100, 1, std::array<uint8_t, 8>{0x01, 0, 0, 0, 0, 0, 0, 0x80});
    ASSERT_EQ(book->GetSpellCount(), 2);
    EXPECT_EQ(book->GetSpellAt(0), 1);
    EXPECT_EQ(book->GetSpellAt(1), 64);
    EXPECT_EQ(book->GetSpellAt(2), -1);
    EXPECT_EQ(book->GetSpellAt(-1), -1);

    // A first id near the school's end: bits past its last spell name nothing and are dropped.
    SetSpellbookContent(0x40000100, 113, std::array<uint8_t, 8>{0xFF, 0, 0, 0, 0, 0, 0, 0});
    // The eight bits would name 113 to 120, but the run ends at 117. The new content replaces the
    // old, so 1 and 64 are gone.
    EXPECT_EQ(book->m_KnownSpells, (std::vector<int32_t>{113, 114, 115, 116, 117}));

    // A serial that is not a spellbook changes nothing.
    auto* bag = new CContainerItem(0x40000101, 9, 0, 1);
    SetSpellbookContent(0x40000101, 1, std::array<uint8_t, 8>{0xFF, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(book->m_KnownSpells.size(), 5u);
    delete bag;
}

TEST_F(SpellsTest, WithTheOlderProtocolTheBookCountsItsContents) {
    auto* book = new CSpellbook(0x40000100, 3834, 0, 1);
    // Three known spells against one scroll inside, so the count tells which source was used.
    book->m_KnownSpells = {1, 2, 3};
    CItem* scroll = CreatePooledItem(0x40000102, 0x1F2E, 0);
    // In a book the amount of a scroll is its spell id, not a number of copies.
    scroll->m_Amount = 18;
    ASSERT_TRUE(scroll->AddToContainer(book, 0, 0));
    EXPECT_EQ(book->GetSpellCount(), 1);
    EXPECT_EQ(book->GetSpellAt(0), 18);
    EXPECT_EQ(book->GetSpellAt(1), -1);
    // Either global switches to the known spells; here a non-zero address does it with the
    // features still at 0. The contents have not changed.
    g_EditServerAddress = 0x7F000001;
    EXPECT_EQ(book->GetSpellCount(), 3);
}

// A spell that was never set reads as not highlighted, and setting one leaves its neighbour alone.
TEST_F(SpellsTest, HighlightsAreRememberedPerSpell) {
    EXPECT_FALSE(IsSpellHighlighted(5));
    SetSpellHighlight(5, true);
    EXPECT_TRUE(IsSpellHighlighted(5));
    EXPECT_FALSE(IsSpellHighlighted(6));
    SetSpellHighlight(5, false);
    EXPECT_FALSE(IsSpellHighlighted(5));
    // An id outside the table is neither kept nor highlighted.
    SetSpellHighlight(0x1234, true);
    EXPECT_FALSE(IsSpellHighlighted(0x1234));
}

TEST_F(SpellsTest, CastingGoesOutByProtocol) {
    CSentMessages sent;
    EXPECT_EQ(g_LastSpell, -1);
    // The last argument decides whether the spell is remembered as the last one cast.
    CastSpell(18, 0, true);
    EXPECT_EQ(g_LastSpell, 18);
    CastSpell(18, 0x40000100, false);
    g_ExtendedFeatures = 1;
    CastSpell(18, 0x40000100, false);
    CastSpell(64, 0, false);
    // The older form is a text command with the id and, if a book is given, its serial in decimal:
    // 0x40000100 is 1073742080. The newer form is binary, with its total length in the second and
    // third bytes. With a book it carries 0, 1, the serial and the spell in 13 bytes; without one
    // it carries 0, 2 and the spell in 9.
    const std::vector<Bytes> expected = {
        TextCommandRequest(86, "18"),
        TextCommandRequest(39, "18 1073742080"),
        {0xBF, 0, 13, 0, 0x1C, 0, 1, 0x40, 0, 1, 0, 0, 18},
        {0xBF, 0, 9, 0, 0x1C, 0, 2, 0, 64},
    };
    EXPECT_EQ(sent.Take(), expected);
    // Still 18, because the cast of 64 passed false.
    EXPECT_EQ(g_LastSpell, 18);
    // No spell 0 or other id outside the table goes out.
    CastSpell(0, 0, true);
    CastSpell(300, 0, true);
    // Take empties the record, so only the two casts just above could show up here.
    EXPECT_TRUE(sent.Take().empty());
    EXPECT_EQ(g_LastSpell, 18);
}

TEST_F(SpellsTest, OpeningABookBySchool) {
    CSentMessages sent;
    // School 4 has no book to open, so the numbers sent close the gap: school 5 goes out as 4 and
    // school 6 as 5.
    const std::pair<int32_t, const char*> cases[] = {{1, "1"}, {2, "2"}, {3, "3"}, {5, "4"}, {6, "5"}};
    for (const auto& [school, text] : cases)
        OpenSpellbookBySchool(school);
    OpenSpellbookBySchool(4);
    OpenSpellbookBySchool(0);
    const std::vector<Bytes> got = sent.Take();
    // Schools 4 and 0 must send nothing. The assertion stops the test on another count, since the
    // loop uses one index for both lists.
    ASSERT_EQ(got.size(), 5u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], TextCommandRequest(67, cases[i].second));
}

} // namespace
