// The item information label: its second line (crafter, charges, unidentified, ten entries
// at most), its journal lines, one label per item, none for an item nobody can see, its
// anchor over a container window's press point, and its picture over an item in the world.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/view_func.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "speech_fixture.h"
#include "support/cliloc_fixture.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "windows/item_info_label.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace item_info_label_test {
namespace {

// Text number of the name line. Every item here is labelled with it, whatever its art, so the
// first line always reads "a dagger".
constexpr uint32_t kDagger = 1050000;

class ItemInfoLabelTest : public SpeechTest {
protected:
    // Cuts each 16-bit unit to one byte, which is right only for plain ASCII such as the texts of
    // these tests.
    std::string Utf8(const std::u16string& wide) {
        std::string out;
        for (char16_t c : wide)
            out.push_back(static_cast<char>(c));
        return out;
    }
    CClilocFixture m_Texts{{{1050000, "a dagger"},
                            {1037009, "crafted by"},
                            {1038000, "unidentified"},
                            {1060000, "poison"},
                            {1060001, "light"},
                            {1060002, "night sight"}}};
};

// A window that shows the contents of a container, as far as the label cares.
class CFakeContainerWindow : public CGump {
public:
    // The label looks for a window that answers true here and whose m_Object is the item's
    // container; the test sets m_Object by hand.
    bool IsContainerGump() const override { return true; }
};

TEST_F(ItemInfoLabelTest, SecondLinesAndJournal) {
    ASSERT_TRUE(m_Texts.Loaded());
    // Each entry is a text number and its charges. Charges of 0xFFFF leave out the number, while 0
    // is still written as ": 0". An item that is not identified shows only that word in place of
    // its entries. A null and an empty crafter both leave the crafter out.
    struct Case {
        const char* crafter;
        std::vector<std::pair<uint32_t, uint16_t>> entries;
        bool identified;
        std::string line;
    } cases[] = {
        {nullptr, {}, true, ""},
        {"Maren", {{1060000, 3}, {1060001, 0xFFFF}}, true, "crafted by Maren [poison: 3/light]"},
        {"", {{1060002, 0}}, true, "[night sight: 0]"},
        {nullptr, {{1060000, 3}}, false, "[unidentified]"},
        {"Maren", {}, true, "crafted by Maren "},
    };
    auto* item = new CItem(0x40000020, 0x0F52, 0);
    for (const Case& c : cases) {
        // The journal is emptied and the speaker prefix set again on each pass, because Compose
        // adds lines to the one and uses up the other.
        InitJournal();
        g_BarkPrefixMode = 2;
        g_BarkSpeakerName = "Nell";
        CItemInfoLabelGump* label = OpenItemInfoLabel(item, kDagger);
        ASSERT_NE(label, nullptr);
        label->SetCrafterName(c.crafter);
        for (const auto& [id, charges] : c.entries)
            label->AddEntry(id, charges);
        label->m_Identified = c.identified ? 1 : 0;
        // Compose builds the second line from what was set before it, so crafter, entries and the
        // identified flag must be in place by now.
        label->Compose();
        EXPECT_EQ(Utf8(label->m_SecondLine), c.line);
        // The name is logged first; an empty second line adds no journal line of its own.
        std::vector<std::string> journal{"a dagger"};
        if (!c.line.empty()) journal.push_back(c.line);
        EXPECT_EQ(Journal(), journal);
        // The pending speaker prefix is used up as after every bark.
        EXPECT_EQ(g_BarkPrefixMode, 1);
        EXPECT_TRUE(g_BarkSpeakerName.empty());
        // The height always includes the second line, even in the first case where it is empty.
        EXPECT_EQ(label->m_Height, 36 + kUnicodeLineHeight);
        EXPECT_EQ(g_GumpListHead, label);
    }
    // Eleven entries keep ten.
    CItemInfoLabelGump* label = OpenItemInfoLabel(item, kDagger);
    for (int i = 0; i < 11; ++i)
        label->AddEntry(1060001, static_cast<uint16_t>(i));
    label->Compose();
    EXPECT_EQ(label->m_EntryCount, CItemInfoLabelGump::kMaxEntries);
    // Ten entries are parted by nine slashes. The text starts with charges 0 and 1, so entries
    // keep the order they were added in.
    EXPECT_EQ(std::count(label->m_SecondLine.begin(), label->m_SecondLine.end(), u'/'), 9);
    EXPECT_EQ(Utf8(label->m_SecondLine).substr(0, 20), "[light: 0/light: 1/l");
    item->Destroy();
}

TEST_F(ItemInfoLabelTest, OneLabelPerItemNoneInAClosedContainerAndAtThePressPoint) {
    auto* sword = new CItem(0x40000021, 0x0F5E, 0);
    sword->m_ScreenRect = Rect{100, 100, 140, 160};
    CItemInfoLabelGump* first = OpenItemInfoLabel(sword, kDagger);
    first->Compose();
    sword->AddOverheadText("sharp", 0, 3, 0, 0);
    // Opening a second label removes the first, so the first pointer must not be used from here
    // on.
    CItemInfoLabelGump* second = OpenItemInfoLabel(sword, kDagger);
    second->Compose();
    // The first label went; the bark stays in the chain under the new label.
    int labels = 0;
    for (CBarkGump* bark = sword->m_OverheadTexts; bark; bark = bark->m_Older)
        labels += bark->IsItemInfoLabelGump();
    EXPECT_EQ(labels, 1);
    EXPECT_EQ(sword->m_OverheadTexts, second);
    ASSERT_NE(second->m_Older, nullptr);
    EXPECT_EQ(second->m_Older->m_Text, "sharp");
    // Its bottom centre sits 4 pixels under the top of the item.
    EXPECT_EQ(second->m_X + second->m_Width / 2, 120 - g_ViewScrollX);
    EXPECT_EQ(second->m_Y + second->m_Height, 104 - g_ViewScrollY);
    EXPECT_TRUE(second->IsGameAreaRelative());

    auto* box = new CContainerItem(0x40000010, 0x0E75, 0, 1);
    auto* ring = new CItem(0x40000011, 0x108A, 0);
    ASSERT_TRUE(ring->AddToContainer(box, PackPosition(20, 30), 0));
    // The box has no window yet, so there is no place to show a label for the ring: the call gives
    // null and hangs nothing on the ring.
    EXPECT_EQ(OpenItemInfoLabel(ring, kDagger), nullptr);
    EXPECT_EQ(ring->m_OverheadTexts, nullptr);

    auto* window = new CFakeContainerWindow;
    window->m_Object = box;
    window->m_Width = 200;
    window->m_Height = 200;
    CGump::Attach(window, nullptr, 0);
    window->m_X = 300;
    window->m_Y = 200;
    window->m_GrabX = 50;
    window->m_GrabY = 90;
    CItemInfoLabelGump* inBox = OpenItemInfoLabel(ring, kDagger);
    ASSERT_NE(inBox, nullptr);
    inBox->Compose();
    EXPECT_EQ(inBox->m_OwnerGump, window);
    EXPECT_EQ(inBox->m_Parent, nullptr); // top level, not inside the window
    EXPECT_FALSE(inBox->IsGameAreaRelative());
    // The anchor is the window's corner plus the press point inside it: 300 + 50 = 350 across and
    // 200 + 90 = 290 down. No scroll is taken off, since this label does not follow the game area.
    EXPECT_EQ(inBox->m_X + inBox->m_Width / 2, 350);
    EXPECT_EQ(inBox->m_Y + inBox->m_Height, 290);
    delete window;
    box->Destroy();
    sword->Destroy();
}

TEST_F(ItemInfoLabelTest, PictureOverAnItem) {
    LayGrassField();
    auto* lamp = new CItem(0x40000030, 0x0A22, 0);
    lamp->m_ScreenRect = Rect{280, 200, 320, 240};
    // The rectangle above is where the lamp should appear on screen. Adding the scroll cancels its
    // removal when the label is placed, so the picture does not depend on the view's scroll.
    lamp->m_ScreenRect.left += g_ViewScrollX;
    lamp->m_ScreenRect.right += g_ViewScrollX;
    lamp->m_ScreenRect.top += g_ViewScrollY;
    lamp->m_ScreenRect.bottom += g_ViewScrollY;
    CItemInfoLabelGump* label = OpenItemInfoLabel(lamp, kDagger);
    label->SetCrafterName("Maren");
    label->AddEntry(1060002, 12);
    // Together these give the second line "crafted by Maren [night sight: 12/light]".
    label->AddEntry(1060001, 0xFFFF);
    label->Compose();
    RepaintAll();
    // The world has to be composed before the gumps are presented, as the label is drawn over it.
    ComposeWorldFrame();
    const std::vector<uint16_t> frame = PresentGumps();
    EXPECT_TRUE(MatchesCommittedPicture("item_info_label", 640, 480, PixelsToRgb(frame, false)));
    lamp->Destroy();
}

} // namespace
} // namespace item_info_label_test
