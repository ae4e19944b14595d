// The server's dialogs end to end in the default world (the test server's example scenario):
// after logging in through the front end, the player's words call up a menu of pictures, a
// question for a number and the dye tub's hue picker; each is answered with the scripted mouse
// and keyboard, the server receives each answer once and says in the journal what arrived.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "support/fake_clock.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/picker_gumps.h"
#include "windows/speech_entry.h"
#include "windows/stringquery_gump.h"
#include "world_entry_support.h"

namespace server_dialogs_end_to_end_test {
namespace {

using platform::EventKind;

class ServerDialogsEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        LoadHues();
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        FreeJournal();
        ClearHues();
        WorldEntryTest::TearDown();
    }

    static CGump* OfType(const char* typeName) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (std::string(gump->GetTypeName()) == typeName) return gump;
        return nullptr;
    }
    static bool JournalMentions(const std::string& text) {
        const std::vector<std::string> lines = JournalTexts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    static void Click(int32_t x, int32_t y, int32_t times) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)});
        for (int32_t n = 0; n < times; ++n)
            PlayMouseEvents({MouseEvent(EventKind::MouseDown, x, y), MouseEvent(EventKind::MouseUp, x, y)});
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
};

TEST_F(ServerDialogsEndToEnd, EachDialogIsAnsweredOnce) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});
    m_Clock.Set(100000);
    ASSERT_TRUE(LogInThroughFrontEnd(server, 0));

    // "carve": the menu of pictures; a double click on the third (the rock) answers it.
    Say("carve");
    ASSERT_TRUE(RunUntil(server, [] { return OfType("objpicker gump") != nullptr; }));
    auto* pictures = static_cast<CObjpickerGump*>(OfType("objpicker gump"));
    int32_t x = kObjpickerStrip.left;
    while (x < kObjpickerStrip.right && pictures->EntryAt(x, 69) != 2)
        ++x;
    ASSERT_LT(x, kObjpickerStrip.right);
    int32_t left = 0, top = 0;
    pictures->GetScreenPosition(left, top);
    Click(left + x + 3, top + 69, 2);
    EXPECT_EQ(OfType("objpicker gump"), nullptr);
    ASSERT_TRUE(RunUntil(server, [] {
        return JournalMentions("You chose entry 3 (graphic 0x0005, hue 0x0000).");
    })) << ::testing::PrintToString(JournalTexts());

    // "bread": the question for a number, modal; 42 and Enter answer it.
    Say("bread");
    ASSERT_TRUE(RunUntil(server, [] { return OfType("Stringquery gump") != nullptr; }));
    EXPECT_EQ(g_ModalGump, OfType("Stringquery gump"));
    for (char c : std::string("42"))
        DispatchGameKey(c);
    DispatchGameKey(13);
    EXPECT_EQ(g_ModalGump, nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return JournalMentions("You answered \"42\"."); }))
        << ::testing::PrintToString(JournalTexts());

    // "dye": the tub's hue picker; OK answers with the hue it starts on.
    Say("dye");
    ASSERT_TRUE(RunUntil(server, [] { return OfType("hue gump") != nullptr; }));
    CGump* picker = OfType("hue gump");
    CGump* ok = nullptr;
    for (CGump* child = picker->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_X == 208) ok = child;
    ASSERT_NE(ok, nullptr);
    ok->GetScreenPosition(left, top);
    Click(left + ok->m_Width / 2, top + ok->m_Height / 2, 1);
    EXPECT_EQ(OfType("hue gump"), nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return JournalMentions("The tub now holds hue 3."); }))
        << ::testing::PrintToString(JournalTexts());

    // Each answer arrived once, as the client built it.
    const std::vector<Bytes> menus = SentSince(server, 0, 0x7D);
    const std::vector<Bytes> replies = SentSince(server, 0, 0xAC);
    const std::vector<Bytes> dyes = SentSince(server, 0, 0x95);
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(replies.size(), 1u);
    ASSERT_EQ(dyes.size(), 1u);
    EXPECT_EQ(menus[0],
              (Bytes{0x7D, 0x40, 0x00, 0x06, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x05, 0x00, 0x00}));
    EXPECT_EQ(replies[0],
              (Bytes{0xAC, 0x00, 0x0F, 0x40, 0x00, 0x06, 0x02, 0x00, 0x01, 0x01, 0x00, 0x03, '4', '2', 0}));
    EXPECT_EQ(dyes[0], (Bytes{0x95, 0x40, 0x00, 0x06, 0x03, 0x0F, 0xAB, 0x00, 0x03}));
}

} // namespace
} // namespace server_dialogs_end_to_end_test
