// The dice row (faces, width rounded to 8, SetDie's limits, seeded rolls, the owner's roll, a drag
// on a window) and the fighting-style window (mode toggles, sliders and their arrow areas, apply,
// OK, default, close, the 0x72 it sends, record 7 of the desktop file's writer), with pictures of
// both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "art_fixtures.h"
#include "base/crt_random.h"
#include "gump/button.h"
#include "gump/gump_list.h"
#include "gump/thumb.h"
#include "gump_fixture.h"
#include "picture_check.h"
#include "png_writer.h"
#include "sent_messages.h"
#include "tools/make_install/install_writer.h"
#include "windows/dice_gump.h"
#include "windows/fightingstyle_gump.h"
#include "world/game_state.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/world_state.h"

namespace dice_fightingstyle_test {
namespace {

using Bytes = std::vector<uint8_t>;

// Gives each face a flat colour of its own: 1 becomes 0x0401 and 6 becomes 0x1801. The added 1
// keeps the colour from being 0, which is the see-through pixel.
uint16_t Face(int32_t value) {
    return static_cast<uint16_t>(0x0400 * value + 1);
}

// Runs the dice on six flat-coloured faces, so a single pixel per die tells which face was drawn.
// Dice built as locals are not attached to the gump list; attached ones are deleted in TearDown.
class Dice : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        // 21-pixel faces, each of its own colour, with a see-through top-left pixel.
        for (int32_t v = 1; v <= 6; ++v) {
            std::vector<uint16_t> pixels(21 * 10, Face(v));
            pixels[0] = 0;
            // Value 1 uses the art kDieFaceArt itself and value 6 the art five ids above it.
            InstallGumpArt(kDieFaceArt - 1 + v, 21, 10, pixels);
        }
    }
    void TearDown() override {
        // Deleting a gump has to take it off the list, as the loop ends when the head becomes
        // null. This comes before the base class tears down what the gumps were built on.
        while (g_GumpListHead)
            delete g_GumpListHead;
        GumpTest::TearDown();
    }
    // Reads one pixel per die at 21-pixel steps, so die 2 is sampled at x = 47. The offset of 5
    // keeps clear of the see-through corner of each face.
    static std::vector<uint16_t> FaceColours(const CDiceGump& dice) {
        std::vector<uint16_t> colours;
        for (int32_t i = 0; i < dice.m_DieCount; ++i)
            colours.push_back(dice.GetFrameBuffer(0)->At(i * 21 + 5, 5));
        return colours;
    }
};

TEST_F(Dice, FacesWidthAndSetDie) {
    CDiceGump dice(10, 10, 3);
    EXPECT_EQ(dice.m_Width, 64) << "63 + 7 with the low three bits cleared";
    EXPECT_EQ(dice.m_Height, 10);
    EXPECT_EQ(dice.GetFrameBuffer(0)->At(63, 5), 0) << "the last column stays see-through";
    EXPECT_EQ(FaceColours(dice), (std::vector<uint16_t>{Face(1), Face(1), Face(1)}));

    struct Case {
        int32_t index, value;
        bool redraw;
        std::vector<int32_t> values;
        std::vector<uint16_t> faces;
    };
    // The rows run in order on the same dice, so each expects what the earlier ones left. The 4
    // set without a redraw in the first row shows up in the second row's picture, because a redraw
    // paints all the dice. The refused rows must change neither values nor picture.
    const Case cases[] = {
        {1, 4, false, {1, 4, 1}, {Face(1), Face(1), Face(1)}}, // no redraw: only the value
        {2, 6, true, {1, 4, 6}, {Face(1), Face(4), Face(6)}},
        {3, 2, true, {1, 4, 6}, {Face(1), Face(4), Face(6)}},  // index equal to the count
        {-1, 2, true, {1, 4, 6}, {Face(1), Face(4), Face(6)}}, // a negative index
        {0, 7, true, {1, 4, 6}, {Face(1), Face(4), Face(6)}},  // no such face
        {0, 0, true, {1, 4, 6}, {Face(1), Face(4), Face(6)}},
    };
    for (const Case& c : cases) {
        dice.SetDie(c.index, c.value, c.redraw);
        EXPECT_EQ(dice.m_DieValues, c.values) << c.index << " " << c.value;
        EXPECT_EQ(FaceColours(dice), c.faces) << c.index << " " << c.value;
    }
}

TEST_F(Dice, RollsFollowTheSeedAndTheOwnersRollReplacesThem) {
    CDiceGump dice(0, 0, 2);
    CrtSrand(51);
    RollDice(&dice);
    const std::vector<int32_t> first = dice.m_DieValues;
    // Seeding again with the same number restarts the sequence, so the next two draws are the ones
    // RollDice used.
    CrtSrand(51);
    // A braced list is evaluated from left to right, so the first draw belongs to die 0. The
    // remainder 0 to 5 plus 1 gives a face from 1 to 6.
    const std::vector<int32_t> expected{CrtRand() % 6 + 1, CrtRand() % 6 + 1};
    EXPECT_EQ(first, expected);
    EXPECT_EQ(FaceColours(dice), (std::vector<uint16_t>{Face(first[0]), Face(first[1])}));

    // Static, so that the lambda below can reach it without a capture.
    static int32_t s_Calls;
    s_Calls = 0; // from this run: a second run of the test in the same process starts at 0 too
    dice.m_RollCallback = [](CDiceGump*) { ++s_Calls; };
    // With a callback set, Activate calls it once and rolls nothing itself.
    dice.Activate();
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(dice.m_DieValues, first) << "the owner's roll replaces the dice's own";
    // A right click does not close the dice.
    auto* attached = new CDiceGump(0, 0, 1);
    CGump::Attach(attached, nullptr, 0);
    attached->OnRightUp(1, 1);
    EXPECT_EQ(g_GumpListHead, attached);
}

TEST_F(Dice, OnAWindowTallerThanTheScreenAPressLeavesThemAndADragKeepsToTheWindow) {
    // The window is 670 pixels on a side, larger than the screen, so holding the dice to the
    // screen and holding them to the window give different results.
    auto* window = new CGump;
    window->m_Width = window->m_Height = 670;
    CGump::Attach(window, nullptr, 0);
    auto* dice = new CDiceGump(515, 530, 2);
    CGump::Attach(dice, window, 0);
    // The press sets the grab point (5, 5). A drag to that same point is no movement at all, so
    // the position must stay as it was.
    dice->OnLeftDown(5, 5);
    dice->OnMouseDrag(5, 5);
    EXPECT_EQ(dice->m_Y, 530) << "below the 480 screen, yet not pulled up by a press";
    // The mouse is now 20 right of and 30 below the grab point, which takes the dice from (515,
    // 530) to (535, 560).
    dice->OnMouseDrag(25, 35);
    EXPECT_EQ(dice->m_X, 535);
    EXPECT_EQ(dice->m_Y, 560);
    // This would carry the dice far past the window. Two dice are 48 wide (42 + 7 = 49, rounded
    // down to a multiple of 8) and 10 high, so they stop at (622, 660).
    dice->OnMouseDrag(500, 500);
    EXPECT_EQ(dice->m_X, 670 - dice->m_Width) << "held inside the window";
    EXPECT_EQ(dice->m_Y, 670 - dice->m_Height);
}

TEST_F(Dice, APictureOfTwoDice) {
    // Goes in before the dice are built, because the constructor already draws from the installed
    // art.
    AddCourseGumpArt(InstallGumpArtImage);
    CDiceGump dice(0, 0, 2);
    // Sets the value without painting; the redraw of the next call brings both dice up to date.
    dice.SetDie(0, 3, false);
    dice.SetDie(1, 5, true);
    const CPixelBuffer* frame = dice.GetFrameBuffer(0);
    std::vector<uint16_t> pixels(frame->Pixels(), frame->Pixels() + frame->PixelCount());
    EXPECT_TRUE(
        MatchesCommittedPicture("dice_two", frame->Width(), frame->Height(), PixelsToRgb(pixels, false)));
}

// Works on the three globals that hold the style and its two slider values. The window reads them
// when it opens and writes them on apply, so a test sets them before calling Open.
class Fightingstyle : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        ResetWorldState();
        AddCourseGumpArt(InstallGumpArtImage);
        AddMenubarGumpArt(InstallGumpArtImage); // the sliders' thumb
        // Style 4 opens in the default mode, yet differs from the 0 and 1 that apply stores for
        // the two modes.
        g_FightingStyle = 4;
        g_FightingStyleValueA = 0;
        g_FightingStyleValueB = 0;
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetWorldState();
        // The globals outlive the test, so they go back to the start values for whichever test
        // runs next.
        g_FightingStyle = 4;
        g_FightingStyleValueA = g_FightingStyleValueB = 0;
        GumpTest::TearDown();
    }
    // Attaches the window at the top level. A test may delete it or close it through its
    // callbacks; TearDown deletes one that is still open.
    static CFightingstyleGump* Open() {
        auto* window = new CFightingstyleGump(50, 40);
        CGump::Attach(window, nullptr, 0);
        return window;
    }
    // The arrow area of id (1 upper left, 2 upper right, 3 lower left, 4 lower right).
    static CButtonGump* Arrow(CFightingstyleGump* window, int32_t id) {
        // The arrow areas are buttons without art, so the art id -1 tells them from other buttons
        // that might share a control id. Gives null when no area has the id.
        for (CGump* child = window->m_FirstChild; child; child = child->m_Next)
            if (child->IsButtonGump() && child->m_ArtId == -1 &&
                static_cast<CButtonGump*>(child)->m_ControlId == id)
                return static_cast<CButtonGump*>(child);
        return nullptr;
    }
    // Stands in for repeated clicks on an arrow: the callback takes no argument and learns from
    // m_ReportedId which arrow it was. The id is set again before every call, so the helper does
    // not depend on the callback leaving it in place.
    static void Step(CFightingstyleGump* window, int32_t id, int32_t times) {
        for (int32_t n = 0; n < times; ++n) {
            window->m_ReportedId = id;
            window->FightingSliderStepCallback();
        }
    }
    CSentMessages m_Sent;
};

TEST_F(Fightingstyle, TheStartModeShowsTheDefaultToggleAndNoSliders) {
    CFightingstyleGump* window = Open();
    EXPECT_EQ(g_FightingstyleGump, window);
    EXPECT_EQ(window->m_DefaultModeButton->m_CurrentFrame, 1);
    EXPECT_EQ(window->m_SliderModeButton->m_CurrentFrame, 0);
    EXPECT_EQ(window->m_FirstSlider->m_Visible, 0);
    EXPECT_EQ(window->m_SecondSlider->m_Visible, 0);
    ASSERT_NE(Arrow(window, 2), nullptr);
    // Taken before the steps, so the check does not depend on where the track begins.
    const int32_t x = window->m_FirstSlider->m_X;
    Step(window, 2, 5);
    EXPECT_EQ(window->m_FirstSlider->m_X, x) << "the arrows do nothing while the sliders hide";
    delete window;
    EXPECT_EQ(g_FightingstyleGump, nullptr);
}

TEST_F(Fightingstyle, TogglesSwitchEachOtherAndTheSlidersFollow) {
    CFightingstyleGump* window = Open();
    // Clicking the toggle that is on leaves it on.
    window->m_DefaultModeButton->OnLeftDown(1, 1);
    window->m_DefaultModeButton->OnLeftUp(1, 1);
    EXPECT_EQ(window->m_DefaultModeButton->m_CurrentFrame, 1);
    EXPECT_EQ(window->m_FirstSlider->m_Visible, 0);
    // Turning this toggle on must turn the other off and show both sliders, without a separate
    // call from the test.
    window->m_SliderModeButton->OnLeftDown(1, 1);
    window->m_SliderModeButton->OnLeftUp(1, 1);
    EXPECT_EQ(window->m_SliderModeButton->m_CurrentFrame, 1);
    EXPECT_EQ(window->m_DefaultModeButton->m_CurrentFrame, 0);
    EXPECT_EQ(window->m_FirstSlider->m_Visible, 1);
    EXPECT_EQ(window->m_SecondSlider->m_Visible, 1);
    // Does the same as choosing the default toggle by hand: it changes the window alone, and the
    // style goes out on apply or OK.
    window->FightingStyleDefaultCallback();
    EXPECT_EQ(window->m_DefaultModeButton->m_CurrentFrame, 1);
    EXPECT_EQ(window->m_SliderModeButton->m_CurrentFrame, 0);
    EXPECT_EQ(window->m_FirstSlider->m_Visible, 0);
    EXPECT_TRUE(m_Sent.Take().empty()) << "the default button sends nothing";
}

TEST_F(Fightingstyle, SliderValuesAndTheirEnds) {
    // Style 1 opens the window in the slider mode.
    g_FightingStyle = 1;
    g_FightingStyleValueA = 0;
    g_FightingStyleValueB = 250; // a server's byte past the range is held to the track's end
    CFightingstyleGump* window = Open();
    CThumbGump* first = window->m_FirstSlider;
    CThumbGump* second = window->m_SecondSlider;
    EXPECT_EQ(first->m_Visible, 1);
    EXPECT_EQ(first->m_X, first->m_MinX);
    EXPECT_EQ(second->m_X, second->m_MaxX);
    EXPECT_EQ(CFightingstyleGump::SliderValue(first), 0);
    EXPECT_EQ(CFightingstyleGump::SliderValue(second), 100);
    Step(window, 1, 3); // left of the left end: nothing
    EXPECT_EQ(first->m_X, first->m_MinX);
    Step(window, 4, 3);
    EXPECT_EQ(second->m_X, second->m_MaxX);
    // Far more steps than the track has pixels, to show that the arrow stops at the end and does
    // not run past it.
    Step(window, 2, 1000);
    EXPECT_EQ(first->m_X, first->m_MaxX) << "the arrows stop at the track's end";
    // One step moves the slider by one pixel, and the lower left arrow belongs to the second
    // slider.
    Step(window, 3, 1);
    EXPECT_EQ(second->m_X, second->m_MaxX - 1);
    // A track of no length gives 0.
    CThumbGump flat(0, 0, 0, 0, nullptr, -1);
    EXPECT_EQ(CFightingstyleGump::SliderValue(&flat), 0);
}

TEST_F(Fightingstyle, ApplyAndOkSendTheStyleWithTheWarFlag) {
    g_Player = new CPlayerMobile(1, 400);
    g_PlayerSerial = 1;
    g_Player->m_WarMode = 1;
    g_FightingStyle = 1;
    g_FightingStyleValueA = 50;
    CFightingstyleGump* window = Open();
    // The slider stands on whole pixels, so a stored 50 may not read back as exactly 50. The
    // expected byte is therefore read from the slider.
    const int32_t half = CFightingstyleGump::SliderValue(window->m_FirstSlider);
    window->FightingStyleDefaultCallback(); // the sliders hide but keep their values
    window->FightingStyleApplyCallback();
    auto sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // After the 0x72 come the war flag, the mode (0 default, 1 sliders) and the two slider values.
    // The first value is sent even though its slider is hidden.
    EXPECT_EQ(sent[0], (Bytes{0x72, 1, 0, static_cast<uint8_t>(half), 0}));
    EXPECT_EQ(g_FightingStyle, 0);
    EXPECT_EQ(g_FightingStyleValueA, half);

    g_Player->m_WarMode = 0;
    // Does by hand what a click on the toggle leads to: its frame is set, then the window is told
    // that this child changed.
    window->m_SliderModeButton->m_CurrentFrame = 1;
    window->OnChildChanged(window->m_SliderModeButton);
    Step(window, 4, 1000);
    window->FightingStyleOkCallback();
    sent = m_Sent.Take();
    ASSERT_EQ(sent.size(), 1u);
    // War mode is off now, the mode is 1, the first value is unchanged and the second slider
    // stands at its right end, which reads 100.
    EXPECT_EQ(sent[0], (Bytes{0x72, 0, 1, static_cast<uint8_t>(half), 100}));
    EXPECT_EQ(g_FightingstyleGump, nullptr) << "OK closes the window";

    // Close drops the changes.
    window = Open();
    window->m_SliderModeButton->m_CurrentFrame = 1;
    window->OnChildChanged(window->m_SliderModeButton);
    window->DestroyGumpCallback();
    EXPECT_TRUE(m_Sent.Take().empty());
    EXPECT_EQ(g_FightingStyle, 1);
}

TEST_F(Fightingstyle, PicturesOfBothModes) {
    // The painted rectangle starts at (50, 40), where Open puts the window; the two must change
    // together.
    const auto matches = [](const char* name, CFightingstyleGump* window) {
        // The window and its children drawn over a black screen.
        return MatchesCommittedPicture(
            name, window->m_Width, window->m_Height,
            PixelsToRgb(PaintGumpLayer(Rect{50, 40, 50 + window->m_Width, 40 + window->m_Height}), false));
    };
    CFightingstyleGump* window = Open();
    EXPECT_TRUE(matches("fightingstyle_default", window));
    // The first window has to go before the second opens at the same place, or both would be in
    // the painted layer.
    delete window;
    g_FightingStyle = 1;
    g_FightingStyleValueA = 30;
    g_FightingStyleValueB = 80;
    window = Open();
    EXPECT_TRUE(matches("fightingstyle_sliders", window));
}

} // namespace
} // namespace dice_fightingstyle_test
