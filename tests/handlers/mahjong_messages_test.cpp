// The mahjong message 0xDA from the server, one fixture per sub-command: opening and closing the
// table, seating players, tiles and the table's state, all turned into the viewer's frame; counts
// past the records, seats that are no seats and records cut short. A mutated stream of 0xDA runs
// against an open table.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "base/data_files.h"
#include "community/community_state.h"
#include "community/mahjong.h"
#include "gump_counts.h"
#include "handler_messages.h"
#include "handlers/handlers_world.h"
#include "handlers/mahjong_messages.h"
#include "support/sent_messages.h"
#include "support/settings_folder.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/property_cache.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace mahjong_messages_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBoard = 0x40000AAA;
constexpr uint32_t kOwn = 0x1;

class MahjongMessages : public ::testing::Test {
protected:
    void SetUp() override {
        // The table's window draws its art from the installation.
        ASSERT_TRUE(m_Folder.UseSyntheticInstallation());
        OpenDataFiles();
        ResetWorldState();
        ResetCommunityState();
        g_PlayerSerial = kOwn;
        Handle(Sub(kBoard, 25).Done());
        m_Sent.Take();
    }
    void TearDown() override {
        CloseMahjongBoard();
        while (g_GumpListHead)
            delete g_GumpListHead;
        ResetCommunityState();
        ResetWorldState();
        CloseDataFiles();
    }
    static CServerMessage Sub(uint32_t board, uint16_t sub) {
        CServerMessage m(0xDA);
        m.Dword(board).Word(sub);
        return m;
    }
    static CServerMessage& Player(CServerMessage& m, uint32_t serial, uint8_t status, uint8_t seat,
                                  const std::string& name = std::string(40, 'N')) {
        return m.Dword(serial).Byte(status).Byte(seat).Dword(100 + serial).Dword(7).Text(name, 30).Byte(1);
    }
    static CServerMessage& Tile(CServerMessage& m, uint8_t number, uint8_t face, uint16_t x, uint16_t y,
                                uint8_t level, uint8_t orientation, uint8_t flags) {
        return m.Byte(number).Byte(face).Word(x).Word(y).Byte(level).Byte(orientation).Byte(flags);
    }
    static void Handle(const Bytes& message) { HandleMahjong(message.data()); }
    static CMahjongBoard& Board() { return *GetMahjongBoard(); }
    static Bytes Leave(uint32_t board) {
        return {0xDA,
                0,
                9,
                static_cast<uint8_t>(board >> 24),
                static_cast<uint8_t>(board >> 16),
                static_cast<uint8_t>(board >> 8),
                static_cast<uint8_t>(board),
                0,
                6};
    }

    CSettingsTestFolder m_Folder;
    CSentMessages m_Sent;
};

TEST_F(MahjongMessages, OpeningAnotherTableLeavesTheOldOneClosingDoesNot) {
    ASSERT_NE(GetMahjongBoard(), nullptr);
    EXPECT_EQ(Board().GetSerial(), kBoard);
    EXPECT_EQ(Board().GetTiles().size(), 136u);
    Handle(Sub(kBoard + 1, 25).Done());
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Leave(kBoard)});
    ASSERT_NE(GetMahjongBoard(), nullptr);
    EXPECT_EQ(Board().GetSerial(), kBoard + 1);
    EXPECT_EQ(CountGumps([](CGump* gump) { return gump->IsMahjongBoardGump(); }), 1);

    // Another table's messages, unknown sub-commands and a 26 for another table change nothing.
    Handle(Sub(kBoard, 26).Done());
    Handle(Sub(kBoard + 1, 7).Done());
    Handle(Sub(kBoard + 1, 0xFFFF).Done());
    EXPECT_NE(GetMahjongBoard(), nullptr);
    Handle(Sub(kBoard + 1, 26).Done());
    EXPECT_EQ(GetMahjongBoard(), nullptr);
    EXPECT_TRUE(m_Sent.Take().empty());
    // No table open: only 25 does anything.
    CServerMessage seat = Sub(kBoard + 1, 1);
    Handle(Player(seat, kOwn, 1, 3).Done());
    EXPECT_EQ(GetMahjongBoard(), nullptr);
}

TEST_F(MahjongMessages, OnePlayerAtATime) {
    for (uint8_t seat = 0; seat < 4; ++seat) {
        CServerMessage m = Sub(kBoard, 1);
        Handle(Player(m, kOwn, 1, seat).Done());
        const CMahjongPlayer* own = Board().FindPlayer(kOwn);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->m_Seat, 1) << int(seat);
        EXPECT_EQ(Board().GetViewSeat(), seat);
        EXPECT_EQ(own->m_Name, std::string(29, 'N'));
        EXPECT_EQ(own->m_Score, 101u);
        EXPECT_EQ(own->m_Flags, 7u);
        EXPECT_EQ(own->m_Marks, 1);
    }
    // The view is seat 3: table seat 1 sits across, at the top.
    CServerMessage other = Sub(kBoard, 1);
    Handle(Player(other, 0x5, 2, 1, "Tam").Done());
    ASSERT_NE(Board().FindPlayerBySeat(3), nullptr);
    EXPECT_EQ(Board().FindPlayerBySeat(3)->m_Name, "Tam");
    // The same seat again replaces the player.
    CServerMessage again = Sub(kBoard, 1);
    Handle(Player(again, 0x6, 1, 1, "Ash").Done());
    EXPECT_EQ(Board().FindPlayer(0x5), nullptr);
    EXPECT_EQ(Board().FindPlayerBySeat(3)->m_Serial, 0x6u);
    EXPECT_EQ(Board().GetPlayers().size(), 2u);

    // Seat 7 is no seat: refused, and it does not turn the view.
    CServerMessage seven = Sub(kBoard, 1);
    Handle(Player(seven, kOwn, 1, 7).Done());
    EXPECT_EQ(Board().GetViewSeat(), 3);
    EXPECT_EQ(Board().GetPlayers().size(), 2u);
    // Records cut short read what is missing as 0: no name, no flags, no marks.
    struct Cut {
        const char* name;
        Bytes message;
        uint32_t serial;
        uint32_t score;
    };
    const Cut cuts[] = {
        {"cut after the flags", Sub(kBoard, 1).Dword(0x9).Byte(1).Byte(0).Dword(5).Dword(0).Done(), 0x9, 5},
        {"cut after the score", Sub(kBoard, 1).Dword(0xA).Byte(1).Byte(2).Dword(6).Done(), 0xA, 6},
        {"cut inside the score", Sub(kBoard, 1).Dword(0xB).Byte(1).Byte(1).Byte(0).Done(), 0xB, 0},
    };
    for (const Cut& c : cuts) {
        Handle(c.message);
        const CMahjongPlayer* player = Board().FindPlayer(c.serial);
        ASSERT_NE(player, nullptr) << c.name;
        EXPECT_EQ(player->m_Status, 1) << c.name;
        EXPECT_EQ(player->m_Score, c.score) << c.name;
        EXPECT_EQ(player->m_Flags, 0u) << c.name;
        EXPECT_EQ(player->m_Name, "") << c.name;
        EXPECT_EQ(player->m_Marks, 0) << c.name;
    }
    // A message that holds no record unseats nobody.
    const size_t seated = Board().GetPlayers().size();
    Handle(Sub(kBoard, 1).Done());
    EXPECT_EQ(Board().GetPlayers().size(), seated);
}

TEST_F(MahjongMessages, TheWholeSeating) {
    // The own record comes second, yet every seat turns with its view.
    CServerMessage all = Sub(kBoard, 2);
    all.Word(3);
    Player(all, 0x5, 1, 3);
    Player(all, 0x7, 2, 7); // no seat: skipped, the others kept
    Player(all, kOwn, 2, 0);
    Handle(all.Done());
    ASSERT_EQ(Board().GetPlayers().size(), 2u);
    EXPECT_EQ(Board().GetViewSeat(), 0);
    EXPECT_EQ(Board().FindPlayer(kOwn)->m_Seat, 1);
    EXPECT_EQ(Board().FindPlayer(0x5)->m_Seat, 0);
    EXPECT_EQ(Board().FindOwnPlayer(), Board().FindPlayer(kOwn));

    // Nobody; then a count far past the records.
    Handle(Sub(kBoard, 2).Word(0).Done());
    EXPECT_TRUE(Board().GetPlayers().empty());
    CServerMessage many = Sub(kBoard, 2);
    many.Word(60000);
    Player(many, 0x5, 1, 0);
    // One byte of a record: its serial does not fit and reads 0, the byte is its status; the
    // records after it are not there.
    many.Byte(0x12);
    Handle(many.Done());
    ASSERT_EQ(Board().GetPlayers().size(), 2u);
    EXPECT_EQ(Board().GetPlayers()[1]->m_Serial, 0u);
    EXPECT_EQ(Board().GetPlayers()[1]->m_Status, 0x12);
    EXPECT_FALSE(Board().GetPlayers()[1]->IsSeated());
}

TEST_F(MahjongMessages, TilesTurnIntoTheViewersFrame) {
    Board().SetViewSeat(3);
    CServerMessage one = Sub(kBoard, 3);
    Handle(Tile(one, 7, 33, 0, 0, 1, 1, 0x10).Done());
    const CMahjongTile* tile = Board().FindTile(7);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->m_Face, 33);
    EXPECT_EQ(tile->Position(), (MahjongPoint{650, 640, 1}));
    EXPECT_EQ(tile->m_Orientation, 3);
    EXPECT_TRUE(tile->IsFaceUp());

    CServerMessage several = Sub(kBoard, 4);
    several.Word(5);
    Tile(several, 8, 1, 100, 200, 0, 4, 0);     // orientation 4 is taken as 0
    Tile(several, 200, 1, 5, 5, 0, 0, 0);       // no tile 200
    Tile(several, 9, 2, 65535, 65535, 2, 1, 0); // off the board: pulled back onto it
    several.Byte(10).Byte(3);                   // cut short: the rest reads as 0
    Handle(several.Done());
    EXPECT_EQ(Board().FindTile(8)->Position(), (MahjongPoint{540, 450, 0}));
    EXPECT_EQ(Board().FindTile(8)->m_Orientation, 2);
    EXPECT_EQ(Board().FindTile(9)->Position(), (MahjongPoint{0, 0, 2}));
    // Table (0, 0) lying: where view seat 3 shows it.
    EXPECT_EQ(Board().FindTile(10)->Position(), (MahjongPoint{640, 650, 0}));
    EXPECT_EQ(Board().FindTile(10)->m_Orientation, 2);
    EXPECT_EQ(Board().FindTile(10)->m_Face, 3);

    // One record cut short: the fields it lacks are 0.
    Board().SetViewSeat(1);
    CServerMessage faceUp = Sub(kBoard, 3);
    Handle(Tile(faceUp, 40, 9, 10, 20, 1, 1, 0x10).Done());
    Handle(Sub(kBoard, 3).Byte(40).Byte(5).Word(300).Done());
    const CMahjongTile* cut = Board().FindTile(40);
    EXPECT_EQ(cut->m_Face, 5);
    EXPECT_EQ(cut->Position(), (MahjongPoint{300, 0, 0}));
    EXPECT_EQ(cut->m_Orientation, 0);
    EXPECT_EQ(cut->m_Flags, 0);
    // A message without the record changes no tile.
    const MahjongPoint first = Board().FindTile(0)->Position();
    Handle(Sub(kBoard, 3).Done());
    Handle(Sub(kBoard, 4).Word(3).Done());
    EXPECT_EQ(Board().FindTile(0)->Position(), first);
}

TEST_F(MahjongMessages, TheTablesState) {
    Board().SetViewSeat(2);
    Handle(Sub(kBoard, 5)
               .Dword(0x1203)
               .Byte(4)
               .Byte(6)
               .Byte(2)
               .Word(100)
               .Word(200)
               .Byte(1)
               .Word(300)
               .Word(310)
               .Done());
    EXPECT_EQ(Board().GetOptions(), 0x03u);
    uint8_t first = 0, second = 0;
    Board().GetDice(first, second);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(second, 6);
    CMahjongDealerIndicator& dealer = Board().GetDealerIndicator();
    EXPECT_EQ(dealer.m_Seat, 2); // as received
    EXPECT_EQ(dealer.m_Direction, 0);
    EXPECT_EQ(dealer.Position(), (MahjongPoint{450, 100, 0}));
    EXPECT_EQ(Board().GetWallBreak().Position(), (MahjongPoint{335, 300, 0}));

    // A dealer seat that is no seat keeps the old one; cut short, the rest reads as 0.
    Handle(Sub(kBoard, 5).Dword(0).Byte(1).Byte(1).Byte(9).Word(10).Done());
    EXPECT_EQ(dealer.m_Seat, 2);
    EXPECT_EQ(Board().GetOptions(), 0u);
}

// A window that counts the model's redraws.
class CCountingWindow : public CMahjongBoardWindow {
public:
    using CMahjongBoardWindow::CMahjongBoardWindow;
    void Redraw() override { ++redraws; }
    int redraws = 0;
};

TEST_F(MahjongMessages, ASeatedPlayersPropertiesRedrawTheWindow) {
    CloseMahjongBoard();
    auto* window = new CCountingWindow(kBoard);
    g_MahjongBoardGump = window;
    CGump::Attach(window, nullptr, 0);
    CServerMessage all = Sub(kBoard, 2);
    all.Word(2);
    Player(all, 0x5, 2, 0);
    Player(all, 0x6, 0, 2); // status 0: listed, not seated
    Handle(all.Done());
    const int redraws = window->redraws;
    OnPropertyListReceived(0x6);
    OnPropertyListReceived(0x7);
    EXPECT_EQ(window->redraws, redraws);
    OnPropertyListReceived(0x5);
    EXPECT_EQ(window->redraws, redraws + 1);
}

TEST_F(MahjongMessages, TheTableLeavingTheWorldClosesItsWindowWithTheLeave) {
    ParseTiledata({});
    g_ViewX = g_ViewY = 100;
    g_Player = new CPlayerMobile(kOwn, 400);
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    HandleWorldItem(
        CServerMessage(0x1A).Dword(kBoard + 9).Word(100).Word(101).Word(103).Byte(4).Done().data());
    HandleWorldItem(CServerMessage(0x1A).Dword(kBoard).Word(100).Word(101).Word(102).Byte(4).Done().data());
    ASSERT_NE(FindObjectBySerial(kBoard), nullptr);
    HandleDeleteObject(CServerMessage(0x1D).Dword(kBoard + 9).Done().data());
    EXPECT_NE(GetMahjongBoard(), nullptr);
    HandleDeleteObject(CServerMessage(0x1D).Dword(kBoard).Done().data());
    EXPECT_EQ(GetMahjongBoard(), nullptr);
    EXPECT_EQ(m_Sent.Take(), std::vector<Bytes>{Leave(kBoard)});
}

// Seeded mutations of whole 0xDA messages against an open table, each in a buffer of exactly
// its own length so that the sanitizers catch any read past it.
TEST_F(MahjongMessages, MutatedMessagesStayInBounds) {
    std::mt19937 random(0x0DA0DA);
    const uint16_t subs[] = {1, 2, 3, 4, 5, 25, 26, 6, 0};
    for (int round = 0; round < 3000; ++round) {
        if (!GetMahjongBoard()) Handle(Sub(kBoard, 25).Done());
        const uint16_t sub = subs[random() % std::size(subs)];
        CServerMessage m = Sub(random() % 16 == 0 ? kBoard + 1 : kBoard, sub);
        if (sub == 2 || sub == 4) m.Word(static_cast<uint16_t>(random() % 4 == 0 ? random() : random() % 8));
        const size_t extra = random() % 120;
        for (size_t i = 0; i < extra; ++i)
            m.Byte(static_cast<uint8_t>(random() % 3 == 0 ? random() % 4 : random()));
        Bytes message = m.Done();
        const size_t flips = random() % 6;
        for (size_t i = 0; i < flips && message.size() > 3; ++i)
            message[3 + random() % (message.size() - 3)] = static_cast<uint8_t>(random());
        StoreHostLengthWord(message.data(), static_cast<uint16_t>(message.size()));
        auto exact = std::make_unique<uint8_t[]>(message.size());
        std::copy(message.begin(), message.end(), exact.get());
        HandleMahjong(exact.get());
        if (CMahjongBoard* board = GetMahjongBoard()) {
            ASSERT_EQ(board->GetTiles().size(), 136u);
            for (const auto& tile : board->GetTiles()) {
                const MahjongPoint far{tile->m_X + 29, tile->m_Y + 29, 0};
                ASSERT_TRUE(tile->m_X >= 0 && tile->m_Y >= 0 && far.x < 700 && far.y < 700);
                ASSERT_LE(tile->m_Orientation, 3);
            }
            for (const auto& player : board->GetPlayers())
                ASSERT_LE(player->m_Seat, 3);
            ASSERT_LE(board->GetViewSeat(), 3);
            ASSERT_LE(board->GetDealerIndicator().m_Seat, 3);
        }
    }
    m_Sent.Take();
}

} // namespace
} // namespace mahjong_messages_test
