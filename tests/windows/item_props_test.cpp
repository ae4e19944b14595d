// The item properties window: the hover delay of Follow Mouse, the Single Click hide time and
// its deferred lists, the mode stepped by a double click and saved, the icon standing in the
// window's place, the desktop record, sizes and places, and a deleted object.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/icon_places.h"
#include "gump/mouse.h"
#include "settings/options.h"
#include "speech_fixture.h"
#include "support/cliloc_fixture.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scope_restore.h"
#include "windows/desktop_layout.h"
#include "windows/item_props.h"
#include "windows/window_func.h"
#include "world/feature_flags.h"
#include "world/property_cache.h"
#include "world/serial_index.h"

namespace item_props_test {
namespace {

constexpr uint32_t kSword = 0x40000100;
constexpr uint32_t kShield = 0x40000101;

class ItemPropsTest : public SpeechTest {
protected:
    void SetUp() override {
        SpeechTest::SetUp();
        ResetPropertyCache();
        g_ExtendedFeatures = 1;
        g_OptionItemPropsIcon = 1;
        g_ItemPropsPlaceX = g_ItemPropsPlaceY = 2000;
        g_ItemPropsObject = g_ItemPropsHoverObject = g_ItemPropsHoverTime = 0;
        m_Clock.Set(1000);
        SetMousePosition(320, 240);
        m_Sword = new CItem(kSword, 0x0F5E, 0);
        m_Shield = new CItem(kShield, 0x1B72, 0);
    }
    void TearDown() override {
        delete g_ItemPropsWindow;
        SetItemPropsMode(2, false);
        g_ExtendedFeatures = 0;
        if (IsValidObject(m_Sword)) m_Sword->Destroy();
        if (IsValidObject(m_Shield)) m_Shield->Destroy();
        ResetPropertyCache();
        SpeechTest::TearDown();
    }
    static void GiveList(uint32_t serial, int lines) {
        RemovePropertyList(serial);
        StorePropertyList(serial, 1, 1050000, nullptr);
        for (int i = 0; i < lines; ++i)
            StorePropertyList(serial, 1, 1060000 + static_cast<uint32_t>(i), nullptr);
    }
    static bool Shown() { return g_ItemPropsWindow && !g_ItemPropsWindow->m_Minimized; }

    CClilocFixture m_Texts{{{1050000, "a sword"}, {1060000, "sharp"}, {1060001, "light"}}};
    // A double click on the window saves the mode it steps to as the option.
    const CKeepValue<char[kStringOptionSize]> m_KeepMode{g_OptionItemPropsMode};
    CItem* m_Sword = nullptr;
    CItem* m_Shield = nullptr;
};

TEST_F(ItemPropsTest, FollowMouseWaitsFourHundredMillisecondsPerObject) {
    SetItemPropsMode(2, false);
    new CNewItemPropGump(-1, -1);
    GiveList(kShield, 1);
    ShowItemProps(kSword, 0, 1);
    m_Clock.Advance(300);
    ShowItemProps(kShield, 0, 1); // a new object restarts the delay
    m_Clock.Advance(300);
    TickItemProps();
    EXPECT_FALSE(Shown());
    m_Clock.Advance(100);
    TickItemProps();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(g_ItemPropsObject, kShield);
    // Beside the pointer, to its lower left.
    EXPECT_EQ(g_ItemPropsWindow->m_X + g_ItemPropsWindow->m_Width, 310);
    EXPECT_EQ(g_ItemPropsWindow->m_Y, 250);
    // The icon holds the window's resting place while it is out; leaving gives it back.
    ASSERT_NE(g_ItemPropsWindow->m_Icon, nullptr);
    const int32_t iconX = g_ItemPropsWindow->m_Icon->m_X, iconY = g_ItemPropsWindow->m_Icon->m_Y;
    HideItemProps();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(g_ItemPropsWindow->m_Icon, nullptr);
    EXPECT_EQ(g_ItemPropsWindow->m_X, iconX);
    EXPECT_EQ(g_ItemPropsWindow->m_Y, iconY);
    EXPECT_EQ(g_ItemPropsObject, 0u);
    // Without the icon option the minimized window is not seen in this mode.
    g_OptionItemPropsIcon = 0;
    TickItemProps();
    EXPECT_EQ(g_ItemPropsWindow->m_Visible, 0);
    g_OptionItemPropsIcon = 1;
    TickItemProps();
    EXPECT_EQ(g_ItemPropsWindow->m_Visible, 1);
}

TEST_F(ItemPropsTest, SingleClickStaysFiveSecondsForFourLinesAndFetchesADeferredList) {
    SetItemPropsMode(3, false);
    new CNewItemPropGump(-1, -1);
    ShowItemProps(kSword, 0, 1); // hovering does nothing in this mode
    EXPECT_FALSE(Shown());
    GiveList(kSword, 3); // four entries with the name line
    ShowItemProps(kSword, 1, 1);
    ASSERT_TRUE(Shown());
    m_Clock.Advance(4999);
    HideItemProps();
    TickItemProps();
    EXPECT_TRUE(Shown());
    m_Clock.Advance(1);
    TickItemProps();
    EXPECT_FALSE(Shown());

    DeferPropertyList(kShield);
    ShowItemProps(kShield, 1, 1);
    EXPECT_TRUE(g_PendingPropertyRequests.count(kShield));
}

TEST_F(ItemPropsTest, ADoubleClickStepsTheModeAndSavesIt) {
    SetItemPropsMode(1, false);
    auto* window = new CNewItemPropGump(-1, -1);
    EXPECT_FALSE(window->m_Minimized); // Always Up opens expanded
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    m_Clock.Advance(100);
    window->OnLeftDown(5, 5);
    window->OnLeftUp(5, 5);
    EXPECT_EQ(g_ItemPropsMode, 2);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "Follow Mouse");
    EXPECT_TRUE(window->m_Minimized);
    // Modes past the last wrap to At Icon.
    SetItemPropsMode(7, true);
    EXPECT_EQ(g_ItemPropsMode, 0);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "At Icon");
}

TEST_F(ItemPropsTest, SizesAndPlaces) {
    // Always Up without an object: "No Data" in the smallest Always Up window.
    SetItemPropsMode(1, false);
    auto* window = new CNewItemPropGump(-1, -1);
    EXPECT_EQ(window->m_BodyText.GetLength(), 7);
    EXPECT_EQ(window->m_Width, 278);
    EXPECT_EQ(window->m_Height, 120 + 24);
    // Kept on screen from the far-off default place.
    EXPECT_EQ(window->m_X + window->m_Width, g_BackBufferWidth);
    EXPECT_EQ(window->m_Y + window->m_Height, g_BackBufferHeight);

    // A list of 200 lines is cut to the screen.
    GiveList(kSword, 200);
    ShowItemProps(kSword, 0, 1);
    EXPECT_LE(window->m_Height, g_BackBufferHeight);
    EXPECT_LE(window->m_Width, g_BackBufferWidth);

    // Follow Mouse at each edge: beside the pointer, on the other side or above it when the
    // screen ends.
    SetItemPropsMode(2, false);
    GiveList(kSword, 1);
    struct Case {
        int32_t mouseX, mouseY;
        bool right, above;
    } cases[] = {
        {320, 240, false, false}, {5, 240, true, false}, {320, 470, false, true}, {5, 470, true, true}};
    for (const Case& c : cases) {
        SetMousePosition(c.mouseX, c.mouseY);
        g_ItemPropsHoverObject = 0;
        ShowItemProps(kSword, 0, 1);
        m_Clock.Advance(400);
        ShowItemProps(kSword, 0, 1);
        ASSERT_TRUE(Shown());
        int32_t mx = 0, my = 0;
        GetMousePosition(mx, my);
        EXPECT_EQ(window->m_X >= mx, c.right) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(window->m_Y < my, c.above) << c.mouseX << "," << c.mouseY;
        EXPECT_GE(window->m_X, 0);
        EXPECT_LE(window->m_Y + window->m_Height, g_BackBufferHeight);
        HideItemProps();
    }
}

TEST_F(ItemPropsTest, ARefreshRestoresTheWindowToWhereItStands) {
    g_MinimizedPlaces.clear();
    SetItemPropsMode(0, false);
    auto* window = new CNewItemPropGump(150, 130);
    g_ItemPropsPlaceX = 150;
    g_ItemPropsPlaceY = 130;
    GiveList(kSword, 1);
    ShowItemProps(kSword, 0, 1);
    m_Clock.Advance(400);
    TickItemProps();
    ASSERT_TRUE(Shown());
    // Moved by hand, then the object's list grows: the window stays, and the place it is
    // restored to is where it stood.
    window->MoveTo(200, 160, 1, nullptr, 1);
    GiveList(kSword, 2);
    RefreshItemPropsWindow(1);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(window->m_X, 200);
    EXPECT_EQ(window->m_Y, 160);
    EXPECT_EQ(window->m_RestoreX, 200);
    EXPECT_EQ(window->m_RestoreY, 160);
    EXPECT_TRUE(g_MinimizedPlaces.empty()) << "the minimize on the way keeps no icon place";
}

TEST_F(ItemPropsTest, TheIconMovesOnlyAfterFourPixelsAndAMoveIsNoClick) {
    SetItemPropsMode(2, false);
    auto* window = new CNewItemPropGump(100, 120);
    auto* icon = new CItemPropertiesIconGump(window, 100, 120);
    window->m_Icon = icon;
    icon->OnLeftDown(5, 5);
    icon->OnMouseDrag(9, 1);
    EXPECT_EQ(icon->m_X, 100) << "4 pixels are still a click";
    EXPECT_EQ(icon->m_Y, 120);
    icon->OnMouseDrag(10, 5);
    EXPECT_EQ(icon->m_X, 105);
    icon->OnMouseDrag(11, 6); // once moving it follows every pixel
    EXPECT_EQ(icon->m_X, 111);
    EXPECT_EQ(icon->m_Y, 121);
    icon->OnLeftUp(11, 6);
    // The press that moved it does not pair with the next click; two quick clicks step the mode
    // (which takes the icon down).
    const CObjectHandle<CGump> handle(icon);
    m_Clock.Advance(100);
    icon->OnLeftDown(5, 5);
    icon->OnLeftUp(5, 5);
    ASSERT_EQ(g_ItemPropsMode, 2);
    ASSERT_TRUE(IsValidObject(handle));
    m_Clock.Advance(100);
    icon->OnLeftDown(5, 5);
    icon->OnLeftUp(5, 5);
    EXPECT_EQ(g_ItemPropsMode, 3);
}

TEST_F(ItemPropsTest, ADeletedObjectHidesTheWindowAndTheDesktopKeepsItsPlace) {
    SetItemPropsMode(2, false);
    auto* window = new CNewItemPropGump(100, 120);
    g_ItemPropsPlaceX = 100;
    g_ItemPropsPlaceY = 120;
    ShowItemProps(kSword, 0, 1);
    m_Clock.Advance(400);
    TickItemProps();
    ASSERT_TRUE(Shown());
    m_Sword->Destroy();
    TickItemProps();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(g_ItemPropsObject, 0u);

    // Record 23 holds the resting place and brings it back.
    window->m_X = 140;
    window->m_Y = 150;
    const std::vector<uint8_t> desktop = BuildDesktop();
    delete window;
    g_ItemPropsPlaceX = g_ItemPropsPlaceY = 0;
    ReadDesktop(desktop);
    EXPECT_EQ(g_ItemPropsPlaceX, 140);
    EXPECT_EQ(g_ItemPropsPlaceY, 150);
}

// The four modes side by side in one picture: Always Up and At Icon with their framed look,
// Follow Mouse and Single Click beside the pointer with the icon at the resting place, and the
// minimized window.
TEST_F(ItemPropsTest, PicturesOfTheModes) {
    for (int row : {kRowGumpIdx, kRowGumpArt})
        g_DataFileTable[row].present = true;
    AddItemPropsGumpArt([](uint32_t id, const CImage& image) {
        const std::vector<uint8_t> bytes = EncodeGumpArt(image);
        ASSERT_TRUE(WriteDataPatch(kRowGumpIdx, kRowGumpArt, static_cast<int32_t>(id), GumpArtExtra(image),
                                   bytes, static_cast<int32_t>(bytes.size())));
    });
    GiveList(kSword, 2);
    std::vector<uint16_t> picture(640 * 480, 0);
    auto snap = [&](int32_t left, int32_t top) {
        const std::vector<uint16_t> frame = PresentGumps();
        for (int32_t y = 0; y < 240; ++y)
            for (int32_t x = 0; x < 320; ++x)
                picture[static_cast<size_t>(top + y) * 640 + left + x] =
                    frame[static_cast<size_t>(y) * 640 + x];
    };
    g_ItemPropsPlaceX = 10;
    g_ItemPropsPlaceY = 10;
    // Always Up, expanded at its place.
    SetItemPropsMode(1, false);
    auto* window = new CNewItemPropGump(-1, -1);
    ShowItemProps(kSword, 0, 1);
    snap(0, 0);
    // At Icon: shown after the hover delay at the same place, then minimized.
    SetItemPropsMode(0, false);
    ShowItemProps(kSword, 0, 1);
    m_Clock.Advance(400);
    TickItemProps();
    snap(320, 0);
    // Follow Mouse: beside the pointer, the icon at the resting place.
    SetItemPropsMode(2, false);
    SetMousePosition(300, 60);
    ShowItemProps(kSword, 0, 1);
    m_Clock.Advance(400);
    TickItemProps();
    ASSERT_NE(window->m_Icon, nullptr);
    snap(0, 240);
    // Minimized in Single Click mode.
    HideItemProps();
    SetItemPropsMode(3, false);
    snap(320, 240);
    EXPECT_TRUE(MatchesCommittedPicture("item_props_modes", 640, 480, PixelsToRgb(picture, false)));
}

} // namespace
} // namespace item_props_test
