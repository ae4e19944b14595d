// The shard menu and the records behind it: entries by list position, what cannot be
// chosen, switching, closing, a second open of the same shard, and records that go
// while someone still holds their id.
#include <gtest/gtest.h>

#include "login_road_support.h"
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
