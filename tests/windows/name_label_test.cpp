// Name labels over world objects and the game area's edge strips: a long name cut with "..."
// within the label, short names kept, the label placed over its object and gone when the object
// leaves the view, a double click using the object and a single click asking for its context
// menu; an edge dragged past the window's side stops with the game area at offset 0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/gump_fixture.h"
#include "gump/gump_list.h"
#include "platform/double_click.h"
#include "sent_messages.h"
#include "settings/config_values.h"
#include "windows/game_area.h"
#include "windows/game_area_edges.h"
#include "windows/name_label.h"
#include "world/feature_flags.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/view_size.h"
#include "world/world_state.h"

namespace name_label_test {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kMobile = 0x222;

class NameLabels : public GumpTest {
protected:
    void SetUp() override {
        GumpTest::SetUp();
        InstallSyntheticFonts();
        SetUnicodeFont(1);
        ResetWorldState();
        g_Player = new CPlayerMobile(0x1, 400);
        g_PlayerSerial = 0x1;
        g_GameAreaGump = new CMapGump;
        g_ViewScrollX = g_ViewScrollY = 0;
        m_Mobile = new CMobile(kMobile, 400, 0);
        m_Mobile->m_ScreenRect = Rect{300, 200, 340, 260};
        m_Sent.Take();
    }
    void TearDown() override {
        while (g_GumpListHead)
            delete g_GumpListHead;
        g_GameAreaGump = nullptr;
        ResetWorldState();
        RemoveSyntheticFonts();
        g_ContextMenusEnabled = 0;
        g_ConfigAllowWindowResize = 0;
        g_GameAreaOffsetX = g_GameAreaOffsetY = 0;
        g_ViewWidth = 640;
        GumpTest::TearDown();
    }
    CNameLabelGump* Label() {
        auto* label = new CNameLabelGump(m_Mobile);
        CGump::Attach(label, nullptr, 0);
        RegisterNameLabel(kMobile, label);
        return label;
    }

    CSentMessages m_Sent;
    CMobile* m_Mobile = nullptr;
};

TEST_F(NameLabels, LongNamesAreCutToFitAndShortOnesKept) {
    const std::u16string longName = u"Hedda the baker of the hamlet on the road by the pond";
    const std::u16string cut = FitNameLabelText(longName, kNameLabelTextWidth);
    EXPECT_LE(GetUnicodeTextWidth(cut.c_str()), kNameLabelTextWidth);
    ASSERT_GT(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), u"...");
    EXPECT_EQ(longName.substr(0, cut.size() - 3), cut.substr(0, cut.size() - 3));
    // One character more would not fit.
    const std::u16string longer = longName.substr(0, cut.size() - 2) + u"...";
    EXPECT_GT(GetUnicodeTextWidth(longer.c_str()), kNameLabelTextWidth);
    EXPECT_EQ(FitNameLabelText(u"Hedda", kNameLabelTextWidth), u"Hedda");
    EXPECT_EQ(FitNameLabelText(u"Abcd", 1), u"Abcd");
    EXPECT_EQ(FitNameLabelText(u"Abcde", 1), u"A...");
}

TEST_F(NameLabels, AMobilesLabelAsksForTheNameAndFollowsUntilItLeavesTheView) {
    CNameLabelGump* label = Label();
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{(Bytes{0x98, 0x00, 0x07, 0x00, 0x00, 0x02, 0x22})});
    EXPECT_EQ(m_Mobile->m_NameLabel, label);
    label->SetName("Hedda");
    EXPECT_EQ(std::u16string(label->m_Name.GetText()), u"Hedda");
    ASSERT_TRUE(label->FollowObject());
    EXPECT_EQ(label->m_X, 320 - 71);
    EXPECT_EQ(label->m_Y, 200 - 20);
    EXPECT_EQ(label->m_Width, 142);
    EXPECT_EQ(label->m_Height, 20);
    g_ViewScrollX = 10;
    ASSERT_TRUE(label->FollowObject());
    EXPECT_EQ(label->m_X, 320 - 71 - 10);
    m_Mobile->m_ScreenRect = Rect{900, 200, 940, 260};
    EXPECT_FALSE(label->FollowObject());
    EXPECT_EQ(FindNameLabel(kMobile), nullptr);
    EXPECT_EQ(m_Mobile->m_NameLabel, nullptr);
}

TEST_F(NameLabels, ADoubleClickUsesTheObjectAndASingleClickAsksForItsMenu) {
    CNameLabelGump* label = Label();
    m_Sent.Take();
    for (int i = 0; i < 2; ++i) {
        label->OnLeftDown(10, 10);
        label->OnLeftUp(10, 10);
    }
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{(Bytes{0x06, 0x00, 0x00, 0x02, 0x22})});

    // Without context menus a single click does nothing; with them it asks for the menu once
    // the double-click time is over.
    label->OnLeftDown(10, 10);
    label->OnLeftUp(10, 10);
    m_Clock.Advance(platform::GetDoubleClickTime() + 1);
    label->Tick();
    EXPECT_TRUE(m_Sent.Take().empty());
    g_ContextMenusEnabled = 1;
    label->OnLeftDown(10, 10);
    label->OnLeftUp(10, 10);
    label->Tick();
    EXPECT_TRUE(m_Sent.Take().empty()) << "the click waits for the double-click time";
    m_Clock.Advance(platform::GetDoubleClickTime() + 1);
    label->Tick();
    EXPECT_EQ(m_Sent.Take(),
              std::vector<Bytes>{(Bytes{0xBF, 0x00, 0x09, 0x00, 0x13, 0x00, 0x00, 0x02, 0x22})});
}

TEST_F(NameLabels, AnEdgeDragStopsWithTheGameAreaAtZero) {
    g_ConfigAllowWindowResize = 1;
    RebuildGameAreaEdges();
    ASSERT_NE(g_GameAreaEdgeLeft, nullptr);
    ASSERT_NE(g_GameAreaEdgeTop, nullptr);
    EXPECT_EQ(g_GameAreaEdgeTop->m_X, -g_GameAreaEdgeLeft->m_Width);
    EXPECT_EQ(g_GameAreaEdgeRight->m_X, GetViewWidth());

    // A view smaller than the window moves inside it and stops at its left side.
    g_ViewWidth = 600;
    g_GameAreaOffsetX = 20;
    CGameAreaEdgeGump* edge = g_GameAreaEdgeLeft;
    edge->OnLeftDown(2, 10);
    edge->OnMouseDrag(12, 10);
    EXPECT_EQ(g_GameAreaOffsetX, 30);
    edge->OnMouseDrag(-200, 10);
    EXPECT_EQ(g_GameAreaOffsetX, 0);
    edge->OnMouseDrag(400, 10);
    EXPECT_EQ(g_GameAreaOffsetX, 40) << "and at its right side";
    edge->OnLeftUp(0, 0);

    // A view wider than the window never drives the offset below 0.
    g_ViewWidth = 800;
    g_GameAreaOffsetX = 0;
    edge->OnLeftDown(2, 10);
    edge->OnMouseDrag(50, 10);
    EXPECT_EQ(g_GameAreaOffsetX, 0);
    edge->OnLeftUp(0, 0);

    g_ConfigAllowWindowResize = 0;
    RebuildGameAreaEdges();
    EXPECT_EQ(g_GameAreaEdgeLeft, nullptr);
}

} // namespace
} // namespace name_label_test
