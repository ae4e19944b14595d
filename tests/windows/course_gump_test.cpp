// The course map: the land counted from hand-made run files (skips, saturation, truncation,
// hostile headers and rectangles), its colours, and the pin editing by scripted mouse with the
// messages it sends: insert near a line, append farther off, the drag thresholds, drops inside
// and outside, end pins, window moves, the pin limit, closing, and a server change mid-drag.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "art_fixtures.h"
#include "base/byte_order.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump_fixture.h"
#include "net/transport/connection.h"
#include "picture_check.h"
#include "platform/double_click.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "support/scripted_input.h"
#include "support/settings_folder.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "windows/course_gump.h"
#include "windows/course_map.h"
#include "world/world_state.h"

namespace course_gump_test {
namespace {

using Bytes = std::vector<uint8_t>;
using platform::EventKind;

// Serial of the fixture's map item; Pin writes it into each expected message.
constexpr uint32_t kMapSerial = 0x40000321;
// Wait moves the fake clock one past this, so that a single press is no longer a possible double
// click.
constexpr uint32_t kDoubleClick = 300;

// Run bytes after the int32 width and height.
Bytes RunFile(int32_t width, int32_t height, const Bytes& runs) {
    // The header is little-endian and the runs are taken as they are. Nothing checks that they
    // fill the size, which lets the tests build short and impossible files.
    Bytes file(8);
    StoreU32LE(file.data(), static_cast<uint32_t>(width));
    StoreU32LE(file.data() + 4, static_cast<uint32_t>(height));
    file.insert(file.end(), runs.begin(), runs.end());
    return file;
}

// The counts lie row by row. An empty result reads as 0, so a test can ask for a pixel without
// indexing into nothing.
int32_t CountAt(const CourseLandCounts& land, int32_t mapWidth, int32_t x, int32_t y) {
    return land.counts.empty() ? 0 : land.counts[static_cast<size_t>(y) * mapWidth + x];
}

TEST(CourseLand, HandCountedRuns) {
    // 4 x 3 pixels onto a 2 x 3 map: two image columns fall on each map column.
    // Row 0: 2 land, 2 skipped; row 1: a run of 0 land, then 4 land; row 2: a run of 0 skipped.
    const Bytes file = RunFile(4, 3, {0x82, 0x02, 0x80, 0x84, 0x00, 0x04});
    // In a run byte the high bit means land and the low seven bits are the length: 0x82 is two
    // land, 0x02 two skipped. Row 0 has land in image columns 0 and 1, which both fall on map
    // column 0, so it counts 2.
    const CourseLandCounts land = CountCourseLand(file, 0, 0, 5120, 4096, 2, 3);
    ASSERT_EQ(land.counts.size(), 6u);
    // levels is the highest count found.
    EXPECT_EQ(land.levels, 2);
    const int32_t expected[3][2] = {{2, 0}, {2, 2}, {0, 0}};
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(CountAt(land, 2, x, y), expected[y][x]) << x << "," << y;

    // A skip longer than the rest of its row carries on in the next one.
    const Bytes skips = RunFile(200, 2, {0x7F, 0x7F, 0x83});
    // The two skips make 254 pixels, 200 for row 0 and 54 of row 1, so the three land pixels of
    // 0x83 lie at x 54 to 56 in row 1. The loop also looks one pixel past either end.
    const CourseLandCounts skipped = CountCourseLand(skips, 0, 0, 5120, 4096, 200, 2);
    for (int32_t x = 53; x <= 57; ++x)
        EXPECT_EQ(CountAt(skipped, 200, x, 1), x >= 54 && x <= 56 ? 1 : 0) << x;
    EXPECT_EQ(CountAt(skipped, 200, 54, 0), 0);

    // A quarter of the world: image columns 0 and 1 of 8, rows 0 to 1 of 4, onto 4 x 2 pixels.
    const Bytes quarter = RunFile(8, 4, {0x88, 0x88, 0x88, 0x88});
    // Each 0x88 is one full row of 8 land pixels. 1280 of 5120 world units are 2 of the 8 image
    // columns; spread over 4 map pixels they fall on x 0 and 2, and the pixels between stay empty.
    const CourseLandCounts part = CountCourseLand(quarter, 0, 0, 1280, 2048, 4, 2);
    EXPECT_EQ(part.levels, 1);
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(CountAt(part, 4, x, 0), x % 2 == 0 ? 1 : 0) << "xStep 512: every other column";
}

TEST(CourseLand, CountsSaturateAt255) {
    // 1024 land pixels of one row all fall on the single map pixel.
    Bytes runs(8, 0xFF);
    runs.push_back(0x88);
    const CourseLandCounts land = CountCourseLand(RunFile(1024, 1, runs), 0, 0, 5120, 4096, 1, 1);
    ASSERT_EQ(land.counts.size(), 1u);
    EXPECT_EQ(land.counts[0], 255);
    EXPECT_EQ(land.levels, 255);
}

TEST(CourseLand, HostileFilesAndRectanglesGiveNoLand) {
    // Land everywhere, so where this file gives no counts the rectangle or the map size is the
    // reason.
    const Bytes good = RunFile(4, 3, {0x84, 0x84, 0x84});
    struct Case {
        const char* what;
        Bytes file;
        int32_t left, top, right, bottom, width, height;
    };
    // Each row has one thing wrong. The huge sizes multiply far past 32 bits, and the short header
    // stops after 5 of its 8 bytes.
    const Case cases[] = {
        {"equal left and right", good, 100, 0, 100, 4096, 10, 10},
        {"equal top and bottom", good, 0, 50, 5120, 50, 10, 10},
        {"right below left", good, 4000, 0, 100, 4096, 10, 10},
        {"bottom above top", good, 0, 4000, 5120, 10, 10, 10},
        {"map too wide", good, 0, 0, 5120, 4096, 2049, 10},
        {"map too high", good, 0, 0, 5120, 4096, 10, 60000},
        {"no map", good, 0, 0, 5120, 4096, 0, 10},
        {"negative width", RunFile(-4, 3, {0x84}), 0, 0, 5120, 4096, 10, 10},
        {"huge width", RunFile(0x7FFFFFFF, 0x7FFFFFFF, {0xFF}), 0, 0, 5120, 4096, 10, 10},
        {"zero height", RunFile(4, 0, {0x84}), 0, 0, 5120, 4096, 10, 10},
        {"short header", Bytes{4, 0, 0, 0, 3}, 0, 0, 5120, 4096, 10, 10},
    };
    for (const Case& c : cases) {
        const CourseLandCounts land =
            CountCourseLand(c.file, c.left, c.top, c.right, c.bottom, c.width, c.height);
        EXPECT_TRUE(land.counts.empty()) << c.what;
        // levels is 1 and not 0 even when there is no land.
        EXPECT_EQ(land.levels, 1) << c.what;
    }
    // A rectangle past the world is cut to it.
    const CourseLandCounts wide = CountCourseLand(good, 0, 0, 60000, 60000, 4, 3);
    // Cut to 5120 x 4096, the 4 x 3 image matches the 4 x 3 map pixel for pixel. Uncut, the land
    // would shrink into the top left corner and the last pixel would count 0.
    EXPECT_EQ(CountAt(wide, 4, 3, 2), 1);
}

TEST(CourseLand, ATruncatedFileCountsWhatItHolds) {
    const Bytes whole = RunFile(4, 2, {0x84, 0x84});
    // Takes off the one run that holds row 1, so row 0 counts in full and row 1 stays empty.
    const Bytes cut(whole.begin(), whole.end() - 1);
    const CourseLandCounts land = CountCourseLand(cut, 0, 0, 5120, 4096, 4, 2);
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_EQ(CountAt(land, 4, x, 0), 1);
        EXPECT_EQ(CountAt(land, 4, x, 1), 0);
    }
}

TEST(CourseLand, ColoursTakeTheRampOfHue348) {
    LoadFixtureHues();
    EXPECT_EQ(CourseLandColour(1, 1), FixtureHueColour(348, 0)) << "all count 1: index 0";
    EXPECT_EQ(CourseLandColour(4, 4), FixtureHueColour(348, 0)) << "the highest count: index 0";
    // The expected places in the ramp fit 31 * (levels - count) / levels, rounded down: 31 * 3 / 4
    // = 23 here and 31 / 2 = 15 for the next.
    EXPECT_EQ(CourseLandColour(1, 4), FixtureHueColour(348, 23));
    EXPECT_EQ(CourseLandColour(1, 2), FixtureHueColour(348, 15));
    g_Use565 = true;
    const uint16_t c = FixtureHueColour(348, 15);
    // Red and green move up one bit, which leaves the lowest of the six green bits 0; blue keeps
    // its five bits.
    EXPECT_EQ(CourseLandColour(1, 2), static_cast<uint16_t>(((c & 0x7FE0) << 1) | (c & 0x1F)));
    g_Use565 = false;
    ClearHues();
}

// Opens course windows on one map item and plays mouse events at them. The windows sit at the
// screen's corner, so screen and window coordinates are the same until one is moved.
class CourseGump : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // The land file is looked for in the installation.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        ResetWorldState();
        AddCourseGumpArt(InstallGumpArtImage);
        InstallSyntheticFonts();
        LoadFixtureHues();
        platform::SetDoubleClickTime(kDoubleClick);
        // Comes after ResetWorldState, so that the item belongs to the fresh world. This class
        // does not delete it.
        m_Map = new CMapItem(kMapSerial, 0x14EB, 0, 1);
    }
    void TearDown() override {
        // Windows go before the world is reset, because a closing window still reaches into its
        // map item to clear m_MapGump. Each delete takes the window off the list, which ends the
        // loop.
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        RemoveSyntheticFonts();
        ClearHues();
        platform::SetDoubleClickTime(0);
        // One test sets this; left on, it would keep later windows from sending their message on
        // closing.
        g_SuppressDisconnect = false;
        GumpTest::TearDown();
    }
    // A 200 x 150 land map at the screen's corner, editing on; the window spans 244 x 211.
    CCourseGump* Open(bool editing = true) {
        // The window adds 44 to the map's width and 61 to its height. The 0, 0, 512, 512 is the
        // piece of the world shown.
        auto* window = new CCourseGump(0, 0, kCourseLandArt, m_Map, 0, 0, 512, 512, 200, 150);
        CGump::Attach(window, nullptr, 0);
        // SetEditing changes the window only and sends nothing, so the sink is still empty after
        // Open.
        if (editing) window->SetEditing(true);
        return window;
    }
    // Replaces the pins without a message or a redraw, so a test that compares pictures has to
    // have the map drawn again. The points are in window coordinates, frame included.
    void Pins(std::initializer_list<CoursePin> pins) { m_Map->m_Pins.assign(pins.begin(), pins.end()); }
    static void Press(int32_t x, int32_t y) { PlayMouseEvents({MouseEvent(EventKind::MouseDown, x, y)}); }
    static void Move(int32_t x, int32_t y) { PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y)}); }
    static void Release(int32_t x, int32_t y) { PlayMouseEvents({MouseEvent(EventKind::MouseUp, x, y)}); }
    // Past the double-click time: a lone press settles.
    void Wait() {
        m_Clock.Advance(kDoubleClick + 1);
        UpdateMouse();
    }
    // A click takes effect only once it can no longer become a double click, hence the wait at the
    // end.
    void Click(int32_t x, int32_t y) {
        Press(x, y);
        Release(x, y);
        Wait();
    }
    // The 0x56 message as the client sends it.
    static Bytes Pin(uint8_t action, uint8_t number, int32_t x, int32_t y) {
        // Eleven bytes: id, serial, action, pin number, then x and y, high bytes first. The
        // actions seen here are 1 append, 2 insert, 3 move, 4 remove, 5 clear and 6 for editing.
        Bytes m{0x56, 0, 0, 0, 0, action, number, 0, 0, 0, 0};
        StoreU32BE(m.data() + 1, kMapSerial);
        // Messages count from the map area's corner, window points from the window's. Passing
        // kCourseMapLeft and kCourseMapTop thus gives the 0, 0 of messages that carry no point.
        StoreU16BE(m.data() + 7, static_cast<uint16_t>(x - kCourseMapLeft));
        StoreU16BE(m.data() + 9, static_cast<uint16_t>(y - kCourseMapTop));
        return m;
    }
    CSettingsTestFolder m_Folder;
    CMapItem* m_Map = nullptr;
    CSentMessages m_Sent;
};

TEST_F(CourseGump, SizesAndButtons) {
    CCourseGump* window = Open(false);
    EXPECT_EQ(window->m_Width, 244);
    EXPECT_EQ(window->m_Height, 211);
    // The window enters itself in its map item, and its destructor takes the entry out again, as
    // checked further down.
    EXPECT_EQ(m_Map->m_MapGump, window);
    ASSERT_NE(window->m_ClearButton, nullptr);
    EXPECT_EQ(window->m_ClearButton->m_Visible, 0);
    EXPECT_EQ(window->m_EditButton->m_X, 244 / 2 - 70);
    window->SetEditing(true);
    EXPECT_EQ(window->m_ClearButton->m_Visible, 1);
    EXPECT_EQ(window->m_EditButton->m_CurrentFrame, 1);
    // In the editing state the button shows its other frame and is centred on the window's middle,
    // 122.
    EXPECT_EQ(window->m_EditButton->m_X, 122 - GetGumpArtWidth(5017) / 2);
    window->SetEditing(false);
    EXPECT_EQ(window->m_ClearButton->m_Visible, 0);
    // The server's sizes are bounded before anything is sized from them.
    auto* huge = new CCourseGump(0, 0, kCourseLandArt, nullptr, 0, 0, 100, 100, 60000, 65535);
    EXPECT_EQ(huge->m_Width, kCourseMaxMapSide + 44);
    EXPECT_EQ(huge->m_Height, kCourseMaxMapSide + 61);
    delete huge;
    delete window;
    EXPECT_EQ(m_Map->m_MapGump, nullptr);
    EXPECT_TRUE(m_Sent.Take().empty()) << "not editing: closing sends nothing";
}

TEST_F(CourseGump, AClickNearALineInsertsAtItsMiddle) {
    // added is the pin expected in the list and at its index there. An insert takes the line's
    // middle, not the clicked point, and sends its new index; an append keeps the clicked point
    // and sends number 0.
    struct Case {
        int32_t clickY;
        Bytes sent;
        CoursePin added;
        size_t at;
    };
    // One line from (50, 100) to (150, 100): distance 9 inserts at the middle, 10 appends.
    const Case cases[] = {
        {109, Pin(2, 1, 100, 100), {100, 100}, 1},
        {91, Pin(2, 1, 100, 100), {100, 100}, 1},
        {110, Pin(1, 0, 100, 110), {100, 110}, 2},
    };
    for (const Case& c : cases) {
        Open();
        Pins({{50, 100}, {150, 100}});
        Click(100, c.clickY);
        const auto sent = m_Sent.Take();
        ASSERT_EQ(sent.size(), 1u) << c.clickY;
        EXPECT_EQ(sent[0], c.sent) << c.clickY;
        ASSERT_EQ(m_Map->GetPinCount(), 3) << c.clickY;
        EXPECT_EQ(m_Map->m_Pins[c.at].x, c.added.x) << c.clickY;
        EXPECT_EQ(m_Map->m_Pins[c.at].y, c.added.y) << c.clickY;
        // Closing a window that is being edited sends a message of its own; the Take below drops
        // it before the next case.
        delete g_GumpListHead;
        m_Sent.Take();
    }
}

TEST_F(CourseGump, ClicksAddNothingWithoutEditingOutsideTheMapOrAtFiftyPins) {
    CCourseGump* window = Open(false);
    Click(100, 100);
    window->SetEditing(true);
    Click(10, 100); // on the frame, left of the map area
    // Fills the list directly, which sends nothing. The pins lie along y = 40, so the click at y =
    // 170 would be an append if there were room.
    for (int16_t n = 0; n < kCourseEditPinLimit; ++n)
        m_Map->m_Pins.push_back({static_cast<int16_t>(30 + n * 3), 40});
    Click(120, 170);
    // One check for all three clicks: not editing, off the map area, and list full.
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(m_Map->GetPinCount(), kCourseEditPinLimit);
    // A double click does nothing either.
    m_Map->m_Pins.clear();
    // The list was just emptied, so the limit cannot be what stops these clicks. The clock stands
    // still between the two presses, which makes them a double click.
    Press(100, 100);
    Release(100, 100);
    Press(100, 100);
    Release(100, 100);
    Wait();
    EXPECT_EQ(m_Map->GetPinCount(), 0);
}

TEST_F(CourseGump, MovingFourPixelsIsNoDragFiveIs) {
    CCourseGump* window = Open();
    Pins({{60, 60}, {120, 60}, {180, 60}});
    Press(120, 60);
    // Four pixels on both axes at once is still no drag, though the straight distance is over 5:
    // each axis is measured by itself.
    Move(124, 64);
    EXPECT_FALSE(window->PinInFlight());
    EXPECT_EQ(m_Map->GetPinCount(), 3);
    Move(125, 60);
    EXPECT_TRUE(window->PinInFlight());
    EXPECT_EQ(m_Map->GetPinCount(), 2) << "the pin in flight is out of the list";
    EXPECT_EQ(window->m_NeighbourCount, 2);
    // These fit places counted from 1 in the list without the held pin: (60, 60) is 1 and (180,
    // 60) is 2.
    EXPECT_EQ(window->m_NeighbourNumbers[0], 1);
    EXPECT_EQ(window->m_NeighbourNumbers[1], 2);
    EXPECT_TRUE(m_Sent.Take().empty()) << "nothing is sent before the drop";
    // Dropped inside: a move of its old place, and it goes back there with the new point.
    Move(130, 100);
    // A pin taken from the middle has a neighbour on both sides; a pin from either end leaves this
    // at 0.
    EXPECT_EQ(window->m_SegmentHidden, 1);
    Release(130, 100);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // The move carries the pin's old index, 1, and is the only message of the whole drag.
    EXPECT_EQ(sent[0], Pin(3, 1, 130, 100));
    ASSERT_EQ(m_Map->GetPinCount(), 3);
    EXPECT_EQ(m_Map->m_Pins[1].x, 130);
    EXPECT_EQ(m_Map->m_Pins[1].y, 100);
    EXPECT_EQ(window->m_SegmentHidden, 0);
    EXPECT_EQ(window->m_X, 0) << "a pin drag never moves the window";
}

TEST_F(CourseGump, AHoldStartsTheDragAtThePressPoint) {
    CCourseGump* window = Open();
    Pins({{60, 60}, {120, 60}});
    Press(120, 60);
    EXPECT_FALSE(window->PinInFlight());
    // No mouse movement here: the clock passing the double-click time starts the drag, so the band
    // is drawn at the press point.
    Wait();
    EXPECT_TRUE(window->PinInFlight());
    EXPECT_EQ(window->m_BandDrawn, 1);
    EXPECT_EQ(window->m_BandX, 120);
    EXPECT_EQ(window->m_NeighbourCount, 1) << "the last pin has only the one before it";
    EXPECT_EQ(window->m_SegmentHidden, 0);
    // Dropped outside the map area: removed, the pins after it renumber.
    Release(5, 60);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // A removal names the pin by its old index and carries 0, 0 for the point.
    EXPECT_EQ(sent[0], Pin(4, 1, kCourseMapLeft, kCourseMapTop));
    EXPECT_EQ(m_Map->GetPinCount(), 1);
}

TEST_F(CourseGump, DroppingAPinOutsideRemovesItAndRenumbers) {
    CCourseGump* window = Open();
    Pins({{60, 60}, {120, 60}, {180, 60}});
    Press(60, 60); // the head: one neighbour, no hidden line
    Move(60, 70);
    ASSERT_TRUE(window->PinInFlight());
    EXPECT_EQ(window->m_NeighbourCount, 1);
    // The neighbour, (120, 60), was second and is first now that the head is lifted out.
    EXPECT_EQ(window->m_NeighbourNumbers[0], 1);
    EXPECT_EQ(window->m_HiddenSegment, -1);
    Move(230, 70); // right of the map area
    Release(230, 70);
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Pin(4, 0, kCourseMapLeft, kCourseMapTop));
    ASSERT_EQ(m_Map->GetPinCount(), 2);
    // The pins behind the removed head move down by one, so the old second pin is now number 0.
    EXPECT_EQ(m_Map->m_Pins[0].x, 120);
}

TEST_F(CourseGump, APressOffThePinsMovesTheWindow) {
    for (const bool editing : {true, false}) {
        CCourseGump* window = Open(editing);
        Pins({{60, 60}});
        // 40 pixels from the pin both ways, so the press takes hold of the window and not of a
        // pin. The window then follows the mouse by 20 and 10.
        Press(100, 100);
        Move(120, 110);
        Release(120, 110);
        EXPECT_EQ(window->m_X, 20) << editing;
        EXPECT_EQ(window->m_Y, 10) << editing;
        // Gives a pending click the time to settle, so that a pin added late would show in the
        // count.
        Wait();
        EXPECT_EQ(m_Map->GetPinCount(), 1) << editing << ": moving the window adds no pin";
        delete window;
        m_Sent.Take();
    }
}

TEST_F(CourseGump, ClosingWhileEditingEndsEditingButNotDuringTeardown) {
    Open();
    delete g_GumpListHead;
    auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // Closing while editing sends action 6, the same message as the edit button.
    EXPECT_EQ(sent[0], Pin(6, 0, kCourseMapLeft, kCourseMapTop));
    Open();
    // With this flag set, deleting a window that is still editing must send nothing.
    g_SuppressDisconnect = true;
    delete g_GumpListHead;
    EXPECT_TRUE(m_Sent.Take().empty());
    // A right click closes the map too.
    g_SuppressDisconnect = false;
    Open(false);
    // Button 3 is the right one. The window is not being edited, and the empty list shows that it
    // was deleted and not just hidden.
    PlayMouseEvents(
        {MouseEvent(EventKind::MouseDown, 100, 100, 3), MouseEvent(EventKind::MouseUp, 100, 100, 3)});
    EXPECT_EQ(g_GumpListHead, nullptr);
}

TEST_F(CourseGump, AServerChangeDuringADragEndsItAndTheServersListStands) {
    CCourseGump* window = Open();
    Pins({{60, 60}, {120, 60}, {180, 60}});
    Press(120, 60);
    Move(130, 90);
    ASSERT_TRUE(window->PinInFlight());
    // What the 0x56 handler does with a server's removal of pin 0.
    EndCourseMapDrag(window);
    m_Map->EditPin(CMapItem::kPinRemove, 0, 0, 0);
    RenderCourseMap(window);
    EXPECT_FALSE(window->PinInFlight());
    ASSERT_EQ(m_Map->GetPinCount(), 2);
    EXPECT_EQ(m_Map->m_Pins[0].x, 120) << "the held pin went back before the server's change";
    // The button is still down from the cut-off drag. The rest of that movement must neither drop
    // a pin nor carry the window along.
    Move(150, 120);
    Release(150, 120);
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(window->m_X, 0);
    EXPECT_EQ(m_Map->GetPinCount(), 2);
    // The server's clear.
    Press(120, 60);
    Move(130, 90);
    ASSERT_TRUE(window->PinInFlight());
    EndCourseMapDrag(window);
    m_Map->EditPin(CMapItem::kPinClear, 0, 0, 0);
    RenderCourseMap(window);
    Release(130, 90);
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(m_Map->GetPinCount(), 0);
}

TEST_F(CourseGump, TheButtonsClearAndAskToEdit) {
    CCourseGump* window = Open();
    Pins({{60, 60}, {120, 60}});
    // Clearing empties the list at once and sends action 5; the edit callback below only asks,
    // with action 6. The messages are checked in that order.
    window->ClearCourseCallback();
    EXPECT_EQ(m_Map->GetPinCount(), 0);
    window->ToggleCourseEditCallback();
    const auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Pin(5, 0, kCourseMapLeft, kCourseMapTop));
    EXPECT_EQ(sent[1], Pin(6, 0, kCourseMapLeft, kCourseMapTop));
}

TEST_F(CourseGump, TheHoverShowsAPreviewAtTheLinesMiddle) {
    CCourseGump* window = Open();
    Pins({{50, 100}, {150, 100}});
    // Five pixels below the line, within the distance that inserts. The preview stands at the
    // middle, (100, 100), where a click would put the pin, and not under the mouse.
    window->OnMouseOver(90, 105);
    EXPECT_EQ(window->m_PreviewShown, 1);
    EXPECT_EQ(window->m_PreviewX, 100);
    EXPECT_EQ(window->m_PreviewY, 100);
    // On a pin a press would take hold of it, so there is no new pin to preview.
    window->OnMouseOver(50, 100); // on a pin
    EXPECT_EQ(window->m_PreviewShown, 0);
    window->OnMouseOver(100, 140); // far from the line
    EXPECT_EQ(window->m_PreviewShown, 0);
}

TEST_F(CourseGump, FiftyPinsStayOnTheList) {
    CCourseGump* window = Open();
    // One pin short of the limit, in rows of ten, 19 pixels apart and 25 down: n = 13 lies at (87,
    // 65).
    for (int32_t n = 0; n < kCourseEditPinLimit - 1; ++n)
        m_Map->m_Pins.push_back(
            {static_cast<int16_t>(30 + (n % 10) * 19), static_cast<int16_t>(40 + (n / 10) * 25)});
    // This click takes the last free place, and the one after it must change nothing.
    Click(210, 170);
    EXPECT_EQ(m_Map->GetPinCount(), kCourseEditPinLimit);
    Click(215, 175);
    EXPECT_EQ(m_Map->GetPinCount(), kCourseEditPinLimit);
    // Five pixels from the line between the first two pins, but with a full list no preview may
    // offer a pin.
    window->OnMouseOver(40, 45);
    EXPECT_EQ(window->m_PreviewShown, 0);
}

// ---- pictures on the synthetic installation ----

class CoursePictures : public CourseGump {
protected:
    void SetUp() override {
        CourseGump::SetUp();
        // Runs after the base SetUp, which has set up the synthetic installation and loaded the
        // fixture hues.
        LoadHues();
    }
    // A missing picture is reported as a failure here rather than read through a null pointer. The
    // pixels are copied because PixelsToRgb works on a vector.
    static ::testing::AssertionResult Matches(const char* name, const CCourseGump& window) {
        const CPixelBuffer* frame = window.Picture();
        if (!frame) return ::testing::AssertionFailure() << "no picture";
        std::vector<uint16_t> pixels(frame->Pixels(), frame->Pixels() + frame->PixelCount());
        return MatchesCommittedPicture(name, frame->Width(), frame->Height(), PixelsToRgb(pixels, false));
    }
};

TEST_F(CoursePictures, LandWithFivePinsAndAPreview) {
    // 640 x 480 world units are 160 x 120 pixels of the installation's land image: one a pixel.
    auto* window = new CCourseGump(0, 0, kCourseLandArt, m_Map, 0, 0, 640, 480, 160, 120);
    CGump::Attach(window, nullptr, 0);
    window->SetEditing(true);
    Pins({{40, 50}, {90, 70}, {150, 60}, {170, 120}, {110, 140}});
    // Close to the middle of the line from (90, 70) to (150, 60), which is (120, 65).
    window->OnMouseOver(121, 67);
    ASSERT_EQ(window->m_PreviewShown, 1);
    EXPECT_EQ(window->LandBuildCount(), 1);
    // Draws once more with the five pins in place; the count below shows that the land is kept
    // from the first time.
    window->RenderMap();
    EXPECT_EQ(window->LandBuildCount(), 1) << "the land is counted once per window";
    EXPECT_TRUE(Matches("course_land_pins", *window));
    // A rubber band while the third pin is in flight.
    window->m_PreviewShown = 0;
    // The preview was switched off by hand just above, so the second picture shows only the band
    // from the held pin.
    Press(150, 60);
    Move(150, 95);
    ASSERT_TRUE(window->PinInFlight());
    EXPECT_TRUE(Matches("course_rubber_band", *window));
    // Drops the pin inside the map, so that no drag is left open when TearDown deletes the window.
    Release(150, 95);
}

TEST_F(CoursePictures, APictureMapAndAnEmptyRectangle) {
    // A drawn map (any art past 5021): green land in a blue sea, in a frame.
    constexpr int32_t kDrawnMap = 5030;
    CImage drawn(160, 120, Rgb555(6, 10, 22));
    drawn.FillRect(0, 0, 160, 3, Rgb555(10, 6, 3));
    drawn.FillRect(0, 117, 160, 3, Rgb555(10, 6, 3));
    drawn.FillRect(30, 30, 70, 50, Rgb555(8, 20, 6));
    InstallGumpArtImage(kDrawnMap, drawn);
    auto* picture = new CCourseGump(0, 0, kDrawnMap, m_Map, 0, 0, 512, 512, 200, 150);
    CGump::Attach(picture, nullptr, 0);
    // The width is that of the art, 160, and not the 200 + 44 that the land map would get.
    EXPECT_EQ(picture->m_Width, 160);
    Pins({{30, 10}});
    picture->RenderMap();
    // Other art brings its own picture, so no land is counted for it.
    EXPECT_EQ(picture->LandBuildCount(), 0);
    EXPECT_TRUE(Matches("course_picture_map", *picture));
    delete picture;
    // Equal edges: the frame only, not one land pixel.
    auto* empty = new CCourseGump(0, 0, kCourseLandArt, nullptr, 100, 0, 100, 512, 60, 40);
    CGump::Attach(empty, nullptr, 0);
    auto* framed = new CCourseGump(0, 0, kCourseLandArt, nullptr, 0, 0, 0, 0, 60, 40);
    CGump::Attach(framed, nullptr, 0);
    const CPixelBuffer* a = empty->Picture();
    const CPixelBuffer* b = framed->Picture();
    // Both windows are made for a 60 x 40 map, so the two pictures have equally many pixels and
    // the first one's count serves for both.
    EXPECT_TRUE(std::equal(a->Pixels(), a->Pixels() + a->PixelCount(), b->Pixels()));
}

} // namespace
} // namespace course_gump_test
