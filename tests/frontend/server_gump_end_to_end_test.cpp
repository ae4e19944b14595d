// The server-described gump of the default world, end to end against the test server: the
// player says "order", the baker's order form comes (0xB0); its page arrow turns to the second
// page and back, a name is typed into its entry, a check box ticked, and OK sends the answer
// (0xB1), which the server gets whole and tells back. The server's close request (0xBF 0x04)
// closes another copy without an answer, and a copy dragged elsewhere makes the next one open
// there.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "platform/window.h"
#include "support/byte_fields.h"
#include "support/fake_clock.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "windows/generic_gump.h"
#include "windows/name_label.h"
#include "windows/speech_entry.h"
#include "world_entry_support.h"

namespace server_gump_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kBaker = 0x100;
constexpr uint32_t kOrderForm = 0x00B0FE01;

class ServerGumpEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        // The entry takes only characters the Unicode font draws.
        ResetUnicodeFonts();
        LoadUnicodeFonts();
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
    }
    void TearDown() override {
        m_Server.reset();
        g_SpeechEntry = nullptr;
        FreeJournal();
        ClearHues();
        ResetUnicodeFonts();
        WorldEntryTest::TearDown();
    }

    // The test server with the default world, logged into as a new user would.
    void EnterTheHamlet() {
        Scenario scenario;
        ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
        m_Server = std::make_unique<CScriptedServer>(scenario);
        ASSERT_TRUE(m_Server->Start());
        UseLoginServers({m_Server->LoginPort()});
        m_Clock.Set(100000);
        ASSERT_TRUE(LogInThroughFrontEnd(*m_Server, 0));
    }
    static CGenericGump* OrderForm() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsGenericGump()) return static_cast<CGenericGump*>(gump);
        return nullptr;
    }
    // A click at a point of the gump.
    static void ClickIn(const CGump* gump, int32_t x, int32_t y) {
        x += gump->m_X;
        y += gump->m_Y;
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                         MouseEvent(EventKind::MouseUp, x, y)});
    }
    static bool JournalHas(const std::string& part) {
        const std::vector<std::string> lines = JournalTexts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
    std::unique_ptr<CScriptedServer> m_Server;
};

TEST_F(ServerGumpEndToEndTest, TheOrderFormIsFilledInAndAnswered) {
    ASSERT_NO_FATAL_FAILURE(EnterTheHamlet());
    CScriptedServer& server = *m_Server;

    Say("order");
    ASSERT_TRUE(RunUntil(server, [] { return OrderForm() != nullptr; }));
    CGenericGump* form = OrderForm();
    EXPECT_EQ(form->m_Serial, kBaker);
    EXPECT_EQ(form->m_GumpId, kOrderForm);
    EXPECT_EQ(form->m_X, 120);
    EXPECT_EQ(form->m_Y, 60);

    EXPECT_EQ(g_FocusGump, form) << "the entry has the keyboard";
    // The arrow turns to the notes and back (the way back lies where the arrow was).
    ClickIn(form, 275, 205);
    EXPECT_EQ(form->m_CurrentPage, 2);
    ClickIn(form, 275, 205);
    EXPECT_EQ(form->m_CurrentPage, 1);

    EXPECT_EQ(g_FocusGump, form) << "the entry kept the keyboard";
    // The entry kept the keyboard: a name is typed, a second check box ticked, OK pressed.
    for (char c : std::string("ly"))
        DispatchGameKey(static_cast<uint8_t>(c));
    ClickIn(form, 30, 90);
    size_t mark = server.ReceivedMessages().size();
    ClickIn(form, 140, 215);
    ASSERT_TRUE(RunUntil(server, [] { return JournalHas("You pressed button 1"); }))
        << ::testing::PrintToString(JournalTexts());
    EXPECT_EQ(OrderForm(), nullptr);
    std::vector<uint8_t> expected{0xB1};
    PutU16BE(expected, 19 + 8 + 4 + 4 + 2 * 6);
    PutU32BE(expected, kBaker);
    PutU32BE(expected, kOrderForm);
    PutU32BE(expected, 1);
    PutU32BE(expected, 2);
    PutU32BE(expected, 1);
    PutU32BE(expected, 2);
    PutU32BE(expected, 1);
    PutU16BE(expected, 1);
    PutU16BE(expected, 6);
    for (char c : std::string("Nellly"))
        PutU16BE(expected, static_cast<uint16_t>(c));
    EXPECT_EQ(SentSince(server, mark, 0xB1), std::vector<Bytes>{expected});
    EXPECT_TRUE(JournalHas("You pressed button 1; chosen: 1, 2; written: 1 \"Nellly\"."));

    // The server closes a form itself: no answer goes back.
    Say("order");
    ASSERT_TRUE(RunUntil(server, [] { return OrderForm() != nullptr; }));
    mark = server.ReceivedMessages().size();
    std::vector<uint8_t> close{0xBF};
    PutU16BE(close, 13);
    PutU16BE(close, 0x04);
    PutU32BE(close, kOrderForm);
    PutU32BE(close, 0);
    server.Send(static_cast<size_t>(server.LastClient(CScriptedServer::Role::Game)), close);
    ASSERT_TRUE(RunUntil(server, [] { return OrderForm() == nullptr; }));
    EXPECT_TRUE(SentSince(server, mark, 0xB1).empty());

    // Dragged by its frame and closed with the right button (button 0), the next form opens
    // where the last one was left.
    Say("order");
    ASSERT_TRUE(RunUntil(server, [] { return OrderForm() != nullptr; }));
    form = OrderForm();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 125, 65), MouseEvent(EventKind::MouseDown, 125, 65),
                     MouseEvent(EventKind::MouseMove, 145, 85), MouseEvent(EventKind::MouseMove, 165, 95),
                     MouseEvent(EventKind::MouseUp, 165, 95)});
    EXPECT_EQ(form->m_X, 160);
    EXPECT_EQ(form->m_Y, 90);
    mark = server.ReceivedMessages().size();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 200, 120),
                     MouseEvent(EventKind::MouseDown, 200, 120, 3),
                     MouseEvent(EventKind::MouseUp, 200, 120, 3)});
    ASSERT_TRUE(RunUntil(server, [] { return JournalHas("You closed the gump"); }));
    EXPECT_EQ(SentSince(server, mark, 0xB1).size(), 1u);
    Say("order");
    ASSERT_TRUE(RunUntil(server, [] { return OrderForm() != nullptr; }));
    EXPECT_EQ(OrderForm()->m_X, 160);
    EXPECT_EQ(OrderForm()->m_Y, 90);
}

TEST_F(ServerGumpEndToEndTest, TheNameLabelsOfThePeopleAskTheServerForTheirNames) {
    ASSERT_NO_FATAL_FAILURE(EnterTheHamlet());
    CScriptedServer& server = *m_Server;
    ShowAllNames(true);
    ASSERT_NE(FindNameLabel(kBaker), nullptr);
    ASSERT_TRUE(RunUntil(server, [] {
        CGump* label = FindNameLabel(kBaker);
        return label && static_cast<CNameLabelGump*>(label)->m_Name.GetLength() > 0;
    }));
    // Longer than the label: its start and "...".
    const std::u16string shown = static_cast<CNameLabelGump*>(FindNameLabel(kBaker))->m_Name.GetText();
    EXPECT_EQ(shown.substr(0, 5), u"Hedda");
    EXPECT_GE(shown.size(), 5u);
    ShowAllNames(false);
    EXPECT_EQ(FindNameLabel(kBaker), nullptr);
}

} // namespace
} // namespace server_gump_end_to_end_test
