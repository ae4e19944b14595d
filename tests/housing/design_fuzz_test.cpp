// Seeded damage to the house designer's data files and grid: the synthetic installation's
// catalogs and support rules, mutated and cut anywhere, through every catalog query with any
// page, cell and style; grids of up to 40 cells a side and any floor count filled with pieces
// anywhere, their support worked out and their legality asked, pieces looked up everywhere. The
// sanitizers catch any access past the cells; the answers stay within their ranges. And damaged
// "Multicache.dat" texts: every entry read is whole, the limit holds, and what is written
// reads back the same.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/files_test_environment.h"
#include "housing/design_cache.h"
#include "housing/design_catalogs.h"
#include "housing/design_grid.h"
#include "settings/options.h"
#include "tools/make_install/housing_pieces.h"
#include "world/tile_data.h"

namespace design_fuzz_test {
namespace {

// Each test seeds its own Mutator from this value, plus 0, 1 or 2, so the tests draw different
// sequences and do not depend on the order they run in. Adding or removing a single draw shifts
// every later input of that test.
constexpr uint32_t kFuzzSeed = 0x0DE51C4E;
constexpr int kRounds = 300;

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_Random(seed) {}
    // Both ends are included, and low must not be greater than high, which the standard
    // distribution requires. Callers that index an array therefore pass the size minus one.
    int32_t Between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(m_Random);
    }

    // Takes its text by value, so the caller's copy stays intact and can be damaged afresh. The 1
    // to 12 edits build on each other: a later one may land inside what an earlier one inserted.
    std::string Mutate(std::string text) {
        static const char* const kPieces[] = {
            " ",           "\n",          "\r\n", "-",  "+",       "0",    "7",
            "99999999999", "-2147483648", "x",    "\t", "1070640", "6200", "#"};
        const int rounds = Between(1, 12);
        for (int r = 0; r < rounds; ++r) {
            // The position may equal the size, one past the last character. insert, erase and
            // resize accept that, but indexing needs the modulo used below: with 10 characters,
            // position 10 wraps to index 0.
            const size_t at =
                text.empty() ? 0 : static_cast<size_t>(Between(0, static_cast<int32_t>(text.size())));
            switch (Between(0, 4)) {
            case 0:
                // Values start at 1, so this edit never writes a NUL byte. An empty text is left
                // alone because the modulo would divide by zero.
                if (!text.empty()) text[at % text.size()] = static_cast<char>(Between(1, 255));
                break;
            case 1:
                text.insert(at, kPieces[Between(0, static_cast<int32_t>(std::size(kPieces)) - 1)]);
                break;
            case 2:
                // erase stops at the end of the text, so a length of 40 near the end just removes
                // the tail.
                text.erase(at, static_cast<size_t>(Between(1, 40)));
                break;
            case 3:
                // Repeats the character found at the position. On a digit this grows a number far
                // past 32 bits, and on a newline it makes a run of blank lines. An empty text gets
                // a run of '5' instead.
                text.insert(at, std::string(static_cast<size_t>(Between(1, 300)),
                                            text.empty() ? '5' : text[at % text.size()]));
                break;
            default:
                // Cuts the text off at the position. Position 0 leaves it empty, which the
                // remaining rounds must cope with.
                text.resize(at);
                break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_Random;
};

class DesignFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(install_.Path().string());
        // The old pointer is kept before the global is redirected into tiles_. From here until
        // TearDown that vector must not be resized, or the global would dangle.
        saved_ = g_StaticTiledata;
        g_StaticTiledata = tiles_.data();
        std::vector<StaticTileInfo> statics;
        synthetic::AddHousingStaticTiles(statics);
        // Bounded by both sizes, because the synthetic list and the table need not be equally
        // long. Tiles past the list keep their initial values.
        for (size_t id = 0; id < statics.size() && id < tiles_.size(); ++id) {
            tiles_[id].flags = statics[id].flags;
            tiles_[id].height = statics[id].height;
        }
    }
    // Runs before the fixture's members are destroyed, so the global stops pointing into tiles_
    // while that memory still exists. The rule table and catalogs are globals too, and are emptied
    // so damaged data does not reach another test.
    void TearDown() override {
        g_StaticTiledata = saved_;
        g_TileSupportTable.Clear();
        g_DesignCatalogs.Clear();
    }

    CFilesTestEnvironment env_;
    CTempFolder install_;
    std::vector<StaticTiledata> tiles_ = std::vector<StaticTiledata>(kTiledataCount);
    StaticTiledata* saved_ = nullptr;
};

TEST_F(DesignFuzzTest, DamagedCatalogsAnswerEveryQueryWithinTheirCells) {
    Mutator m(kFuzzSeed);
    for (int round = 0; round < kRounds; ++round) {
        for (int32_t category = 1; category <= kDesignCategoryCount; ++category)
            g_DesignCatalogs.Set(
                category, ParseDesignCatalog(m.Mutate(synthetic::HousingCatalogText(category)), category));
        for (int q = 0; q < 20; ++q) {
            // The ranges reach below zero and include -1, which the wall page treats as a special
            // case for both style and page.
            const int32_t style = m.Between(-2, 20), page = m.Between(-2, 40), value = m.Between(-5, 7000);
            int32_t cells[16], tooltips[16], feature = 0;
            // The count depends only on the arguments, however damaged the catalog is: style -1
            // with page 3 gives 16, style 4 with page 2 gives 8, and so does style -2 with page 2.
            // The parity of q tries both values of the last argument.
            EXPECT_EQ(g_DesignCatalogs.FillWallPage(style, page, cells, tooltips, feature, q % 2 == 0),
                      style == -1 || page == -1 ? 16 : 8);
            EXPECT_LE(g_DesignCatalogs.FillMiscPage(style, page, cells, tooltips, feature), 16);
            EXPECT_EQ(g_DesignCatalogs.FillRoofPage(style, page, cells, tooltips, feature), 16);
            EXPECT_LE(g_DesignCatalogs.FillPlainPage(page, m.Between(-1, 9), cells, feature), 16);
            EXPECT_EQ(g_DesignCatalogs.FillStairsPage(page, cells, m.Between(-1, 3), feature), 16);
            // The result is not checked. The call is made so that an access out of bounds would
            // show up under the sanitizers.
            g_DesignCatalogs.GetStairsMultiId(m.Between(-3, 20), page);
            EXPECT_GE(g_DesignCatalogs.CountWallRecords(style), 0);
            EXPECT_GE(g_DesignCatalogs.CountRoofRecords(style), 0);
            int32_t category = 0, foundStyle = 0, id = 0;
            bool alternate = false;
            // The category is checked only when the piece is found, since a miss promises nothing
            // about the outputs.
            if (g_DesignCatalogs.FindComponentInCatalogs(value, category, foundStyle, id, alternate)) {
                EXPECT_GE(category, kDesignWalls);
                EXPECT_LE(category, kDesignRoof);
            }
            const int32_t direction = g_DesignCatalogs.GetStairDirection(value);
            EXPECT_GE(direction, -1);
            EXPECT_LE(direction, 4);
            g_DesignCatalogs.IsDoorOrTeleporterPiece(value);
        }
    }
}

TEST_F(DesignFuzzTest, GridsOfAnySizeWithDamagedRulesStayInsideTheirCells) {
    Mutator m(kFuzzSeed + 1);
    // Pieces of every kind: walls, floors, stairs, roofs (one low-clip), doors, posts, and
    // graphics no rule knows.
    const std::vector<int32_t> graphics{synthetic::kWallStoneFirst,
                                        synthetic::kWallStoneFirst + 1,
                                        synthetic::kWallStoneFirst + 2,
                                        synthetic::kWallTimberFirst + 8,
                                        synthetic::kFloorFirst,
                                        synthetic::kBaseFloor,
                                        synthetic::kStairBlock,
                                        synthetic::kStairBlock + 2,
                                        synthetic::kRoofFirst,
                                        synthetic::kRoofLowClip,
                                        synthetic::kDoorFirst,
                                        synthetic::kMiscFirst,
                                        0,
                                        65535};
    // The upper bound 13 is the last index of the 14 graphics above, so the two must change
    // together.
    const auto any = [&] { return static_cast<uint16_t>(graphics[static_cast<size_t>(m.Between(0, 13))]); };
    for (int round = 0; round < kRounds / 3; ++round) {
        // Sizes of zero or less give bounds that end before they start: with x1 = 10, width 0 ends
        // at 9 and width -2 at 7, while width 40 ends at 49.
        const int32_t width = m.Between(-2, 40), depth = m.Between(-2, 40), floors = m.Between(-1, 6);
        const int32_t x1 = m.Between(0, 100), y1 = m.Between(0, 100);
        CDesignGrid grid(x1 + 3, y1 + 3, m.Between(-20, 20), x1, x1 + width - 1, y1, y1 + depth - 1, floors);
        g_TileSupportTable.Clear();
        g_TileSupportTable.Parse(m.Mutate(synthetic::HousingSupportText()));
        const int pieces = m.Between(0, 400);
        // Offsets from -8 to 45 fall on both sides of even the widest grid. The order in which the
        // arguments draw from the generator is up to the compiler, so the same seed may place
        // different pieces on another one.
        for (int n = 0; n < pieces; ++n)
            grid.AddComponent(static_cast<int16_t>(m.Between(-8, 45)),
                              static_cast<int16_t>(m.Between(-8, 45)),
                              static_cast<int16_t>(m.Between(-10, 100)), any());
        // Runs once all pieces are in, and before the floor and support questions below.
        grid.ComputeSupport();
        // Asks about floors from -1 to 4 whatever the floor count, so many of the indexes do not
        // exist in the grid. A null answer means no fault was reported.
        for (int32_t k = -1; k <= 4; ++k) {
            const char* fault = grid.FloorFault(k);
            if (fault) {
                EXPECT_NE(std::string(fault).find("Illegal"), std::string::npos);
            }
        }
        for (int q = 0; q < 50; ++q)
            grid.IsComponentSupported(any(), x1 + m.Between(-8, 45), y1 + m.Between(-8, 45),
                                      m.Between(-30, 120));
        grid.Clear();
    }
}

TEST(DesignCacheFuzz, DamagedCacheFilesGiveWholeEntriesWithinTheLimit) {
    Mutator m(kFuzzSeed + 2);
    const int32_t savedLimit = g_OptionHouseCacheSize;
    // Set below the 14 designs built next, so the limit really comes into play.
    g_OptionHouseCacheSize = 12;
    // A file of 14 designs of up to 5 pieces each, signed and unsigned extremes among them.
    g_HouseDesignCache.Clear();
    for (uint32_t n = 0; n < 14; ++n) {
        // Piece counts cycle from 1 to 5: n = 4 gives 5 pieces and n = 5 gives 1 again.
        auto entry =
            std::make_unique<CHouseDesignCacheEntry>(0x40000000 + n, n, 1 + static_cast<int32_t>(n % 5),
                                                     PackPosition(static_cast<int16_t>(n * 100), -5), -3);
        for (size_t i = 0; i < entry->m_Components.size(); ++i)
            entry->m_Components[i] = {static_cast<uint16_t>(6200 + i), static_cast<uint16_t>(i ? 0 : 0xFFFF),
                                      static_cast<int16_t>(i), static_cast<int16_t>(-32768 + i), 7};
        entry->m_UseCount = static_cast<int32_t>(n % 50) + 1;
        g_HouseDesignCache.Add(std::move(entry), false);
    }
    // Encoded once and mutated from this intact text each round, so damage does not pile up across
    // rounds.
    const std::string file = g_HouseDesignCache.Encode();
    for (int round = 0; round < kRounds; ++round) {
        g_HouseDesignCache.Parse(m.Mutate(file));
        ASSERT_LE(g_HouseDesignCache.Size(), 12u);
        for (const auto& entry : g_HouseDesignCache.Entries()) {
            ASSERT_GT(entry->m_Count, 0);
            ASSERT_EQ(static_cast<size_t>(entry->m_Count), entry->m_Components.size());
            // Taken as written, with room below for the next save's decrement.
            ASSERT_GT(entry->m_UseCount, INT32_MIN);
        }
        // What is written reads back as the same designs.
        std::vector<std::pair<uint32_t, int32_t>> before;
        for (const auto& entry : g_HouseDesignCache.Entries())
            before.emplace_back(entry->m_Serial, entry->m_Count);
        // The argument is evaluated first, so the whole text exists before Parse touches the
        // cache. The comparison below holds only if Parse replaces the old entries instead of
        // adding to them. It covers the order, serials and piece counts, not the pieces themselves
        // or the use counts.
        g_HouseDesignCache.Parse(g_HouseDesignCache.Encode());
        std::vector<std::pair<uint32_t, int32_t>> after;
        for (const auto& entry : g_HouseDesignCache.Entries())
            after.emplace_back(entry->m_Serial, entry->m_Count);
        ASSERT_EQ(after, before);
    }
    g_HouseDesignCache.Clear();
    g_OptionHouseCacheSize = savedLimit;
}

} // namespace
} // namespace design_fuzz_test
