// The windows macro actions look for: the front-most of a kind, spellbooks by their school.
#include <gtest/gtest.h>

#include "community/chat.h"
#include "support/sent_messages.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

class MacroWindowsTest : public ::testing::Test {
protected:
    // Deleting the head must take it out of the list, or this loop would not end. The windows go
    // before the world is reset because the spellbook windows point at world objects.
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
    }
};

TEST_F(MacroWindowsTest, SpellbooksAreFoundByTheirSchool) {
    // The books differ in graphic, 3834 and 8787, and their windows report types 1 and 2 from it.
    // Windows 5 and 12 then find the one that matches, while 13, 11 and 40 find nothing.
    auto* mage = new CSpellbook(0x40000001, 3834, 0, 1);
    auto* necro = new CSpellbook(0x40000002, 8787, 0, 1);
    auto* mageWindow = new CSpellbookGump;
    mageWindow->m_Object = mage;
    auto* necroWindow = new CSpellbookGump;
    necroWindow->m_Object = necro;
    CGump::Attach(mageWindow, nullptr, 0);
    CGump::Attach(necroWindow, nullptr, 0);
    EXPECT_EQ(mageWindow->GetBookType(), 1);
    EXPECT_EQ(necroWindow->GetBookType(), 2);
    EXPECT_EQ(FindMacroWindow(5), mageWindow);
    EXPECT_EQ(FindMacroWindow(12), necroWindow);
    EXPECT_EQ(FindMacroWindow(13), nullptr);
    EXPECT_EQ(FindMacroWindow(11), nullptr);
    EXPECT_EQ(FindMacroWindow(40), nullptr);
    CloseMacroWindow(12);
    EXPECT_EQ(FindMacroWindow(12), nullptr);
    // Minimizing a window that is not open does nothing.
    MinimizeMacroWindow(3);
    // The necromancer's window has left the list and the other one is still in it.
    EXPECT_EQ(g_GumpListHead, mageWindow);
}

TEST_F(MacroWindowsTest, OpeningChatClosesAnOpenChatWindowAndAsksAnew) {
    CSentMessages sent;
    // A plain gump is enough here, as the chat window is known by the global pointer to it.
    auto* chat = new CGump;
    CGump::Attach(chat, nullptr, 0);
    g_ChatGump = chat;
    OpenMacroWindow(6);
    EXPECT_EQ(g_ChatGump, nullptr);
    EXPECT_EQ(g_GumpListHead, nullptr);
    const auto messages = sent.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The request is 64 bytes: the message number and 63 zeros.
    std::vector<uint8_t> expected(64, 0);
    expected[0] = 0xB5;
    EXPECT_EQ(messages[0], expected);
}

} // namespace
