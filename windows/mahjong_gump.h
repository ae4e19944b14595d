// The mahjong window: the 670 x 670 board with a name plate and score for each seat, the
// journal pane in the middle, the dice and the own score toggle; the command panel glued to
// its right edge for the player who runs the table; the pieces (tiles, dealer and wall-break
// indicators) bound to the model's records; and the score transfer (an amount entry, then a
// plate dropped on another seat). The model (community/mahjong.h) checks and sends the moves.
#pragma once

#include <cstdint>

#include "community/mahjong.h"
#include "windows/icon_gump.h"
#include "windows/stack_gump.h"

class CDiceGump;
class CTextPaneGump;
class CToggleControlGump;
class CMahjongBoardPanelGump;
class CMahjongDealerIndicatorGump;
class CMahjongWallBreakIndicatorGump;

inline constexpr int32_t kMahjongBoardArt = 11264;
inline constexpr int32_t kMahjongPanelArt = 11265;
inline constexpr int32_t kMahjongDealerArt = 11300;
inline constexpr int32_t kMahjongWallBreakArt = 11320;
inline constexpr int32_t kMahjongPlateArt = 11321;
inline constexpr int32_t kMahjongTileArt = 11340;
inline constexpr int32_t kMahjongButtonArt = 11390;
inline constexpr int32_t kMahjongButtonHoverArt = 11391;
inline constexpr int32_t kMahjongButtonPressedArt = 11392;
inline constexpr int32_t kMahjongScoreToggleArt = 11400;
inline constexpr int32_t kMahjongScoreToggleCheckedArt = 11410;
inline constexpr int32_t kMahjongOptionArt = 9720;
inline constexpr int32_t kMahjongOptionCheckedArt = 9723;
// A tile sliding to where the server put it takes this long.
inline constexpr uint32_t kMahjongSlideMs = 1000;

class CMahjongBoardGump : public CMahjongBoardWindow {
public:
    explicit CMahjongBoardGump(uint32_t serial);
    ~CMahjongBoardGump() override;
    // The seat choice and its cursor end, and the panel closes with the board.
    void LeaveOwnerLists() override;

    void BringToFront(int32_t keepFocus) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    // Opens the leave question.
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;
    // The leave question's first button: the window goes (and the server hears the leave).
    bool OnChildResult(int32_t code, int32_t ignored, int32_t value) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;

    // Plates, names and scores into the frame; dice; the option toggles and the own toggle.
    void Redraw() override;
    void RefreshTileGump(CMahjongTile& tile) override;
    void RefreshDealerIndicatorGump() override;
    void RefreshWallBreakGump() override;
    CGump* GetJournalPane() const override;
    CGump* GetDiceGump() const override;

    // A drag from the own score sticks: the amount entry at the mouse.
    void StartScoreAmount();
    // The chosen amount as a plate under the mouse, to be dropped on another seat.
    void StartScoreDrag(uint32_t amount);
    // Whether a board point lies on the own score sticks.
    bool IsOnOwnPlates(int32_t x, int32_t y) const;
    // The own side of the table, which a screen lower than the board shows when the table opens:
    // the own plates (the score drag), the inner strip, the dice and the score toggle, and the own
    // rack at the bottom edge.
    void GetWorkingRows(int32_t& top, int32_t& bottom) const override;
    // The player drags the table (by the board, the panel or the journal pane); the panel follows.
    void DragBy(int32_t dx, int32_t dy);

    CTextPaneGump* m_Pane = nullptr;
    CMahjongBoardPanelGump* m_Panel = nullptr;
    CDiceGump* m_Dice = nullptr;
    CToggleControlGump* m_ScoreToggle = nullptr;
    CMahjongDealerIndicatorGump* m_DealerGump = nullptr;
    CMahjongWallBreakIndicatorGump* m_WallBreakGump = nullptr;
    int32_t m_MouseDown = 0;
    int32_t m_ClickState = 0;
    uint32_t m_ClickTick = 0;
};

class CMahjongBoardPanelGump : public CGump {
public:
    explicit CMahjongBoardPanelGump(CMahjongBoardGump* board);
    ~CMahjongBoardPanelGump() override;
    // Closing the panel closes the board.
    void LeaveOwnerLists() override;

    void BringToFront(int32_t keepFocus) override;
    // Shown only to the seated player who runs the table, always at the board's right edge.
    void SaveBackground(const Rect& update) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;

    // Where and whether the panel shows, from the board's place and the own player.
    void Follow();
    // The four buttons.
    void FirstCommand();
    void SecondCommand();
    void ThirdCommand();
    void FourthCommand();

    CMahjongBoardGump* m_Board = nullptr;
    CToggleControlGump* m_ShowScores = nullptr;
    CToggleControlGump* m_SecondOption = nullptr;
    int32_t m_MouseDown = 0;
    int32_t m_ClickState = 0;
    uint32_t m_ClickTick = 0;
};

class CMahjongTileGump : public CIconGump {
public:
    // Attached as the board's newest child at the tile's place.
    CMahjongTileGump(CMahjongBoardGump* board, CMahjongTile* tile);
    ~CMahjongTileGump() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    // Double click: face up or down.
    void Activate() override;

    // The record changed: raise, slide to its place, draw the face.
    void Refresh();
    // Frame of the tile's orientation with its face, or its back.
    void RebuildFrame();
    // The slide's step at the tick source's now.
    void StepSlide();
    // The tile is there, a board is open, the own player sits and nothing covers the tile.
    bool MayTake() const;

    CMahjongTile* m_Tile = nullptr;
    bool m_Sliding = false;
    int32_t m_SlideStartX = 0;
    int32_t m_SlideStartY = 0;
    int32_t m_SlideTargetX = 0;
    int32_t m_SlideTargetY = 0;
    int32_t m_SlideTargetLevel = 0;
    uint32_t m_SlideStart = 0;
};

class CMahjongDealerIndicatorGump : public CIconGump {
public:
    CMahjongDealerIndicatorGump(CMahjongBoardGump* board, CMahjongDealerIndicator* indicator);
    ~CMahjongDealerIndicatorGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    CWideString GetTooltipText(int32_t x, int32_t y) override;
    // Double click: the dealer passes on.
    void Activate() override;

    void Refresh();
    bool MayUse() const;

    CMahjongDealerIndicator* m_Indicator = nullptr;
};

class CMahjongWallBreakIndicatorGump : public CIconGump {
public:
    CMahjongWallBreakIndicatorGump(CMahjongBoardGump* board, CMahjongWallBreak* indicator);
    ~CMahjongWallBreakIndicatorGump() override;

    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void Activate() override { BringToFront(1); }

    void Refresh();
    bool MayUse() const;

    CMahjongWallBreak* m_Indicator = nullptr;
};

// The score plate under the mouse; released over another seat's side it pays that seat. It
// knows its table by serial: a plate whose table closed sends nothing.
class CMahjongScoreDragGump : public CIconGump {
public:
    CMahjongScoreDragGump(int32_t x, int32_t y, uint32_t boardSerial, uint32_t amount);
    ~CMahjongScoreDragGump() override;
    // The table's model forgets its plate.
    void LeaveOwnerLists() override;

    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }

    uint32_t m_BoardSerial = 0;
    uint32_t m_Amount = 0;
};

// The amount picker without a stack: at most the own score; Enter or OK starts the plate.
class CMahjongScoreAmountGump : public CStackGump {
public:
    CMahjongScoreAmountGump(int32_t x, int32_t y, uint32_t maximum);
    void OnKey(int32_t key) override;
    void ConfirmAmount();
};

// The model of the open window when it is the table with the serial, else null.
CMahjongBoard* GetMahjongBoardOf(uint32_t serial);
// The open board window, or null.
CMahjongBoardGump* GetMahjongBoardGump();
// The panel's seat choice: the target callback that a click on the board runs.
void MahjongSeatTarget(CSceneObject* object);
// Leaves target mode when the seat choice holds it.
void EndMahjongSeatTarget();
