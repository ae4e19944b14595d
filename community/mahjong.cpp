/*
 * Holds the state of a mahjong table and turns the player's moves into messages to the server.
 * Piece positions, orientations and player seats are kept as the viewer sees them; RotateFromView
 * and SeatFromView convert them to the table's frame for sending, and SetViewSeat turns the pieces
 * when the view changes. A moved piece is clamped, sent and at once applied to its local record,
 * then RedrawAll restores the stacking. CMahjongBoardWindow owns the model, which points back at
 * it, and g_MahjongBoardGump leads to both.
 */
#include "community/mahjong.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "community/mahjong_rules.h"
#include "net/mahjong_builders.h"
#include "net/message_builders.h"
#include "windows/window_func.h"
#include "world/player.h"

// Set by OpenMahjongBoard; cleared by CloseMahjongBoard or by the window's own destructor,
// whichever comes first.
CLivePointer<CGump> g_MahjongBoardGump;

namespace {

constexpr int32_t kTileStartPosition = 323;
// InitTiles uses n / 34 as an index into the four start orientations, so the tile count must not
// exceed 136.
constexpr int kTilesPerWallSide = 34;
constexpr int kTilesPerLayer = 17;
// The orientation of each quarter of the fresh tiles.
constexpr uint8_t kStartOrientations[4] = {3, 1, 0, 2};

// Quarter turns from the table's frame into the viewer's, by view seat.
constexpr uint8_t kTurnsToView[4] = {1, 0, 3, 2};

bool IsOwnSerial(uint32_t serial) {
    // Zero is ruled out first, or an empty serial would match a g_PlayerSerial that is itself
    // still zero.
    return serial != 0 && (serial == g_PlayerSerial || (g_Player && g_Player->GetSerial() == serial));
}

// Takes the field by reference and empties it before the delete, so code that runs during the
// gump's destruction finds no pointer to it. A gump that is no longer valid is only forgotten.
void DeletePieceGump(CGump*& gump) {
    CGump* doomed = gump;
    gump = nullptr;
    if (doomed && IsValidObject(doomed)) delete doomed;
}

void Raise(CGump* gump) {
    if (gump && IsValidObject(gump)) gump->BringToFront(1);
}

bool CompareMahjongTileLevels(const std::unique_ptr<CMahjongTile>& a,
                              const std::unique_ptr<CMahjongTile>& b) {
    return a->m_Level > b->m_Level;
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    // If high is below low the result is low, because the outer max has the last word.
    return std::max(low, std::min(value, high));
}

uint8_t ClampLevel(int32_t level) {
    return static_cast<uint8_t>(Clamp(level, 0, 255));
}

// Turns a position and orientation by a number of quarter turns on the board. The
// piece is first pulled onto the board, so that no coordinate leaves it.
void Turn(MahjongPoint* position, uint8_t& orientation, uint8_t turns, int32_t width, int32_t height) {
    // Only the low two bits count, so orientation 3 turned once becomes 0. The old value is kept
    // in d because the sides below depend on how the piece lay before the turn.
    const uint8_t d = orientation & 3;
    orientation = static_cast<uint8_t>((d + turns) & 3);
    // Seats are turned through here as well; they have no position, and the orientation arithmetic
    // is all they need.
    if (!position) return;
    const bool lying = d == 0 || d == 2;
    const int32_t a = lying ? height : width; // across
    const int32_t b = lying ? width : height; // down
    const int32_t x = Clamp(position->x, 0, kMahjongBoardSize - a);
    const int32_t y = Clamp(position->y, 0, kMahjongBoardSize - b);
    switch (turns & 3) {
    // The piece's right edge becomes its top edge, which is why its extent across is subtracted.
    // With board size S, a piece at x = 10 gets y = S - 10 - a; case 3 then computes S - y - a =
    // 10, so the two undo each other.
    case 1:
        position->x = y;
        position->y = kMahjongBoardSize - x - a;
        break;
    case 2:
        position->x = kMahjongBoardSize - x - a;
        position->y = kMahjongBoardSize - y - b;
        break;
    case 3:
        position->x = kMahjongBoardSize - y - b;
        position->y = x;
        break;
    default:
        position->x = x;
        position->y = y;
        break;
    }
}

} // namespace

// Each piece record owns its gump, so destroying the record takes the gump off the board too.
CMahjongTile::~CMahjongTile() {
    DeletePieceGump(m_Gump);
}

CMahjongDealerIndicator::~CMahjongDealerIndicator() {
    DeletePieceGump(m_Gump);
}

CMahjongWallBreak::~CMahjongWallBreak() {
    DeletePieceGump(m_Gump);
}

CMahjongPlayer::CMahjongPlayer(uint32_t serial, uint8_t status, uint8_t seat, uint32_t score, uint32_t flags,
                               const char* name, uint8_t marks)
    : m_Serial(serial), m_Status(status), m_Seat(seat), m_Score(score), m_Flags(flags),
      m_Name(name ? std::string(name, strnlen(name, kMahjongNameChars)) : std::string()), m_Marks(marks) {}

// ---- the model --------------------------------------------------------------------------

CMahjongBoard::CMahjongBoard(uint32_t serial, CMahjongBoardWindow* window)
    : m_Serial(serial), m_Window(window) {
    // Fills in records only and calls nothing on the window, which matters because the window
    // creates this board inside its own constructor.
    InitTiles();
}

CMahjongBoard::~CMahjongBoard() {
    // The pieces' gumps go with their records, before the window that holds them.
    m_Tiles.clear();
    m_Players.clear();
}

// Resets the tiles in place, keeping existing records and their gumps when the count is right.
// Numbers follow the current list order, which RedrawAll may have changed. Tile 60 gets level 1
// (60 % 34 = 26, 26 / 17 = 1) and the orientation at index 1, which is 1. No gump is refreshed
// here.
void CMahjongBoard::InitTiles() {
    if (m_Tiles.size() != kMahjongTileCount) {
        m_Tiles.clear();
        for (int n = 0; n < kMahjongTileCount; ++n)
            m_Tiles.push_back(std::make_unique<CMahjongTile>());
    }
    for (int n = 0; n < kMahjongTileCount; ++n) {
        CMahjongTile& tile = *m_Tiles[static_cast<size_t>(n)];
        tile.m_Number = static_cast<uint8_t>(n);
        tile.m_Face = 0;
        tile.m_Flags = 0;
        tile.m_X = kTileStartPosition;
        tile.m_Y = kTileStartPosition;
        tile.m_Level = static_cast<uint8_t>((n % kTilesPerWallSide) / kTilesPerLayer);
        tile.m_Orientation = kStartOrientations[n / kTilesPerWallSide];
    }
}

// Searches by number because RedrawAll sorts the list by level: a tile's index says nothing about
// its number.
CMahjongTile* CMahjongBoard::FindTile(uint8_t number) const {
    for (const auto& tile : m_Tiles)
        if (tile && tile->m_Number == number) return tile.get();
    return nullptr;
}

CMahjongPlayer* CMahjongBoard::FindPlayer(uint32_t serial) const {
    for (const auto& player : m_Players)
        if (player->m_Serial == serial) return player.get();
    return nullptr;
}

// The seat is compared as the viewer sees it; a table seat has to go through SeatToView first.
// Records that are not seated are passed over even if their seat number matches.
CMahjongPlayer* CMahjongBoard::FindPlayerBySeat(uint8_t viewSeat) const {
    for (const auto& player : m_Players)
        if (player->IsSeated() && player->m_Seat == viewSeat) return player.get();
    return nullptr;
}

// Null when the player has no seat at this table; the score switch and the dice roll depend on
// that to do nothing.
CMahjongPlayer* CMahjongBoard::FindOwnPlayer() const {
    for (const auto& player : m_Players)
        if (player->IsSeated() && IsOwnSerial(player->m_Serial)) return player.get();
    return nullptr;
}

// Replaces the record with the same seat number, seated or not, and destroys the old one, so
// pointers from the Find methods must not be kept across this call.
void CMahjongBoard::SetPlayer(std::unique_ptr<CMahjongPlayer> player) {
    if (!player) return;
    for (auto& seated : m_Players)
        if (seated->m_Seat == player->m_Seat) {
            seated = std::move(player);
            return;
        }
    m_Players.push_back(std::move(player));
}

// Appends without looking at the seat, so unlike SetPlayer it can hold several records with the
// same seat number.
void CMahjongBoard::AddPlayer(std::unique_ptr<CMahjongPlayer> player) {
    if (player) m_Players.push_back(std::move(player));
}

void CMahjongBoard::ClearPlayers() {
    m_Players.clear();
}

// Expects position and orientation already turned into the viewer's frame. Only this tile's gump
// is refreshed; a changed level shows in the stacking after the next RedrawAll.
void CMahjongBoard::UpdateTile(uint8_t number, uint8_t face, MahjongPoint position, uint8_t orientation,
                               uint8_t flags) {
    CMahjongTile* tile = FindTile(number);
    if (!tile) return;
    orientation &= 3;
    // The size depends on the orientation, so the bounds must come from the new orientation, not
    // the one still in the record.
    const MahjongPoint size = GetMahjongTileSize(orientation);
    tile->m_Face = face;
    tile->m_X = Clamp(position.x, 0, kMahjongBoardSize - size.x);
    tile->m_Y = Clamp(position.y, 0, kMahjongBoardSize - size.y);
    tile->m_Level = ClampLevel(position.z);
    tile->m_Orientation = orientation;
    tile->m_Flags = flags;
    RefreshTileGump(*tile);
}

void CMahjongBoard::SetDealer(uint8_t seat) {
    if (seat >= kMahjongSeatCount) return;
    // This seat stays in the table's frame: it is sent without a turn, and SetViewSeat leaves it
    // alone.
    m_Dealer.m_Seat = seat;
    RefreshDealerGump();
}

// The bounds come from the current direction, so a new direction should be set before the position
// that goes with it. SetDealerIndicatorDirection does not clamp the position again.
void CMahjongBoard::SetDealerIndicatorPosition(int32_t x, int32_t y) {
    const MahjongPoint size =
        GetMahjongPieceSize(m_Dealer.m_Direction, kMahjongDealerWidth, kMahjongDealerHeight);
    m_Dealer.m_X = Clamp(x, 0, kMahjongBoardSize - size.x);
    m_Dealer.m_Y = Clamp(y, 0, kMahjongBoardSize - size.y);
    m_Dealer.m_Level = 0;
    RefreshDealerGump();
}

void CMahjongBoard::SetDealerIndicatorDirection(uint8_t direction) {
    m_Dealer.m_Direction = direction & 3;
    RefreshDealerGump();
}

void CMahjongBoard::SetWallBreakPosition(int32_t x, int32_t y) {
    m_WallBreak.m_X = Clamp(x, 0, kMahjongBoardSize - kMahjongWallBreakSize);
    m_WallBreak.m_Y = Clamp(y, 0, kMahjongBoardSize - kMahjongWallBreakSize);
    m_WallBreak.m_Level = 0;
    RefreshWallBreakGump();
}

// Turns the tiles, the dealer indicator and the wall break; player records keep the view seats
// they already have.
void CMahjongBoard::SetViewSeat(uint8_t seat) {
    if (seat >= kMahjongSeatCount) return;
    // Every piece goes back to the table's frame with the old view, then into the new one.
    for (const auto& tile : m_Tiles) {
        if (!tile) break;
        MahjongPoint position = tile->Position();
        RotateFromView(&position, tile->m_Orientation, kMahjongTileWidth, kMahjongTileHeight);
        tile->m_X = position.x;
        tile->m_Y = position.y;
        PlaceTileGump(*tile);
    }
    MahjongPoint dealer = m_Dealer.Position();
    RotateFromView(&dealer, m_Dealer.m_Direction, kMahjongDealerWidth, kMahjongDealerHeight);
    m_Dealer.m_X = dealer.x;
    m_Dealer.m_Y = dealer.y;
    MahjongPoint wallBreak = m_WallBreak.Position();
    // The wall break has equal sides and no orientation of its own, so this throwaway value only
    // satisfies the parameter.
    uint8_t square = 0;
    RotateFromView(&wallBreak, square, kMahjongWallBreakSize, kMahjongWallBreakSize);
    m_WallBreak.m_X = wallBreak.x;
    m_WallBreak.m_Y = wallBreak.y;

    // Both rotate methods read m_ViewSeat, so it may change only after every piece is back in the
    // table's frame and before the first is turned out again.
    m_ViewSeat = seat;

    for (const auto& tile : m_Tiles) {
        if (!tile) break;
        MahjongPoint position = tile->Position();
        RotateToView(&position, tile->m_Orientation, kMahjongTileWidth, kMahjongTileHeight);
        tile->m_X = position.x;
        tile->m_Y = position.y;
        PlaceTileGump(*tile);
        RefreshTileGump(*tile);
    }
    dealer = m_Dealer.Position();
    RotateToView(&dealer, m_Dealer.m_Direction, kMahjongDealerWidth, kMahjongDealerHeight);
    m_Dealer.m_X = dealer.x;
    m_Dealer.m_Y = dealer.y;
    RefreshDealerGump();
    wallBreak = m_WallBreak.Position();
    square = 0;
    RotateToView(&wallBreak, square, kMahjongWallBreakSize, kMahjongWallBreakSize);
    m_WallBreak.m_X = wallBreak.x;
    m_WallBreak.m_Y = wallBreak.y;
    RefreshWallBreakGump();
}

// The number of turns is chosen so that the view seat always lands on seat 1: seat 0 turns once,
// seat 1 not at all, seat 2 three times (2 + 3 = 5, masked to 1) and seat 3 twice.
void CMahjongBoard::RotateToView(MahjongPoint* position, uint8_t& orientation, int32_t width,
                                 int32_t height) const {
    Turn(position, orientation, kTurnsToView[m_ViewSeat & 3], width, height);
}

void CMahjongBoard::RotateFromView(MahjongPoint* position, uint8_t& orientation, int32_t width,
                                   int32_t height) const {
    // The turns that complete a full circle: view seat 0 takes 1 turn to the view and 3 back. For
    // view seat 1, 4 - 0 is masked to 0.
    Turn(position, orientation, static_cast<uint8_t>((4 - kTurnsToView[m_ViewSeat & 3]) & 3), width, height);
}

uint8_t CMahjongBoard::SeatToView(uint8_t tableSeat) const {
    // A seat number turns just like an orientation, so the same arithmetic serves with no position
    // and no size.
    RotateToView(nullptr, tableSeat, 0, 0);
    return tableSeat;
}

uint8_t CMahjongBoard::SeatFromView(uint8_t viewSeat) const {
    RotateFromView(nullptr, viewSeat, 0, 0);
    return viewSeat;
}

// ---- the window ---------------------------------------------------------------------------

void CMahjongBoard::RefreshTileGump(CMahjongTile& tile) {
    if (m_Window) m_Window->RefreshTileGump(tile);
}

void CMahjongBoard::RefreshDealerGump() {
    if (m_Window) m_Window->RefreshDealerIndicatorGump();
}

void CMahjongBoard::RefreshWallBreakGump() {
    if (m_Window) m_Window->RefreshWallBreakGump();
}

void CMahjongBoard::PlaceTileGump(CMahjongTile& tile) {
    // Moves the gump to the record's position and nothing more; a changed face or orientation
    // needs RefreshTileGump.
    if (tile.m_Gump && IsValidObject(tile.m_Gump)) tile.m_Gump->MoveTo(tile.m_X, tile.m_Y, 1, nullptr, 0);
}

void CMahjongBoard::RedrawGump() {
    if (m_Window) m_Window->Redraw();
}

// Each raise puts a gump in front of those raised before it, so the call order is the stacking
// order: journal pane at the back, then dealer, tiles, dice, wall break and the question box in
// front. The list is sorted even without a window.
void CMahjongBoard::RedrawAll() {
    // Sorted highest level first and raised from the back of the list, the highest tiles end
    // up in front of the lower ones.
    std::stable_sort(m_Tiles.begin(), m_Tiles.end(), CompareMahjongTileLevels);
    if (!m_Window) return;
    Raise(m_Window->GetJournalPane());
    Raise(m_Dealer.m_Gump);
    for (auto tile = m_Tiles.rbegin(); tile != m_Tiles.rend(); ++tile)
        Raise((*tile)->m_Gump);
    Raise(m_Window->GetDiceGump());
    Raise(m_WallBreak.m_Gump);
    Raise(m_Window->m_QuestionBox.Live());
}

// ---- the seated player's moves -------------------------------------------------------------

void CMahjongBoard::MoveTile(uint8_t number, MahjongPoint position) {
    CMahjongTile* tile = FindTile(number);
    if (!tile) return;
    if (!CanMoveMahjongTile(kMahjongOwnSeat, tile->m_Orientation, tile->Position(), tile->m_Orientation,
                            position, number)) {
        // A refused move sends nothing and leaves the record alone; the refresh shows the tile
        // from that unchanged record again.
        RefreshTileGump(*tile);
        return;
    }
    SendMoveTile(number, tile->m_Orientation, tile->IsFaceUp(), position);
}

void CMahjongBoard::RotateTile(uint8_t number) {
    CMahjongTile* tile = FindTile(number);
    if (!tile) return;
    const uint8_t orientation = static_cast<uint8_t>((tile->m_Orientation + 1) & 3);
    // The turn keeps the tile's centre where it was.
    const bool upright = tile->m_Orientation == 1 || tile->m_Orientation == 3;
    // An upright tile at (100, 200) becomes a lying one at (95, 205): it grows by 10 across and
    // shrinks by 10 down, half on each side. The next turn adds the opposite shift and returns to
    // (100, 200).
    MahjongPoint candidate = tile->Position();
    candidate.x += upright ? -5 : 5;
    candidate.y += upright ? 5 : -5;
    if (!PrepareMahjongTileDrop(kMahjongOwnSeat, orientation, candidate, number)) {
        RefreshTileGump(*tile);
        return;
    }
    SendMoveTile(number, orientation, tile->IsFaceUp(), candidate);
}

// Needs no placement check because position and orientation stay as they are.
void CMahjongBoard::FlipTile(uint8_t number) {
    CMahjongTile* tile = FindTile(number);
    if (!tile) return;
    SendMoveTile(number, tile->m_Orientation, !tile->IsFaceUp(), tile->Position());
}

void CMahjongBoard::SendMoveTile(uint8_t number, uint8_t orientation, bool faceUp, MahjongPoint position) {
    CMahjongTile* tile = FindTile(number);
    if (!tile) return;
    orientation &= 3;
    const MahjongPoint size = GetMahjongTileSize(orientation);
    // Clamped before the casts to uint16_t below, where a negative coordinate would wrap to a
    // large one. The message and the local record then hold the same place.
    position.x = Clamp(position.x, 0, kMahjongBoardSize - size.x);
    position.y = Clamp(position.y, 0, kMahjongBoardSize - size.y);
    const uint8_t level = ClampLevel(position.z);

    MahjongTileMoveFields move;
    move.number = number;
    // The old state has to be read here, before the record is overwritten further down.
    MahjongPoint from = tile->Position();
    // Passed by reference to the next call: it goes in as the viewer's orientation, which decides
    // the piece's sides, and comes out as the table's.
    move.oldOrientation = tile->m_Orientation;
    RotateFromView(&from, move.oldOrientation, kMahjongTileWidth, kMahjongTileHeight);
    move.oldFaceUp = tile->IsFaceUp();
    move.oldX = static_cast<uint16_t>(from.x);
    move.oldY = static_cast<uint16_t>(from.y);
    move.oldLevel = tile->m_Level;
    MahjongPoint to = position;
    move.newOrientation = orientation;
    RotateFromView(&to, move.newOrientation, kMahjongTileWidth, kMahjongTileHeight);
    move.newFaceUp = faceUp;
    move.newX = static_cast<uint16_t>(to.x);
    move.newY = static_cast<uint16_t>(to.y);
    move.newLevel = level;
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongTileMove(message, m_Serial, move);
    SendBuiltMessage(message);

    // Shown at once; the server's next word on the tile overrides it.
    tile->m_X = position.x;
    tile->m_Y = position.y;
    tile->m_Level = level;
    PlaceTileGump(*tile);
    tile->m_Orientation = orientation;
    // Turned face up the tile keeps its other flags; turned face down it has none until the
    // server says otherwise.
    if (faceUp)
        tile->m_Flags |= kMahjongFaceUp;
    else
        tile->m_Flags = 0;
    RefreshTileGump(*tile);
    // The tile may have a new level, so the whole stack is sorted and raised again.
    RedrawAll();
}

void CMahjongBoard::MoveDealerIndicator(int32_t x, int32_t y) {
    const bool upright = m_Dealer.m_Direction == 1 || m_Dealer.m_Direction == 3;
    // The indicator is 20 longer one way than the other, so the limits swap with its direction.
    x = Clamp(x, 0, upright ? 630 : 650);
    y = Clamp(y, 0, upright ? 650 : 630);
    SendMoveDealerIndicator(m_Dealer.m_Direction, m_Dealer.m_Seat, {x, y, 0});
}

void CMahjongBoard::RotateDealerIndicator() {
    const bool upright = m_Dealer.m_Direction == 1 || m_Dealer.m_Direction == 3;
    // Half of that difference moves each coordinate so that the centre stays: an upright indicator
    // at (100, 100) turns to (110, 90). SendMoveDealerIndicator clamps the result after the snap.
    MahjongPoint candidate = m_Dealer.Position();
    candidate.x += upright ? 10 : -10;
    candidate.y += upright ? -10 : 10;
    const uint8_t direction = static_cast<uint8_t>((m_Dealer.m_Direction + 1) & 3);
    SnapMahjongPiece(kMahjongOwnSeat, direction, kMahjongDealerWidth, kMahjongDealerHeight, 1, 1, candidate);
    SendMoveDealerIndicator(direction, m_Dealer.m_Seat, candidate);
}

void CMahjongBoard::AdvanceDealer() {
    // The mask passes the deal from seat 3 back to seat 0; place and direction stay the same.
    SendMoveDealerIndicator(m_Dealer.m_Direction, static_cast<uint8_t>((m_Dealer.m_Seat + 1) & 3),
                            m_Dealer.Position());
}

void CMahjongBoard::SendMoveDealerIndicator(uint8_t direction, uint8_t seat, MahjongPoint position) {
    direction &= 3;
    seat &= 3;
    const MahjongPoint size = GetMahjongPieceSize(direction, kMahjongDealerWidth, kMahjongDealerHeight);
    position.x = Clamp(position.x, 0, kMahjongBoardSize - size.x);
    position.y = Clamp(position.y, 0, kMahjongBoardSize - size.y);
    MahjongPoint to = position;
    // A copy is turned for the message because the record below keeps the viewer's direction. The
    // seat is sent as it is, being a table seat already.
    uint8_t tableDirection = direction;
    RotateFromView(&to, tableDirection, kMahjongDealerWidth, kMahjongDealerHeight);
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongDealerMove(message, m_Serial, tableDirection, seat, static_cast<uint16_t>(to.x),
                           static_cast<uint16_t>(to.y));
    SendBuiltMessage(message);

    m_Dealer.m_X = position.x;
    m_Dealer.m_Y = position.y;
    m_Dealer.m_Level = 0;
    m_Dealer.m_Direction = direction;
    m_Dealer.m_Seat = seat;
    RefreshDealerGump();
    RedrawGump();
    RedrawAll();
}

void CMahjongBoard::SendMoveWallBreak(MahjongPoint position) {
    position.x = Clamp(position.x, 0, kMahjongBoardSize - kMahjongWallBreakSize);
    position.y = Clamp(position.y, 0, kMahjongBoardSize - kMahjongWallBreakSize);
    // The table's coordinates go into a copy; position itself stays in the viewer's frame for the
    // record.
    MahjongPoint to = position;
    uint8_t square = 0;
    RotateFromView(&to, square, kMahjongWallBreakSize, kMahjongWallBreakSize);
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongWallBreakMove(message, m_Serial, static_cast<uint16_t>(to.x), static_cast<uint16_t>(to.y));
    SendBuiltMessage(message);

    m_WallBreak.m_X = position.x;
    m_WallBreak.m_Y = position.y;
    m_WallBreak.m_Level = 0;
    RefreshWallBreakGump();
    RedrawAll();
}

// Changes no score locally, so the amounts shown stay as they are until the player records are
// updated.
void CMahjongBoard::SendScoreTransfer(uint8_t viewSeat, uint32_t amount) {
    if (viewSeat >= kMahjongSeatCount) return;
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongScoreTransfer(message, m_Serial, SeatFromView(viewSeat), amount);
    SendBuiltMessage(message);
}

void CMahjongBoard::SendLeave() {
    SendCommand(kMahjongLeave);
}

void CMahjongBoard::SendOptions(bool on) {
    // The whole option word is sent, so the other bits must survive: with m_Options at 2,
    // switching on gives 3 and switching off gives 2.
    m_Options = on ? (m_Options | 1u) : (m_Options & ~1u);
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongWordCommand(message, m_Serial, kMahjongOptions, m_Options);
    SendBuiltMessage(message);
}

void CMahjongBoard::SendOptionsBit1(bool on) {
    // Works on bit 1 and leaves bit 0 alone: 3 switched off gives 1.
    m_Options = on ? (m_Options | 2u) : (m_Options & ~2u);
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongWordCommand(message, m_Serial, kMahjongOptions, m_Options);
    SendBuiltMessage(message);
}

void CMahjongBoard::SendShowScores(bool on) {
    const CMahjongPlayer* own = FindOwnPlayer();
    if (!own) return;
    // The new flags exist only in the message; the player's own record is not changed here, unlike
    // m_Options in SendOptions.
    const uint32_t flags = on ? (own->m_Flags | 1u) : (own->m_Flags & ~1u);
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongWordCommand(message, m_Serial, kMahjongShowScores, flags);
    SendBuiltMessage(message);
}

void CMahjongBoard::SendSeatCommand(uint16_t subCommand, uint8_t viewSeat) {
    // Other sub-commands are dropped, since this message layout carries a seat that goes only with
    // these two.
    if (subCommand != kMahjongSeatCommand1 && subCommand != kMahjongSeatCommand2) return;
    if (viewSeat >= kMahjongSeatCount) return;
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongSeatCommand(message, m_Serial, subCommand, SeatFromView(viewSeat));
    SendBuiltMessage(message);
}

void CMahjongBoard::SendCommand(uint16_t subCommand) {
    uint8_t message[kMaxMahjongMessage];
    BuildMahjongCommand(message, m_Serial, subCommand);
    SendBuiltMessage(message);
}

// ---- the window that owns the model ------------------------------------------------------

CMahjongBoardWindow::CMahjongBoardWindow(uint32_t serial) {
    m_TypeName = "mahjong board gump";
    m_Model = std::make_unique<CMahjongBoard>(serial, this);
}

CMahjongBoardWindow::~CMahjongBoardWindow() {
    // Compared first, because the pointer may already be cleared or lead to a newer table. The
    // model is then removed while this window still exists, as its pieces' gumps need.
    if (g_MahjongBoardGump == this) g_MahjongBoardGump = nullptr;
    m_Model.reset();
}

void CMahjongBoardWindow::LeaveOwnerLists() {
    // The leave goes as the window ends: a table opened within the same call is joined after it.
    if (m_Model) m_Model->SendLeave();
    CGump::LeaveOwnerLists();
}

void CMahjongBoardWindow::DeleteModel() {
    m_Model.reset();
}

// Null when no table is open, and also once the window's model has been deleted, so callers have
// to test the result. The type check comes before the cast because the global is only a CGump
// pointer.
CMahjongBoard* GetMahjongBoard() {
    if (!g_MahjongBoardGump || !IsValidObject(g_MahjongBoardGump) ||
        !g_MahjongBoardGump->IsMahjongBoardGump())
        return nullptr;
    return static_cast<CMahjongBoardWindow*>(g_MahjongBoardGump.Get())->GetModel();
}

void OpenMahjongBoard(uint32_t serial) {
    // A table that is already open stays, whatever serial is asked for; CloseMahjongBoard has to
    // come first to switch tables.
    if (g_MahjongBoardGump && IsValidObject(g_MahjongBoardGump)) return;
    CMahjongBoardWindow* window = CreateMahjongBoardWindow(serial);
    // Set before the window is attached, so code that runs during Attach can already reach the
    // board.
    g_MahjongBoardGump = window;
    CGump::Attach(window, nullptr, 0);
}

// Closes without telling the server: the model goes first, so LeaveOwnerLists has nothing to send
// through. The global is cleared before that, and GetMahjongBoard returns null during the
// teardown.
void CloseMahjongBoard() {
    CGump* window = g_MahjongBoardGump;
    g_MahjongBoardGump = nullptr;
    if (!window || !IsValidObject(window)) return;
    if (window->IsMahjongBoardGump()) static_cast<CMahjongBoardWindow*>(window)->DeleteModel();
    delete window;
}

void SendMahjongDiceRoll() {
    CMahjongBoard* board = GetMahjongBoard();
    // An onlooker without a seat sends nothing. No result is worked out here; only the request to
    // roll goes out.
    if (board && board->FindOwnPlayer()) board->SendCommand(kMahjongDiceRoll);
}
