// The shard menu and the records behind it: entries by list position, what cannot be
// chosen, switching, closing, a second open of the same shard, and records that go
// while someone still holds their id.
#include <gtest/gtest.h>

#include <algorithm>

#include "gump/gump_list.h"
#include "gump/input_control.h"
#include "gump/mouse.h"
#include "login_road_support.h"
#include "windows/shard_menu_func.h"
#include "windows/shard_menu_gump.h"
#include "world/player.h"
#include "world/shard_switching.h"

namespace {

class ShardConnectionsTest : public LoginRoadTest {
protected:
    // Records in list order: the main one first, then the others as given.
    CShardConnectionRecord* List(const char* name, bool main, bool confirmed) {
        CGameConnection* connection = nullptr;
        if (main) {
            EnsureGameConnection();
            connection = g_GameConnection;
        } else {
            connection = new CGameConnection;
            connection->isShard = true;
        }
        connection->loginConfirmed = confirmed;
        auto record = std::make_unique<CShardConnectionRecord>();
        record->hasName = true;
        record->name = name;
        record->connection = connection;
        return AddConnectionRecord(std::move(record), false);
    }

    // The menu chooses the entry at this position + 1 and remembers what it showed.
    void Choose(int32_t choice) {
        SetShardMenuChooser([this, choice](std::span<const ShardMenuEntry> entries) {
            m_Shown.assign(entries.begin(), entries.end());
            return choice;
        });
    }

    std::vector<ShardMenuEntry> m_Shown;
};

TEST_F(ShardConnectionsTest, TheMenuGreysTheMainAndTheConnectingAndCountsFromOne) {
    List("Lakeshore", true, true);
    List("Highmoor", false, true);
    List("Saltmarsh", false, false);
    Choose(1);
    EXPECT_EQ(ShowShardMenu(true), 0); // the main connection cannot be chosen
    ASSERT_EQ(m_Shown.size(), 3u);
    EXPECT_EQ(m_Shown[0].text, "Lakeshore");
    EXPECT_TRUE(m_Shown[0].greyed);
    EXPECT_EQ(m_Shown[1].text, "Highmoor");
    EXPECT_FALSE(m_Shown[1].greyed);
    EXPECT_EQ(m_Shown[2].text, "Saltmarsh (connecting)");
    EXPECT_TRUE(m_Shown[2].greyed);
    Choose(3);
    EXPECT_EQ(ShowShardMenu(true), 0);
    Choose(2);
    EXPECT_EQ(ShowShardMenu(true), 2);
    Choose(0);
    EXPECT_EQ(ShowShardMenu(true), 0); // nothing chosen
    Choose(9);
    EXPECT_EQ(ShowShardMenu(false), 0);
    // Without a menu to show nothing is chosen.
    SetShardMenuChooser({});
    EXPECT_EQ(ShowShardMenu(false), 0);
}

TEST_F(ShardConnectionsTest, ChoosingAnotherShardSwitchesTheWorldToIt) {
    List("Lakeshore", true, true);
    CShardConnectionRecord* other = List("Highmoor", false, true);
    other->playerSerial = 0x4321;
    other->x = 10;
    other->viewRange = 12;
    other->season = 3;
    CConnection* otherConnection = other->connection;
    CopyTextSetting(g_AccountName, "alice");
    Choose(2);
    ChooseShardByMenu(-1);
    EXPECT_EQ(g_GameConnection, otherConnection);
    EXPECT_EQ(g_PlayerSerial, 0x4321u);
    EXPECT_EQ(GetWindowTitleText(), "alice (Highmoor)");
    // Choosing the main one does nothing.
    ChooseShardByMenu(2);
    EXPECT_EQ(g_GameConnection, otherConnection);
}

TEST_F(ShardConnectionsTest, ClosingByTheMenuMarksTheRecordForTheNextPoll) {
    CShardConnectionRecord* main = List("Lakeshore", true, true);
    List("Highmoor", false, true);
    Choose(1);
    CloseShardByMenu(); // the main connection is not greyed here
    EXPECT_TRUE(main->closeRequested);
}

// Without a chooser the pop-up menu opens at the pointer and the player picks a row later.
class ShardPopupMenuTest : public ShardConnectionsTest {
protected:
    void TearDown() override {
        CloseShardMenu();
        RunDeferredGumpDeletes();
        ShardConnectionsTest::TearDown();
    }
    // Left press and release on a row of the open menu (-1: beside the menu).
    static void Click(int32_t row) {
        ASSERT_NE(g_ShardMenuGump, nullptr);
        const Rect panel = g_ShardMenuGump->PanelRect();
        const int32_t x = row < 0 ? panel.right + 5 : panel.left + 30;
        const int32_t y = row < 0 ? panel.bottom + 5 : panel.top + 3 + kShardMenuRowHeight * row + 9;
        g_ShardMenuGump->OnLeftDown(x, y);
        if (g_ShardMenuGump) g_ShardMenuGump->OnLeftUp(x, y);
    }
    static bool MenuOpen() { return g_ShardMenuGump && g_ShardMenuGump->m_Visible; }
};

TEST_F(ShardPopupMenuTest, TheMenuOpensAtThePointerAndSwitchesToThePickedShard) {
    List("Lakeshore", true, true);
    CShardConnectionRecord* other = List("Highmoor", false, true);
    List("Saltmarsh", false, false);
    CConnection* otherConnection = other->connection;
    SetMousePosition(40, 30);
    int32_t pointerX = 0, pointerY = 0;
    GetMousePosition(pointerX, pointerY);
    ChooseShardByMenu(-1);
    ASSERT_TRUE(MenuOpen());
    // At the pointer, kept on the screen.
    const Rect panel = g_ShardMenuGump->PanelRect();
    EXPECT_EQ(panel.left,
              std::max(0, std::min(pointerX, g_ShardMenuGump->m_Width - (panel.right - panel.left))));
    EXPECT_EQ(panel.top,
              std::max(0, std::min(pointerY, g_ShardMenuGump->m_Height - (panel.bottom - panel.top))));
    EXPECT_NE(g_GameConnection, otherConnection); // nothing happens before the pick
    // The main and the connecting shard cannot be picked: the menu stays.
    for (int32_t greyed : {0, 2}) {
        Click(greyed);
        EXPECT_TRUE(MenuOpen()) << greyed;
    }
    Click(1);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(g_GameConnection, otherConnection);
}

TEST_F(ShardPopupMenuTest, APickOfARecordThatWentOrCannotBeChosenAnyMoreDoesNothing) {
    CShardConnectionRecord* main = List("Lakeshore", true, true);
    CShardConnectionRecord* other = List("Highmoor", false, true);
    CloseShardByMenu();
    ASSERT_TRUE(MenuOpen());
    RemoveConnectionRecord(other->id);
    List("Saltmarsh", false, true); // takes the gone record's position
    Click(1);
    EXPECT_FALSE(MenuOpen());
    for (const auto& record : g_ShardConnections)
        EXPECT_FALSE(record->closeRequested) << record->name;
    // Closing picks the main record, which can be closed.
    CloseShardByMenu();
    Click(0);
    EXPECT_TRUE(main->closeRequested);
    // A shard that was chosen while it could be, but has become the main one since, is not
    // switched to again.
    CShardConnectionRecord* third = g_ShardConnections.back().get();
    ChooseShardByMenu(-1);
    g_GameConnection = static_cast<CGameConnection*>(third->connection);
    CConnection* before = g_GameConnection;
    Click(1);
    EXPECT_EQ(g_GameConnection, before);
    g_GameConnection = static_cast<CGameConnection*>(main->connection);
}

TEST_F(ShardPopupMenuTest, EscapeOrAClickBesideClosesWithoutAChoice) {
    List("Lakeshore", true, true);
    CShardConnectionRecord* other = List("Highmoor", false, true);
    CConnection* main = g_GameConnection;
    ChooseShardByMenu(-1);
    Click(-1);
    EXPECT_FALSE(MenuOpen());
    ChooseShardByMenu(-1);
    ASSERT_TRUE(MenuOpen());
    // The arrows skip the greyed main row; Escape closes.
    g_ShardMenuGump->OnKey(kKeyDown);
    EXPECT_EQ(g_ShardMenuGump->Highlighted(), 1);
    g_ShardMenuGump->OnKey(27);
    EXPECT_FALSE(MenuOpen());
    EXPECT_EQ(g_GameConnection, main);
    // Enter picks the highlighted row.
    ChooseShardByMenu(-1);
    g_ShardMenuGump->OnKey(kKeyUp);
    g_ShardMenuGump->OnKey(13);
    EXPECT_EQ(g_GameConnection, other->connection);
}

TEST_F(ShardConnectionsTest, ASecondOpenOfTheSameShardOpensNothing) {
    List("Lakeshore", true, true);
    OpenShardConnection("LAKESHORE", -1);
    EXPECT_EQ(g_ShardConnections.size(), 1u);
    OpenShardConnectionByName("Highmoor");
    ASSERT_EQ(g_ShardConnections.size(), 2u);
    EXPECT_EQ(g_ShardConnections.front()->name, "Highmoor");
    EXPECT_EQ(g_ShardConnections.front()->playerSerial, -1);
    EXPECT_TRUE(g_ShardConnections.front()->connection->isShard);
}

TEST_F(ShardConnectionsTest, ARemovedRecordIsNotFoundByItsIdAndIdsAreNotGivenAgain) {
    CShardConnectionRecord* first = List("Lakeshore", true, true);
    const uint32_t id = first->id;
    g_CurrentConnectionRecordId = id;
    RemoveConnectionRecord(id);
    EXPECT_EQ(FindConnectionRecord(id), nullptr);
    EXPECT_EQ(GetCurrentConnectionRecord(), nullptr);
    CShardConnectionRecord* second = List("Highmoor", false, true);
    EXPECT_NE(second->id, id);
    EXPECT_EQ(GetConnectionRecordPosition(second->id), 0);
    EXPECT_EQ(GetConnectionRecordPosition(id), -1);
}

} // namespace
