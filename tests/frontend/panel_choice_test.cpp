// The bare choice panel: a press tells its owner at once, a press held for a frame fills the
// target entry and tells the owner about the entry and the panel, the mouse over the panel
// turns its rows to the hover hue, a right click only marks it closed, and its end tells the
// owner when it had an entry.
#include <gtest/gtest.h>

#include <vector>

#include "front_end_support.h"
#include "graphics/pixel/hues.h"
#include "gump/focus.h"
#include "gump/input_control.h"
#include "support/fake_clock.h"

namespace {

// An owner that keeps what its children tell it.
class CRecordingOwner : public CGump {
public:
    CRecordingOwner() {
        AllocateFrames(1);
        CreateSurface(300, 200);
    }
    void OnChildChanged(CGump* child) override { m_Changed.push_back(child); }
    void OnChoiceClosed() override { ++m_Closed; }

    std::vector<CGump*> m_Changed;
    int32_t m_Closed = 0;
};

class PanelChoiceTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The row hues are compared by their colours.
        LoadHues();
        m_Owner = new CRecordingOwner;
        CGump::Attach(m_Owner, nullptr, 0);
        m_Entry = new CInputControlGump(0, 150, 0, 100, 20, kInputSelectionMode, 30, 5, 902, 0, 0, 0);
        CGump::Attach(m_Entry, m_Owner, 0);
        m_Line = ChoiceLineHeight(9);
    }
    void TearDown() override {
        delete m_Owner;
        ClearHues();
        FrontEndTest::TearDown();
    }

    // A panel of three rows with room for a fourth, on the owner.
    CPanelChoiceGump* OpenPanel(CInputControlGump* target) {
        auto* panel = new CPanelChoiceGump(10, 10, 120, 4 * m_Line, m_Owner, target, 0, false);
        panel->AddItem(7, "Red", 0);
        panel->AddItem(8, "Green", 0);
        panel->AddItem(9, "Blue", 0);
        panel->Redraw();
        CGump::Attach(panel, m_Owner, 0);
        return panel;
    }

    static std::vector<uint16_t> Pixels(CGump& gump) {
        const CPixelBuffer* frame = gump.GetFrameBuffer(0);
        return {frame->Pixels(), frame->Pixels() + frame->PixelCount()};
    }

    CFakeClock m_Clock;
    CRecordingOwner* m_Owner = nullptr;
    CInputControlGump* m_Entry = nullptr;
    int32_t m_Line = 0;
};

TEST_F(PanelChoiceTest, APressHeldForAFrameFillsTheEntryAndTellsTheOwnerOfEntryAndPanel) {
    CPanelChoiceGump* panel = OpenPanel(m_Entry);
    EXPECT_STREQ(panel->GetTypeName(), "CPanelChoiceGump");
    EXPECT_FALSE(panel->IsAutoClosable());
    panel->OnLeftDown(5, m_Line + 1);
    // The owner hears of the press at once; nothing is chosen yet.
    EXPECT_EQ(m_Owner->m_Changed, (std::vector<CGump*>{panel}));
    EXPECT_EQ(m_Entry->GetText(), "");
    panel->OnMouseTick();
    EXPECT_EQ(m_Entry->GetText(), "Green");
    EXPECT_EQ(m_Entry->m_Number, 8);
    EXPECT_EQ(m_Owner->m_Changed, (std::vector<CGump*>{panel, m_Entry, panel}));
    // One choice per press, and the panel stays.
    panel->OnMouseTick();
    panel->OnLeftUp(5, m_Line + 1);
    EXPECT_EQ(m_Owner->m_Changed.size(), 3u);
    EXPECT_TRUE(IsValidObject(panel));

    // Without an entry only the panel is reported.
    m_Owner->m_Changed.clear();
    CPanelChoiceGump* bare = OpenPanel(nullptr);
    bare->OnLeftDown(5, 2 * m_Line + 1);
    bare->OnMouseTick();
    EXPECT_EQ(m_Owner->m_Changed, (std::vector<CGump*>{bare, bare}));
}

TEST_F(PanelChoiceTest, APressOutsideTheRowsChoosesNothing) {
    CPanelChoiceGump* panel = OpenPanel(m_Entry);
    // Below the last row, and on the panel's last pixel row.
    for (const int32_t y : {3 * m_Line + 1, 4 * m_Line - 1}) {
        m_Owner->m_Changed.clear();
        panel->OnLeftDown(5, y);
        panel->OnMouseTick();
        panel->OnLeftUp(5, y);
        EXPECT_EQ(m_Owner->m_Changed, (std::vector<CGump*>{panel})) << y;
        EXPECT_EQ(m_Entry->GetText(), "") << y;
    }
}

TEST_F(PanelChoiceTest, TheMouseOverThePanelDrawsEveryRowInTheHoverHue) {
    // The same row in hue 0 (the default 902), in 902 and in 33, with room below it.
    auto single = [this](uint16_t hue) {
        auto* panel = new CPanelChoiceGump(0, 0, 120, m_Line + 4, m_Owner, nullptr, 0, false);
        panel->AddItem(1, "Dye", hue);
        panel->Redraw();
        CGump::Attach(panel, m_Owner, 0);
        return panel;
    };
    CPanelChoiceGump* plain = single(0);
    const std::vector<uint16_t> inDefault = Pixels(*single(902));
    const std::vector<uint16_t> inHover = Pixels(*single(33));
    ASSERT_NE(inDefault, inHover) << "the row's text is drawn";
    EXPECT_EQ(Pixels(*plain), inDefault);
    plain->OnMouseOver(5, m_Line + 2);
    EXPECT_TRUE(plain->m_MouseOver);
    EXPECT_EQ(plain->m_Hovered, -1) << "below the row";
    EXPECT_EQ(Pixels(*plain), inHover);
    plain->OnMouseOver(5, 1);
    EXPECT_EQ(plain->m_Hovered, 0);
    EXPECT_EQ(Pixels(*plain), inHover);
    plain->OnLeftDown(5, 1);
    plain->OnMouseLeave();
    EXPECT_FALSE(plain->m_MouseOver);
    EXPECT_EQ(plain->m_Hovered, -1);
    EXPECT_EQ(plain->m_ClickState, 0);
    EXPECT_EQ(Pixels(*plain), inDefault);
}

TEST_F(PanelChoiceTest, ARightClickMarksThePanelClosedAndItsEndTellsTheOwner) {
    CPanelChoiceGump* panel = OpenPanel(m_Entry);
    SetMouseCapture(panel);
    panel->OnRightUp(5, 1);
    EXPECT_EQ(g_CaptureGump, nullptr);
    EXPECT_TRUE(panel->m_Closed);
    EXPECT_TRUE(IsValidObject(panel)) << "the owner decides what a closed panel means";
    EXPECT_EQ(m_Owner->m_Closed, 0);

    g_ModalGump = panel;
    delete panel;
    EXPECT_EQ(g_ModalGump, nullptr);
    EXPECT_EQ(m_Owner->m_Closed, 1);
    // A panel without an entry goes silently.
    delete OpenPanel(nullptr);
    EXPECT_EQ(m_Owner->m_Closed, 1);
}

} // namespace
