// The mobile status handlers: full status, bars, status flags, death, swing, attack target,
// the dropped serial list and following.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/death_fade.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "handlers/dispatcher.h"
#include "handlers/handlers_status.h"
#include "handlers/handlers_world.h"
#include "net/transport/message_codec.h"
#include "settings/options.h"
#include "windows/bark_gump.h"
#include "windows/shop_gump.h"
#include "windows/speech_fixture.h"
#include "windows/status_gump.h"
#include "windows/window_func.h"
#include "world/mobile_actions.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/world_state.h"

#include "handler_messages.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A status message of a level: the blocks of the level with recognisable values.
Bytes StatusMessage(uint32_t serial, uint8_t level, uint16_t hits, uint16_t strength = 50) {
    // The blocks add up: a level 4 message carries those of levels 1, 2 and 3 before its own, so
    // the order of the tests below is the order of the fields in the message.
    CServerMessage m(0x11);
    // The name is longer than the 30 given for its field, so the reader has to cut it:
    // FullStatusOfEachLevel expects 29 characters and a zero in name[29].
    m.Dword(serial)
        .Text("Ailith Vandergrove and a name that is too long", 30)
        .Word(hits)
        .Word(100)
        .Byte(1)
        .Byte(level);
    if (level >= 1) {
        m.Byte(1).Word(strength).Word(40).Word(30);
        // The values differ from one another so that a swapped field shows: 20 comes back as
        // stamina and 23 as maximum mana. The gold needs more than 16 bits, which tells a full
        // copy (0x12345) from a cut one (0x2345).
        m.Word(20).Word(21).Word(22).Word(23).Dword(0x12345).Word(7).Word(150);
    }
    if (level >= 2) m.Word(260);
    if (level >= 3) m.Byte(2).Byte(6);
    // The luck is the fifth word, after four others, and the damage range 11 to 19 follows it. The
    // tithing points are a double word.
    if (level >= 4) m.Word(1).Word(2).Word(3).Word(4).Word(5).Word(11).Word(19).Dword(999);
    return m.Done();
}

// Calls the handlers directly with built messages, then reads the result from the globals, the two
// mobiles and one open status window. The player is 0x1; the window shows the other mobile, 0x2,
// so a message about 0x2 must reach it and one about the player must not.
class StatusHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        // The record is global and a level 0 status keeps part of what it held, so values left by
        // an earlier test would show up in this one.
        g_StatusRecord = StatusRecord{};
        g_Player = new CPlayerMobile(0x1, 400);
        m_Other = new CMobile(0x2, 400, 0);
        m_Window = new CStatusGump(m_Other, 1);
        CGump::Attach(m_Window, nullptr, 0);
        // Zeroed after the attaching, so that the exact counts in the tests hold only the redraws
        // the handlers cause.
        m_Window->m_RedrawCount = 0;
    }
    void TearDown() override {
        if (IsValidObject(m_Window)) delete m_Window; // the death closes it
        g_CombatantSerial = 0;
        g_DeathFadeFrame = 0;
        ResetWorldState();
    }
    CMobile* m_Other = nullptr;
    // A handle rather than a plain pointer, because a handler may destroy the window and TearDown
    // must be able to tell before it deletes.
    CObjectHandle<CStatusGump> m_Window;
};

TEST_F(StatusHandlers, ThePlayersGoldReachesAnOpenShopsBill) {
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {}); // no font files: the bill's lines measure as empty
    auto* shop = new CShopGump(100, 0, m_Other, {});
    CGump::Attach(shop, nullptr, 0);
    const int32_t redraws = shop->m_Bill->m_RedrawCount;
    // This message carries the same gold as the player's own, so the zero expected below shows
    // that the serial decides, not the contents.
    Bytes other = StatusMessage(0x2, 1, 77);
    HandleStatus(other.data());
    EXPECT_EQ(shop->m_Gold, 0);
    Bytes own = StatusMessage(0x1, 1, 77);
    HandleStatus(own.data());
    EXPECT_EQ(shop->m_Gold, 0x2345); // the low 16 bits of 0x12345
    EXPECT_GT(shop->m_Bill->m_RedrawCount, redraws);
    delete shop;
    // The empty fonts are global and would otherwise stay in place for later tests.
    ResetUnicodeFonts();
}

// The reverse order of the test above: no shop is open when the status arrives, so the gold must
// be kept until a shop is made, with no second message to bring it.
TEST_F(StatusHandlers, AShopOpenedAfterThePlayersStatusBillsTheGoldItTold) {
    for (int font = 0; font < kUnicodeFontCount; ++font)
        SetUnicodeFontBytes(font, {});
    Bytes own = StatusMessage(0x1, 1, 77);
    HandleStatus(own.data());
    auto* shop = new CShopGump(100, 0, m_Other, {});
    CGump::Attach(shop, nullptr, 0);
    EXPECT_EQ(shop->m_Gold, 0x2345);
    delete shop;
    ResetUnicodeFonts();
}

// Three messages in falling level go to the same mobile and the order matters: each later check
// tells a value reset or kept from one the previous message left.
TEST_F(StatusHandlers, FullStatusOfEachLevel) {
    Bytes m = StatusMessage(0x2, 4, 77);
    HandleStatus(m.data());
    // A reference to the global, not a copy, so the same name shows the newest values after each
    // further message.
    const StatusRecord& r = g_StatusRecord;
    EXPECT_STREQ(r.name, "Ailith Vandergrove and a name");
    EXPECT_EQ(r.name[29], 0);
    EXPECT_EQ(r.hits, 77);
    EXPECT_EQ(r.strength, 50);
    EXPECT_EQ(r.gold, 0x12345u);
    EXPECT_EQ(r.armour, 7);
    EXPECT_EQ(r.weight, 150);
    EXPECT_EQ(r.statCap, 260);
    EXPECT_EQ(r.maxFollowers, 6);
    EXPECT_EQ(r.luck, 5);
    EXPECT_EQ(r.minDamage, 11);
    EXPECT_EQ(r.maxDamage, 19);
    EXPECT_EQ(r.tithingPoints, 999u);
    EXPECT_EQ(m_Other->m_Hits, 77);
    EXPECT_EQ(m_Other->m_Stamina, 20);
    EXPECT_EQ(m_Other->m_MaxMana, 23);
    EXPECT_EQ(m_Window->m_Record.hits, 77);
    EXPECT_NE(m_Window->m_RenameEntry, nullptr);
    EXPECT_EQ(m_Window->m_RedrawCount, 2); // the rename entry, then the status
    // Level 1: the later blocks take their defaults.
    m = StatusMessage(0x2, 1, 70);
    HandleStatus(m.data());
    // The cap was 260 a message ago, so 225 is a default written over it and not a value left
    // alone.
    EXPECT_EQ(r.statCap, 225);
    EXPECT_EQ(r.followers, 0);
    EXPECT_EQ(r.maxFollowers, 5);
    EXPECT_EQ(r.tithingPoints, 0u);
    // Level 0: the mobile keeps its hits, its window shows the new ones; what the record holds
    // before the hits (sex and the three stats) stays, what follows them is cleared.
    m = StatusMessage(0x2, 0, 12);
    HandleStatus(m.data());
    // 70 is from the level 1 message before; the 12 just sent reaches only the record and the
    // window.
    EXPECT_EQ(m_Other->m_Hits, 70);
    EXPECT_EQ(m_Window->m_Record.hits, 12);
    EXPECT_EQ(r.sex, 1);
    EXPECT_EQ(r.strength, 50);
    EXPECT_EQ(r.dexterity, 40);
    EXPECT_EQ(r.intelligence, 30);
    EXPECT_EQ(m_Window->m_Record.strength, 50);
    EXPECT_EQ(r.stamina, 0);
    EXPECT_EQ(r.gold, 0u);
    EXPECT_EQ(r.maxFollowers, 5);
    // The two defaults part here: the follower limit is 5 at level 0 as at level 1, but the stat
    // cap falls to 0 instead of 225.
    EXPECT_EQ(r.statCap, 0);
}

TEST_F(StatusHandlers, ThePlayersStatsAndTithing) {
    // -1 means that no status has come yet. StatusTexts relies on it: the first status must not be
    // told as a change.
    EXPECT_EQ(g_Player->m_LastStrength, -1);
    Bytes m = StatusMessage(0x1, 4, 90, 50);
    HandleStatus(m.data());
    EXPECT_EQ(g_Player->m_LastStrength, 50);
    EXPECT_EQ(g_Player->m_LastDexterity, 40);
    EXPECT_EQ(g_Player->m_TithingPoints, 999u);
    m = StatusMessage(0x1, 1, 90, 51);
    HandleStatus(m.data());
    EXPECT_EQ(g_Player->m_LastStrength, 51);
    EXPECT_EQ(m_Window->m_RedrawCount, 0); // the window shows the other mobile
}

TEST_F(StatusHandlers, BarsAndAttributes) {
    // Each pair is the maximum, then the current value, and mana comes before stamina, the other
    // way round from the full status.
    Bytes m = CServerMessage(0x2D).Dword(0x2).Word(100).Word(90).Word(50).Word(40).Word(60).Word(30).Done();
    HandleMobileAttributes(m.data());
    EXPECT_EQ(m_Other->m_MaxHits, 100);
    EXPECT_EQ(m_Other->m_Hits, 90);
    EXPECT_EQ(m_Other->m_Mana, 40);
    EXPECT_EQ(m_Other->m_Stamina, 30);
    EXPECT_EQ(m_Window->m_Record.stamina, 30);
    // One redraw for the whole message, though it changes three bars. The three single-bar
    // messages below add one each, which makes the 4 at the end.
    EXPECT_EQ(m_Window->m_RedrawCount, 1);
    m = CServerMessage(0xA1).Dword(0x2).Word(120).Word(110).Done();
    HandleHitsUpdate(m.data());
    EXPECT_EQ(m_Other->m_MaxHits, 120);
    EXPECT_EQ(m_Window->m_Record.hits, 110);
    m = CServerMessage(0xA2).Dword(0x2).Word(70).Word(65).Done();
    HandleManaUpdate(m.data());
    EXPECT_EQ(m_Other->m_Mana, 65);
    m = CServerMessage(0xA3).Dword(0x2).Word(80).Word(75).Done();
    HandleStaminaUpdate(m.data());
    EXPECT_EQ(m_Other->m_MaxStamina, 80);
    EXPECT_EQ(m_Window->m_RedrawCount, 4);
    // Not a mobile: nothing changes.
    CItem* item = new CItem(0x40000009, 0x100, 0);
    // The serial belongs to a live item, so finding an object is not enough: it must be a mobile.
    // Had the message been applied to m_Other, its mana would be 1.
    m = CServerMessage(0xA2).Dword(0x40000009).Word(70).Word(1).Done();
    HandleManaUpdate(m.data());
    EXPECT_EQ(m_Other->m_Mana, 65);
    item->Destroy();
}

TEST_F(StatusHandlers, StatusFlagMaps) {
    // A count of three, then a word for the type and a byte for the value of each entry: 1 is 1, 2
    // is 1 and 3 is 5.
    Bytes m = CServerMessage(0x17).Dword(0x2).Word(3).Word(1).Byte(1).Word(2).Byte(1).Word(3).Byte(5).Done();
    HandleMobileStatusFlags(m.data());
    EXPECT_EQ(m_Other->m_StatusFlagMap.size(), 3u);
    EXPECT_EQ(m_Other->m_StatusFlagMap[3], 5);
    EXPECT_EQ(m_Window->m_RedrawCount, 2); // types 1 and 2
    // Type 3 changes the map only.
    m = CServerMessage(0x17).Dword(0x2).Word(1).Word(3).Byte(0).Done();
    HandleMobileStatusFlags(m.data());
    // A value of 0 removes the entry from the map rather than storing a zero.
    EXPECT_EQ(m_Other->m_StatusFlagMap.count(3), 0u);
    EXPECT_EQ(m_Window->m_RedrawCount, 2);
    // Replacing with nothing: one redraw per former type 1 or 2.
    m = CServerMessage(0x16).Dword(0x2).Word(0).Done();
    HandleMobileStatusFlagsReplace(m.data());
    EXPECT_TRUE(m_Other->m_StatusFlagMap.empty());
    // Types 1 and 2 were still in the map, so the count goes from 2 to 4.
    EXPECT_EQ(m_Window->m_RedrawCount, 4);
    // A count larger than the entries the message holds stops at its end.
    m = CServerMessage(0x17).Dword(0x2).Word(500).Word(9).Byte(1).Done();
    HandleMobileStatusFlags(m.data());
    // The map was emptied just before, so its one entry is type 9, the only one of the announced
    // 500 that the message holds.
    EXPECT_EQ(m_Other->m_StatusFlagMap.size(), 1u);
}

// Action 1 is the answer that is no death; 0 and 2 both are. Each case builds its own drag gump,
// modal gump and system text, since a death takes them all.
TEST_F(StatusHandlers, TheDeathClosesTheDragAndModalGumpsAndEmptiesTheSystemArea) {
    struct Case {
        uint8_t action;
        bool dies;
    } cases[] = {{1, false}, {0, true}, {2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        g_HeldItem = HeldItem{};
        g_HeldItem.dragGump = CreateDragGump();
        g_ModalGump = new CGump;
        CGump::Attach(g_ModalGump, nullptr, 0);
        ShowSystemBark("You feel weak.", 0, 3);
        ASSERT_NE(g_SystemBarkChain, nullptr);
        // The message is a temporary that lives to the end of this statement, so its data stays
        // valid for the whole call.
        HandleDeathStatus(CServerMessage(0x2C).Byte(c.action).Done().data());
        EXPECT_EQ(g_ModalGump, nullptr) << "a resurrection answer closes it as well";
        EXPECT_EQ(g_HeldItem.dragGump == nullptr, c.dies);
        EXPECT_EQ(g_SystemBarkChain == nullptr, c.dies);
        EXPECT_EQ(g_DeathFadeFrame, c.dies ? 1 : 0);
        // After action 1 the drag gump and the system text are still there and must go before the
        // next case. After a death these calls find nothing left.
        DeleteDragGump();
        DeleteSystemBarks();
        g_DeathFadeFrame = 0;
    }
}

TEST_F(StatusHandlers, DeathSwingTargetListAndFollowing) {
    Bytes m = CServerMessage(0x2C).Byte(1).Done();
    HandleDeathStatus(m.data());
    EXPECT_EQ(g_DeathFadeFrame, 0);
    m = CServerMessage(0x2C).Byte(0).Done();
    HandleDeathStatus(m.data());
    EXPECT_EQ(g_DeathFadeFrame, 1);

    // The player swings at 0x2: of the two serials the second, the one swung at, becomes the
    // combatant.
    m = CServerMessage(0x2F).Byte(0).Dword(0x1).Dword(0x2).Done();
    HandleCombatSwing(m.data());
    EXPECT_EQ(g_CombatantSerial, 0x2u);

    m = CServerMessage(0x30).Dword(0x2).Done();
    HandleAttackTarget(m.data());
    EXPECT_EQ(g_Player->m_AttackTargetSerial, 0x2u);
    // No object has the serial 0x77, so the target is cleared to 0 and does not stay at 0x2.
    m = CServerMessage(0x30).Dword(0x77).Done();
    HandleAttackTarget(m.data());
    EXPECT_EQ(g_Player->m_AttackTargetSerial, 0u);

    m = CServerMessage(0x31).Dword(0x2).Byte(2).Dword(1).Byte(1).Dword(2).Byte(2).Done();
    // Nothing is expected afterwards: the step asks only that the handler takes the list and
    // returns.
    HandleSerialFlagList(m.data());

    m = CServerMessage(0x15).Dword(0x1).Dword(0x2).Done();
    HandleFollowStatus(m.data());
    EXPECT_EQ(g_ServerFollowMode, 1);
    m = CServerMessage(0x15).Dword(0x1).Dword(0).Done();
    HandleFollowStatus(m.data());
    EXPECT_EQ(g_ServerFollowMode, 0);
    // A follower of 0 counts as the player here, so the mode is switched on as it is for 0x1.
    m = CServerMessage(0x15).Dword(0).Dword(0x2).Done();
    HandleFollowStatus(m.data());
    EXPECT_EQ(g_ServerFollowMode, 1);
    EXPECT_EQ(g_Player->m_Following, 0) << "the client's own follow is another matter";
}

// What the status and follow messages tell the player, with fonts to show it in.
class StatusTexts : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        m_Other = new CMobile(0x2, 400, 0);
    }
    void TearDown() override {
        // The option is global and a test below switches it off, so it is put back for the tests
        // that follow.
        g_OptionStatReport = 1;
        SpeechTest::TearDown();
    }
    // The chain runs from the newest text to the oldest; inserting each at the front gives them in
    // the order they were told.
    static std::vector<std::string> SystemTexts() {
        std::vector<std::string> texts;
        for (CBarkGump* bark = g_SystemBarkChain; bark; bark = bark->m_Older)
            texts.insert(texts.begin(), bark->m_Text);
        return texts;
    }
    static std::vector<std::string> Over(const CStaticObject* object) {
        std::vector<std::string> texts;
        for (CBarkGump* bark = object->m_OverheadTexts; bark; bark = bark->m_Older)
            texts.insert(texts.begin(), bark->m_Text);
        return texts;
    }
    CMobile* m_Other = nullptr;
};

TEST_F(StatusTexts, AChangedStatIsToldOnlyAfterTheFirstStatusAndOnlyWithStatReport) {
    // The steps share one player, so each is measured against the strength before it: 51 to 47 is
    // told as -4, and 51 to 51 is not told.
    const struct {
        uint8_t report;
        uint16_t strength;
        std::vector<std::string> told;
    } steps[] = {
        {1, 50, {}}, // the first status after login tells nothing
        {1, 51, {"Your strength has changed by 1.  It is now 51."}},
        {1, 51, {}},
        {1, 47, {"Your strength has changed by -4.  It is now 47."}},
        {0, 60, {}},
        {1, 60, {}}, // the value was taken while the report was off
    };
    for (const auto& step : steps) {
        // Deleting a gump takes it off the list, which moves the head on and ends the loop. The
        // texts of the step before go with it, so SystemTexts sees only this step's.
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_OptionStatReport = step.report;
        Bytes m = StatusMessage(0x1, 1, 90, step.strength);
        HandleStatus(m.data());
        EXPECT_EQ(SystemTexts(), step.told) << step.strength;
        // Checked with the report off too: 60 is stored silently, which is why the last step finds
        // no change to tell.
        EXPECT_EQ(g_Player->m_LastStrength, step.strength);
    }
}

TEST_F(StatusTexts, FollowingIsToldOverThePlayerAndTheFollowed) {
    const struct {
        uint32_t follower, followed;
        std::vector<std::string> overPlayer, overOther;
        int32_t following;
    } cases[] = {
        {0x1, 0, {"No longer following."}, {}, 0},
        {0, 0x2, {"No longer following."}, {"Now following."}, 1},
        {0x1, 0x2, {}, {"Now following."}, 1},
        {0x1, 0x77, {}, {}, 0}, // an unknown mobile: nothing
    };
    for (const auto& c : cases) {
        g_Player->DeleteOverheadTexts();
        m_Other->DeleteOverheadTexts();
        // Cleared for each case, so that a mode of 1 comes from this message and not from the case
        // before.
        g_ServerFollowMode = 0;
        Bytes m = CServerMessage(0x15).Dword(c.follower).Dword(c.followed).Done();
        HandleFollowStatus(m.data());
        EXPECT_EQ(Over(g_Player), c.overPlayer) << c.follower << " " << c.followed;
        EXPECT_EQ(Over(m_Other), c.overOther) << c.follower << " " << c.followed;
        EXPECT_EQ(g_ServerFollowMode, c.following) << c.follower << " " << c.followed;
        EXPECT_EQ(g_Player->m_Following, 0) << "the client's own follow is left alone";
    }
    g_ServerFollowMode = 0; // held steps would wait for confirmations in later tests
}

TEST_F(StatusHandlers, TargetBarsRepaintWithTheHitsAndCloseWithTheMobile) {
    ShowTargetBar(m_Other);
    ShowCombatantBar(m_Other);
    // Copies of the handles, so that the bars can still be asked whether they live after the
    // deletion has emptied g_TargetBars.
    const CObjectHandle<CTargetGump> target = g_TargetBars.target, combatant = g_TargetBars.combatant;
    ASSERT_TRUE(target.Live());
    ASSERT_TRUE(combatant.Live());
    // Only the target bar's count is kept, yet the combatant bar is compared with it below, so
    // both bars must start with the same number of redraws.
    const int32_t before = target->m_RedrawCount;
    Bytes m = CServerMessage(0xA1).Dword(0x2).Word(120).Word(60).Done();
    HandleHitsUpdate(m.data());
    EXPECT_EQ(target->m_RedrawCount, before + 1);
    EXPECT_EQ(combatant->m_RedrawCount, before + 1);
    m = CServerMessage(0xA1).Dword(0x7).Word(120).Word(60).Done();
    HandleHitsUpdate(m.data());
    EXPECT_EQ(target->m_RedrawCount, before + 1) << "another serial";
    // Deleting the mobile must close both bars and leave no stale entry in g_TargetBars.
    m = CServerMessage(0x1D).Dword(0x2).Done();
    HandleDeleteObject(m.data());
    EXPECT_FALSE(target.Live());
    EXPECT_FALSE(combatant.Live());
    EXPECT_EQ(g_TargetBars.target, nullptr);
    EXPECT_EQ(g_TargetBars.combatant, nullptr);
}

// The other tests here call the handlers directly, so this one checks that the message ids lead to
// those same functions.
TEST_F(StatusHandlers, TheDispatcherKnowsThem) {
    EXPECT_EQ(GetServerMessageHandler(0x11), &HandleStatus);
    EXPECT_EQ(GetServerMessageHandler(0x16), &HandleMobileStatusFlagsReplace);
    EXPECT_EQ(GetServerMessageHandler(0x17), &HandleMobileStatusFlags);
    EXPECT_EQ(GetServerMessageHandler(0x2D), &HandleMobileAttributes);
    EXPECT_EQ(GetServerMessageHandler(0x2F), &HandleCombatSwing);
    EXPECT_EQ(GetServerMessageHandler(0x30), &HandleAttackTarget);
    EXPECT_EQ(GetServerMessageHandler(0x31), &HandleSerialFlagList);
    EXPECT_EQ(GetServerMessageHandler(0xA1), &HandleHitsUpdate);
    EXPECT_EQ(GetServerMessageHandler(0xA3), &HandleStaminaUpdate);
}

} // namespace
