// Mahjong tables as a game server keeps them. A double click on a table seats the player at the
// scenario's seat and sends the table: the window opens (0xDA 25), then the seating (2), the 136
// tiles (4) and the table's state (5). Every 0xDA the client sends is noted and, when it is one
// the table knows, applied to the table, which then sends back what changed: a moved, turned or
// flipped tile (3), the seating after a score transfer, the scores reset or a player sent away
// (2, or 1 for the own score toggle), and the state after the dice, the options, a new dealer and
// the two indicators (5). The panel's buttons (12, 13, 15, 16) start a new game, reset the scores,
// choose the dealer and remove a player, for the table's leader (status 1) only; a locked table
// (options bit 1) takes tile moves from its leader only. The server keeps everything in the
// table's own frame; the client turns it.
#include <algorithm>
#include <sstream>
#include <string>

#include "base/byte_order.h"
#include "tools/testserver/message_writer.h"
#include "tools/testserver/scenario.h"
#include "tools/testserver/scripted_server.h"

namespace {

constexpr uint8_t kMahjongId = 0xDA;
// What the server sends.
constexpr uint16_t kPlayer = 1, kSeating = 2, kTile = 3, kTiles = 4, kState = 5, kOpen = 25;
// What the client sends.
enum MahjongSub : uint16_t {
    kLeave = 6,
    kScoreTransfer = 10,
    kRollDice = 11,
    kNewGame = 12,
    kResetScores = 13,
    kChooseDealer = 15,
    kRemovePlayer = 16,
    kOptions = 17,
    kWallBreak = 21,
    kShowScore = 22,
    kMoveTile = 23,
    kDealer = 24,
};
constexpr size_t kHeader = 9; // id, length, table serial, sub-command
constexpr size_t kNameBytes = 30;
constexpr uint8_t kFaceUp = 0x10;
constexpr int32_t kBoard = 670;
constexpr int32_t kTileWide = 20, kTileHigh = 30;
constexpr int32_t kDealerWide = 40, kDealerHigh = 20;
constexpr int32_t kBreakSize = 25;
constexpr size_t kHandTiles = 13, kWallStacks = 10;
constexpr uint8_t kLeads = 1, kSits = 2;
constexpr uint32_t kLocked = 2; // options: only the leader moves tiles

// How many bytes each sub-command the table takes carries after the header.
size_t PayloadSize(uint16_t sub) {
    switch (sub) {
    case kScoreTransfer:
        return 5;
    case kChooseDealer:
    case kRemovePlayer:
        return 1;
    case kOptions:
    case kWallBreak:
    case kShowScore:
        return 4;
    case kMoveTile:
        return 15;
    case kDealer:
        return 6;
    default:
        return 0;
    }
}

// A piece's width and height in an orientation (upright in 1 and 3, lying in 0 and 2).
std::pair<int32_t, int32_t> PieceSize(uint8_t orientation, int32_t wide, int32_t high) {
    return orientation % 2 ? std::pair{wide, high} : std::pair{high, wide};
}

// A place and orientation as the player on `seat` sees it (own seat at the bottom edge) turned
// into the table's frame, where the scenario's layout is easiest to say from the own side.
void FromSeatView(uint8_t seat, int32_t& x, int32_t& y, uint8_t& orientation, int32_t wide, int32_t high) {
    const auto [w, h] = PieceSize(orientation, wide, high);
    static constexpr uint8_t kTurn[4] = {3, 0, 1, 2};
    const int32_t vx = x, vy = y;
    switch (seat & 3) {
    case 0:
        x = kBoard - vy - h;
        y = vx;
        break;
    case 2:
        x = vy;
        y = kBoard - vx - w;
        break;
    case 3:
        x = kBoard - vx - w;
        y = kBoard - vy - h;
        break;
    default:
        break;
    }
    orientation = static_cast<uint8_t>((orientation + kTurn[seat & 3]) % 4);
}

// A tile's face: the 34 kinds four times each, spread over the numbers.
uint8_t FaceOf(size_t number) {
    return static_cast<uint8_t>((number * 37) % ScenarioMahjong::kTileCount / 4 + 1);
}

// The table as a game starts: each seat's hand of 13 in its rack (a seat's pieces lie in the
// orientation of its number, upright to that seat), a wall of ten stacks of two between the rack
// and the seat's name plates, and four discards face up in the middle. The own hand is face up.
void LayOut(ScenarioMahjong& table) {
    table.tiles.assign(ScenarioMahjong::kTileCount, {});
    for (size_t n = 0; n < ScenarioMahjong::kTileCount; ++n) {
        ScenarioMahjongTile& tile = table.tiles[n];
        uint8_t seat = 0;
        int32_t along = 0, across = 0; // along the seat's edge, and away from it
        if (n < 4 * kHandTiles) {
            seat = static_cast<uint8_t>(n / kHandTiles);
            along = 205 + 20 * static_cast<int32_t>(n % kHandTiles);
            across = 0;
            tile.flags = seat == table.ownSeat ? kFaceUp : 0;
        } else if (n < 4 * kHandTiles + 8 * kWallStacks) {
            const size_t k = n - 4 * kHandTiles;
            seat = static_cast<uint8_t>(k / (2 * kWallStacks));
            along = 235 + 20 * static_cast<int32_t>(k % (2 * kWallStacks) / 2);
            across = 45;
            tile.level = static_cast<uint8_t>(k % 2);
        } else {
            const size_t k = n - 4 * kHandTiles - 8 * kWallStacks;
            tile.x = static_cast<uint16_t>(280 + 30 * k);
            tile.y = 320;
            tile.orientation = 1;
            tile.flags = kFaceUp;
            tile.face = FaceOf(n);
            continue;
        }
        tile.orientation = seat;
        switch (seat) {
        case 0:
            tile.x = static_cast<uint16_t>(across);
            tile.y = static_cast<uint16_t>(along);
            break;
        case 1:
            tile.x = static_cast<uint16_t>(along);
            tile.y = static_cast<uint16_t>(kBoard - kTileHigh - across);
            break;
        case 2:
            tile.x = static_cast<uint16_t>(kBoard - kTileHigh - across);
            tile.y = static_cast<uint16_t>(along);
            break;
        default:
            tile.x = static_cast<uint16_t>(along);
            tile.y = static_cast<uint16_t>(across);
            break;
        }
        if (tile.flags & kFaceUp) tile.face = FaceOf(n);
    }
    // The dealer indicator lies beside the own wall, the wall break at its other end.
    int32_t x = 165, y = 600;
    uint8_t direction = 1;
    FromSeatView(table.ownSeat, x, y, direction, kDealerWide, kDealerHigh);
    table.dealer = table.ownSeat;
    table.dealerX = static_cast<uint16_t>(x);
    table.dealerY = static_cast<uint16_t>(y);
    table.dealerDirection = direction;
    x = 445;
    y = 595;
    uint8_t none = 1;
    FromSeatView(table.ownSeat, x, y, none, kBreakSize, kBreakSize);
    table.breakX = static_cast<uint16_t>(x);
    table.breakY = static_cast<uint16_t>(y);
    table.dice[0] = table.dice[1] = 1;
}

CMessageWriter TableMessage(uint32_t table, uint16_t sub) {
    CMessageWriter message(kMahjongId);
    message.Dword(table).Word(sub);
    return message;
}

void PutPlayer(CMessageWriter& message, const ScenarioMahjongPlayer& player) {
    message.Dword(player.serial)
        .Byte(player.status)
        .Byte(player.seat)
        .Dword(player.score)
        .Dword(player.flags);
    message.Text(player.name.substr(0, kNameBytes - 1), kNameBytes).Byte(player.marks);
}

void PutTile(CMessageWriter& message, size_t number, const ScenarioMahjongTile& tile) {
    message.Byte(static_cast<uint8_t>(number)).Byte(tile.face).Word(tile.x).Word(tile.y);
    message.Byte(tile.level).Byte(tile.orientation).Byte(tile.flags);
}

std::vector<uint8_t> Seating(const ScenarioMahjong& table) {
    CMessageWriter message = TableMessage(table.serial, kSeating);
    message.Word(static_cast<uint16_t>(table.players.size()));
    for (const ScenarioMahjongPlayer& player : table.players)
        PutPlayer(message, player);
    return message.Done();
}

std::vector<uint8_t> AllTiles(const ScenarioMahjong& table) {
    CMessageWriter message = TableMessage(table.serial, kTiles);
    message.Word(static_cast<uint16_t>(table.tiles.size()));
    for (size_t n = 0; n < table.tiles.size(); ++n)
        PutTile(message, n, table.tiles[n]);
    return message.Done();
}

std::vector<uint8_t> State(const ScenarioMahjong& table) {
    CMessageWriter message = TableMessage(table.serial, kState);
    message.Dword(table.options).Byte(table.dice[0]).Byte(table.dice[1]).Byte(table.dealer);
    message.Word(table.dealerX).Word(table.dealerY).Byte(table.dealerDirection);
    message.Word(table.breakX).Word(table.breakY);
    return message.Done();
}

ScenarioMahjongPlayer* PlayerOn(ScenarioMahjong& table, uint8_t seat) {
    for (ScenarioMahjongPlayer& player : table.players)
        if (player.seat == seat) return &player;
    return nullptr;
}

ScenarioMahjongPlayer* PlayerOf(ScenarioMahjong& table, uint32_t serial) {
    for (ScenarioMahjongPlayer& player : table.players)
        if (player.serial == serial) return &player;
    return nullptr;
}

// A place the client asks for, kept on the board whatever it sends.
uint16_t OnBoard(uint16_t value, int32_t size) {
    return static_cast<uint16_t>(std::min<int32_t>(value, kBoard - size));
}

} // namespace

bool ParseScenarioMahjong(const std::string& word, std::istream& in, Scenario& s) {
    std::string t;
    long long serial = 0;
    if (!(in >> t) || !ParseNumber(t, serial)) return false;
    if (word == "mahjong") {
        // The table is an item of the world, named before; one table a serial.
        if (!s.FindItem(static_cast<uint32_t>(serial)) || s.FindMahjong(static_cast<uint32_t>(serial)))
            return false;
        ScenarioMahjong table;
        table.serial = static_cast<uint32_t>(serial);
        long long value = 0;
        while (in >> t) {
            std::string number;
            if (!(in >> number) || !ParseNumber(number, value)) return false;
            if (t == "seat" && value >= 0 && value <= 3)
                table.ownSeat = static_cast<uint8_t>(value);
            else if (t == "score" && value >= 0 && value <= 0xFFFFFFFFLL)
                table.ownScore = table.ownStartScore = static_cast<uint32_t>(value);
            else
                return false;
        }
        LayOut(table);
        s.mahjongTables.push_back(std::move(table));
        return true;
    }
    // mahjong-player TABLE SERIAL SEAT STATUS SCORE MARKS NAME...
    ScenarioMahjong* table = s.FindMahjong(static_cast<uint32_t>(serial));
    long long v[5] = {};
    for (long long& value : v)
        if (!(in >> t) || !ParseNumber(t, value)) return false;
    std::string name;
    std::getline(in >> std::ws, name);
    // The own seat stays free for the player; one player a seat.
    if (!table || v[1] < 0 || v[1] > 3 || v[1] == table->ownSeat ||
        PlayerOn(*table, static_cast<uint8_t>(v[1])) || v[2] < 1 || v[2] > 2 || v[3] < 0 ||
        v[3] > 0xFFFFFFFFLL || name.empty() || name.size() >= kNameBytes)
        return false;
    ScenarioMahjongPlayer player{static_cast<uint32_t>(v[0]),
                                 static_cast<uint8_t>(v[2]),
                                 static_cast<uint8_t>(v[1]),
                                 static_cast<uint32_t>(v[3]),
                                 0,
                                 name,
                                 static_cast<uint8_t>(v[4])};
    player.startScore = player.score;
    table->players.push_back(player);
    return true;
}

ScenarioMahjong* Scenario::FindMahjong(uint32_t serial) {
    for (ScenarioMahjong& table : mahjongTables)
        if (table.serial == serial) return &table;
    return nullptr;
}

bool CScriptedServer::AnswerMahjongOpen(size_t index, uint32_t serial) {
    ScenarioMahjong* table = m_Scenario.FindMahjong(serial);
    if (!table) return false;
    // The player sits down again where they sat, leading the table when nobody else does.
    std::erase_if(table->players,
                  [&](const ScenarioMahjongPlayer& p) { return p.serial == m_Scenario.playerSerial; });
    const bool led = std::any_of(table->players.begin(), table->players.end(),
                                 [](const ScenarioMahjongPlayer& p) { return p.status == kLeads; });
    ScenarioMahjongPlayer own{m_Scenario.playerSerial,
                              led ? kSits : kLeads,
                              table->ownSeat,
                              table->ownScore,
                              0,
                              m_Scenario.playerName,
                              0};
    own.startScore = table->ownStartScore;
    table->players.push_back(own);
    table->client = static_cast<int32_t>(index);
    Note("mahjong-open 0x" + Hex(serial) + " seat " + std::to_string(table->ownSeat));
    Send(index, TableMessage(serial, kOpen).Done());
    Send(index, Seating(*table));
    Send(index, AllTiles(*table));
    Send(index, State(*table));
    return true;
}

void CScriptedServer::SendMahjongSeating(uint32_t serial) {
    const ScenarioMahjong* table = m_Scenario.FindMahjong(serial);
    if (table && table->client >= 0 && static_cast<size_t>(table->client) < m_Clients.size())
        Send(static_cast<size_t>(table->client), Seating(*table));
}

void CScriptedServer::AnswerMahjong(size_t index, const ServerBytes& message) {
    if (message.size() < kHeader) {
        Note("mahjong short");
        return;
    }
    const uint32_t serial = LoadU32BE(&message[3]);
    const uint16_t sub = LoadU16BE(&message[7]);
    const uint8_t* data = message.data() + kHeader;
    const size_t size = message.size() - kHeader;
    std::ostringstream line;
    line << "mahjong 0x" << Hex(serial) << ' ' << sub;
    for (size_t i = 0; i < size; ++i)
        line << ' ' << static_cast<unsigned>(data[i]);
    Note(line.str());

    ScenarioMahjong* table = m_Scenario.FindMahjong(serial);
    if (!table || table->client != static_cast<int32_t>(index) || size < PayloadSize(sub)) return;
    ScenarioMahjongPlayer* own = PlayerOf(*table, m_Scenario.playerSerial);
    if (!own) return;
    switch (sub) {
    case kLeave:
        // The seat is free again; the table goes on without the player.
        table->ownScore = own->score;
        std::erase_if(table->players,
                      [&](const ScenarioMahjongPlayer& p) { return p.serial == m_Scenario.playerSerial; });
        table->client = -1;
        break;
    case kScoreTransfer: {
        ScenarioMahjongPlayer* to = PlayerOn(*table, data[0]);
        if (!to || to == own) break;
        const uint32_t amount = std::min(LoadU32BE(data + 1), own->score);
        own->score -= amount;
        to->score += amount;
        table->ownScore = own->score;
        Send(index, Seating(*table));
        break;
    }
    case kRollDice:
        ++table->rolls;
        table->dice[0] = static_cast<uint8_t>(1 + (table->rolls * 7 + 2) % 6);
        table->dice[1] = static_cast<uint8_t>(1 + (table->rolls * 11 + 5) % 6);
        Send(index, State(*table));
        break;
    case kNewGame:
    case kResetScores:
    case kChooseDealer:
    case kRemovePlayer:
        // What only the table's leader may do.
        if (own->status != kLeads) break;
        if (sub == kNewGame) {
            // The tiles are gathered into the walls and dealt again; the dealer stays.
            const uint8_t dealer = table->dealer;
            LayOut(*table);
            table->dealer = dealer;
            Send(index, AllTiles(*table));
            Send(index, State(*table));
        } else if (sub == kResetScores) {
            for (ScenarioMahjongPlayer& player : table->players)
                player.score = player.startScore;
            table->ownScore = own->score;
            Send(index, Seating(*table));
        } else if (ScenarioMahjongPlayer* other = PlayerOn(*table, data[0])) {
            if (sub == kChooseDealer) {
                table->dealer = other->seat;
                Send(index, State(*table));
            } else if (other != own) {
                table->players.erase(table->players.begin() + (other - table->players.data()));
                Send(index, Seating(*table));
            }
        }
        break;
    case kOptions:
        if (own->status != kLeads) break;
        table->options = LoadU32BE(data) & 0xFF;
        Send(index, State(*table));
        break;
    case kWallBreak:
        if (own->status != kLeads) break;
        table->breakX = OnBoard(LoadU16BE(data), kBreakSize);
        table->breakY = OnBoard(LoadU16BE(data + 2), kBreakSize);
        Send(index, State(*table));
        break;
    case kShowScore: {
        own->flags = LoadU32BE(data);
        CMessageWriter player = TableMessage(serial, kPlayer);
        PutPlayer(player, *own);
        Send(index, player.Done());
        break;
    }
    case kMoveTile: {
        const uint8_t number = data[0];
        if (number >= table->tiles.size()) break;
        ScenarioMahjongTile& tile = table->tiles[number];
        CMessageWriter answer = TableMessage(serial, kTile);
        // A locked table takes moves from its leader only: the tile goes back where it lies.
        if ((table->options & kLocked) && own->status != kLeads) {
            PutTile(answer, number, tile);
            Send(index, answer.Done());
            break;
        }
        tile.orientation = data[2] & 3;
        tile.flags = data[4] ? kFaceUp : 0;
        tile.face = data[4] ? FaceOf(number) : 0;
        const auto [w, h] = PieceSize(tile.orientation, kTileWide, kTileHigh);
        tile.x = OnBoard(LoadU16BE(data + 10), w);
        tile.y = OnBoard(LoadU16BE(data + 12), h);
        tile.level = data[14];
        PutTile(answer, number, tile);
        Send(index, answer.Done());
        break;
    }
    case kDealer: {
        if (own->status != kLeads) break;
        table->dealerDirection = data[0] & 3;
        table->dealer = data[1] & 3;
        const auto [w, h] = PieceSize(table->dealerDirection, kDealerWide, kDealerHigh);
        table->dealerX = OnBoard(LoadU16BE(data + 2), w);
        table->dealerY = OnBoard(LoadU16BE(data + 4), h);
        Send(index, State(*table));
        break;
    }
    default:
        break;
    }
}
