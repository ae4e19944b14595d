// Buttons (push, toggle, auto-repeat, disabled, blinking), thumbs, check boxes, the options
// scroll bar, the resize handle, plain gumps and the yes/no boxes, driven by direct calls
// and by scripted mouse events through the gump manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control_fonts.h"
#include "graphics/pixel/hues.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_manager.h"
#include "gump/mouse.h"
#include "gump/mouse_tracking.h"
#include "gump/options_scroll_bar.h"
#include "gump/plain_gumps.h"
#include "gump/resize_gump.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump/yes_no_box.h"
#include "gump_fixture.h"
#include "support/question_box.h"

namespace {

// Colours have 15 bits, five to a channel, with red in the highest five and blue in the lowest.
constexpr uint16_t kRed = 0x7C00;
constexpr uint16_t kGreen = 0x03E0;
constexpr uint16_t kBlue = 0x001F;

// A window that records its buttons' callbacks and its children's notices.
class CRecordingWindow : public CGump {
public:
    CRecordingWindow() : CGump(0, 0, 0, nullptr, 0, 300, 200) {}
    // Runs as the buttons' callback. It reads m_ReportedId at the moment of the call, so the log
    // shows whether the button had stored its id by then.
    void Pressed() {
        calls.push_back("callback id " + std::to_string(m_ReportedId));
        if (!m_FirstChild) return;
        // What the callback sees of the button: a toggle's frame is already flipped.
        for (CGump* child = m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump()) frames.push_back(child->m_CurrentFrame);
    }
    // A null child is logged but adds no id, so the two lists can differ in length.
    void OnChildChanged(CGump* child) override {
        calls.push_back("changed");
        if (child) reportedIds.push_back(child->m_ReportedId);
    }
    void OnRightDown(int32_t, int32_t) override { calls.push_back("right down"); }
    void OnRightUp(int32_t, int32_t) override { calls.push_back("right up"); }
    void OnThumbMoved(int32_t position, int32_t extent, CGump*) override {
        calls.push_back("moved " + std::to_string(position) + "/" + std::to_string(extent));
    }
    void OnThumbReleased(int32_t position, int32_t extent, CGump*) override {
        calls.push_back("released " + std::to_string(position) + "/" + std::to_string(extent));
    }
    void OnCommand(int32_t id) override { calls.push_back("command " + std::to_string(id)); }
    void Resize(int32_t width, int32_t height, int32_t value) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(value));
    }
    // All notices share this one log, so a comparison checks their order as well as their number.
    std::vector<std::string> calls;
    std::vector<int32_t> reportedIds; // what each changed child had reported
    // One entry per button child at each callback, so a window with two buttons adds two entries
    // per press.
    std::vector<int32_t> frames;
};

// The cast turns a member of the derived window into the gumps' general callback type. Such a
// callback may only run on a CRecordingWindow, so buttons that use it need m_Window as their
// parent.
const auto kPressed = static_cast<GumpCallback>(&CRecordingWindow::Pressed);

class Controls : public GumpTest {
protected:
    // The base set-up must come first: it gives the Unicode fonts empty bytes, which would wipe
    // out the control fonts if they were already installed.
    void SetUp() override {
        GumpTest::SetUp();
        InstallControlFonts();
        InstallPlainGumpArt(100, 20, 10, kRed);
        InstallPlainGumpArt(101, 20, 10, kGreen);
        InstallPlainGumpArt(102, 20, 10, kBlue);
        InstallPlainGumpArt(103, 20, 10, 0x7FFF);
        m_Window = new CRecordingWindow;
        CPixelBuffer* frame = m_Window->CreateSurface(300, 200);
        // A pixel of 0 is see-through, so the window is filled with 1. That value differs from the
        // art colours, which lets a test tell bare window from button.
        std::fill(frame->Pixels(), frame->Pixels() + frame->PixelCount(), uint16_t{1});
        CGump::Attach(m_Window, nullptr, 0);
    }
    void TearDown() override {
        GumpTest::TearDown();
        RemoveControlFonts();
    }
    // Makes a button with art 100 at rest and art 101 while pressed. The position is relative to
    // the window, which stands at 0, 0 unless a test moves it, so it usually equals the screen
    // position.
    CButtonGump* Button(int32_t kind, int32_t x = 10, int32_t y = 10) {
        auto* button = new CButtonGump(x, y, 0, kind, 0, kPressed, 100, 101, 0);
        CGump::Attach(button, m_Window, 0);
        return button;
    }
    // The colour the gump layer shows at a screen point after a full repaint.
    static uint16_t ShownAt(int32_t x, int32_t y) {
        RepaintGumps(Rect{0, 0, 640, 480}, 0);
        // The pixels must be copied before the restore, which takes the gumps out of the back
        // buffer again.
        const std::vector<uint16_t> pixels = ScreenPixels();
        RestoreGumpLayer();
        return pixels[static_cast<size_t>(y) * 640 + x];
    }
    CRecordingWindow* m_Window = nullptr;
};

TEST_F(Controls, APushButtonCallsOnReleaseWithItsIdReported) {
    CButtonGump* button = Button(kPushButton);
    button->m_ControlId = 7;
    // Asks the button to pass its control id to the parent. The toggle test leaves this unset, and
    // its callback sees id 0.
    button->m_ReportId = 1;
    // The size comes from art 100; none was passed in.
    EXPECT_EQ(button->m_Width, 20);
    EXPECT_EQ(button->m_Height, 10);
    button->OnLeftDown(1, 1);
    EXPECT_EQ(button->m_CurrentFrame, 1);
    EXPECT_EQ(button->m_Pressed, 1);
    EXPECT_TRUE(m_Window->calls.empty());
    EXPECT_EQ(m_Window->m_ReportedId, 0); // only the release reports
    button->OnLeftUp(1, 1);
    EXPECT_EQ(button->m_CurrentFrame, 0);
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"callback id 7"}));
}

TEST_F(Controls, AToggleButtonFlipsBeforeItsCallbackAndThenTellsTheParent) {
    CButtonGump* button = Button(kToggleButton);
    button->OnLeftDown(1, 1);
    EXPECT_EQ(button->m_CurrentFrame, 0);
    button->OnLeftUp(1, 1);
    // The callback already saw frame 1, so the flip comes first, then the callback, then the
    // notice to the parent.
    EXPECT_EQ(m_Window->frames, (std::vector<int32_t>{1}));
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"callback id 0", "changed"}));
    button->OnLeftDown(1, 1);
    button->OnLeftUp(1, 1);
    // The second click flips the frame from 1 back to 0.
    EXPECT_EQ(button->m_CurrentFrame, 0);
}

TEST_F(Controls, AnAutoRepeatButtonCallsOnPressThenFromTheSixthTick) {
    CButtonGump* button = Button(kRepeatButton);
    button->OnLeftDown(1, 1);
    EXPECT_EQ(m_Window->calls.size(), 1u);
    // The press itself made the first call. Ticks 1 to 5 are the pause before repeating and add
    // nothing; ticks 6 to 9 add one call each, which makes 5.
    for (int32_t tick = 1; tick <= 5; ++tick)
        button->OnMouseTick();
    EXPECT_EQ(m_Window->calls.size(), 1u);
    for (int32_t tick = 6; tick <= 9; ++tick)
        button->OnMouseTick();
    EXPECT_EQ(m_Window->calls.size(), 5u);
    button->OnLeftUp(1, 1);
    EXPECT_EQ(m_Window->calls.size(), 5u); // the release calls nothing
    EXPECT_EQ(button->m_CurrentFrame, 0);
    button->OnMouseTick(); // and no longer repeats
    EXPECT_EQ(m_Window->calls.size(), 5u);
}

TEST_F(Controls, ADisabledButtonRecordsThePressButDoesNothing) {
    // The same steps run for each kind because each would act at a different moment: the push and
    // toggle buttons on release, the repeat button on press and on ticks.
    for (int32_t kind : {kPushButton, kToggleButton, kRepeatButton}) {
        SCOPED_TRACE(kind);
        CButtonGump* button = Button(kind);
        button->m_Disabled = 1;
        button->OnLeftDown(1, 1);
        // The pressed flag follows the mouse even when disabled; only the frame and the callback
        // are held back.
        EXPECT_EQ(button->m_Pressed, 1);
        EXPECT_EQ(button->m_CurrentFrame, 0);
        button->OnMouseTick();
        button->OnLeftUp(1, 1);
        EXPECT_EQ(button->m_Pressed, 0);
        EXPECT_EQ(button->m_CurrentFrame, 0);
        EXPECT_TRUE(m_Window->calls.empty());
        delete button;
    }
}

TEST_F(Controls, TheButtonShowsItsStateInTheGumpLayer) {
    // Hue 960 gives disabled buttons one colour.
    for (uint16_t& colour : g_HueTable[960].colors)
        colour = 0x0210;
    CButtonGump* button = Button(kPushButton, 100, 100);
    button->m_HoverArt = 102;
    // The button covers 100 to 119 across and 100 to 109 down, so this point lies inside it.
    EXPECT_EQ(ShownAt(105, 105), kRed);
    button->m_Hover = 1;
    EXPECT_EQ(ShownAt(105, 105), kBlue);
    button->OnLeftDown(1, 1);
    // The hover flag is still set here, so the pressed art wins over the hover art.
    EXPECT_EQ(ShownAt(105, 105), kGreen);
    button->OnLeftUp(1, 1);
    button->m_Hover = 0;
    button->m_Disabled = 1;
    // The disabled button keeps its shape but takes its colour from hue 960.
    EXPECT_EQ(ShownAt(105, 105), 0x0210);
    // A button without a pressed art draws nothing while held.
    button->m_Disabled = 0;
    button->m_PressedArt = 0;
    button->m_CurrentFrame = 1;
    // Frame 1 with no pressed art must not fall back to the resting art, which would show red.
    EXPECT_NE(ShownAt(105, 105), kRed);
}

TEST_F(Controls, BlinkArtShowsTwoTicksInTwelve) {
    CButtonGump* button = Button(kPushButton);
    button->m_BlinkArt = 103;
    std::string seen;
    for (int32_t tick = 0; tick < 24; ++tick) {
        button->Tick();
        seen += button->m_BlinkState ? '#' : '.';
    }
    // The cycle is 12 ticks: 10 dark, then 2 lit. Each character is the state after one tick.
    EXPECT_EQ(seen, "..........##..........##");

    auto* caption = new CButtonCaptionGump(0, 0, 0, kPushButton, 0, kPressed, 100, 101, 0);
    CGump::Attach(caption, m_Window, 0);
    caption->Tick();
    EXPECT_EQ(caption->m_BlinkState, 0); // no blink art: held off
    caption->m_BlinkArt = 103;
    seen.clear();
    for (int32_t tick = 0; tick < 34; ++tick) {
        caption->Tick();
        seen += caption->m_BlinkState ? '#' : '.';
    }
    // The caption button has its own cycle of 17 ticks, 6 lit and then 11 dark. The first lit run
    // is a full six, so the earlier tick without blink art did not use up any of it.
    EXPECT_EQ(seen, "######...........######...........");
}

TEST_F(Controls, HitTestsAndRightClicks) {
    InstallPlainGumpArt(110, 20, 20, kRed, 5); // a see-through corner
    auto* button = new CButtonGump(0, 0, 0, kPushButton, 0, kPressed, 110, 0, 0);
    CGump::Attach(button, m_Window, 0);
    // By default the whole rectangle counts, see-through corner included. With m_PixelExactHit
    // set, the same point misses because its pixel is 0.
    EXPECT_TRUE(button->HitTest(2, 2));
    button->m_PixelExactHit = 1;
    EXPECT_FALSE(button->HitTest(2, 2));
    EXPECT_TRUE(button->HitTest(10, 10));
    // Columns run from 0 to 19, so 20 is the first one outside.
    EXPECT_FALSE(button->HitTest(20, 10));
    // An art-less button covers its rectangle, its width made even.
    auto* area = new CButtonGump(5, 5, 36, 20, 0, kPushButton, 0, kPressed, 0);
    // The corners 5 and 36 are 31 apart, which rounds up to 32. The height, 20 - 5 = 15, stays
    // odd, so the last point inside is (31, 14).
    EXPECT_EQ(area->m_Width, 32);
    EXPECT_EQ(area->m_Height, 15);
    EXPECT_TRUE(area->HitTest(31, 14));
    // This button was never attached to a parent, so the test deletes it itself.
    delete area;
    button->OnRightDown(1, 1);
    button->OnRightUp(1, 1);
    // The button does nothing with the right mouse button itself and passes both events to its
    // parent.
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"right down", "right up"}));
}

TEST_F(Controls, TheManagerGivesTheReleaseToThePressedButton) {
    m_Window->m_X = 100;
    m_Window->m_Y = 100;
    CButtonGump* button = Button(kPushButton, 10, 10);
    // The window at 100 plus the button at 10 puts the button's corner at 110, so this screen
    // point is (5, 5) inside it.
    OnLeftButtonDown(115, 115);
    // The capture is what sends the later release to the button, wherever the mouse is by then.
    EXPECT_EQ(g_CaptureGump, button);
    EXPECT_EQ(button->m_CurrentFrame, 1);
    OnLeftButtonUp(300, 250); // released away from the button: it still acts
    EXPECT_EQ(m_Window->calls.size(), 1u);
    EXPECT_EQ(g_CaptureGump, nullptr);
}

TEST_F(Controls, AThumbMovesAlongItsTrackAndReports) {
    InstallPlainGumpArt(120, 10, 20, kRed);
    auto* thumb = new CThumbGump(5, 10, 1, 110, m_Window, 120);
    EXPECT_EQ(thumb->m_MinY, 10);
    // The track ends at 110 and the thumb art is 20 high, so its top can go no lower than 90.
    EXPECT_EQ(thumb->m_MaxY, 90);
    thumb->SetPosition(3, 10);
    // There are 81 places from 10 to 90. The division drops the remainder: 243 / 10 is 24, and 10
    // + 24 is 34.
    EXPECT_EQ(thumb->m_Y, 34); // 10 + 81 * 3 / 10
    // A range of 0 puts the thumb at the top instead of dividing by it.
    thumb->SetPosition(5, 0);
    EXPECT_EQ(thumb->m_Y, 10);
    // A position past the range would give 10 + 162 = 172, which is clamped to 90.
    thumb->SetPosition(20, 10);
    EXPECT_EQ(thumb->m_Y, 90);
    // Puts the thumb back at y 10, the starting point for the drag.
    thumb->SetPosition(0, 1);
    thumb->OnLeftDown(3, 4);
    // The thumb was gripped at y 4, so a pointer at 34 moves it by 30, from 10 to 40. The parent
    // hears this as 30 of 80, counted from the top of the track.
    thumb->OnMouseDrag(30, 4 + 30); // x is fixed for a vertical thumb
    EXPECT_EQ(thumb->m_X, 5);
    EXPECT_EQ(thumb->m_Y, 40);
    thumb->OnMouseDrag(3, 4 + 500); // clamped to the track
    EXPECT_EQ(thumb->m_Y, 90);
    thumb->OnLeftUp(3, 4);
    // The SetPosition calls left no entry: only mouse moves and the release are reported.
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"moved 30/80", "moved 80/80", "released 80/80"}));
    thumb->OnMouseDrag(3, -100); // no longer dragging
    EXPECT_EQ(thumb->m_Y, 90);
}

TEST_F(Controls, ACheckBoxFlipsUnlessDisabled) {
    auto* box = new CToggleControlGump(0, 0, 0, 100, 101, 1, 0, "Music", 1, 102, 103);
    CGump::Attach(box, m_Window, 0);
    // The art is 20 wide, the gap 4 and the five letters 6 each, 54 in all. The label therefore
    // starts at column 24.
    EXPECT_EQ(box->m_Width, 20 + 5 * 6 + 4);
    EXPECT_EQ(box->GetFrameBuffer(0)->At(0, 0), kGreen);        // created checked: the checked art at once
    EXPECT_EQ(box->GetFrameBuffer(0)->At(24, 3), kGlyphColour); // the label beside it
    box->OnLeftDown(1, 1);
    box->OnLeftUp(1, 1);
    // One full click takes the box from checked to unchecked, redraws it and tells the parent
    // once.
    EXPECT_EQ(box->m_Checked, 0);
    EXPECT_EQ(box->GetFrameBuffer(0)->At(0, 0), kRed);
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"changed"}));
    box->m_Disabled = 1;
    // Setting the flag directly does not touch the frame, so the box must be redrawn to show the
    // disabled art.
    box->Redraw();
    EXPECT_EQ(box->GetFrameBuffer(0)->At(0, 0), kBlue); // the disabled unchecked art
    box->OnLeftDown(1, 1);
    box->OnLeftUp(1, 1);
    EXPECT_EQ(box->m_Checked, 0);
    EXPECT_EQ(m_Window->calls.size(), 1u);
}

TEST_F(Controls, PressingTheScrollBarTrackRepeatsUntilRelease) {
    InstallPlainGumpArt(250, 16, 16, kRed);
    InstallPlainGumpArt(251, 16, 16, kRed);
    InstallPlainGumpArt(252, 16, 16, kGreen);
    InstallPlainGumpArt(253, 16, 16, kGreen);
    InstallPlainGumpArt(254, 16, 10, kBlue);
    InstallPlainGumpArt(255, 16, 4, 0x7FFF);
    InstallPlainGumpArt(256, 16, 7, 0x4210);
    InstallPlainGumpArt(257, 16, 4, 0x7FFF);
    auto* bar = new COptionsScrollBarGump(m_Window);
    bar->Resize(200, 20, 150);
    EXPECT_EQ(bar->m_Width, 16);
    // The bar is 150 high and the arrow 16, so the down arrow starts at 134. The thumb, 10 high,
    // runs from below the up arrow at 16 to 134 - 10 = 124.
    EXPECT_EQ(bar->m_DownButton->m_Y, 134);
    EXPECT_EQ(bar->m_Thumb->m_MinY, 16);
    EXPECT_EQ(bar->m_Thumb->m_MaxY, 124);
    // The track: top piece, middle pieces cut where the bottom piece starts.
    const CPixelBuffer* track = bar->GetFrameBuffer(0);
    // The end pieces are 4 high and fill rows 0 to 3 and 146 to 149. The 142 rows between hold
    // twenty middle pieces of 7, and the last piece is cut to 2 rows.
    EXPECT_EQ(track->At(0, 3), 0x7FFF);
    EXPECT_EQ(track->At(0, 145), 0x4210);
    EXPECT_EQ(track->At(0, 146), 0x7FFF);
    // A press below the thumb goes to the down arrow, which repeats until the release. The
    // window's own commands share the arrows' numbers, so the bar tells it of a change and the
    // window reads the arrow (0 up, 1 down) from the bar.
    bar->OnLeftDown(5, 100);
    // The press makes one call and ticks 6 and 7 one each, so three changes are expected. The tick
    // after the release must add none.
    for (int32_t tick = 0; tick < 7; ++tick)
        bar->OnMouseTick();
    bar->OnLeftUp(5, 100);
    bar->OnMouseTick();
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"changed", "changed", "changed"}));
    EXPECT_EQ(m_Window->reportedIds, (std::vector<int32_t>{1, 1, 1}));
    // Above the thumb: up.
    m_Window->calls.clear();
    // Both lists must be emptied, or the ids of the first press would still be counted.
    m_Window->reportedIds.clear();
    // Halfway puts the thumb at 16 + 109 * 5 / 10 = 70, so the press at 17 falls above it.
    bar->m_Thumb->SetPosition(5, 10);
    bar->OnLeftDown(5, 17);
    bar->OnLeftUp(5, 17);
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"changed"}));
    EXPECT_EQ(m_Window->reportedIds, (std::vector<int32_t>{0}));
}

TEST_F(Controls, TheResizeHandleClampsAndHandsTheSizeToItsTarget) {
    // The handle starts from the window's grab point: 151 rounds up to 152, while the height of 90
    // is taken as it is.
    m_Window->m_GrabX = 151;
    m_Window->m_GrabY = 90;
    auto* handle = new CResizeGump(0, 0, 150, 90, 101, 50, 301, 200, m_Window, 9);
    CGump::Attach(handle, nullptr, 0);
    // The handle holds the capture without a press of its own, so the next mouse moves go straight
    // to it.
    EXPECT_EQ(g_CaptureGump, handle);
    EXPECT_EQ(handle->m_MinWidth, 102);
    EXPECT_EQ(handle->m_MaxWidth, 302);
    EXPECT_EQ(handle->m_CurrentWidth, 152); // odd widths round up to even
    EXPECT_EQ(handle->m_CurrentHeight, 90);
    handle->OnMouseDrag(1000, 1000);
    EXPECT_EQ(handle->m_CurrentWidth, 302);
    EXPECT_EQ(handle->m_CurrentHeight, 200);
    // The previous width is the one from before this drag, not the limit.
    EXPECT_EQ(handle->m_PreviousWidth, 152);
    handle->OnMouseDrag(10, 10);
    EXPECT_EQ(handle->m_CurrentWidth, 102);
    EXPECT_EQ(handle->m_CurrentHeight, 50);
    // The outline: the right line at width - 2, the bottom one at height - 2.
    EXPECT_EQ(handle->m_Lines[1]->m_X, 100);
    EXPECT_EQ(handle->m_Lines[2]->m_Y, 48);
    EXPECT_EQ(handle->m_Lines[0]->GetFrameBuffer(0)->At(100, 1), 0x7FFF);
    EXPECT_EQ(handle->m_Lines[0]->GetFrameBuffer(0)->At(101, 1), 0);
    // The handle is never found under the pointer; it gets its events through the capture alone.
    EXPECT_FALSE(handle->HitTest(5, 5));
    handle->OnMouseDrag(201, 121);
    handle->OnLeftUp(201, 121);
    // The pointer position is the new size, with 201 rounded up to 202. The target hears of it
    // once, on release, together with the value 9 given at creation.
    EXPECT_EQ(m_Window->calls, (std::vector<std::string>{"resize 202x121 9"}));
    EXPECT_EQ(g_CaptureGump, nullptr);
}

TEST_F(Controls, ADumbGumpShowsItsPixelsAndNeverTakesTheMouse) {
    const std::vector<uint16_t> pixels(4 * 3, kGreen);
    auto* dumb = new CDumbGump(50, 60, 0, 4, 3, 0, pixels.data(), -1);
    CGump::Attach(dumb, nullptr, 0);
    // Even a point on a coloured pixel is refused, so clicks pass to whatever lies behind.
    EXPECT_FALSE(dumb->HitTest(1, 1));
    EXPECT_FALSE(dumb->IsAutoClosable());
    EXPECT_EQ(ShownAt(51, 61), kGreen);
    dumb->m_Visible = 0;
    EXPECT_NE(ShownAt(51, 61), kGreen);
    // A gump art drawn in at the corner.
    auto* art = new CDumbGump(0, 0, 0, 30, 30, 0, nullptr, 100);
    // Art 100 is 20 x 10, so (19, 9) is its last pixel and the rest of the 30 x 30 frame stays 0.
    EXPECT_EQ(art->GetFrameBuffer(0)->At(19, 9), kRed);
    EXPECT_EQ(art->GetFrameBuffer(0)->At(25, 25), 0);
    delete art;
}

TEST_F(Controls, TheYesNoBoxTakesEveryClickUntilItCloses) {
    InstallPlainGumpArt(2070, 186, 110, 0x294A);
    for (int32_t id : {2071, 2072, 2073, 2074, 2075, 2076})
        InstallPlainGumpArt(id, 40, 20, 0x4210);
    // Both boxes write their answers here, so the list has to outlive them.
    std::vector<std::string> answers;
    auto* box = new CQuestionBox("Delete this item?", &answers);
    EXPECT_EQ(g_ModalGump, box);
    EXPECT_EQ(g_GumpListHead, box);
    // The background art is 186 x 110, and half of that is taken off the middle of the 640 x 480
    // screen.
    EXPECT_EQ(box->m_X, 320 - 93);
    EXPECT_EQ(box->m_Y, 240 - 55);
    EXPECT_STREQ(box->GetTypeName(), "YesNo gump");
    EXPECT_FALSE(box->IsAutoClosable());
    // A click on the window behind goes nowhere.
    OnLeftButtonDown(5, 5);
    // The modal box keeps the click from the window at this point but does not take the capture,
    // since the point lies outside the box.
    EXPECT_EQ(g_CaptureGump, nullptr);
    OnLeftButtonUp(5, 5);
    // OK at (100, 75) of the box.
    OnLeftButtonDown(box->m_X + 105, box->m_Y + 80);
    OnLeftButtonUp(box->m_X + 105, box->m_Y + 80);
    EXPECT_EQ(answers, (std::vector<std::string>{"yes"}));
    // Answering closes the box and clears the modal gump, which is why the test never deletes it.
    EXPECT_EQ(g_ModalGump, nullptr);
    // Input goes back to normal.
    OnLeftButtonDown(5, 5);
    EXPECT_EQ(g_CaptureGump, m_Window);
    OnLeftButtonUp(5, 5);
    // Left in place, the capture would send the next clicks to the window instead of the new box.
    SetMouseCapture(nullptr); // the plain window keeps the capture after its release
    // The cancel button at (37, 75).
    box = new CQuestionBox("Delete this item?", &answers);
    // This is (3, 5) inside the cancel button.
    OnLeftButtonDown(box->m_X + 40, box->m_Y + 80);
    OnLeftButtonUp(box->m_X + 40, box->m_Y + 80);
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "no"}));
}

TEST_F(Controls, TheButtonlessNoticeTakesEveryClickWhileItIsOpen) {
    InstallPlainGumpArt(2070, 186, 110, 0x294A);
    auto* notice = new CIGRSaveGump(u"Saving...", nullptr);
    EXPECT_EQ(g_ModalGump, notice);
    // Every point counts as a hit, even one off the screen. Unlike the yes/no box, the notice
    // therefore captures a press made outside its picture.
    EXPECT_TRUE(notice->HitTest(-400, 900));
    OnLeftButtonDown(5, 5);
    EXPECT_EQ(g_CaptureGump, notice);
    OnLeftButtonUp(5, 5);
    delete notice;
    // Deleting the notice must clear the modal gump, or input would stay tied to a gump that is
    // gone.
    EXPECT_EQ(g_ModalGump, nullptr);
    // The Unicode box is not modal.
    auto* box = new CYesNoUnicodeGump(u"A long message.", nullptr, nullptr);
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(box->m_Width, 400);
    EXPECT_EQ(box->m_X, 320 - 200);
    delete box;
}

} // namespace
