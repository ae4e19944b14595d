// Pictures of a first-school spellbook (its first index spread with the last spell's ribbons,
// then a content spread with a highlighted icon) and of the combat ability book's index with
// both weapon icons, drawn with the synthetic installation's art and fonts, against pictures a
// person has looked at (tests/fixtures/spellbook_spreads.png, combat_book_index.png).
#include <gtest/gtest.h>

#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/spellbook_gump.h"
#include "world/feature_flags.h"
#include "world/spells.h"
#include "world/weapon_abilities.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace spellbook_pictures_test {
namespace {

class SpellbookPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        ResetWorldState();
        BuildSpellTable();
        ResetSpellState();
        ResetWeaponAbilities();
        g_ExtendedFeatures = 1;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_ExtendedFeatures = 0;
        ResetSpellState();
        ResetWeaponAbilities();
        ResetWorldState();
        FreeFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    static ::testing::AssertionResult Matches(const char* name, int32_t width, int32_t height,
                                              const std::vector<uint16_t>& pixels) {
        return MatchesCommittedPicture(name, width, height, PixelsToRgb(pixels, false));
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(SpellbookPictures, AFirstSchoolIndexAndContentSpread) {
    auto* book = new CSpellbook(0x40000040, 3834, 0, 1);
    book->m_KnownSpells = {1, 4, 5, 7, 9, 12, 16};
    g_LastSpell = 4;
    SetSpellHighlight(4, true);
    ASSERT_TRUE(IsSpellHighlighted(4));
    auto* window = new CSpellbookGump(0, 0, book);
    CGump::Attach(window, nullptr, 0);
    ASSERT_EQ(window->m_Spread, 1);
    const Rect cut{0, 0, window->m_Width, window->m_Height};
    std::vector<uint16_t> both = PaintGumpLayer(cut);
    // Eight index pages: spells 1 and 4 are on pages 9 and 10, the highlighted last spell on the
    // right with its ribbons.
    window->m_Spread = 9;
    window->BuildPages();
    const std::vector<uint16_t> content = PaintGumpLayer(cut);
    both.insert(both.end(), content.begin(), content.end());
    EXPECT_TRUE(Matches("spellbook_spreads", cut.right, 2 * cut.bottom, both));
}

TEST_F(SpellbookPictures, TheCombatBookIndexWithBothIcons) {
    auto* combat = new CCombatAbilityBookGump(0, 0);
    const Rect cut{0, 0, combat->m_Width, combat->m_Height};
    EXPECT_TRUE(Matches("combat_book_index", cut.right, cut.bottom, PaintGumpLayer(cut)));
}

} // namespace
} // namespace spellbook_pictures_test
