// A minute in the default world of scripts/run (the test server's example scenario), played
// from the start screen with the scripted mouse and keyboard on a fake clock that the client
// and the server share: every window the hamlet offers is opened, and what each shows and what
// the client sends for it is checked against the server's side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/music.h"
#include "base/byte_order.h"
#include "community/chat.h"
#include "community/chat_gump.h"
#include "community/party.h"
#include "frontend/game_tick.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/text_list.h"
#include "settings/options.h"
#include "support/client_requests.h"
#include "support/fake_clock.h"
#include "windows/bulletin_board.h"
#include "windows/context_menu.h"
#include "windows/context_menu_gump.h"
#include "windows/menubar.h"
#include "windows/paperdoll.h"
#include "windows/shop_gump.h"
#include "windows/skills.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "windows/trade_gump.h"
#include "world/feature_flags.h"
#include "world/game_clock.h"
#include "world/game_state.h"
#include "world/journal.h"
#include "world/mobile.h"
#include "world_entry_support.h"

namespace default_world_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kBaker = 0x100, kCarter = 0x101, kPedlar = 0x102;
constexpr uint32_t kBackpack = 0x40000100, kCoins = 0x40000102, kSpellbook = 0x40000110;
constexpr uint32_t kBank = 0x40000800, kBoat = 0x40000A00;
constexpr uint32_t kBoard = 0x40000E00, kBook = 0x40000E10;
constexpr uint32_t kOwnTrade = 0x40000600;
constexpr int32_t kDigitalTune = 49;
// The paperdoll's buttons (window coordinates): status and skills; its party scroll.
constexpr int32_t kDollButtonX = 185 + 6, kDollStatusY = 233 + 6, kDollSkillsY = 151 + 6;
constexpr int32_t kDollScrollArt = 2002, kDollScrollTop = 196;
// After the radar button (at the left edge, not counted): paperdoll, backpack, journal, skills, chat.
constexpr int32_t kMenubarPaperdollButton = 0, kMenubarBackpackButton = 1, kMenubarChatButton = 4;
constexpr int32_t kCloakLayer = 20;
// The whole visit, in game time.
constexpr uint32_t kMinuteMs = 60000;
constexpr uint32_t kStepMs = 50;
// Longer than the double-click time.
constexpr uint32_t kPauseMs = 1000;

class DefaultWorldEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        // The windows' texts are measured and typed in the installation's Unicode fonts, which
        // the start-up loads.
        LoadUnicodeFonts();
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        g_HeldItem = HeldItem{};
        FreeJournal();
        ClearHues();
        WorldEntryTest::TearDown();
    }

    // Game time passes: the clock moves on a frame at a time, the client runs its tick (a frame
    // drawn every second) and both sides take what arrived.
    void Play(uint32_t ms) { Play(*m_Server, ms); }
    void Play(CScriptedServer& server, uint32_t ms) {
        for (uint32_t played = 0; played < ms; played += kStepMs) {
            m_Clock.Advance(kStepMs);
            GameTick((m_Clock.Now() / kStepMs) % 20 != 0 ? 1 : 0);
            PollConnections();
            server.Pump(0);
            PollConnections();
        }
    }
    // Frames drawn: a world step's time passes before each tick, which draws (Play's ticks
    // mostly catch up without drawing).
    void DrawFrames(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            m_Clock.Advance(kWorldStepMs);
            GameTick(0);
        }
    }
    // Plays on until the condition holds, at most the given game time.
    bool PlayUntil(CScriptedServer& server, const std::function<bool()>& done, uint32_t ms = 5000) {
        for (uint32_t played = 0; played < ms && !done(); played += kStepMs) {
            Play(server, kStepMs);
            RunUntil(server, done, 20);
        }
        return done();
    }
    static CGump* WindowOf(uint32_t serial, bool (CGump::*kind)() const) {
        CItem* object = FindObjectBySerial(serial);
        return object ? FindGump([&](CGump* gump) { return gump->m_Object == object && (gump->*kind)(); })
                      : nullptr;
    }
    static CGump* AnyWindow(bool (CGump::*kind)() const) {
        return FindGump([&](CGump* gump) { return (gump->*kind)(); });
    }
    // The player's clicks come a moment apart, never as one double click by chance.
    void ClickAt(int32_t x, int32_t y) {
        Play(kPauseMs);
        WorldEntryTest::ClickAt(x, y);
    }
    void DoubleClickAt(int32_t x, int32_t y) {
        Play(kPauseMs);
        WorldEntryTest::DoubleClickAt(x, y);
    }
    // A click in the middle of a control.
    void ClickOn(CGump* control) {
        int32_t x = 0, y = 0;
        control->GetScreenPosition(x, y);
        ClickAt(x + control->m_Width / 2, y + control->m_Height / 2);
    }
    // A click on a paperdoll's or window's own point.
    void ClickIn(CGump* window, int32_t x, int32_t y) {
        int32_t left = 0, top = 0;
        window->GetScreenPosition(left, top);
        ClickAt(left + x, top + y);
    }
    void DoubleClickIn(CGump* window, int32_t x, int32_t y) {
        int32_t left = 0, top = 0;
        window->GetScreenPosition(left, top);
        DoubleClickAt(left + x, top + y);
    }
    // Windows that have been checked are put away, so that the next one opens in free space.
    static void CloseAll(bool (CGump::*kind)() const) {
        while (CGump* gump = AnyWindow(kind))
            delete gump;
    }
    // Plays until the person has taken a step.
    bool PlayUntilStep(uint32_t serial) {
        const CItem* person = FindObjectBySerial(serial);
        if (!person) return false;
        const int32_t x = person->m_X, y = person->m_Y;
        return PlayUntil(*m_Server, [&] {
            const CItem* now = FindObjectBySerial(serial);
            return now && (now->m_X != x || now->m_Y != y);
        });
    }
    // The menu bar's buttons from left to right.
    static CGump* MenubarButton(int32_t index) {
        // The menu bar comes with the first repaint of the world's windows.
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        std::vector<CGump*> buttons;
        for (CGump* child = g_MenubarGump ? g_MenubarGump->m_LastChild : nullptr; child;
             child = child->m_Prev)
            if (child->IsButtonGump() && child->m_X > 30) buttons.push_back(child);
        std::sort(buttons.begin(), buttons.end(), [](CGump* a, CGump* b) { return a->m_X < b->m_X; });
        return index < static_cast<int32_t>(buttons.size()) ? buttons[static_cast<size_t>(index)] : nullptr;
    }
    // A double click on an object of the world; false when it is not on the screen.
    ::testing::AssertionResult DoubleClickObject(uint32_t serial) { return ClickObject(serial, true); }
    // One click (or two) on an object of the world where it stands after the pause.
    ::testing::AssertionResult ClickObject(uint32_t serial, bool twice = false, bool pause = true) {
        if (pause) Play(kPauseMs);
        int32_t x = 0, y = 0;
        if (!ScreenPointOn(FindObjectBySerial(serial), x, y))
            return ::testing::AssertionFailure() << serial << " is not on the screen";
        if (twice)
            WorldEntryTest::DoubleClickAt(x, y);
        else
            WorldEntryTest::ClickAt(x, y);
        return ::testing::AssertionSuccess();
    }

    // The speech line is shown, ending with its caret.
    ::testing::AssertionResult SpeechLineShownWithCaret() const {
        if (m_SpeechEntry.m_ShownText.empty() || m_SpeechEntry.m_ShownText.back() != u'_')
            return ::testing::AssertionFailure() << "the speech line has no caret";
        const CGump* line = FindGump([](CGump* gump) { return gump->IsSpeechLineGump(); });
        if (!line || !line->m_Visible || line->m_Width <= 0)
            return ::testing::AssertionFailure() << "no speech line on the screen";
        return ::testing::AssertionSuccess();
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
    CScriptedServer* m_Server = nullptr;
};

TEST_F(DefaultWorldEndToEndTest, AMinuteInTheHamletThroughEveryWindow) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    m_Server = &server;
    UseLoginServers({server.LoginPort()});
    m_Clock.Set(100000);
    const uint32_t start = m_Clock.Now();
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
    ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kPedlar) && FindObjectBySerial(kBoat); }));

    // Music: the server's digital tune was asked for on entering the world.
    EXPECT_EQ(g_RequestedMusicTrack, kDigitalTune);

    // The boat lies at the pond with its deck and mast.
    {
        CItem* boat = FindObjectBySerial(kBoat);
        ASSERT_NE(boat, nullptr);
        EXPECT_NE(boat->m_Multi, nullptr) << "the boat is a multi with its pieces";
    }

    // The paperdoll: a double click on the player opens it with the name and the backpack worn.
    {
        SCOPED_TRACE("paperdoll");
        size_t mark = server.ReceivedMessages().size();
        ASSERT_TRUE(DoubleClickObject(g_PlayerSerial));
        ASSERT_TRUE(RunUntil(server, [] { return WindowOf(g_PlayerSerial, &CGump::IsPaperdollGump); }));
        EXPECT_EQ(SentSince(server, mark, 0x06),
                  std::vector<Bytes>{DoubleClickRequest(g_PlayerSerial | 0x80000000)});
        auto* doll = static_cast<CPaperdollGump*>(WindowOf(g_PlayerSerial, &CGump::IsPaperdollGump));
        EXPECT_EQ(doll->m_Title, "Nell");
        ASSERT_NE(g_Player->GetLayer(21), nullptr);
        EXPECT_EQ(g_Player->GetLayer(21)->GetSerial(), kBackpack);
        doll->MoveTo(360, 20, 1, nullptr, 1);

        // Its status button: the full status with the scenario's values.
        mark = server.ReceivedMessages().size();
        ClickIn(doll, kDollButtonX, kDollStatusY);
        CStatusGump* status = nullptr;
        ASSERT_TRUE(RunUntil(server, [&] {
            status = FindStatusGump(g_PlayerSerial);
            return status && status->m_Record.statCap != 0;
        }));
        EXPECT_FALSE(SentSince(server, mark, 0x34).empty());
        EXPECT_EQ(status->m_Record.strength, 60);
        EXPECT_EQ(status->m_Record.dexterity, 45);
        EXPECT_EQ(status->m_Record.intelligence, 30);
        delete status;

        // Its skills button: the skills window with the scenario's values.
        ClickIn(doll, kDollButtonX, kDollSkillsY);
        ASSERT_TRUE(RunUntil(server, [] { return g_SkillGump != nullptr && g_SkillValues[3] == 673; }));
        for (const ScenarioSkill& skill : scenario.skills)
            EXPECT_EQ(g_SkillValues[skill.index], skill.value) << skill.index;
        delete g_SkillGump;

        // The cloak worn shows on the paperdoll.
        doll->Redraw();
        bool cloakShown = false;
        for (int32_t ly = 0; ly < doll->m_Height && !cloakShown; ++ly)
            for (int32_t lx = 0; lx < doll->m_Width && !cloakShown; ++lx)
                cloakShown = doll->LayerAt(lx, ly, 0) == kCloakLayer;
        EXPECT_TRUE(cloakShown);

        // The menu bar's Backpack button opens the backpack.
        mark = server.ReceivedMessages().size();
        ASSERT_NE(MenubarButton(kMenubarBackpackButton), nullptr);
        ClickOn(MenubarButton(kMenubarBackpackButton));
        ASSERT_TRUE(RunUntil(server, [] {
            return WindowOf(kBackpack, &CGump::IsContainerGump) && ContentsOf(kBackpack).size() == 4;
        }));
        EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kBackpack)});
        // Put away, so that it does not cover the people of the hamlet.
        delete doll;
    }

    // The spellbook in the backpack: its window with the seven spells.
    {
        SCOPED_TRACE("spellbook");
        auto* pack = static_cast<CContainerGump*>(WindowOf(kBackpack, &CGump::IsContainerGump));
        pack->MoveTo(0, 290, 1, nullptr, 1);
        int32_t x = 0, y = 0;
        ASSERT_TRUE(ScreenPointOn(pack, kSpellbook, x, y));
        DoubleClickAt(x, y);
        ASSERT_TRUE(
            RunUntil(server, [] { return WindowOf(kSpellbook, &CGump::IsSpellbookGump) != nullptr; }));
        ASSERT_TRUE(RunUntil(server, [] { return ContentsOf(kSpellbook).size() == 7; }));
        CloseAll(&CGump::IsSpellbookGump);
    }

    // The bank box: "bank" opens it with the savings.
    {
        SCOPED_TRACE("bank");
        Say("bank");
        ASSERT_TRUE(RunUntil(server, [] {
            return WindowOf(kBank, &CGump::IsContainerGump) && ContentsOf(kBank).size() == 2;
        }));
        EXPECT_EQ(FindObjectBySerial(kBank)->m_Parent, g_Player);
        delete WindowOf(kBank, &CGump::IsContainerGump);
    }

    // The vendor: a double click on the baker opens her goods; "sell" her offer for the pack's
    // things.
    {
        SCOPED_TRACE("vendor");
        ASSERT_TRUE(PlayUntil(server, [] { return FindObjectBySerial(kBaker) != nullptr; }));
        const size_t mark = server.ReceivedMessages().size();
        ASSERT_TRUE(DoubleClickObject(kBaker));
        ASSERT_TRUE(RunUntil(server, [] { return AnyWindow(&CGump::IsShopGump) != nullptr; }));
        EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kBaker)});
        auto* shop = static_cast<CShopGump*>(AnyWindow(&CGump::IsShopGump));
        EXPECT_FALSE(shop->m_IsSellList);
        EXPECT_EQ(shop->CollectRows().size(), 4u);
        CloseAll(&CGump::IsBillGump);
        CloseAll(&CGump::IsShopGump);
        Say("sell");
        ASSERT_TRUE(RunUntil(server, [] {
            const CGump* gump = AnyWindow(&CGump::IsShopGump);
            return gump && static_cast<const CShopGump*>(gump)->m_IsSellList;
        }));
        EXPECT_EQ(static_cast<CShopGump*>(AnyWindow(&CGump::IsShopGump))->m_SellRecords.size(), 2u);
        CloseAll(&CGump::IsBillGump);
        CloseAll(&CGump::IsShopGump);
    }

    // The trade partner: the coins carried from the backpack onto the pedlar open the trade.
    {
        SCOPED_TRACE("trade");
        auto* pack = static_cast<CContainerGump*>(WindowOf(kBackpack, &CGump::IsContainerGump));
        int32_t x = 0, y = 0, px = 0, py = 0;
        ASSERT_TRUE(ScreenPointOn(pack, kCoins, x, y));
        ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kPedlar), px, py));
        // A stack asks for the amount first: Shift takes it whole.
        NoteModifierKeys(false, true);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseMove, x + 10, y)});
        NoteModifierKeys(false, false);
        ASSERT_NE(g_HeldItem.dragGump, nullptr);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, px, py), MouseEvent(EventKind::MouseUp, px, py)});
        ASSERT_TRUE(RunUntil(server, [] {
            return AnyWindow(&CGump::IsTradeGump) && ContentsOf(kOwnTrade).size() == 1 &&
                   !g_HeldItem.pickUpPending;
        }));
        auto* trade = static_cast<CTradeGump*>(AnyWindow(&CGump::IsTradeGump));
        EXPECT_EQ(trade->m_PartnerName, "Orrin the pedlar");
        // A right click on the window cancels the trade: the coins come back.
        int32_t tx = 0, ty = 0;
        trade->GetScreenPosition(tx, ty);
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, tx + 10, ty + 10),
                         MouseEvent(EventKind::MouseDown, tx + 10, ty + 10, 3),
                         MouseEvent(EventKind::MouseUp, tx + 10, ty + 10, 3)});
        ASSERT_TRUE(RunUntil(server, [] { return AnyWindow(&CGump::IsTradeGump) == nullptr; }));
        ASSERT_TRUE(RunUntil(server, [] {
            const CItem* coins = FindObjectBySerial(kCoins);
            return coins && coins->m_Parent && coins->m_Parent->GetSerial() == kBackpack;
        }));
    }
    CloseAll(&CGump::IsContainerGump);

    // The bulletin board and the book.
    {
        SCOPED_TRACE("board and book");
        ASSERT_TRUE(DoubleClickObject(kBoard));
        ASSERT_TRUE(RunUntil(server, [] { return AnyWindow(&CGump::IsBulletinboardGump) != nullptr; }));
        // The two threads and the three replies (the replies folded away).
        EXPECT_TRUE(PlayUntil(server, [] {
            const CGump* board = AnyWindow(&CGump::IsBulletinboardGump);
            return board && static_cast<const CBulletinboardGump*>(board)->m_Rows.size() == 5;
        }));
        CloseAll(&CGump::IsBulletinboardGump);
        ASSERT_TRUE(DoubleClickObject(kBook));
        ASSERT_TRUE(RunUntil(server, [] { return AnyWindow(&CGump::IsBookGump) != nullptr; }));
        CloseAll(&CGump::IsBookGump);
    }

    // The server's gump: "order" opens the baker's order form.
    {
        SCOPED_TRACE("server gump");
        Say("order");
        ASSERT_TRUE(RunUntil(server, [] { return AnyWindow(&CGump::IsGenericGump) != nullptr; }));
        CloseAll(&CGump::IsGenericGump);
    }

    // The context menu: a click on the baker asks for hers; its third entry shows her paperdoll.
    {
        SCOPED_TRACE("context menu");
        ASSERT_TRUE(PlayUntil(server, [] { return FindObjectBySerial(kBaker) != nullptr; }));
        // A lone click is taken once the double-click time is over, where the press was: the
        // baker is clicked just after a step of hers, so that she is still there then.
        ASSERT_TRUE(PlayUntilStep(kBaker));
        const size_t mark = server.ReceivedMessages().size();
        ASSERT_TRUE(ClickObject(kBaker, false, false));
        ASSERT_TRUE(PlayUntil(server, [] { return g_ContextMenuGump != nullptr; }));
        const std::vector<Bytes> asked = SentSince(server, mark, 0xBF);
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked[0], (Bytes{0xBF, 0x00, 0x09, 0x00, 0x13, 0x00, 0x00, 0x01, 0x00}));
        CContextMenuGump* menu = g_ContextMenuGump;
        ASSERT_EQ(menu->m_Tags.size(), 3u);
        ClickIn(menu, kContextMenuMargin + 4,
                kContextMenuMargin + menu->m_RowHeight * 2 + menu->m_RowHeight / 2);
        ASSERT_TRUE(RunUntil(server, [] { return WindowOf(kBaker, &CGump::IsPaperdollGump) != nullptr; }));
        const std::vector<Bytes> chosen = SentSince(server, mark, 0xBF);
        EXPECT_EQ(chosen.back(), (Bytes{0xBF, 0x00, 0x0B, 0x00, 0x15, 0x00, 0x00, 0x01, 0x00, 0x00, 0x03}));
        delete WindowOf(kBaker, &CGump::IsPaperdollGump);
    }

    // The target request: "target" brings the cursor, a click on the carter answers it.
    {
        SCOPED_TRACE("target");
        Say("target");
        ASSERT_TRUE(RunUntil(server, [] { return g_TargetMode != 0; }));
        ASSERT_TRUE(PlayUntil(server, [] { return FindObjectBySerial(kCarter) != nullptr; }));
        const size_t mark = server.ReceivedMessages().size();
        ASSERT_TRUE(ClickObject(kCarter));
        ASSERT_TRUE(PlayUntil(server, [] { return JournalHas("You targeted Tam the carter."); }))
            << ::testing::PrintToString(JournalTexts());
        const std::vector<Bytes> answers = SentSince(server, mark, 0x6C);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(LoadU32BE(&answers[0][2]), 7u);
        EXPECT_EQ(LoadU32BE(&answers[0][7]), kCarter);
        EXPECT_EQ(g_TargetMode, 0);
    }

    // The party: the carter's invitation taken up with "/accept"; the paperdoll's party scroll
    // shows the party window.
    {
        SCOPED_TRACE("party");
        Say("party");
        ASSERT_TRUE(RunUntil(server, [] { return g_PartyInvitePending != 0; }));
        EXPECT_EQ(g_PartyInviter, kCarter);
        // The invitation alone shows nothing: the carter says how to answer it.
        ASSERT_TRUE(RunUntil(server, [] { return JournalHas("Say /accept or /decline."); }))
            << ::testing::PrintToString(JournalTexts());
        const size_t mark = server.ReceivedMessages().size();
        Say("/accept");
        ASSERT_TRUE(RunUntil(
            server, [] { return g_PartyList.Contains(kCarter) && g_PartyList.Contains(g_PlayerSerial); }));
        const std::vector<Bytes> sent = SentSince(server, mark, 0xBF);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent[0], (Bytes{0xBF, 0x00, 0x0A, 0x00, 0x06, 0x08, 0x00, 0x00, 0x01, 0x01}));
        // The menu bar's Paperdoll button opens it again.
        ClickOn(MenubarButton(kMenubarPaperdollButton));
        ASSERT_TRUE(RunUntil(server, [] { return WindowOf(g_PlayerSerial, &CGump::IsPaperdollGump); }));
        auto* doll = static_cast<CPaperdollGump*>(WindowOf(g_PlayerSerial, &CGump::IsPaperdollGump));
        // The party scroll lies right of the profile scroll, both of one art.
        const int32_t scrollWidth = GetGumpArtWidth(kDollScrollArt),
                      scrollHeight = GetGumpArtHeight(kDollScrollArt);
        ASSERT_GT(scrollWidth, 6);
        DoubleClickIn(doll, 31 + scrollWidth, kDollScrollTop + scrollHeight / 2);
        ASSERT_TRUE(PlayUntil(server, [] { return g_PartyGump != nullptr; }));
        delete g_PartyGump;
        delete doll;
    }

    // The chat room: the menu bar's Chat button asks for a name, offering the character's; its
    // OK opens the room, and a right click on the room closes it (and tells the server).
    {
        SCOPED_TRACE("chat");
        ASSERT_NE(MenubarButton(kMenubarChatButton), nullptr);
        const size_t mark = server.ReceivedMessages().size();
        ClickOn(MenubarButton(kMenubarChatButton));
        ASSERT_TRUE(RunUntil(server, [] { return g_ChatNamePrompt != nullptr; }));
        ASSERT_EQ(SentSince(server, mark, 0xB5).size(), 1u);
        auto* prompt = static_cast<CChatPromptGump*>(g_ChatNamePrompt.Get());
        EXPECT_EQ(prompt->m_Entry1->GetEditText(), u"Nell");
        ClickOn(prompt->m_OkButton);
        ASSERT_TRUE(
            RunUntil(server, [] { return GetChatWindow() && !GetChatWindow()->m_UserNames.empty(); }));
        EXPECT_EQ(g_ChatNamePrompt, nullptr);
        EXPECT_EQ(SentSince(server, mark, 0xB5).size(), 2u);
        const size_t open = server.ReceivedMessages().size();
        int32_t x = 0, y = 0;
        GetChatWindow()->m_Messages->GetScreenPosition(x, y);
        Play(kPauseMs);
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x + 40, y + 40),
                         MouseEvent(platform::EventKind::MouseDown, x + 40, y + 40, 3),
                         MouseEvent(platform::EventKind::MouseUp, x + 40, y + 40, 3)});
        EXPECT_EQ(GetChatWindow(), nullptr);
        EXPECT_TRUE(RunUntil(server, [&] { return SentSince(server, open, 0xB3).size() == 1u; }));
        // The keys are the speech line's again, and the next frames show its caret.
        Play(kPauseMs);
        DrawFrames(2);
        EXPECT_EQ(g_FocusGump, nullptr);
        EXPECT_TRUE(SpeechLineShownWithCaret());
    }

    // The rest of the minute passes: the carter keeps talking on his timer.
    const uint32_t played = m_Clock.Now() - start;
    if (played < kMinuteMs) Play(server, kMinuteMs - played);
    EXPECT_TRUE(JournalHas("Tam the carter: "));
    EXPECT_TRUE(IsGameConnectionOpen());
}

} // namespace
} // namespace default_world_end_to_end_test
