/*
 * Checks the names that items get from their tile data and two sets of graphics. A name holds its
 * plural ending between percent signs, with an optional singular ending after a slash, and the
 * tile's flags put an article before the singular. The first test calls the formatter directly,
 * while the next two go through pooled items, whose amount chooses between the forms. The fixture
 * writes the tile rows, so a test must name a row before it asks for that name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text_utf16.h"
#include "world/object_names.h"
#include "world/object_pools.h"
#include "world_test_support.h"

namespace {

class ObjectNameTest : public WorldTest {
protected:
    // Clears the whole field first so that nothing of a longer earlier name remains. A name that
    // fills the field is stored without a terminator, so readers must stop at the field's length.
    void Name(int id, const char* name, uint32_t flags) {
        std::memset(Tile(id).name, 0, kTileNameLength);
        std::memcpy(Tile(id).name, name, std::min(std::strlen(name), kTileNameLength));
        Tile(id).flags = flags;
    }
};

TEST_F(ObjectNameTest, ArticlesAndPluralChoices) {
    struct Case {
        const char* name;
        uint32_t flags;
        const char* singular;
        const char* plural;
    } cases[] = {
        {"gold coin%s%", kTileFlagArticleA, "a gold coin", "gold coins"},
        {"loa%ves/f%", 0, "loaf", "loaves"},
        {"loa%ves/f%", kTileFlagArticleThe, "the loaf", "loaves"},
        {"arrow%s", kTileFlagArticleAn, "an arrow", "arrows"}, // no closing sign: the name ends
        {"%s/x%pin%s%", 0, "xpin", "spins"},
        {"exactly twenty chars", 0, "exactly twenty chars", "exactly twenty chars"},
        {"", kTileFlagArticleA, "a ", ""},
    };
    int id = 500;
    // Each case gets its own row from 500 on. "loa%ves/f%" gives "loa" + "f" and "loa" + "ves";
    // the article goes before the singular only.
    for (const Case& c : cases) {
        Name(id, c.name, c.flags);
        EXPECT_EQ(FormatTiledataName(id, false), c.singular) << c.name;
        EXPECT_EQ(FormatTiledataName(id, true), c.plural) << c.name;
        ++id;
    }
    // Two calls give two texts: nothing is shared between them.
    std::string first = FormatTiledataName(500, false);
    std::string second = FormatTiledataName(501, true);
    EXPECT_EQ(first, "a gold coin");
    EXPECT_EQ(second, "loaves");
}

TEST_F(ObjectNameTest, StackablesAreNamedByTheirAmount) {
    Name(600, "arrow%s%", kTileFlagStackable | kTileFlagArticleAn);
    CItem* arrows = CreatePooledItem(0x40000001, 600, 0);
    arrows->m_Amount = 1;
    EXPECT_EQ(arrows->GetTiledataName(), "an arrow");
    arrows->m_Amount = 2;
    EXPECT_EQ(arrows->GetTiledataName(), "arrows");
    // The graphic offset picks the row that names the item.
    Name(601, "bolt%s%", kTileFlagStackable);
    // Offset 1 on graphic 600 reads row 601. The amount is still 2, so the plural is chosen.
    arrows->m_GraphicOffset = 1;
    EXPECT_EQ(arrows->GetTiledataName(), "bolts");
}

TEST_F(ObjectNameTest, LocalizedNamesAddTheAmountOfAStack) {
    Tile(610).flags = kTileFlagStackable;
    CItem* stack = CreatePooledItem(0x40000001, 610, 0);
    stack->m_Amount = 1;
    CWideString one = stack->GetLocalizedName();
    stack->m_Amount = 25;
    CWideString many = stack->GetLocalizedName();
    std::u16string oneText(one.GetText()), manyText(many.GetText());
    // The name's number is 1020000 plus the graphic, here 610. Only the stack of 25 gets an amount
    // after it.
    EXPECT_NE(oneText.find(u"1020610"), std::u16string::npos);
    EXPECT_EQ(manyText, oneText + u" : 25");
}

TEST(GraphicSetTest, BloodAndFlesh) {
    for (int g : {3616, 3618, 3619, 4379, 4731, 7367, 7388, 7409, 7442, 7570, 7582})
        EXPECT_TRUE(IsBloodGraphic(g)) << g;
    // Mostly the nearest neighbours of the accepted graphics, so a range that is one too wide
    // fails. The blood range ending at 7388 meets the flesh range starting at 7389.
    for (int g : {3615, 3617, 3620, 4732, 5000, 7366, 7389, 7408, 7583, 0, -1})
        EXPECT_FALSE(IsBloodGraphic(g)) << g;
    for (int g : {6941, 6942, 7389, 7408, 7583, 7588, 7597, 7602})
        EXPECT_TRUE(IsFleshGraphic(g)) << g;
    for (int g : {6940, 6943, 7388, 7409, 7589, 7596, 7603})
        EXPECT_FALSE(IsFleshGraphic(g)) << g;
}

} // namespace
