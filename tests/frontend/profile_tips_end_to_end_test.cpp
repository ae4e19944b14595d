// Profiles and tips end to end in the default world (the test server's example scenario): the
// tip of the day arrives at login, "next" asks for the following one (0xA7) and "Don't show
// again" is written when the window closes; the player's own profile is asked for (0xB8),
// edited and closed, and the server receives the whole text once; a second answer keeps what is
// being typed; another character's profile is not editable and an unchanged one sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/toggle_control.h"
#include "net/message_builders.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "support/fake_clock.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/profile_gump.h"
#include "windows/server_windows.h"
#include "windows/speech_entry.h"
#include "world_entry_support.h"

namespace profile_tips_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kNell = 0x00001234;
constexpr uint32_t kHedda = 0x00000100;

class ProfileTipsEndToEnd : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        InitJournal();
        // As the start-up does: the typed profile text is checked against the Unicode fonts.
        ResetUnicodeFonts();
        LoadUnicodeFonts();
        g_SpeechEntry = &m_SpeechEntry;
        g_ConfigShowTips = 1;
        g_ConfigLastTip = 0;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        ResetUnicodeFonts();
        FreeJournal();
        g_ConfigShowTips = 0;
        g_ConfigLastTip = 0;
        WorldEntryTest::TearDown();
    }

    static CTipsGump* Tips() {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (std::string(gump->GetTypeName()) == "tips gump") return static_cast<CTipsGump*>(gump);
        return nullptr;
    }
    static CProfileGump* Profile(uint32_t serial) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (gump->IsProfileGump() && static_cast<CProfileGump*>(gump)->m_Serial == serial)
                return static_cast<CProfileGump*>(gump);
        return nullptr;
    }
    static void Click(int32_t x, int32_t y, uint32_t button = 1) {
        PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y),
                         MouseEvent(EventKind::MouseDown, x, y, button),
                         MouseEvent(EventKind::MouseUp, x, y, button)});
    }
    static void ClickChild(const CGump* child) {
        int32_t x = 0, y = 0;
        child->GetScreenPosition(x, y);
        Click(x + child->m_Width / 2, y + child->m_Height / 2);
    }
    static void ClickPaper(const CGump* window, uint32_t button = 1) {
        Click(window->m_X + 100, window->m_Y + 150, button);
    }
    static void AskForProfile(uint32_t serial) {
        uint8_t message[16];
        SendProfileRequest(message, serial);
        SendBuiltMessage(message);
    }
    static bool JournalMentions(const std::string& text) {
        const std::vector<std::string> lines = JournalTexts();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
};

TEST_F(ProfileTipsEndToEnd, TipsFollowOneAnotherAndTheToggleIsWritten) {
    m_Clock.Set(100000);
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;

    // At login the client asks for the tip after "LastTip" and the first one opens.
    ASSERT_TRUE(RunUntil(server, [] { return Tips() != nullptr; }));
    CTipsGump* tip = Tips();
    EXPECT_EQ(tip->m_Number, 1u);
    EXPECT_EQ(tip->m_Notice, 0);
    EXPECT_EQ(g_ConfigLastTip, 1);
    ASSERT_GE(tip->m_Lines.size(), 2u) << "the carriage return breaks the line";
    EXPECT_EQ(tip->m_Lines[0], "Double-click your backpack");

    // "next": the request carries the tip shown, the window closes and the next tip opens.
    const size_t mark = server.ReceivedMessages().size();
    CButtonGump* next = nullptr;
    for (CGump* child = tip->m_FirstChild; child; child = child->m_Next)
        if (child->IsButtonGump() && child->m_ArtId == kTipsNextArt) next = static_cast<CButtonGump*>(child);
    ASSERT_NE(next, nullptr);
    ClickChild(next);
    ASSERT_TRUE(RunUntil(server, [] { return Tips() != nullptr && Tips()->m_Number == 2; }));
    const std::vector<Bytes> requests = SentSince(server, mark, 0xA7);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (Bytes{0xA7, 0x00, 0x01, 0x01}));
    EXPECT_NE(SettingsText().find("ShowTips=yes"), std::string::npos) << "closing the first wrote it";

    // "Don't show again", then a right click closes the window: tips are off.
    tip = Tips();
    ClickChild(tip->m_DontShow);
    ClickPaper(tip, 3);
    EXPECT_EQ(Tips(), nullptr);
    EXPECT_NE(SettingsText().find("ShowTips=no"), std::string::npos) << SettingsText();
    EXPECT_EQ(g_ConfigShowTips, 0);

    // A notice has none of the tip's controls and opens at its corner.
    Type("notice");
    Key(13);
    ASSERT_TRUE(RunUntil(server, [] { return Tips() != nullptr; }));
    EXPECT_EQ(Tips()->m_Notice, 1);
    EXPECT_EQ(Tips()->m_X, kNoticeX);
    EXPECT_EQ(Tips()->m_DontShow, nullptr);
}

TEST_F(ProfileTipsEndToEnd, TheOwnProfileIsEditedAndSentOnce) {
    g_ConfigShowTips = 0;
    m_Clock.Set(100000);
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;
    const size_t mark = server.ReceivedMessages().size();

    AskForProfile(kNell);
    ASSERT_TRUE(RunUntil(server, [] { return Profile(kNell) != nullptr; }));
    CProfileGump* own = Profile(kNell);
    EXPECT_EQ(own->m_Own, 1);
    EXPECT_EQ(own->m_Title, u"Nell of the Hamlet");
    EXPECT_EQ(own->m_SecondText, u"I keep bees by the mill.\rAsk me for honey.");
    EXPECT_EQ(own->m_FirstText, u"Member of the Beekeepers' Circle.");

    ClickPaper(own);
    ASSERT_EQ(g_FocusGump, own);
    Key(13);
    Type("Hives");

    // A second answer for the open window keeps what is being typed.
    AskForProfile(kNell);
    ASSERT_TRUE(RunUntil(server, [&] { return SentSince(server, mark, 0xB8).size() == 2; }));
    for (int32_t n = 0; n < 20; ++n)
        RunUntil(
            server, [] { return false; }, 5);
    EXPECT_EQ(own->m_SecondText, u"I keep bees by the mill.\rAsk me for honey.\rHives");

    ClickPaper(own, 3);
    EXPECT_EQ(Profile(kNell), nullptr);
    ASSERT_TRUE(RunUntil(server, [] { return JournalMentions("Your profile is saved."); }))
        << ::testing::PrintToString(JournalTexts());
    std::vector<Bytes> profiles = SentSince(server, mark, 0xB8);
    ASSERT_EQ(profiles.size(), 3u);
    const std::u16string sent = u"I keep bees by the mill.\rAsk me for honey.\rHives";
    Bytes update{0xB8, 0x00, static_cast<uint8_t>(12 + 2 * sent.size()), 0x01, 0x00, 0x00, 0x12, 0x34, 0x00,
                 0x01, 0x00, static_cast<uint8_t>(sent.size())};
    for (char16_t c : sent)
        update.insert(update.end(), {static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    EXPECT_EQ(profiles[2], update);

    // Asked again, the server shows what it kept; closed unchanged, nothing goes.
    AskForProfile(kNell);
    ASSERT_TRUE(RunUntil(server, [] { return Profile(kNell) != nullptr; }));
    EXPECT_EQ(Profile(kNell)->m_SecondText, sent);
    ClickPaper(Profile(kNell), 3);

    // The baker's profile: a click does not start an edit and closing sends nothing.
    AskForProfile(kHedda);
    ASSERT_TRUE(RunUntil(server, [] { return Profile(kHedda) != nullptr; }));
    CProfileGump* hedda = Profile(kHedda);
    EXPECT_EQ(hedda->m_Own, 0);
    ClickPaper(hedda);
    EXPECT_EQ(hedda->m_Editing, 0);
    Type("x");
    ClickPaper(hedda, 3);
    for (int32_t n = 0; n < 20; ++n)
        RunUntil(
            server, [] { return false; }, 5);
    profiles = SentSince(server, mark, 0xB8);
    ASSERT_EQ(profiles.size(), 5u) << "two more requests, no update";
    for (size_t i = 3; i < profiles.size(); ++i)
        EXPECT_EQ(profiles[i][3], 0) << i;
}

// A player without shared settings of their own: the installation's turn the tips on, so the
// login brings one. Nell has played before (her own settings exist): "Don't show again" goes into
// hers, as always, and into the shared ones, which the next start reads before any login.
TEST_F(ProfileTipsEndToEnd, TheInstallationsSettingsBringATipAndDontShowAgainOutlivesTheRun) {
    g_ConfigShowTips = 0;
    ASSERT_FALSE(m_Folder.UserExists("qm.cfg"));
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true)); // as the start-up reads them
    EXPECT_EQ(g_ConfigShowTips, 1);
    EXPECT_EQ(g_ConfigClientFirstLaunch, 1);
    const std::string nells = "Desktop/alice/Lakeshore/Nell/qm.cfg";
    m_Folder.WriteUser(nells, "Sound=on\r\n");

    m_Clock.Set(100000);
    ASSERT_NO_FATAL_FAILURE(EnterDefaultWorld());
    CScriptedServer& server = *m_DefaultWorld;
    ASSERT_TRUE(RunUntil(server, [] { return Tips() != nullptr; }));
    EXPECT_EQ(Tips()->m_Number, 1u);
    EXPECT_EQ(Tips()->m_Notice, 0);

    ClickChild(Tips()->m_DontShow);
    ClickPaper(Tips(), 3);
    EXPECT_EQ(Tips(), nullptr);
    EXPECT_NE(m_Folder.ReadUser(nells).find("ShowTips=no"), std::string::npos) << m_Folder.ReadUser(nells);
    EXPECT_NE(SettingsText().find("ShowTips=no"), std::string::npos) << SettingsText();

    // The next start, before any character is chosen.
    g_ShardName[0] = g_CharacterName[0] = 0;
    g_ConfigShowTips = 1;
    ASSERT_TRUE(LoadConfigFile(kSettingsFileName, true));
    EXPECT_EQ(g_ConfigShowTips, 0);
    g_ConfigClientFirstLaunch = 0;
}

} // namespace
} // namespace profile_tips_end_to_end_test
