// The mahjong table: the model of the one open table (its 136 tiles, the seated players, the
// dealer and wall-break indicators, options and dice), the turning of positions between the
// table's frame and the viewer's, and the moves the seated player sends (0xDA). The board window
// owns the model; the model reaches the window only through CMahjongBoardWindow's hooks.
//
// Frames: the server speaks in the table's frame; the model keeps everything in the viewer's
// frame, where the own seat is always seat 1 (the bottom edge), seat 0 the left, 2 the right and
// 3 the top edge. Positions are signed and always lie on the 670 x 670 board.
#pragma once

#include "base/memory.h"
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gump/gump.h"

inline constexpr int32_t kMahjongBoardSize = 670;
inline constexpr int kMahjongTileCount = 136;
inline constexpr int kMahjongSeatCount = 4;
inline constexpr uint8_t kMahjongFaceUp = 0x10;
inline constexpr uint8_t kMahjongOwnSeat = 1;
inline constexpr size_t kMahjongNameChars = 29;
// Piece sizes for orientations 1 and 3 (upright); 0 and 2 swap width and height.
inline constexpr int32_t kMahjongTileWidth = 20;
inline constexpr int32_t kMahjongTileHeight = 30;
inline constexpr int32_t kMahjongDealerWidth = 40;
inline constexpr int32_t kMahjongDealerHeight = 20;
inline constexpr int32_t kMahjongWallBreakSize = 25;

// Sub-commands of 0xDA.
enum MahjongSubCommand : uint16_t {
    kMahjongSeatPlayer = 1,
    kMahjongSeatPlayers = 2,
    kMahjongTile = 3,
    kMahjongTiles = 4,
    kMahjongState = 5,
    kMahjongLeave = 6,
    kMahjongScoreTransfer = 10,
    kMahjongDiceRoll = 11,
    kMahjongCommand1 = 12,     // the panel's first button
    kMahjongCommand2 = 13,     // the panel's second button
    kMahjongSeatCommand1 = 15, // the panel's third button, then a seat
    kMahjongSeatCommand2 = 16, // the panel's fourth button, then a seat
    kMahjongOptions = 17,
    kMahjongMoveWallBreak = 21,
    kMahjongShowScores = 22,
    kMahjongMoveTile = 23,
    kMahjongMoveDealer = 24,
    kMahjongOpen = 25,
    kMahjongClose = 26,
};

// A place on the board; z is a tile's stacking level.
struct MahjongPoint {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    bool operator==(const MahjongPoint&) const = default;
};

class CMahjongTile {
public:
    CMahjongTile() = default;
    CMahjongTile(const CMahjongTile&) = delete;
    CMahjongTile& operator=(const CMahjongTile&) = delete;
    // Deletes the tile's gump first (the gump clears m_Gump when it goes).
    virtual ~CMahjongTile();
    bool IsFaceUp() const { return (m_Flags & kMahjongFaceUp) != 0; }
    MahjongPoint Position() const { return {m_X, m_Y, m_Level}; }

    // The tile's piece gump, or null; the gump sets and clears it.
    CGump* m_Gump = nullptr;
    uint8_t m_Number = 0; // 0 to 135: the tile's identity in every message
    uint8_t m_Face = 0;   // 0 until the server tells; the face-up picture is art 11340 + face
    int32_t m_X = 0;
    int32_t m_Y = 0;
    uint8_t m_Level = 0; // a higher level lies above a lower one
    uint8_t m_Orientation = 0;
    uint8_t m_Flags = 0;
};

class CMahjongPlayer {
public:
    CMahjongPlayer(uint32_t serial, uint8_t status, uint8_t seat, uint32_t score, uint32_t flags,
                   const char* name, uint8_t marks);
    virtual ~CMahjongPlayer() = default;
    // Status 1 and 2 sit at the table; status 1 also runs it (panel, indicators).
    bool IsSeated() const { return m_Status == 1 || m_Status == 2; }

    uint32_t m_Serial = 0;
    uint8_t m_Status = 0;
    uint8_t m_Seat = 0; // the viewer's frame once the board holds the player
    uint32_t m_Score = 0;
    uint32_t m_Flags = 0; // bit 0: the player lets the others see the own score
    std::string m_Name;   // at most 29 characters
    uint8_t m_Marks = 0;  // bit 0: the name is shown in square brackets
};

class CMahjongDealerIndicator {
public:
    CMahjongDealerIndicator() = default;
    CMahjongDealerIndicator(const CMahjongDealerIndicator&) = delete;
    CMahjongDealerIndicator& operator=(const CMahjongDealerIndicator&) = delete;
    virtual ~CMahjongDealerIndicator(); // deletes its gump
    MahjongPoint Position() const { return {m_X, m_Y, m_Level}; }

    CGump* m_Gump = nullptr;
    uint8_t m_Seat = 0; // the dealer's seat in the table's frame, 0 to 3
    int32_t m_X = 0;
    int32_t m_Y = 0;
    uint8_t m_Level = 0;
    uint8_t m_Direction = 0;
};

class CMahjongWallBreak {
public:
    CMahjongWallBreak() = default;
    CMahjongWallBreak(const CMahjongWallBreak&) = delete;
    CMahjongWallBreak& operator=(const CMahjongWallBreak&) = delete;
    virtual ~CMahjongWallBreak(); // deletes its gump
    MahjongPoint Position() const { return {m_X, m_Y, m_Level}; }

    CGump* m_Gump = nullptr;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    uint8_t m_Level = 0;
};

class CMahjongBoardWindow;

class CMahjongBoard {
public:
    using TileList = std::vector<std::unique_ptr<CMahjongTile>>;
    using PlayerList = std::vector<std::unique_ptr<CMahjongPlayer>>;

    // A fresh table: 136 tiles in the middle, dice 1 and 1, view seat 1, nobody seated. The
    // window (or null) is told of every change.
    explicit CMahjongBoard(uint32_t serial, CMahjongBoardWindow* window = nullptr);
    CMahjongBoard(const CMahjongBoard&) = delete;
    CMahjongBoard& operator=(const CMahjongBoard&) = delete;
    // Deletes every tile, player and indicator, each with its gump.
    virtual ~CMahjongBoard();
    // The 136 tiles at the centre, in two layers, or the existing ones put back there.
    void InitTiles();

    // ---- lookups ----
    uint32_t GetSerial() const { return m_Serial; }
    uint8_t GetViewSeat() const { return m_ViewSeat; }
    uint32_t GetOptions() const { return m_Options; }
    void GetDice(uint8_t& first, uint8_t& second) const {
        first = m_Dice[0];
        second = m_Dice[1];
    }
    CMahjongDealerIndicator& GetDealerIndicator() { return m_Dealer; }
    CMahjongWallBreak& GetWallBreak() { return m_WallBreak; }
    // In stacking order after RedrawAll (highest level first).
    const TileList& GetTiles() const { return m_Tiles; }
    const PlayerList& GetPlayers() const { return m_Players; }
    CMahjongTile* FindTile(uint8_t number) const;
    // The first player with the serial, seated or not.
    CMahjongPlayer* FindPlayer(uint32_t serial) const;
    // The seated player on a seat of the viewer's frame.
    CMahjongPlayer* FindPlayerBySeat(uint8_t viewSeat) const;
    // The own character when it sits at the table.
    CMahjongPlayer* FindOwnPlayer() const;

    // ---- what the server tells (HandleMahjong) ----
    // Replaces the player on the same seat, else appends.
    void SetPlayer(std::unique_ptr<CMahjongPlayer> player);
    void AddPlayer(std::unique_ptr<CMahjongPlayer> player);
    void ClearPlayers();
    // Position and orientation in the viewer's frame; a number no tile has changes nothing.
    void UpdateTile(uint8_t number, uint8_t face, MahjongPoint position, uint8_t orientation, uint8_t flags);
    void SetOptions(uint32_t options) { m_Options = options & 0xFF; }
    void SetDice(uint8_t first, uint8_t second) {
        m_Dice[0] = first;
        m_Dice[1] = second;
    }
    // A seat above 3 is refused.
    void SetDealer(uint8_t seat);
    void SetDealerIndicatorPosition(int32_t x, int32_t y);
    void SetDealerIndicatorDirection(uint8_t direction);
    void SetWallBreakPosition(int32_t x, int32_t y);
    // The own seat in the table's frame: every piece turns to the new view. Above 3: refused.
    void SetViewSeat(uint8_t seat);

    // ---- turning between the frames ----
    // Table to viewer. width and height are the piece's size when upright (orientation 1 or 3);
    // without a position only the orientation turns (seats turn this way). The result lies on
    // the board: a position the piece would hang off is pulled back onto it.
    void RotateToView(MahjongPoint* position, uint8_t& orientation, int32_t width, int32_t height) const;
    // Viewer to table; the exact inverse of RotateToView.
    void RotateFromView(MahjongPoint* position, uint8_t& orientation, int32_t width, int32_t height) const;
    // A seat of one frame in the other.
    uint8_t SeatToView(uint8_t tableSeat) const;
    uint8_t SeatFromView(uint8_t viewSeat) const;

    // ---- the window ----
    // The window draws its plates, names, scores, dice and toggles again.
    void RedrawGump();
    // Restores the stacking order of the window's children: journal pane, dealer indicator, the
    // tiles from the lowest level to the highest, dice, wall break, leave question.
    void RedrawAll();

    // ---- the seated player's moves (each sends one 0xDA) ----
    // A dropped tile; a move the placement rules refuse is not sent and the gump snaps back.
    void MoveTile(uint8_t number, MahjongPoint position);
    // A quarter turn about the tile's centre (right click).
    void RotateTile(uint8_t number);
    // Face up / face down (double click).
    void FlipTile(uint8_t number);
    void SendMoveTile(uint8_t number, uint8_t orientation, bool faceUp, MahjongPoint position);
    // The dropped dealer indicator, kept on the board.
    void MoveDealerIndicator(int32_t x, int32_t y);
    void RotateDealerIndicator();
    // The dealer passes to the next seat (double click).
    void AdvanceDealer();
    void SendMoveDealerIndicator(uint8_t direction, uint8_t seat, MahjongPoint position);
    void SendMoveWallBreak(MahjongPoint position);
    // A score plate dropped on another seat (viewer's frame).
    void SendScoreTransfer(uint8_t viewSeat, uint32_t amount);
    void SendLeave();
    // The panel's option toggles: bit 0 and bit 1 of the options.
    void SendOptions(bool on);
    void SendOptionsBit1(bool on);
    // The own score toggle; only for the seated own player. The stored flags stay as they are
    // until the server sends the player again.
    void SendShowScores(bool on);
    // The panel's seat choices (sub-commands 15 and 16) for a seat of the viewer's frame.
    void SendSeatCommand(uint16_t subCommand, uint8_t viewSeat);
    // A sub-command without fields: the dice roll (11) and the panel's first two buttons (12, 13).
    void SendCommand(uint16_t subCommand);

    // The open score drag plate, or null; the plate sets and clears it.
    CGump* m_ScoreDrag = nullptr;

private:
    void RefreshTileGump(CMahjongTile& tile);
    void RefreshDealerGump();
    void RefreshWallBreakGump();
    void PlaceTileGump(CMahjongTile& tile);

    uint32_t m_Serial = 0;
    CMahjongBoardWindow* m_Window = nullptr;
    uint32_t m_Options = 0;
    uint8_t m_Dice[2] = {1, 1};
    uint8_t m_ViewSeat = 1;
    CMahjongDealerIndicator m_Dealer;
    CMahjongWallBreak m_WallBreak;
    TileList m_Tiles;
    PlayerList m_Players;
};

// The window that shows the open table: the board window derives from it and overrides the
// hooks the model calls after each change. The window owns the model; deleting the window while
// it still owns the model tells the server the player leaves (sub-command 6).
class CMahjongBoardWindow : public CGump {
public:
    // Creates the model for the table.
    explicit CMahjongBoardWindow(uint32_t serial);
    // Deletes the model (and with it every piece gump) and forgets g_MahjongBoardGump.
    ~CMahjongBoardWindow() override;
    // Sends the leave when the model is still there. A class that overrides it calls this one.
    void LeaveOwnerLists() override;
    bool IsMahjongBoardGump() const override { return true; }

    CMahjongBoard* GetModel() const { return m_Model.get(); }
    // Deletes the model without a leave: the server closed the table.
    void DeleteModel();

    // ---- hooks the model calls; the board window overrides them ----
    // Plates, names, scores, dice faces, option toggles.
    virtual void Redraw() {}
    // The tile's record changed: its gump raises itself, slides to the record's place and
    // draws the face.
    virtual void RefreshTileGump(CMahjongTile& tile) {}
    virtual void RefreshDealerIndicatorGump() {}
    virtual void RefreshWallBreakGump() {}
    // Children whose order RedrawAll restores (null when the window has none).
    virtual CGump* GetJournalPane() const { return nullptr; }
    virtual CGump* GetDiceGump() const { return nullptr; }

    // The open leave question (it forgets itself when it closes).
    CObjectHandle<CGump> m_QuestionBox;

protected:
    std::unique_ptr<CMahjongBoard> m_Model;
};

extern CLivePointer<CGump> g_MahjongBoardGump;
// The model of the open window, or null.
CMahjongBoard* GetMahjongBoard();
// Opens the window for the table when none is open.
void OpenMahjongBoard(uint32_t serial);
// The server closed the table: the model goes first, so no leave is sent, then the window.
void CloseMahjongBoard();
// The dice's double click: a seated player asks the server to roll.
void SendMahjongDiceRoll();
