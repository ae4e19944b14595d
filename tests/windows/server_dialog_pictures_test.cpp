// Pictures of the server's dialogs drawn with the synthetic installation's art, fonts and hues,
// against pictures a person has looked at: the picture menu in the middle of a slide with hued
// pictures and a name in its field (objpicker_sliding.png), the text menu with three entries,
// one checked (stringpicker.png), the text query with a field and Cancel and without either
// (stringquery.png), and the hue picker with each preview, the last on a 565 screen
// (hue_pickers.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/back_buffer.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/toggle_control.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/settings_folder.h"
#include "windows/picker_gumps.h"
#include "windows/stringquery_gump.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace server_dialog_pictures_test {
namespace {

class ServerDialogPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        LoadHues();
        LoadFonts();
        ResetWorldState();
        InitTiledata();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_Use565 = false;
        ResetWorldState();
        FreeTiledata();
        FreeFonts();
        ClearHues();
        GumpTest::TearDown();
    }

    // The gump layer alone over a black screen, the gump's rectangle cut out.
    static std::vector<uint16_t> Paint(const CGump* gump) {
        return PaintGumpLayer(
            Rect{gump->m_X, gump->m_Y, gump->m_X + gump->m_Width, gump->m_Y + gump->m_Height});
    }
    // Pictures of one width one under the other, as RGB.
    static std::vector<uint8_t> Stack(const std::vector<std::pair<std::vector<uint16_t>, bool>>& parts) {
        std::vector<uint8_t> rgb;
        for (const auto& [pixels, is565] : parts) {
            const std::vector<uint8_t> part = PixelsToRgb(pixels, is565);
            rgb.insert(rgb.end(), part.begin(), part.end());
        }
        return rgb;
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(ServerDialogPictures, PictureMenuMidSlide) {
    auto* picker =
        new CObjpickerGump(20, 20, "What shall the carpenter make?", 1, 1,
                           {{9, 0x21, "a green cloak"}, {8, 0, ""}, {5, 0, ""}, {3, 0, ""}, {6, 0x59, ""}});
    CGump::Attach(picker, nullptr, 0);
    picker->OnMouseOver(kObjpickerStrip.left + 10, 69);
    picker->ObjpickerScrollRightCallback();
    for (int32_t frame = 0; frame < 2; ++frame)
        picker->Tick();
    ASSERT_TRUE(picker->m_Sliding);
    EXPECT_TRUE(MatchesCommittedPicture("objpicker_sliding", picker->m_Width, picker->m_Height,
                                        PixelsToRgb(Paint(picker), false)));
}

TEST_F(ServerDialogPictures, TextMenuWithThreeEntries) {
    auto* picker =
        new CStringpickerGump("Where does the road take you?", 1, 2,
                              {{0, 0, "North, to the mill"},
                               {0, 0, "South, past the pond to the salt marsh road and on to the sea"},
                               {0, 0, "Back to the inn"}});
    CGump::Attach(picker, nullptr, 0);
    // The toggles were made in the entries' order: the back child is the first.
    std::vector<CToggleControlGump*> toggles;
    for (CGump* child = picker->m_LastChild; child; child = child->m_Prev)
        if (child->IsToggleControlGump()) toggles.push_back(static_cast<CToggleControlGump*>(child));
    ASSERT_EQ(toggles.size(), 3u);
    toggles[1]->m_Checked = 1;
    toggles[1]->Redraw();
    EXPECT_TRUE(MatchesCommittedPicture("stringpicker", picker->m_Width, picker->m_Height,
                                        PixelsToRgb(Paint(picker), false)));
}

TEST_F(ServerDialogPictures, TextQueryBothForms) {
    auto* query = new CStringqueryGump(1, 1, "How many loaves of bread would you like today?", 1,
                                       kQueryNumber, 99, "Up to 99 loaves.");
    CGump::Attach(query, nullptr, 0);
    for (char key : std::string("42"))
        g_FocusGump->OnKey(key);
    const std::vector<uint16_t> withField = Paint(query);
    const int32_t width = query->m_Width, height = query->m_Height;
    delete query;
    query = new CStringqueryGump(1, 1, "The bread is baked.", 0, kQueryNoEntry, 0, "Press OK to go on.");
    CGump::Attach(query, nullptr, 0);
    EXPECT_TRUE(MatchesCommittedPicture("stringquery", width, height * 2,
                                        Stack({{withField, false}, {Paint(query), false}})));
}

TEST_F(ServerDialogPictures, HuePickerPreviewsAnd565) {
    std::vector<std::pair<std::vector<uint16_t>, bool>> parts;
    int32_t width = 0, height = 0;
    const auto shoot = [&](CHueGump* picker, bool is565) {
        CGump::Attach(picker, nullptr, 0);
        width = picker->m_Width;
        height = picker->m_Height;
        parts.emplace_back(Paint(picker), is565);
        delete picker;
    };
    // The dye tub's: the cloak in the chosen hue.
    auto* dye = new CHueGump(0x40000603, 0x0FAB, 9);
    dye->m_Hue = 4 * 5 + 2 + 1;
    dye->Redraw();
    shoot(dye, false);
    // The options window's: a gump art, then a label.
    shoot(new CHueGump(0, 0, 2140, 0, nullptr, 302), false);
    shoot(new CHueGump(0, 0, 0, 1, "Speech colour", 47), false);
    // The dye tub's on a 565 screen.
    g_Use565 = true;
    shoot(new CHueGump(0x40000603, 0x0FAB, 9), true);
    g_Use565 = false;
    EXPECT_TRUE(MatchesCommittedPicture("hue_pickers", width, height * 4, Stack(parts)));
}

} // namespace
} // namespace server_dialog_pictures_test
