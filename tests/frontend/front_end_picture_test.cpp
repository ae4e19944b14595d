// Pictures of the login screens on the synthetic installation's gump art and fonts, against
// pictures a person has looked at (tests/fixtures/front_end_*.png). QM_WRITE_FRONT_END_PICTURES=1
// writes them anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "frontend/character_list.h"
#include "frontend/choice_list.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/main_menu.h"
#include "frontend/server_list.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "net/network_poll.h"
#include "net/udp_pinger.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/window.h"
#include "scene_fixtures.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/gump_screen.h"
#include "support/png_writer.h"
#include "support/settings_folder.h"
#include "windows/speech_entry.h"
#include "world/game_state.h"

namespace {

// Draws login screens headlessly at 640 by 480 and compares the frame presented last with a stored
// PNG, pixel by pixel. SetUp loads data files, hues, fonts and localized texts and clears the
// login state before a test builds its gumps, because the gumps take their contents from globals.
// A test then fills those globals, attaches the gumps and calls ExpectPicture, which repaints and
// compares. TearDown closes the screen before it frees the fonts, hues and texts.
class FrontEndPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        // The Unicode fonts and localized texts of the headings and labels, from the installation
        // as the client loads them at start-up.
        ResetUnicodeFonts();
        g_ClilocTable = std::make_unique<CClilocTable>();
        ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
        // An ASSERT inside a helper returns from that helper alone; this wrapper makes SetUp stop
        // as well when the screen cannot be opened.
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("front end"));
        // Values left by another test could show in the pictures, so tooltips, account, default
        // character and last server all start from fixed values.
        g_GameViewActive = 0;
        g_OptionUseToolTips = 0;
        ResetLoginState();
        CopyTextSetting(g_AccountName, "");
        CopyTextSetting(g_AccountPassword, "");
        g_ConfigDefaultChar = 0;
        g_LastServerId = 0;
    }
    void TearDown() override {
        CloseGumpScreen();
        ResetNetworkState();
        ResetLoginState();
        FreeFonts();
        ClearHues(); // later tests of the program draw with the hues they load themselves
        g_ClilocTable.reset();
        ResetUnicodeFonts();
    }

    // The whole gump layer presented and compared with the named picture.
    void ExpectPicture(const std::string& name) {
        // The rectangle covers the whole screen, so the frame taken below holds every gump and not
        // just a changed part.
        RepaintGumps(Rect{0, 0, 640, 480}, 1);
        const auto& frames = platform::HeadlessPresentedFrames();
        ASSERT_FALSE(frames.empty());
        const std::vector<uint8_t> actual = PixelsToRgb(frames.back().pixels, false);
        // Three bytes a pixel: 640 * 480 * 3 = 921600. The comparison loop relies on this size.
        ASSERT_EQ(actual.size(), size_t{640} * 480 * 3);
        const std::string expectedPath = std::string(QM_FIXTURE_DIR) + "/" + name + ".png";
        // Written before the comparison, so that a failing test leaves its picture behind to look
        // at.
        ASSERT_TRUE(WritePng(std::string(QM_BUILD_DIR) + "/" + name + "_actual.png", 640, 480, actual));
        // The expected file is replaced before it is read back below, so a run with this variable
        // set compares the picture with itself.
        if (std::getenv("QM_WRITE_FRONT_END_PICTURES")) {
            ASSERT_TRUE(WritePng(expectedPath, 640, 480, actual));
        }
        int32_t width = 0, height = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ReadPng(expectedPath, width, height, expected)) << "cannot read " << expectedPath;
        // The size must match before the loop runs, as the loop reads the expected pixels by the
        // length of the actual ones.
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        // Whole pixels are counted, not channels: a pixel that differs in red and blue adds one.
        // There is no tolerance; a single differing pixel fails.
        int32_t differing = 0;
        for (size_t i = 0; i < actual.size(); i += 3)
            if (!std::equal(actual.begin() + i, actual.begin() + i + 3, expected.begin() + i)) ++differing;
        EXPECT_EQ(differing, 0) << differing << " pixels differ (see " << name << "_actual.png in the build)";
    }

    static void SetServers() {
        const struct {
            uint16_t id;
            const char* name;
            uint8_t load, distance;
        } servers[] = {{1, "Lakeshore", 10, 3}, {2, "Highmoor", 40, 1}, {3, "Saltmarsh", 75, 9}};
        for (const auto& s : servers) {
            // One index serves all the parallel server tables. Entries are appended, so a second
            // call without ResetLoginState would list the three servers twice.
            const int32_t i = g_ServerCount++;
            g_ServerIds[i] = s.id;
            g_ServerNames[i] = s.name;
            g_ServerLoad[i] = s.load;
            g_ServerTimeZone[i] = 1;
            g_ServerTimeZoneDistance[i] = s.distance;
            // No ping target is assigned, which keeps replies from the network out of the picture.
            g_ServerPingTargets[i] = -1;
        }
    }

    // The start screen with its account box hidden, as the later screens of the login road
    // lie over it.
    static void OpenStartScreenBeneath() {
        // Building and attaching the main menu also provides g_AcctLoginGump, so the box can be
        // hidden only after these two lines.
        g_MainMenuGump = new CMainMenuGump;
        CGump::Attach(g_MainMenuGump, nullptr, 0);
        g_AcctLoginGump->m_Visible = 0;
    }

    static CLoginGump* OpenCharacterList() {
        OpenStartScreenBeneath();
        g_LoginGump = new CLoginGump;
        // The second argument is the character's slot, and the rows fill in the order of the
        // calls: Nell is row 0, Bran row 1.
        g_LoginGump->AddCharacter("Nell", 0);
        g_LoginGump->AddCharacter("Bran", 1);
        CGump::Attach(g_LoginGump, nullptr, 0);
        return g_LoginGump;
    }

    CSettingsTestFolder m_Folder;
    CFakeClock m_Clock;
};

TEST_F(FrontEndPicture, TheStartScreenWithTheAccountTyped) {
    CopyTextSetting(g_AccountName, "alice");
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
    // The keys go to whichever gump has the focus. With an account name already set that is the
    // password entry, so no click is needed first.
    for (char c : std::string("secret"))
        DispatchGameKey(c);
    ExpectPicture("front_end_start_screen");
}

TEST_F(FrontEndPicture, TheVersionLineFitsItsLabelWithAnyPatchNumber) {
    // The account box's version label is 360 pixels wide, in font 9.
    for (int32_t patch : {-1, 0, 2147483647}) {
        // The greatest 32-bit patch number has ten digits and gives the longest text; -1 covers
        // the minus sign.
        const std::string text = BuildVersionLabelText(GetClientVersionText(), patch);
        int32_t width = 0, height = 0, baseline = 0;
        MeasureFontText(9, text.c_str(), width, height, baseline);
        // A width of zero would pass the limit below without proving that font 9 drew anything.
        EXPECT_GT(width, 0) << text;
        EXPECT_LE(width, 360) << text;
    }
}

TEST_F(FrontEndPicture, PingAndLossTextsFitTheirColumns) {
    // The ping and loss columns of the server list are 50 pixels wide, in the list's font.
    SetServers();
    OpenStartScreenBeneath();
    g_ServerListGump = new CServerListGump;
    CGump::Attach(g_ServerListGump, nullptr, 0);
    // Font and column edges are read from the list itself, so a moved column is measured at its
    // new width.
    const CScrollchoiceGump& list = *g_ServerListGump->m_List;
    // Each entry is mean, sent, received. The last has a three-digit ping and six of seven probes
    // unanswered, the widest loss text of the three.
    for (const auto& [mean, sent, received] : {std::tuple{9.0, 1, 1}, {42.0, 3, 2}, {999.0, 7, 1}}) {
        PingTarget target;
        target.mean = mean;
        target.sent = sent;
        target.received = received;
        std::string ping, loss;
        FormatPingTexts(target, ping, loss);
        int32_t width = 0, height = 0, baseline = 0;
        MeasureFontText(list.m_Font, ping.c_str(), width, height, baseline);
        EXPECT_LE(width, list.m_Column2Right - list.m_Column2Left) << ping;
        MeasureFontText(list.m_Font, loss.c_str(), width, height, baseline);
        EXPECT_LE(width, list.m_Column3Right - list.m_Column3Left) << loss;
    }
}

TEST_F(FrontEndPicture, TheServerListSortedByTimeZone) {
    SetServers();
    g_LastServerId = 2;
    OpenStartScreenBeneath();
    g_ServerListGump = new CServerListGump;
    CGump::Attach(g_ServerListGump, nullptr, 0);
    AddFrontEndButtons(g_ServerListGump);
    // Two pixels below the text's top lies in the first row, so the picture includes a hovered
    // row. By distance the order is Highmoor (1), Lakeshore (3), Saltmarsh (9), which makes it
    // Highmoor, also the last server used.
    g_ServerListGump->m_List->OnMouseOver(80, g_ServerListGump->m_List->m_TextTop + 2);
    ExpectPicture("front_end_server_list");
}

TEST_F(FrontEndPicture, TheCharacterListAndTheDeleteConfirmation) {
    OpenCharacterList()->SelectRow(1);
    ExpectPicture("front_end_character_list");
    // The confirmation is asked for while row 1, Bran, is still selected, so the second picture
    // shows it over the same list.
    g_LoginGump->AskDeleteCharacter();
    ExpectPicture("front_end_delete_confirmation");
}

} // namespace
