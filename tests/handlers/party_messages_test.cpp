// Party messages: the seven builders as golden vectors, and the member list, removals, party
// speech and invitations the server sends.
#include <gtest/gtest.h>

#include "graphics/pixel/unicode_fonts.h"

#include <string>

#include "community/community_state.h"
#include "community/party.h"
#include "handler_messages.h"
#include "handlers/party_messages.h"
#include "settings/options.h"
#include "support/sent_messages.h"
#include "windows/bark_gump.h"
#include "windows/status_gump.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/world_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks party traffic in both directions with no server behind it. For outgoing requests, a test
// calls a sender and compares the bytes that m_Sent captured; for incoming ones, it builds a 0xBF
// message and passes it straight to HandleParty. The results show up in shared globals (the party
// list, the leader flag, the status bar table, the gump list), so SetUp and TearDown reset them
// around each test. Handling a list also queues requests, so tests that count messages first call
// Take to drop those left from their preparation.
class PartyMessages : public ::testing::Test {
protected:
    // The player has serial 0x1 and the other mobile 0x2. The reset comes first because the new
    // objects must go into an empty world. Any other serial used below, such as 0x7, has no mobile
    // behind it.
    void SetUp() override {
        ResetWorldState();
        ResetCommunityState();
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        m_Member = new CMobile(0x2, 400, 0);
        // No font files: the speech barks measure as empty.
        for (int font = 0; font < kUnicodeFontCount; ++font)
            SetUnicodeFontBytes(font, {});
    }
    // Gumps go before the community and world state they refer to. The loop relies on each gump's
    // destructor unlinking it from the list; otherwise the head would never change.
    void TearDown() override {
        ResetUnicodeFonts();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
    }
    // With countFirst the count byte is taken from the serials given, so it always agrees with
    // them: command 1 with {0x1, 0x2} writes 2, then the two serials. Tests that need a wrong
    // count, or a removed serial ahead of the counted ones, build the message by hand.
    static Bytes Party(uint8_t command, std::initializer_list<uint32_t> serials, bool countFirst = true) {
        CServerMessage m(0xBF);
        m.Word(0x0006).Byte(command);
        if (countFirst) m.Byte(static_cast<uint8_t>(serials.size()));
        for (uint32_t serial : serials)
            m.Dword(serial);
        return m.Done();
    }
    // The cast is unchecked, so the argument must really be a mobile.
    CStatusGump* OpenStatus(CItem* mobile) {
        auto* status = new CStatusGump(static_cast<CMobile*>(mobile), 1);
        CGump::Attach(status, nullptr, 0);
        return status;
    }

    CSentMessages m_Sent;
    CMobile* m_Member = nullptr;
};

TEST_F(PartyMessages, BuildersGoldenVectors) {
    // A distinct value in each byte shows the order in which the inviter's serial is written.
    g_PartyInviter = 0x00ABCDEF;
    g_PartyLootAllowed = 1;
    SendPartyAddMember(0x2);
    SendPartyRemoveMember(0);
    SendPartyLootPermission();
    SendPartyAcceptInvite();
    SendPartyDeclineInvite();
    SendPartyTellMember(u"hi", 0x2);
    const auto sent = m_Sent.Take();
    // Six calls give seven messages because accepting sends two. The third byte is the whole
    // length: for "hi" to one member, 6 bytes of header, 4 of serial and 3 two-byte characters
    // with the zero make 16.
    const std::vector<Bytes> expected = {
        {0xBF, 0, 10, 0, 6, 1, 0, 0, 0, 2},
        {0xBF, 0, 10, 0, 6, 2, 0, 0, 0, 0},
        {0xBF, 0, 7, 0, 6, 6, 1},
        // accept: command 8 with the inviter, then command 6 at once
        {0xBF, 0, 10, 0, 6, 8, 0x00, 0xAB, 0xCD, 0xEF},
        {0xBF, 0, 7, 0, 6, 6, 1},
        {0xBF, 0, 10, 0, 6, 9, 0x00, 0xAB, 0xCD, 0xEF},
        {0xBF, 0, 16, 0, 6, 3, 0, 0, 0, 2, 0, 'h', 0, 'i', 0, 0},
    };
    EXPECT_EQ(sent, expected);
}

TEST_F(PartyMessages, LongTextsAreCut) {
    const std::u16string text(200, u'a');
    SendPartyTellAll(text.c_str());
    SendPartyTellMember(text.c_str(), 0x2);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 244u); // 118 characters and the zero
    EXPECT_EQ(sent[0][5], 4);
    // The text starts at byte 6 with two bytes a character, high byte first, so the last kept
    // character, index 117, has its low byte at 241 and the zero has its own at 243.
    EXPECT_EQ(sent[0][6 + 117 * 2 + 1], 'a');
    EXPECT_EQ(sent[0][6 + 118 * 2 + 1], 0);
    // The serial takes 4 bytes, the room of two characters, so this message is also 244 bytes
    // long.
    EXPECT_EQ(sent[1].size(), 1u + 2 + 2 + 1 + 4 + 117 * 2); // 116 characters and the zero
}

TEST_F(PartyMessages, MemberListMakesTheLeaderAndAsksForStatus) {
    auto* window = new CPartyGump;
    g_PartyGump = window;
    CGump::Attach(window, nullptr, 0);
    OpenStatus(m_Member);

    // The player's serial comes first, and the first entry is the leader. Serial 0x7 has no
    // mobile, which gives it the "<Not Online>" name, while 0x2 exists but has no name yet.
    Bytes list = Party(1, {0x1, 0x2, 0x7});
    HandleParty(list.data());
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, 0x1u);
    EXPECT_EQ(g_PartyList.m_Entries[2].serial, 0x7u);
    EXPECT_STREQ(g_PartyList.m_Entries[2].name, "<Not Online>");
    EXPECT_STREQ(g_PartyList.m_Entries[1].name, "");
    // The member's bar moved from the other mobiles' entries to the party's.
    EXPECT_EQ(g_StatusBarTable[0], 0x2u);
    EXPECT_EQ(g_StatusBarTable[kPartyBarEntries], 0u);
    EXPECT_EQ(g_IsPartyLeader, 1);
    EXPECT_EQ(window->m_HasKickButtons, 1);
    EXPECT_EQ(window->m_HasAddMemberButton, 1);
    const auto sent = m_Sent.Take();
    // One status request for each serial in the list, the player's own included.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (Bytes{0x34, 0xED, 0xED, 0xED, 0xED, 4, 0, 0, 0, 7}));

    // Led by someone else: the leader's buttons go.
    Bytes other = Party(1, {0x2, 0x1});
    HandleParty(other.data());
    EXPECT_EQ(g_IsPartyLeader, 0);
    EXPECT_EQ(window->m_HasKickButtons, 0);
    EXPECT_EQ(window->m_HasAddMemberButton, 0);

    // More than ten serials keep ten.
    Bytes big = Party(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    HandleParty(big.data());
    EXPECT_EQ(g_PartyList.m_Entries[9].serial, 10u);
}

TEST_F(PartyMessages, AListShorterThanItsCountAsksOnlyForTheMembersItNames) {
    const struct {
        const char* name;
        Bytes message;
        size_t members;
    } cases[] = {
        {"member list",
         [] {
             // The count says 4 but only two serials follow.
             CServerMessage m(0xBF);
             return m.Word(6).Byte(1).Byte(4).Dword(0x1).Dword(0x2).Done();
         }(),
         2},
        {"removal",
         [] {
             // The first serial, 0x9, is the member removed and is not part of the count; the
             // count says 3 but only 0x5 follows.
             CServerMessage m(0xBF);
             return m.Word(6).Byte(2).Byte(3).Dword(0x9).Dword(0x5).Done();
         }(),
         1},
    };
    for (const auto& c : cases) {
        // Three entries are filled first, so the one just past the shortened list holds an old
        // serial that the handler has to clear.
        Bytes list = Party(1, {0x5, 0x1, 0x9});
        HandleParty(list.data());
        m_Sent.Take();
        Bytes message = c.message;
        HandleParty(message.data());
        const auto sent = m_Sent.Take();
        EXPECT_EQ(sent.size(), c.members) << c.name;
        for (const Bytes& request : sent) {
            ASSERT_EQ(request.size(), 10u) << c.name;
            // Byte 9 is the serial's lowest byte; the serials here are all below 256, so it is
            // zero only for serial 0.
            EXPECT_NE(request[9], 0) << c.name; // never a request for serial 0
        }
        EXPECT_EQ(g_PartyList.m_Entries[c.members].serial, 0u) << c.name;
        EXPECT_STREQ(g_PartyList.m_Entries[c.members].name, "") << c.name;
    }
}

TEST_F(PartyMessages, Removals) {
    Bytes list = Party(1, {0x5, 0x1, 0x2});
    HandleParty(list.data());
    // A handle rather than a plain pointer, since it can still be asked about the gump after the
    // removal has closed it.
    const CObjectHandle<CStatusGump> bar = OpenStatus(m_Member);
    m_Sent.Take();

    // Another member leaves: the rest stay, the leaver's bar closes.
    CServerMessage removal(0xBF);
    removal.Word(6).Byte(2).Byte(2).Dword(0x2).Dword(0x5).Dword(0x1);
    Bytes m = removal.Done();
    HandleParty(m.data());
    EXPECT_FALSE(IsValidObject(bar));
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, 0x5u);
    EXPECT_EQ(g_PartyList.m_Entries[1].serial, 0x1u);
    EXPECT_EQ(g_PartyList.m_Entries[2].serial, 0u);
    EXPECT_EQ(g_IsPartyLeader, 0);
    // The closed bar's release, then a status request for each member left.
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x02}));

    // The player is removed: the list empties and the player leads an empty party.
    CServerMessage self(0xBF);
    // The message still names 0x5 as remaining, yet no entry is kept, because the serial removed
    // is the player's own.
    self.Word(6).Byte(2).Byte(1).Dword(0x1).Dword(0x5);
    m = self.Done();
    HandleParty(m.data());
    EXPECT_EQ(g_PartyList.m_Entries[0].serial, 0u);
    EXPECT_EQ(g_IsPartyLeader, 1);
}

TEST_F(PartyMessages, SpeechAndInvitation) {
    auto* chat = new CPartyChatGump(1, 1, 200, 100, u"Party Chat");
    g_PartyChatGump = chat;
    CGump::Attach(chat, nullptr, 0);
    Bytes list = Party(1, {0x1, 0x2});
    HandleParty(list.data());
    // Written after the list is handled, which leaves this name empty. Entry 0 stays unnamed for
    // the third case.
    std::snprintf(g_PartyList.m_Entries[1].name, sizeof g_PartyList.m_Entries[1].name, "Tamsin");

    struct Case {
        uint32_t sender;
        std::u16string text;
        bool terminated;
        std::u16string line;
    };
    const Case cases[] = {
        {0x2, u"hello", true, u"[Tamsin]: hello"},
        {0x9, u"who", true, u"who"},                  // not in the list: the text alone
        {0x1, u"me too", true, u"me too"},            // a member whose name has not come yet, too
        {0x2, u"no end", false, u"[Tamsin]: no end"}, // ends with the message
    };
    for (const Case& c : cases) {
        CServerMessage m(0xBF);
        m.Word(6).Byte(4).Dword(c.sender).Wide(c.text);
        // The text after the zero must not reach the chat line; without a zero, the message's
        // length ends the text.
        if (c.terminated) m.Word(0).Wide(u"after");
        Bytes speech = m.Done();
        HandleParty(speech.data());
        EXPECT_EQ(chat->Lines().back(), c.line);
        ASSERT_NE(g_GumpListHead, nullptr);
        // The bark just made is expected at the head of the gump list, ahead of the chat window
        // and earlier barks.
        auto* bark = dynamic_cast<CUnicodeBarkGump*>(g_GumpListHead);
        ASSERT_NE(bark, nullptr);
        EXPECT_EQ(bark->m_WideText, c.line);
        EXPECT_EQ(bark->m_Hue, g_OptionPartyMessageColor);
        EXPECT_EQ(bark->m_Font, 3);
    }

    // An invitation has no count byte: the inviter's serial follows the command directly.
    Bytes invite = Party(7, {0x00ABCDEF}, false);
    HandleParty(invite.data());
    EXPECT_EQ(g_PartyInviter, 0x00ABCDEFu);
    EXPECT_EQ(g_PartyInvitePending, 1);
}

} // namespace
