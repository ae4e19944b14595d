// The party window and party chat drawn with the synthetic installation: the leader's controls
// of a player outside a party, a kick that clears every slot of the member at once, the loot
// toggle sent only when a change lasts to the next paint, the answers of buttons that cannot act,
// the tell buttons' speech text, party chat opening only in a party, and pictures of both forms
// of the window and of party chat (party_window.png, party_chat.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/data_files.h"
#include "community/community_state.h"
#include "community/party.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/text_list.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/journal_texts.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "windows/speech_entry.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/player.h"
#include "world/world_state.h"

namespace party_window_test {
namespace {

using Bytes = std::vector<uint8_t>;

class PartyWindow : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        LoadUnicodeFonts();
        ResetWorldState();
        ResetCommunityState();
        FreeJournal();
        g_PlayerSerial = 0x1;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
        FreeJournal();
        g_PlayerSerial = 0;
        g_TargetMode = 0;
        FreeFonts();
        ResetUnicodeFonts();
        ClearHues();
        GumpTest::TearDown();
    }
    static void SetMembers(std::initializer_list<std::pair<uint32_t, const char*>> members) {
        g_PartyList.Clear();
        int i = 0;
        for (const auto& [serial, name] : members) {
            g_PartyList.m_Entries[i].serial = serial;
            std::snprintf(g_PartyList.m_Entries[i].name, sizeof g_PartyList.m_Entries[i].name, "%s", name);
            ++i;
        }
    }
    static CPartyGump* Open() {
        OpenPartyGump();
        return g_PartyGump;
    }
    static std::vector<uint16_t> Paint(const CGump* gump) {
        return PaintGumpLayer(
            Rect{gump->m_X, gump->m_Y, gump->m_X + gump->m_Width, gump->m_Y + gump->m_Height});
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
};

int CountKickButtons(const CPartyGump* window) {
    int n = 0;
    for (const CButtonGump* button : window->m_KickButtons)
        n += button != nullptr;
    return n;
}

TEST_F(PartyWindow, OutsideAPartyThePlayerLeads) {
    CPartyGump* window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTypeName(), "PartyGump");
    EXPECT_EQ(g_IsPartyLeader, 1);
    EXPECT_EQ(g_PartyLootAllowed, 1);
    EXPECT_EQ(CountKickButtons(window), 10);
    EXPECT_NE(window->m_AddMemberButton, nullptr);
    ASSERT_NE(window->m_LootToggle, nullptr);
    EXPECT_EQ(window->m_LootToggle->m_Checked, 1);
    // A second open raises the same window.
    OpenPartyGump();
    EXPECT_EQ(g_PartyGump, window);

    // Led by someone else: the buttons go, and adding them again does nothing.
    g_IsPartyLeader = 0;
    window->RemoveKickButtons();
    window->RemoveAddMemberButton();
    window->AddKickButtons();
    window->AddAddMemberButton();
    EXPECT_EQ(CountKickButtons(window), 0);
    EXPECT_EQ(window->m_AddMemberButton, nullptr);
}

TEST_F(PartyWindow, KickClearsEverySlotOfTheMemberAtOnce) {
    SetMembers({{0x1, "Leader"}, {0x5, "Wren"}, {0x7, "Tamsin"}, {0x5, "Wren"}});
    CPartyGump* window = Open();
    window->OnCommand(22);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0, 10, 0, 6, 2, 0, 0, 0, 7}));
    EXPECT_EQ(g_PartyList.m_Entries[2].serial, 0u);
    EXPECT_EQ(g_PartyList.m_Entries[1].serial, 0x5u);

    window->OnCommand(21);
    EXPECT_EQ(m_Sent.Take().size(), 1u);
    EXPECT_EQ(g_PartyList.m_Entries[1].serial, 0u);
    EXPECT_EQ(g_PartyList.m_Entries[3].serial, 0u);
}

TEST_F(PartyWindow, LootChangeIsSentOnceWhenItLastsToThePaint) {
    CPartyGump* window = Open();
    CToggleControlGump* toggle = window->m_LootToggle;
    // Twice between two paints: nothing.
    SetMembers({{0x1, "Leader"}, {0x5, "Wren"}});
    toggle->m_Checked = 0;
    toggle->m_Checked = 1;
    window->CheckLootToggle();
    EXPECT_TRUE(m_Sent.Take().empty());
    // A change that lasts: once, with the new permission.
    toggle->m_Checked = 0;
    window->CheckLootToggle();
    window->CheckLootToggle();
    EXPECT_EQ(g_PartyLootAllowed, 0);
    EXPECT_EQ(m_Sent.Take(), (std::vector<Bytes>{{0xBF, 0, 7, 0, 6, 6, 0}}));
    // Outside a party the permission changes but nothing goes out.
    g_PartyList.Clear();
    toggle->m_Checked = 1;
    Paint(window);
    EXPECT_EQ(g_PartyLootAllowed, 1);
    EXPECT_TRUE(m_Sent.Take().empty());
}

TEST_F(PartyWindow, ButtonsThatCannotActAnswerAndSendNothing) {
    const struct {
        const char* name;
        bool inParty;
        bool leader;
        int32_t id;
        const char* answer;
    } cases[] = {
        {"tell an empty row", true, true, 15, "There is no one in that party slot."},
        {"kick an empty row", true, true, 25, "There is no one in that party slot."},
        {"kick as a member", true, false, 21,
         "You are not the party leader. You shouldn't have this button."},
        {"tell all outside a party", false, true, 60, "You are not in a party."},
        {"leave outside a party", false, true, 70, "You are not in a party."},
    };
    for (const auto& c : cases) {
        SetMembers({{c.inParty ? 0x1u : 0x9u, "Leader"}, {0x5, "Wren"}});
        g_IsPartyLeader = c.leader ? 1 : 0;
        FreeJournal();
        CPartyGump* window = Open();
        window->OnCommand(c.id);
        EXPECT_TRUE(m_Sent.Take().empty()) << c.name;
        const auto lines = JournalTexts();
        ASSERT_FALSE(lines.empty()) << c.name;
        EXPECT_EQ(lines.back(), c.answer) << c.name;
    }
}

TEST_F(PartyWindow, TellButtonsFillTheSpeechEntry) {
    CSpeechEntry entry;
    g_SpeechEntry = &entry;
    SetMembers({{0x1, "Leader"},
                {0x5, "Wren"},
                {0x6, "Ash"},
                {0x7, "Oak"},
                {0x8, "Elm"},
                {0x9, "Yew"},
                {0xA, "Fir"},
                {0xB, "Box"},
                {0xC, "Ivy"},
                {0xD, "Rue"}});
    CPartyGump* window = Open();
    const struct {
        int32_t id;
        std::u16string text;
    } cases[] = {{12, u"t3"}, {19, u"t10"}, {60, u" "}};
    for (const auto& c : cases) {
        g_SkipNextSpeechChar = 1;
        window->OnCommand(c.id);
        EXPECT_EQ(entry.m_Line, c.text);
        EXPECT_EQ(entry.m_Mode, kSpeechModeParty);
        EXPECT_EQ(g_SkipNextSpeechChar, 0);
    }
    // Leaving asks with the player's own serial; adding waits while a target is up.
    window->OnCommand(70);
    g_TargetMode = 1;
    window->OnCommand(50);
    g_TargetMode = 0;
    window->OnCommand(50);
    EXPECT_EQ(m_Sent.Take(),
              (std::vector<Bytes>{{0xBF, 0, 10, 0, 6, 2, 0, 0, 0, 1}, {0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 0}}));
    g_SpeechEntry = nullptr;
    delete g_GumpListHead; // the speech line
}

TEST_F(PartyWindow, PartyChatOpensOnlyInAParty) {
    OpenPartyChatGump();
    EXPECT_EQ(g_PartyChatGump, nullptr);
    SetMembers({{0x5, "Wren"}, {0x1, "Me"}});
    OpenPartyChatGump();
    ASSERT_NE(g_PartyChatGump, nullptr);
    CPartyChatGump* chat = g_PartyChatGump;
    EXPECT_EQ(chat->m_X, 1);
    EXPECT_EQ(chat->m_Width, 200);
    EXPECT_EQ(chat->Lines(), (std::vector<std::u16string>{u"Party Chat"}));
    // Open after the party ends, and raised rather than opened twice.
    g_PartyList.Clear();
    OpenPartyChatGump();
    EXPECT_EQ(g_PartyChatGump, chat);
    // 128 lines at most.
    for (int i = 0; i < 200; ++i)
        chat->AddLine(u"[Wren]: hello");
    EXPECT_EQ(chat->Lines().size(), 128u);
    // Made smaller than its borders, it keeps every part of a positive size.
    chat->Resize(3, 2, 0);
    EXPECT_GT(chat->m_List->m_Width, 0);
    EXPECT_GT(chat->m_List->m_Height, 0);
}

TEST_F(PartyWindow, Pictures) {
    SetMembers({{0x1, "Leader"}, {0x5, "Wren of the Salt Marsh Road and Beyond"}, {0x7, "Tamsin"}});
    CPartyGump* window = Open();
    const int32_t width = window->m_Width, height = window->m_Height;
    std::vector<uint8_t> rgb = PixelsToRgb(Paint(window), false);
    delete window;
    g_IsPartyLeader = 0;
    SetMembers({{0x5, "Wren"}, {0x1, "Me"}});
    g_PartyLootAllowed = 0;
    window = Open();
    const std::vector<uint8_t> member = PixelsToRgb(Paint(window), false);
    rgb.insert(rgb.end(), member.begin(), member.end());
    EXPECT_TRUE(MatchesCommittedPicture("party_window", width, height * 2, rgb));
    delete window;

    OpenPartyChatGump();
    CPartyChatGump* chat = g_PartyChatGump;
    ASSERT_NE(chat, nullptr);
    chat->AddLine(u"[Wren]: To the mill at dusk.");
    chat->AddLine(u"[Me]: I will bring the lantern.");
    EXPECT_TRUE(MatchesCommittedPicture("party_chat", chat->m_Width, chat->m_Height,
                                        PixelsToRgb(Paint(chat), false)));
}

} // namespace
} // namespace party_window_test
