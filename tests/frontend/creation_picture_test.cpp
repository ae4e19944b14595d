// Pictures of the creation screens on the synthetic installation, against pictures a person has
// looked at (tests/fixtures/creation_*.png). QM_WRITE_FRONT_END_PICTURES=1 writes them anew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "frontend/char_creation_gump.h"
#include "frontend/city_map.h"
#include "frontend/creation_stats.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/main_menu.h"
#include "frontend/professions.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/unicode_fonts.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "gump/gump_manager.h"
#include "gump/list_box.h"
#include "net/network_poll.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "settings/client_state.h"
#include "settings/options.h"
#include "support/fake_clock.h"
#include "support/gump_screen.h"
#include "support/png_writer.h"
#include "support/settings_folder.h"
#include "windows/hue_control.h"
#include "windows/skills.h"
#include "world/game_state.h"

namespace creation_picture_test {
namespace {

// Draws the character creation screens without a visible window and compares the result pixel by
// pixel with stored PNG files. SetUp builds the installation, fonts, hues and texts, then opens a
// screen with the main menu's login part hidden. A test attaches a creation screen, drives it
// through its mouse handlers and hands a name to ExpectPicture, which repaints and compares. The
// screens are held in program-wide globals, so TearDown has to reset them before another test
// runs. The last test compares no picture and checks button positions instead.
class CreationPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        ResetUnicodeFonts();
        g_ClilocTable = std::make_unique<CClilocTable>();
        ASSERT_TRUE(g_ClilocTable->Load("cliloc.enu"));
        // A failed ASSERT inside a helper only leaves that helper, so the wrapper is needed to
        // stop SetUp here too.
        ASSERT_NO_FATAL_FAILURE(OpenGumpScreen("creation"));
        g_GameViewActive = 0;
        g_OptionUseToolTips = 0;
        ResetLoginState();
        g_Professions.clear();
        LoadSkillNames();
        g_MainMenuGump = new CMainMenuGump;
        CGump::Attach(g_MainMenuGump, nullptr, 0);
        g_AcctLoginGump->m_Visible = 0;
    }
    void TearDown() override {
        // A test or a press on the custom button may have set this flag, which changes the cities
        // the map offers.
        g_CustomProfession = false;
        g_Professions.clear();
        CloseGumpScreen();
        ResetNetworkState();
        ResetLoginState();
        FreeFonts();
        ClearHues(); // later tests of the program draw with the hues they load themselves
        g_ClilocTable.reset();
        ResetUnicodeFonts();
    }

    // A failed ASSERT returns from this method only, so a test that takes two pictures still
    // compares the second.
    void ExpectPicture(const std::string& name) {
        // Gumps waiting for deletion must go first, or they could still be painted.
        RunDeferredGumpDeletes();
        RepaintGumps(Rect{0, 0, 640, 480}, 1);
        const auto& frames = platform::HeadlessPresentedFrames();
        ASSERT_FALSE(frames.empty());
        const std::vector<uint8_t> actual = PixelsToRgb(frames.back().pixels, false);
        ASSERT_EQ(actual.size(), size_t{640} * 480 * 3);
        const std::string expectedPath = std::string(QM_FIXTURE_DIR) + "/" + name + ".png";
        // Written before the stored picture is read, so there is something to look at even when
        // that file is missing or differs.
        ASSERT_TRUE(WritePng(std::string(QM_BUILD_DIR) + "/" + name + "_actual.png", 640, 480, actual));
        // Any value counts, even 0, since only the variable's presence is tested. The comparison
        // below then reads back the file just written.
        if (std::getenv("QM_WRITE_FRONT_END_PICTURES")) {
            ASSERT_TRUE(WritePng(expectedPath, 640, 480, actual));
        }
        int32_t width = 0, height = 0;
        std::vector<uint8_t> expected;
        ASSERT_TRUE(ReadPng(expectedPath, width, height, expected)) << "cannot read " << expectedPath;
        ASSERT_EQ(width, 640);
        ASSERT_EQ(height, 480);
        int32_t differing = 0;
        // Three bytes make one pixel, and a pixel counts once however many channels differ: (10,
        // 20, 30) against (10, 21, 31) adds 1.
        for (size_t i = 0; i < actual.size(); i += 3)
            if (!std::equal(actual.begin() + i, actual.begin() + i + 3, expected.begin() + i)) ++differing;
        EXPECT_EQ(differing, 0) << differing << " pixels differ (see " << name << "_actual.png in the build)";
    }

    static CCreationStatsGump* OpenStats() {
        auto* stats = new CCreationStatsGump;
        g_CreationStatsGump = stats;
        CGump::Attach(stats, nullptr, 0);
        return stats;
    }

    CSettingsTestFolder m_Folder;
    CFakeClock m_Clock;
};

TEST_F(CreationPicture, TheStatsScreenFirstLevelAndCustom) {
    CCreationStatsGump* stats = OpenStats();
    ExpectPicture("creation_stats_first_level");
    // The loop walks a copy of the list, so a press that rebuilds m_ProfessionButtons cannot
    // invalidate it.
    for (CProfessionButtonGump* button : std::vector<CProfessionButtonGump*>(stats->m_ProfessionButtons))
        if (button->m_Profession < 0) {
            button->OnLeftDown(1, 1);
            button->OnLeftUp(1, 1);
        }
    // Herbal Lore and Tracking chosen, the third slot still to choose.
    CScrollchoiceSkillGump* list = stats->m_SkillList;
    // The label is clicked first because it decides which slot the list fills. The click lands one
    // pixel inside the row: row 3 is at m_TextTop + 3 * LineHeight() + 1.
    for (const auto& [slot, row] : {std::pair{0, 3}, std::pair{1, 7}}) {
        stats->m_SkillLabels[slot]->OnLeftUp(1, 1);
        list->OnChoose(list->m_TextLeft + 1, list->m_TextTop + row * list->LineHeight() + 1);
    }
    ExpectPicture("creation_stats_custom");
}

TEST_F(CreationPicture, TheAppearanceScreenWithAnOpenHairList) {
    auto* look = new CCharCreationGump;
    g_CharCreationGump = look;
    CGump::Attach(look, nullptr, 0);
    look->m_NameEntry->SetText("Wren");
    look->m_NameEntry->Redraw();
    look->m_Panels[kHairColourPanel]->OnLeftDown(5, 5);
    // Moving over the grid selects a hue but leaves it open, while a press would hide it.
    look->m_HuePickers[kHairHue]->OnMouseOver(60, 150);
    look->m_HuePickers[kHairHue]->m_Visible = 1;
    look->m_HairField->OnLeftDown(2, 2);
    // The open list is found among the top-level gumps. It is dragged over row 3 but not pressed,
    // so it stays open for the picture.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (gump->IsListBoxControlGump()) gump->OnMouseDrag(5, kListBoxRowHeight * 3 + 5);
    ExpectPicture("creation_appearance");
}

TEST_F(CreationPicture, TheMapWithAChosenCity) {
    // City 5, hovered below, is offered only to the custom profession.
    g_CustomProfession = true;
    auto* map = new CCityMapGump(nullptr, 5528);
    g_CityMapGump = map;
    CGump::Attach(map, nullptr, 0);
    const StartCity& corvel = GetStartCity(1);
    // One press and release only chooses the city; a second press soon after would send the create
    // request.
    map->OnLeftDown(corvel.x + 1, corvel.y);
    map->OnLeftUp(corvel.x + 1, corvel.y);
    map->OnMouseOver(GetStartCity(5).x + 1, GetStartCity(5).y);
    // The page buttons down the left edge come with the map, as when creation shows it.
    AddFrontEndButtons(map);
    ExpectPicture("creation_city_map");
}

TEST_F(CreationPicture, ThePageButtonsStandLeftOfThePanelsAndTheMap) {
    // Where each screen's own drawing begins on the left: the appearance panels at x 82, the
    // start map's picture at x 57.
    auto* look = new CCharCreationGump;
    g_CharCreationGump = look;
    CGump::Attach(look, nullptr, 0);
    g_CustomProfession = true;
    auto* map = new CCityMapGump(nullptr, 5528);
    g_CityMapGump = map;
    CGump::Attach(map, nullptr, 0);
    // Only the map needs this call; the appearance screen is expected to have its four buttons
    // already.
    AddFrontEndButtons(map);
    for (const auto& [screen, left] :
         {std::pair<CGump*, int32_t>{look, 82}, std::pair<CGump*, int32_t>{map, 57}}) {
        int32_t pageButtons = 0;
        for (CGump* child = screen->m_FirstChild; child; child = child->m_Next) {
            // Page buttons are recognised by x 14, which leaves them at most 82 - 14 = 68 pixels
            // of width beside the panels and 57 - 14 = 43 beside the map.
            if (!child->IsButtonGump() || child->m_X != 14) continue;
            ++pageButtons;
            EXPECT_GT(child->m_Width, 0);
            EXPECT_LE(child->m_X + child->m_Width, left)
                << screen->GetTypeName() << " button at y " << child->m_Y;
        }
        // Without this count the test would pass if no button stood at x 14.
        EXPECT_EQ(pageButtons, 4) << screen->GetTypeName();
    }
}

} // namespace
} // namespace creation_picture_test
