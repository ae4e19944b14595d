// A picture of a short context menu over a world frame: a white, a grey and a coloured entry,
// the second row highlighted and the more button below, against the picture a person has
// looked at (tests/fixtures/context_menu.png). QM_WRITE_CONTEXT_MENU_PICTURE=1 writes it anew.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "context_menu_fixture.h"
#include "graphics/dirty_rects.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "world/cell_grid.h"

// Its colour helper shares a name with the container window's test of the same unity batch.
namespace context_menu_picture_test {
namespace {

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

using ContextMenuPicture = ContextMenuTest;

TEST_F(ContextMenuPicture, AShortMenuWithAHighlightedRowOverTheWorld) {
    LayGrassField();
    RepaintAll();
    ComposeWorldFrame();

    ClickWorldAt(240, 170);
    ShowReply(kObject, {{1, 10, 0},
                        {2, 11, kContextEntryGrey},
                        {3, 12, kContextEntryColoured, Rgb(31, 24, 6)},
                        {4, 1, kContextEntrySecondary}});
    ASSERT_TRUE(IsContextMenuOpen());
    CContextMenuGump* menu = g_ContextMenuGump;
    menu->OnMouseOver(20, 12 + 18 + 4); // the grey row

    RepaintGumps(Rect{0, 0, 640, 480}, 1);
    const std::vector<uint16_t> frame = platform::HeadlessPresentedFrames().back().pixels;
    ASSERT_EQ(frame.size(), size_t{640} * 480);
    const std::vector<uint8_t> actual = PixelsToRgb(frame, false);
    EXPECT_TRUE(MatchesCommittedPicture("context_menu", 640, 480, actual, "QM_WRITE_CONTEXT_MENU_PICTURE"));
}

} // namespace
} // namespace context_menu_picture_test
