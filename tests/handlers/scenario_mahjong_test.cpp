// The test server's mahjong table, asked by a plain client of a direct server: the scenario lines
// it refuses, the table a double click sends (window, seating, tiles, state in the table's frame),
// each move of the client applied and sent back, what only the leader may do, leaving and sitting
// down again, and every 0xDA noted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/byte_order.h"
#include "byte_fields.h"
#include "direct_server_client.h"
#include "support/client_requests.h"
#include "tools/testserver/scenario.h"

namespace scenario_mahjong_test {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTable = 0x40000F00, kPlayer = 0x1234, kHedda = 0x100, kTam = 0x101;
constexpr size_t kHeader = 9;
constexpr size_t kPlayerRecord = 45, kTileRecord = 9;

constexpr const char* kWorld = "direct\n"
                               "player 0x1234 400 84 84 0 2\n"
                               "item 0x40000F00 3 at 85 86 0\n"
                               "mahjong 0x40000F00 seat 3 score 1500\n"
                               "mahjong-player 0x40000F00 0x100 0 2 2000 0 Hedda\n"
                               "mahjong-player 0x40000F00 0x101 1 2 900 1 Tam\n";

// A 0xDA of the client: table serial, sub-command, then the payload.
Bytes Mahjong(uint16_t sub, const Bytes& payload = {}, uint32_t table = kTable) {
    Bytes m{0xDA, 0, 0};
    PutU32BE(m, table);
    PutU16BE(m, sub);
    m.insert(m.end(), payload.begin(), payload.end());
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    return m;
}
Bytes Word(uint16_t v) {
    Bytes b;
    PutU16BE(b, v);
    return b;
}
Bytes Dword(uint32_t v) {
    Bytes b;
    PutU32BE(b, v);
    return b;
}
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

uint16_t SubOf(const Bytes& m) {
    return m.size() >= kHeader ? LoadU16BE(&m[7]) : 0xFFFF;
}

struct Player {
    uint32_t serial;
    uint8_t status, seat;
    uint32_t score, flags;
    std::string name;
    uint8_t marks;
    bool operator==(const Player&) const = default;
};
// The records of a seating (2) or of one player (1).
std::vector<Player> PlayersIn(const Bytes& m) {
    std::vector<Player> players;
    size_t at = kHeader, count = 1;
    if (SubOf(m) == 2) {
        count = LoadU16BE(&m[at]);
        at += 2;
    }
    for (size_t i = 0; i < count && at + kPlayerRecord <= m.size(); ++i, at += kPlayerRecord) {
        std::string name(m.begin() + static_cast<ptrdiff_t>(at + 14),
                         m.begin() + static_cast<ptrdiff_t>(at + 44));
        name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
        players.push_back({LoadU32BE(&m[at]), m[at + 4], m[at + 5], LoadU32BE(&m[at + 6]),
                           LoadU32BE(&m[at + 10]), name, m[at + 44]});
    }
    return players;
}

struct Tile {
    uint8_t number, face;
    uint16_t x, y;
    uint8_t level, orientation, flags;
    bool operator==(const Tile&) const = default;
};
std::vector<Tile> TilesIn(const Bytes& m) {
    std::vector<Tile> tiles;
    size_t at = kHeader, count = 1;
    if (SubOf(m) == 4) {
        count = LoadU16BE(&m[at]);
        at += 2;
    }
    for (size_t i = 0; i < count && at + kTileRecord <= m.size(); ++i, at += kTileRecord)
        tiles.push_back({m[at], m[at + 1], LoadU16BE(&m[at + 2]), LoadU16BE(&m[at + 4]), m[at + 6], m[at + 7],
                         m[at + 8]});
    return tiles;
}

class ScenarioMahjongTable : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_Client.Connect(kWorld)); }

    std::vector<Bytes> Ask(const Bytes& request) { return m_Client.Ask(request); }
    // Seated at the table: the opening messages are read.
    std::vector<Bytes> SitDown() { return Ask(DoubleClickRequest(kTable)); }

    CDirectServerClient m_Client;
};

TEST(ScenarioMahjongLines, LinesTheServerCannotTakeAreRefused) {
    const std::string table = "item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00\n";
    const struct {
        std::string text;
        bool taken;
    } cases[] = {
        {"item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00 seat 0 score 7\n", true},
        {"mahjong 0x40000F00\n", false}, // the table's item comes first
        {"item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00 seat 4\n", false},
        {"item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00 seat\n", false},
        {"item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00 chairs 2\n", false},
        {"item 0x40000F00 3 at 85 86 0\nmahjong 0x40000F00\nmahjong 0x40000F00\n", false},
        {(table + "mahjong-player 0x40000F00 0x100 0 2 5 0 Hedda\n"), true},
        {(table + "mahjong-player 0x40000F01 0x100 0 2 5 0 Hedda\n"), false}, // no such table
        {(table + "mahjong-player 0x40000F00 0x100 3 2 5 0 Hedda\n"), false}, // the own seat
        {(table + "mahjong-player 0x40000F00 0x100 0 2 5 0 A\nmahjong-player 0x40000F00 0x101 0 2 5 0 B\n"),
         false},                                                              // one player a seat
        {(table + "mahjong-player 0x40000F00 0x100 0 3 5 0 Hedda\n"), false}, // status 1 or 2
        {(table + "mahjong-player 0x40000F00 0x100 0 2 5 0\n"), false},       // no name
        {(table + "mahjong-player 0x40000F00 0x100 0 2 5 0 " + std::string(30, 'x') + "\n"), false},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        std::string error;
        EXPECT_EQ(ParseScenario(c.text, scenario, error), c.taken) << c.text;
    }
}

TEST_F(ScenarioMahjongTable, ADoubleClickSeatsThePlayerAndSendsTheWholeTable) {
    const std::vector<Bytes> answers = SitDown();
    ASSERT_EQ(answers.size(), 4u);
    Bytes open{0xDA, 0, 9};
    PutU32BE(open, kTable);
    PutU16BE(open, 25);
    EXPECT_EQ(answers[0], open);

    EXPECT_EQ(SubOf(answers[1]), 2);
    EXPECT_EQ(PlayersIn(answers[1]), (std::vector<Player>{{kHedda, 2, 0, 2000, 0, "Hedda", 0},
                                                          {kTam, 2, 1, 900, 0, "Tam", 1},
                                                          {kPlayer, 1, 3, 1500, 0, "", 0}}))
        << "the player sits at seat 3 and leads";

    ASSERT_EQ(SubOf(answers[2]), 4);
    const std::vector<Tile> tiles = TilesIn(answers[2]);
    ASSERT_EQ(tiles.size(), 136u);
    std::vector<int> faces(35);
    for (size_t n = 0; n < tiles.size(); ++n) {
        const Tile& t = tiles[n];
        EXPECT_EQ(t.number, n);
        // Every piece lies wholly on the board, on the 5-pixel grid.
        const int w = t.orientation % 2 ? 20 : 30, h = t.orientation % 2 ? 30 : 20;
        EXPECT_TRUE(t.x % 5 == 0 && t.y % 5 == 0 && t.x + w <= 670 && t.y + h <= 670) << n;
        // Only the own hand (seat 3's rack, the top edge) and the discards show their faces.
        const bool up = (n >= 39 && n < 52) || n >= 132;
        EXPECT_EQ(t.flags, up ? 0x10 : 0) << n;
        EXPECT_EQ(t.face != 0, up) << n;
        if (up) ++faces.at(t.face);
    }
    EXPECT_EQ(tiles[39], (Tile{39, tiles[39].face, 205, 0, 0, 3, 0x10})) << "the own hand's first tile";
    EXPECT_EQ(tiles[52], (Tile{52, 0, 45, 235, 0, 0, 0})) << "seat 0's wall, below";
    EXPECT_EQ(tiles[53], (Tile{53, 0, 45, 235, 1, 0, 0})) << "and above";
    for (size_t face = 1; face < faces.size(); ++face)
        EXPECT_LE(faces[face], 4) << "four of a kind at most";

    // The dealer is the player's seat, the indicator before the own rack and the wall break at
    // the own wall, all in the table's frame.
    EXPECT_EQ(answers[3], Join({Bytes{0xDA, 0, 25}, Dword(kTable), Word(5), Dword(0), Bytes{1, 1, 3},
                                Word(465), Word(50), Bytes{3}, Word(200), Word(50)}));
}

TEST_F(ScenarioMahjongTable, EachMoveIsAppliedAndSentBackAsTheTableNowStands) {
    SitDown();
    // A tile of seat 0's wall (upper) moved, turned and turned face up: its face comes with it.
    const Bytes move =
        Join({Bytes{53, 0, 1, 0, 1}, Word(150), Word(235), Bytes{1}, Word(300), Word(400), Bytes{0}});
    std::vector<Bytes> answers = Ask(Mahjong(23, move));
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_EQ(TilesIn(answers[0]).size(), 1u);
    const Tile moved = TilesIn(answers[0])[0];
    EXPECT_EQ(moved, (Tile{53, moved.face, 300, 400, 0, 1, 0x10}));
    EXPECT_NE(moved.face, 0);
    // Face down again, pushed off the board's far edge: kept on it, the face hidden.
    answers = Ask(Mahjong(
        23, Join({Bytes{53, 1, 0, 1, 0}, Word(300), Word(400), Bytes{0}, Word(700), Word(700), Bytes{2}})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(TilesIn(answers[0]), (std::vector<Tile>{{53, 0, 640, 650, 2, 0, 0}}));
    EXPECT_TRUE(Ask(Mahjong(23, Join({Bytes{136, 0, 0, 0, 0}, Word(0), Word(0), Bytes{0}, Word(0), Word(0),
                                      Bytes{0}})))
                    .empty())
        << "no tile 136";

    // The dice follow their fixed sequence.
    answers = Ask(Mahjong(11));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(answers[0].begin() + 13, answers[0].begin() + 15), (Bytes{4, 5}));

    // Options keep their low byte; the dealer and the wall break move (kept on the board).
    answers = Ask(Mahjong(17, Dword(0x103)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(LoadU32BE(&answers[0][9]), 3u);
    answers = Ask(Mahjong(24, Join({Bytes{2, 0}, Word(660), Word(10)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(answers[0].begin() + 15, answers[0].end()),
              Join({Bytes{0}, Word(650), Word(10), Bytes{2}, Word(200), Word(50)}))
        << "20 wide when lying";
    answers = Ask(Mahjong(21, Join({Word(100), Word(900)})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(std::vector<uint8_t>(answers[0].end() - 4, answers[0].end()), Join({Word(100), Word(645)}));

    // The own score toggle comes back as the own player's record.
    answers = Ask(Mahjong(22, Dword(1)));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(SubOf(answers[0]), 1);
    EXPECT_EQ(PlayersIn(answers[0]), (std::vector<Player>{{kPlayer, 1, 3, 1500, 1, "", 0}}));
}

TEST_F(ScenarioMahjongTable, ScoresMoveToSeatedPlayersOnlyAndNoMoreThanTheOwnScore) {
    SitDown();
    std::vector<Bytes> answers = Ask(Mahjong(10, Join({Bytes{0}, Dword(500)})));
    ASSERT_EQ(answers.size(), 1u);
    std::vector<Player> players = PlayersIn(answers[0]);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].score, 2500u);
    EXPECT_EQ(players[2].score, 1000u);
    EXPECT_TRUE(Ask(Mahjong(10, Join({Bytes{2}, Dword(10)}))).empty()) << "nobody sits at seat 2";
    EXPECT_TRUE(Ask(Mahjong(10, Join({Bytes{3}, Dword(10)}))).empty()) << "the own seat";
    answers = Ask(Mahjong(10, Join({Bytes{1}, Dword(0xFFFFFFFF)})));
    ASSERT_EQ(answers.size(), 1u);
    players = PlayersIn(answers[0]);
    EXPECT_EQ(players[1].score, 1900u);
    EXPECT_EQ(players[2].score, 0u);
}

TEST_F(ScenarioMahjongTable, OnlyTheLeaderStartsAGameResetsScoresChoosesTheDealerAndRemovesPlayers) {
    SitDown();
    // A new game: the moved tile is back in its wall.
    Ask(Mahjong(
        23, Join({Bytes{53, 0, 0, 0, 0}, Word(150), Word(235), Bytes{1}, Word(300), Word(300), Bytes{0}})));
    std::vector<Bytes> answers = Ask(Mahjong(12));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(TilesIn(answers[0]).at(53), (Tile{53, 0, 45, 235, 1, 0, 0}));
    EXPECT_EQ(SubOf(answers[1]), 5);
    // The scores go back to where they started.
    Ask(Mahjong(10, Join({Bytes{0}, Dword(500)})));
    answers = Ask(Mahjong(13));
    ASSERT_EQ(answers.size(), 1u);
    std::vector<Player> players = PlayersIn(answers[0]);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[0].score, 2000u);
    EXPECT_EQ(players[2].score, 1500u);

    EXPECT_TRUE(Ask(Mahjong(15, {2})).empty()) << "nobody at seat 2 to deal";
    answers = Ask(Mahjong(15, {0}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].at(15), 0) << "Hedda deals";
    EXPECT_TRUE(Ask(Mahjong(16, {3})).empty()) << "not the own seat";
    answers = Ask(Mahjong(16, {1}));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(PlayersIn(answers[0]).size(), 2u) << "Tam leaves the table";

    // Hedda takes the lead (the server's own doing) and locks the table.
    ScenarioMahjong& table = *m_Client.Server().GetScenario().FindMahjong(kTable);
    table.players[0].status = 1;
    table.players[1].status = 2;
    table.options = 2;
    const size_t mark = m_Client.Server().SentMessages().size();
    m_Client.Server().SendMahjongSeating(kTable);
    ASSERT_EQ(m_Client.SentSince(mark).size(), 1u);
    EXPECT_EQ(PlayersIn(m_Client.SentSince(mark)[0])[1].status, 2);
    for (const Bytes& request :
         {Mahjong(12), Mahjong(13), Mahjong(15, {0}), Mahjong(16, {0}), Mahjong(17, Dword(0)),
          Mahjong(21, Join({Word(0), Word(0)})), Mahjong(24, Join({Bytes{0, 0}, Word(0), Word(0)}))})
        EXPECT_TRUE(Ask(request).empty()) << SubOf(request);
    // A tile moved on the locked table stays where it lies; the dice still roll.
    answers = Ask(Mahjong(
        23, Join({Bytes{53, 0, 0, 0, 0}, Word(150), Word(235), Bytes{1}, Word(300), Word(300), Bytes{0}})));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(TilesIn(answers[0]), (std::vector<Tile>{{53, 0, 45, 235, 1, 0, 0}}));
    EXPECT_EQ(Ask(Mahjong(11)).size(), 1u);
}

TEST_F(ScenarioMahjongTable, LeavingFreesTheSeatAndADoubleClickSeatsThePlayerAgain) {
    SitDown();
    Ask(Mahjong(10, Join({Bytes{0}, Dword(100)})));
    m_Client.Server().GetScenario().FindMahjong(kTable)->players[0].status = 1;
    EXPECT_TRUE(Ask(Mahjong(6)).empty());
    EXPECT_TRUE(Ask(Mahjong(11)).empty()) << "no longer seated";
    const std::vector<Bytes> answers = SitDown();
    ASSERT_EQ(answers.size(), 4u);
    const std::vector<Player> players = PlayersIn(answers[1]);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_EQ(players[2], (Player{kPlayer, 2, 3, 1400, 0, "", 0})) << "the score kept, Hedda leads";
}

TEST_F(ScenarioMahjongTable, EveryMahjongMessageIsNotedAndMalformedOnesChangeNothing) {
    SitDown();
    const std::vector<Bytes> ignored = {
        Mahjong(11, {}, 0x40000F01), // another table
        Mahjong(23, {53, 0, 1}),     // cut short
        Mahjong(10, {0}),            // cut short
        Mahjong(99),                 // unknown
        Bytes{0xDA, 0, 5, 0x40, 0},  // not even a header
    };
    for (const Bytes& request : ignored)
        EXPECT_TRUE(Ask(request).empty()) << SubOf(request);
    const std::vector<std::string>& notes = m_Client.Server().Notes();
    const std::vector<std::string> expected = {"mahjong-open 0x40000F00 seat 3", "mahjong 0x40000F01 11",
                                               "mahjong 0x40000F00 23 53 0 1",   "mahjong 0x40000F00 10 0",
                                               "mahjong 0x40000F00 99",          "mahjong short"};
    EXPECT_EQ(notes, expected);
}

} // namespace
} // namespace scenario_mahjong_test
