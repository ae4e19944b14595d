// The overhead texts of a deleted item come back over the item of the same serial within four
// game-clock steps, in their stacking order and with their old lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "windows/bark_gump.h"
#include "windows/window_func.h"
#include "world/object_pools.h"
#include "world/saved_overhead_texts.h"
#include "world/world_test_support.h"

namespace saved_overhead_texts_test {
namespace {

// Follows the chain from the object's newest text through m_Older, so the result also records the
// stacking order. A text that is not single-byte appears as the marker "wide", and m_Text is not
// read for it.
std::vector<std::string> Texts(const CStaticObject* object) {
    std::vector<std::string> out; // newest first
    for (CBarkGump* bark = object->m_OverheadTexts; bark; bark = bark->m_Older)
        out.push_back(bark->IsSingleByteText() ? bark->m_Text : "wide");
    return out;
}

// No font files: the barks measure as empty, which is all these tests need of them.
class SavedOverheadTextTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
    }
    void TearDown() override {
        WorldTest::TearDown();
        ResetUnicodeFonts();
    }
};

constexpr uint32_t kSerial = 0x40000123;

// Stacks two single-byte texts and then a wide one, so both kinds go through saving and restoring.
CItem* ItemWithThreeTexts() {
    CItem* item = CreatePooledItem(kSerial, 100, 0);
    uint32_t tick = 1000;
    for (const char* text : {"oldest", "middle"}) {
        CBarkGump* bark = item->AddOverheadText(text, 5, 3, 0, 0);
        // Fixed ticks and lifetimes replace whatever the call set, so restored values can be told
        // apart: 1000 and 1100 here, and 1200 is left for the wide text.
        bark->m_CreatedTick = tick;
        bark->m_DisplayTime = 4000;
        tick += 100;
    }
    CBarkGump* wide = item->AddUnicodeOverheadText(u"newest", 7, 1, "DEU", nullptr);
    wide->m_CreatedTick = tick;
    wide->m_DisplayTime = 8000;
    return item;
}

TEST_F(SavedOverheadTextTest, TextsComeBackWithinFourClockSteps) {
    CItem* item = ItemWithThreeTexts();
    // Saving reads the texts from the item, so it has to come before Destroy; the count of 3
    // afterwards shows that the saved entries outlive the item.
    SaveOverheadTexts(item);
    item->Destroy();
    EXPECT_EQ(g_SavedOverheadTexts.size(), 3u);
    for (int step = 0; step < 4; ++step)
        AgeSavedOverheadTexts();

    CItem* again = CreatePooledItem(kSerial, 100, 0);
    CItem* other = CreatePooledItem(kSerial + 1, 100, 0);
    // The item with the neighbouring serial asks first: it must get nothing and must leave the
    // entries for the right one.
    RestoreOverheadTexts(other);
    EXPECT_TRUE(Texts(other).empty());
    RestoreOverheadTexts(again);
    EXPECT_EQ(Texts(again), (std::vector<std::string>{"wide", "middle", "oldest"}));
    // A restore uses up the entries it hands back.
    EXPECT_TRUE(g_SavedOverheadTexts.empty());
    const CBarkGump* newest = again->m_OverheadTexts;
    EXPECT_EQ(newest->m_CreatedTick, 1200u);
    EXPECT_EQ(newest->m_DisplayTime, 8000u);
    EXPECT_EQ(newest->m_Hue, 7);
    EXPECT_EQ(static_cast<const CUnicodeBarkGump*>(newest)->m_WideText, u"newest");
    // Compares exactly three characters, so the check doesn't depend on a terminator.
    EXPECT_EQ(std::string(static_cast<const CUnicodeBarkGump*>(newest)->m_Language, 3), "DEU");
    EXPECT_EQ(newest->m_Older->m_CreatedTick, 1100u);
    EXPECT_EQ(newest->m_Older->m_Older->m_DisplayTime, 4000u);
    again->Destroy();
    other->Destroy();
}

TEST_F(SavedOverheadTextTest, TextsAreGoneAfterFiveClockSteps) {
    CItem* item = ItemWithThreeTexts();
    SaveOverheadTexts(item);
    item->Destroy();
    // One step more than the test above, which pins the limit between four and five.
    for (int step = 0; step < 5; ++step)
        AgeSavedOverheadTexts();
    EXPECT_TRUE(g_SavedOverheadTexts.empty());
    // The serial is the same as before, so only age can explain the missing texts.
    CItem* again = CreatePooledItem(kSerial, 100, 0);
    RestoreOverheadTexts(again);
    EXPECT_TRUE(Texts(again).empty());
    again->Destroy();
}

} // namespace
} // namespace saved_overhead_texts_test
