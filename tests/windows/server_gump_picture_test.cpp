// Pictures of a server-described gump drawn with the synthetic installation's art, fonts and
// hues (a frame, a checkerboard, tiled art, a hued tile, a highlighted text, check boxes, radio
// buttons, an entry and an HTML pane) in 555 and in 565, and of name labels over an item and a
// mobile, against pictures a person has looked at (tests/fixtures/server_gump_555.png,
// server_gump_565.png, name_labels.png).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/cliloc.h"
#include "base/data_files.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump_fixture.h"
#include "net/network_poll.h"
#include "picture_check.h"
#include "png_writer.h"
#include "support/settings_folder.h"
#include "synthetic_game_data.h"
#include "windows/game_area.h"
#include "windows/generic_gump.h"
#include "windows/name_label.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/world_state.h"

namespace server_gump_picture_test {
namespace {

constexpr const char* kLayout =
    "{resizepic 0 0 3500 300 220}{checkertrans 200 10 80 40}{gumppictiled 16 200 268 6 2700}"
    "{tilepic 220 60 9}{tilepichue 250 60 9 33}"
    "{text 20 16 2 0}{checkbox 20 50 210 211 1 1}{text 44 48 2 1}{checkbox 20 74 210 211 0 2}"
    "{group 1}{radio 20 104 210 211 1 3}{radio 50 104 210 211 0 4}{endgroup}"
    "{resizepic 20 134 3000 170 28}{textentry 26 138 156 20 2 5 2}"
    "{htmlgump 200 110 90 80 3 1 0}";

class ServerGumpPictures : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ASSERT_TRUE(OpenSyntheticGameData(m_Folder));
        ResetWorldState();
        InitTiledata();
        SetUnicodeFont(1);
        ResetServerGumpHover();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ApplyUse565Setting("off");
        ResetWorldState();
        FreeTiledata();
        g_ClilocTable.reset();
        FreeFonts();
        ResetTextStyle();
        ClearHues();
        GumpTest::TearDown();
    }

    static std::vector<uint16_t> Paint(const Rect& cut) { return PaintGumpLayer(cut); }
    void ExpectGump(const char* name, bool use565) {
        ApplyUse565Setting(use565 ? "on" : "off");
        CGenericGump* gump = OpenServerGump(10, 10, kLayout,
                                            {u"The order form", u"Warm loaves", u"Nell",
                                             u"<b>Notes</b><br>Loaves at dawn, <i>cakes</i> at noon."},
                                            1, 2);
        // The highlighted form of a text: the label the virtue pictures show.
        gump->AddTextLabel(u" Highlighted")->m_Highlighted = 1;
        CGenericGumpElement& label = *gump->Elements().back();
        label.m_X = 20;
        label.m_Y = 172;
        label.m_Width = 130;
        label.m_Height = 22;
        label.m_ArtId = 53;
        gump->Rebuild();
        EXPECT_TRUE(
            MatchesCommittedPicture(name, 320, 240, PixelsToRgb(Paint(Rect{0, 0, 320, 240}), use565)));
        delete gump;
    }

    CSettingsTestFolder m_Folder;
};

TEST_F(ServerGumpPictures, AGumpOfEveryKindIn555) {
    ExpectGump("server_gump_555", false);
}

TEST_F(ServerGumpPictures, AGumpOfEveryKindIn565) {
    ExpectGump("server_gump_565", true);
}

TEST_F(ServerGumpPictures, NameLabelsOverAnItemAndAMobile) {
    CreateGameConnection(); // a mobile's label asks for its name
    g_ViewScrollX = g_ViewScrollY = 0;
    g_GameAreaGump = new CMapGump;
    auto* cloak = new CItem(0x40000050, 9, 0);
    cloak->m_ScreenRect = Rect{60, 40, 100, 80};
    auto* mobile = new CMobile(0x250, 400, 0);
    mobile->m_Notoriety = 6;
    mobile->m_ScreenRect = Rect{60, 110, 100, 170};
    for (CItem* object : {static_cast<CItem*>(cloak), static_cast<CItem*>(mobile)}) {
        auto* label = new CNameLabelGump(object);
        CGump::Attach(label, nullptr, 0);
        label->FollowObject();
        if (object == mobile) label->SetName("Hedda the baker of the hamlet on the road by the pond");
    }
    EXPECT_TRUE(
        MatchesCommittedPicture("name_labels", 160, 100, PixelsToRgb(Paint(Rect{0, 10, 160, 110}), false)));
    ResetNetworkState();
}

} // namespace
} // namespace server_gump_picture_test
