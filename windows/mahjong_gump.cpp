/*
 * Shows a mahjong table as a board window with its tiles, dice, indicators and score plates as
 * child pieces, beside a separate command panel that follows the board. Mouse handlers check the
 * own player's rights, snap a dragged piece to its grid and pass the result to the CMahjongBoard
 * model. The model's state comes back through Redraw and the Refresh methods, which place the
 * pieces and rebuild their pictures. Board and panel point at each other, so whichever ends first
 * unhooks both links before deleting its partner. The seat choice shares the game's target
 * globals, and a click on the board or a piece ends it.
 */
#include "windows/mahjong_gump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/cliloc.h"
#include "base/text_utf16.h"
#include "base/tick.h"
#include "community/mahjong_rules.h"
#include "community/messenger_gump.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/span_routines.h"
#include "graphics/pixel/unicode_fonts.h"
#include "graphics/pixel/unicode_text_style.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/click_tracker.h"
#include "gump/cursors.h"
#include "gump/focus.h"
#include "gump/gump_func.h"
#include "gump/gump_list.h"
#include "gump/mouse.h"
#include "gump/thumb.h"
#include "gump/toggle_control.h"
#include "gump/tooltip.h"
#include "windows/dice_gump.h"
#include "windows/text_pane_gump.h"
#include "windows/window_func.h"
#include "world/game_state.h"
#include "world/player.h"

namespace {

constexpr int32_t kBoardX = 5;
constexpr int32_t kBoardY = 32;
constexpr int32_t kPaneX = 170;
constexpr int32_t kPaneY = 170;
constexpr int32_t kScoreToggleX = 495;
constexpr int32_t kScoreToggleY = 643;
constexpr int32_t kDiceX = 515;
constexpr int32_t kDiceY = 530;
constexpr int32_t kQuestionX = 215;
constexpr int32_t kQuestionY = 260;
constexpr int32_t kQuestionWidth = 240;
constexpr int32_t kQuestionHeight = 140;
constexpr int32_t kQuestionSkin = 3;
constexpr int32_t kLeaveQuestionText = 1062694;
constexpr int32_t kScoreToggleTooltip = 1062707;
constexpr int32_t kOwnPlatesTooltip = 1062709;
constexpr int32_t kDealerTooltipFirst = 1062710;
constexpr int32_t kDiceTooltip = 1062769;
constexpr int32_t kWallBreakTooltip = 1062770;
// The name and score strip of a seat, and its colours.
constexpr int32_t kStripWidth = 177;
constexpr int32_t kStripFont = 2;
constexpr uint16_t kPlainTextColour = 0x7BDE;
constexpr uint16_t kLeaderTextColour = 0x7FE0;
// A press on the own plates that moves by up to 4 pixels on both axes starts nothing; 5 pixels on
// either axis opens the score entry.
constexpr int32_t kDragSlack = 4;
constexpr int32_t kTargetCursor = 19;
constexpr int32_t kSeatChoiceCursor = 39;
constexpr int32_t kSeatChoiceTargetKind = 3;
constexpr int32_t kToggleFont = 1;
constexpr uint16_t kToggleHue = 902;

// One row per push button of the panel. The member pointer is cast to GumpCallback when the button
// is made, which drops the panel's class, so the callback must be run on a panel object.
struct PanelButton {
    int32_t y;
    int32_t caption;
    int32_t tooltip;
    void (CMahjongBoardPanelGump::*command)();
};
constexpr PanelButton kPanelButtons[] = {
    {80, 1062700, 1062768, &CMahjongBoardPanelGump::FirstCommand},
    {120, 1062702, 1062767, &CMahjongBoardPanelGump::SecondCommand},
    {160, 1062705, 1062765, &CMahjongBoardPanelGump::ThirdCommand},
    {200, 1062706, 1062766, &CMahjongBoardPanelGump::FourthCommand},
};
constexpr int32_t kPanelButtonX = 19;
constexpr int32_t kPanelButtonCaptionColour = 0x7BDE;
constexpr int32_t kOptionX = 25;
constexpr int32_t kOptionLabelX = 60;
constexpr int32_t kFirstOptionY = 430;
constexpr int32_t kSecondOptionY = 470;
constexpr int32_t kFirstOptionLabel = 1062701;
constexpr int32_t kSecondOptionLabel = 1062703;
constexpr int32_t kFirstOptionTooltip = 1062764;
constexpr int32_t kSecondOptionTooltip = 1062708;

// The sub-command the seat choice sends once a seat is clicked.
uint16_t g_SeatChoiceCommand = 0;

// The null test comes first; a pointer that is not null is then checked with IsValidObject before
// anyone reads through it, since windows here can be deleted while others still hold their
// address.
bool IsLiveGump(const CGump* gump) {
    return gump && IsValidObject(gump);
}

// The open board window when it is the piece's own parent.
CMahjongBoardGump* BoardOfPiece(const CGump* piece) {
    // Compares the parent pointer with the open board, so a piece that is not attached yet, or
    // hangs on some other window, gets null.
    CMahjongBoardGump* board = GetMahjongBoardGump();
    return board && piece && piece->m_Parent == board ? board : nullptr;
}

// The own seated player of the open table (when the piece belongs to it).
CMahjongPlayer* OwnPlayerOf(const CGump* piece) {
    // A result other than null proves that BoardOfPiece and its model are there too. MayTake and
    // MayUse build on this, and their callers then use BoardOfPiece(this)->GetModel() without
    // testing it again.
    CMahjongBoardGump* board = BoardOfPiece(piece);
    CMahjongBoard* model = board ? board->GetModel() : nullptr;
    return model ? model->FindOwnPlayer() : nullptr;
}

// Status 1 is the mark of the player who may use the panel, the seat choice and both indicators;
// Redraw also gives that player's name the leader colour. A null model or a watcher without a seat
// yields false.
bool OwnPlayerRunsTable(const CMahjongBoard* model) {
    const CMahjongPlayer* own = model ? model->FindOwnPlayer() : nullptr;
    return own && own->m_Status == 1;
}

// One pixel on either axis counts as movement. Pieces have no slack, unlike the score plates of
// the board.
bool MovedFrom(int32_t x, int32_t y, int32_t grabX, int32_t grabY) {
    return x != grabX || y != grabY;
}

// The frame of a piece: the art's size, turned like the piece, the width (and pitch) a multiple
// of 8; the art is drawn at the corner.
void BuildPieceFrame(CGump& gump, int32_t art, int32_t fallbackArt, int32_t turn) {
    // Falls back to the second art when the first has no usable size. The clamp to 0xFFF0, itself
    // a multiple of 8, keeps the rounded pitch within the buffer's 16-bit size.
    int32_t width = 0, height = 0;
    if (!GetGumpArtSize(static_cast<uint32_t>(art), width, height) || width <= 0 || height <= 0) {
        art = fallbackArt;
        GetGumpArtSize(static_cast<uint32_t>(art), width, height);
    }
    width = std::clamp(width, 0, 0xFFF0);
    height = std::clamp(height, 0, 0xFFF0);
    // An odd turn lays the art on its side, so width and height trade places before the pitch is
    // worked out. A width of 29 then gives (29 + 7) & ~7 = 32, while m_Width stays 29 and hit
    // tests leave out the 3 padding columns.
    if (turn & 1) std::swap(width, height);
    const int32_t pitch = (width + 7) & ~7;
    gump.m_Width = width;
    gump.m_Height = height;
    gump.m_Pitch = pitch;
    // Refresh comes through here again and again for the same piece, so the frame table is made
    // once and later calls replace just the picture in frame 0.
    if (gump.m_FrameCount < 1) gump.AllocateFrames(1);
    auto buffer = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(pitch), static_cast<uint16_t>(height));
    if (width > 0 && height > 0)
        DrawGumpArtRotated(CopyOpaqueSpan, static_cast<uint32_t>(art), Rect{0, 0, width, height}, 0, 0,
                           buffer->Pixels(), pitch, height, turn);
    gump.SetFrameBuffer(0, std::move(buffer));
}

// An indicator goes onto the own side's grid where it now stands; the snapped place is returned.
MahjongPoint SnapIndicatorInPlace(CGump& piece, uint8_t orientation, int32_t width, int32_t height) {
    // SnapMahjongPiece changes the candidate in place, and the piece moves there at once. The
    // caller compares the returned point with the model to see whether a move has to be reported.
    MahjongPoint candidate{piece.m_X, piece.m_Y, 0};
    SnapMahjongPiece(kMahjongOwnSeat, orientation, width, height, 1, 1, candidate);
    piece.m_X = candidate.x;
    piece.m_Y = candidate.y;
    return candidate;
}

// Coordinates are relative to the piece, with the right and bottom edges excluded. The test takes
// the whole rectangle and does not look at the pixels of the art.
bool InsidePiece(const CGump& gump, int32_t x, int32_t y) {
    return x >= 0 && y >= 0 && x < gump.m_Width && y < gump.m_Height;
}

// A click in the seat choice ends it: the next click on the board or its pieces.
bool RunSeatChoiceClick() {
    // True tells the caller that the click has been used up and must not also drop, flip or move
    // the piece under it. The argument passed on is ignored by MahjongSeatTarget, which reads the
    // mouse itself.
    if (!g_TargetMode || g_TargetCallback != MahjongSeatTarget) return false;
    MahjongSeatTarget(g_Player);
    return true;
}

} // namespace

// ---- lookups --------------------------------------------------------------------------------

CMahjongBoardGump* GetMahjongBoardGump() {
    // The global is checked for life and for kind before the downcast, so callers get either a
    // usable board or null.
    CGump* window = g_MahjongBoardGump;
    if (!IsLiveGump(window) || !window->IsMahjongBoardGump()) return nullptr;
    return static_cast<CMahjongBoardGump*>(window);
}

// Matching the serial keeps a leftover gump of an earlier table from acting on the model of the
// table that is open now.
CMahjongBoard* GetMahjongBoardOf(uint32_t serial) {
    CMahjongBoard* model = GetMahjongBoard();
    return model && model->GetSerial() == serial ? model : nullptr;
}

CMahjongBoardWindow* CreateMahjongBoardWindow(uint32_t serial) {
    return new CMahjongBoardGump(serial);
}

// ---- the seat choice --------------------------------------------------------------------------

void EndMahjongSeatTarget() {
    // Does nothing while another callback owns the target cursor. Closing the board or the panel
    // calls this each time, and without the test it would cancel a spell's or the server's
    // targeting.
    if (g_TargetCallback != MahjongSeatTarget) return;
    g_TargetCallback = nullptr;
    g_TargetingInput = nullptr;
    g_SeatChoiceCommand = 0;
    EndTargetCursor();
    ResetGameCursor(0);
}

void MahjongSeatTarget(CSceneObject*) {
    // Copied before EndMahjongSeatTarget, which sets the global back to 0; read afterwards, no
    // command would ever be sent.
    const uint16_t command = g_SeatChoiceCommand;
    CMahjongBoardGump* board = GetMahjongBoardGump();
    CMahjongBoard* model = board ? board->GetModel() : nullptr;
    // The choice ends with this click whatever it hits: a player who lost the right to choose
    // would otherwise keep the target cursor for ever.
    EndMahjongSeatTarget();
    // The right is tested again because the player's status can change between the button press
    // and this click. Command 0 means that no choice was pending.
    if (!OwnPlayerRunsTable(model) || command == 0) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    board->ScreenToLocal(x, y);
    // The click's place is turned into a board region and that into a seat. A seat number of
    // kMahjongSeatCount or more, as for a click outside the seats' regions, sends nothing, though
    // the choice has ended.
    const uint8_t seat = GetMahjongRegionSeat(FindMahjongRegion(MahjongPoint{x, y, 0}));
    if (seat < kMahjongSeatCount) model->SendSeatCommand(command, seat);
}

// ---- the board window ---------------------------------------------------------------------------

CMahjongBoardGump::CMahjongBoardGump(uint32_t serial) : CMahjongBoardWindow(serial) {
    m_TypeName = "mahjong board gump";
    m_X = m_RestoreX = m_MinimizedX = kBoardX;
    m_Width = m_Height = m_Pitch = kMahjongBoardSize;
    // Below the menu bar where the screen holds the whole board. On a lower screen (640 x 480,
    // 800 x 600) the table opens as high as brings its own side (GetWorkingRows) to the screen's
    // bottom, its far side above the screen. The table does this itself, not the menu bar's rule
    // alone: with the bar folded or turned off ("DisableMenubar") that rule places nothing, and
    // the player's rack would open below the screen. With the bar unfolded the rule, applied when
    // the window is attached (CGump::Attach), keeps the own side clear of the bar, as before.
    int32_t ownSideTop = 0, ownSideBottom = m_Height;
    GetWorkingRows(ownSideTop, ownSideBottom);
    // Lines up the own side's last row with the screen's bottom but never moves its first row
    // above the screen. For instance, with own rows 520 to 700, a screen of 480 lines gives
    // min(32, -220) = -220, and max(-220, -520) keeps it. A screen of 150 lines gives -550, which
    // is raised to -520, so that row 520 lies at the top.
    m_Y = m_RestoreY = m_MinimizedY =
        std::max(std::min(kBoardY, g_BackBufferHeight - ownSideBottom), -ownSideTop);
    m_ArtId = kMahjongBoardArt;
    AllocateFrames(1);
    SetFrameBuffer(0, std::make_unique<CPixelBuffer>(kMahjongBoardSize, kMahjongBoardSize));

    m_Pane = new CTextPaneGump(this, kPaneX, kPaneY);
    // The panel's constructor places itself from this window's position and width, so those must
    // be set earlier. It attaches itself without a parent, which is why LeaveOwnerLists has to end
    // it by hand.
    m_Panel = new CMahjongBoardPanelGump(this);
    m_ScoreToggle =
        new CToggleControlGump(kScoreToggleX, kScoreToggleY, 0, kMahjongScoreToggleArt,
                               kMahjongScoreToggleCheckedArt, kToggleFont, kToggleHue, "", 1, 0, 0);
    m_ScoreToggle->m_TooltipId = kScoreToggleTooltip;
    Attach(m_ScoreToggle, this, 0);
    // Each tile gump attaches itself to the board and records itself in its tile's m_Gump, so the
    // pointer need not be kept here. RefreshTileGump finds it through the tile.
    for (const auto& tile : m_Model->GetTiles())
        if (tile) new CMahjongTileGump(this, tile.get());
    m_Dice = new CDiceGump(kDiceX, kDiceY, 2);
    // Rolling just sends a request. The numbers on the dice are set in Redraw from the model, so
    // they change when the model does.
    m_Dice->m_RollCallback = [](CDiceGump*) { SendMahjongDiceRoll(); };
    m_Dice->m_TooltipId = kDiceTooltip;
    Attach(m_Dice, this, 0);
    m_DealerGump = new CMahjongDealerIndicatorGump(this, &m_Model->GetDealerIndicator());
    m_WallBreakGump = new CMahjongWallBreakIndicatorGump(this, &m_Model->GetWallBreak());
    // Comes last so that the dice, the toggles and the panel already exist and take over the
    // model's state.
    Redraw();
}

CMahjongBoardGump::~CMahjongBoardGump() {
    // Cleared before the pieces go: the indicators' destructors look the board up through
    // GetMahjongBoardGump and would otherwise write into a board that is being destroyed.
    if (g_MahjongBoardGump == this) g_MahjongBoardGump = nullptr;
    delete m_Dice;
    m_Dice = nullptr;
    m_Pane = nullptr;
    m_ScoreToggle = nullptr;
    m_DealerGump = nullptr;
    m_WallBreakGump = nullptr;
}

void CMahjongBoardGump::LeaveOwnerLists() {
    // When the board ends, not when its memory goes (a press on the board may end it): the
    // seat choice and its cursor are no longer the board's, and the panel beside it closes.
    ResetGameCursor(0);
    EndMahjongSeatTarget();
    // Both links are cut before the delete. The panel's own LeaveOwnerLists deletes the board it
    // still points at, so a link left in place would delete this window a second time.
    if (CMahjongBoardPanelGump* panel = m_Panel) {
        m_Panel = nullptr;
        panel->m_Board = nullptr;
        if (IsLiveGump(panel)) delete panel;
    }
    CMahjongBoardWindow::LeaveOwnerLists();
}

CGump* CMahjongBoardGump::GetJournalPane() const {
    return m_Pane;
}

CGump* CMahjongBoardGump::GetDiceGump() const {
    return m_Dice;
}

// Covers the three plates Redraw draws on the near side. With plates of 60 by 20 on a board 700
// high, x runs from 235 to 414 and y from 528 to 547, both ends included. The numbers here and in
// Redraw must change together.
bool CMahjongBoardGump::IsOnOwnPlates(int32_t x, int32_t y) const {
    const int32_t pw = GetGumpArtWidth(kMahjongPlateArt), ph = GetGumpArtHeight(kMahjongPlateArt);
    return x >= 235 && x <= 234 + 3 * pw && y >= m_Height - ph - 152 && y <= m_Height - 153;
}

// Tells which rows must be in view for the player to act: from the upper edge of the own plates or
// of region 5, whichever is higher, down to the board's last row. The clamp keeps top within the
// board when art sizes are odd or missing.
void CMahjongBoardGump::GetWorkingRows(int32_t& top, int32_t& bottom) const {
    bottom = m_Height;
    const int32_t plates = m_Height - GetGumpArtHeight(kMahjongPlateArt) - 152;
    const int32_t ownStrip = GetMahjongRegions()[5].min.y;
    top = std::clamp(std::min(plates, ownStrip), 0, m_Height);
}

void CMahjongBoardGump::DragBy(int32_t dx, int32_t dy) {
    MoveBy(dx, dy, 1, nullptr, 1);
    // The panel goes along at once, so that the next step is measured from the new place.
    if (IsLiveGump(m_Panel)) m_Panel->Follow();
}

// Rebuilds the board's own picture from the model and sets the dice and toggles to match. Tiles
// and indicators are separate gumps and are not drawn here. Does nothing without a frame or a
// model.
void CMahjongBoardGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    CMahjongBoard* model = m_Model.get();
    if (!frame || !model) return;
    const int32_t W = frame->Width(), H = frame->Height();
    uint16_t* pixels = frame->Pixels();
    std::fill_n(pixels, frame->PixelCount(), uint16_t{0});
    const Rect all{0, 0, W, H};
    DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kMahjongBoardArt), 0, 0, pixels, W, H);

    const int32_t pw = GetGumpArtWidth(kMahjongPlateArt), ph = GetGumpArtHeight(kMahjongPlateArt);
    auto plate = [&](int32_t x, int32_t y, int32_t turn) {
        DrawGumpArtRotated(CopyOpaqueSpan, static_cast<uint32_t>(kMahjongPlateArt), all, x, y, pixels, W, H,
                           turn);
    };
    // Three plates for each side, one plate width apart. On the far and right sides the place is
    // counted back from the edge, so k runs 3, 2, 1 to keep i in rising order: with W 700 and pw
    // 60 the far plates start at x 284, 344 and 404.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t k = 3 - i;
        plate(W - k * pw - 236, 152, 2);
        plate(i * pw + 235, H - ph - 152, 0);
        plate(152, i * pw + 235, 3);
        plate(W - ph - 153, H - k * pw - 236, 1);
    }

    if (m_Dice) {
        uint8_t first = 1, second = 1;
        model->GetDice(first, second);
        m_Dice->SetDie(0, first, false);
        m_Dice->SetDie(1, second, true);
    }
    if (m_Panel) {
        // Bit 0 of the options opens the scores to everybody and bit 1 is the second option. A
        // toggle the player has clicked shows the model's value again after the next Redraw,
        // whatever the click set.
        const uint32_t options = model->GetOptions();
        if (m_Panel->m_ShowScores) {
            m_Panel->m_ShowScores->m_Checked = (options & 1) ? 1 : 0;
            m_Panel->m_ShowScores->Redraw();
        }
        if (m_Panel->m_SecondOption) {
            m_Panel->m_SecondOption->m_Checked = (options & 2) ? 1 : 0;
            m_Panel->m_SecondOption->Redraw();
        }
        // The own player's status may have changed with the model, and Follow decides from it
        // whether the panel is shown.
        m_Panel->Follow();
    }
    const CMahjongPlayer* own = model->FindOwnPlayer();
    if (own && m_ScoreToggle) {
        m_ScoreToggle->m_Checked = (own->m_Flags & 1) ? 1 : 0;
        m_ScoreToggle->Redraw();
    }

    // The strips come last because they alone need the fonts; without fonts the board, dice and
    // toggles are already up to date when the method returns.
    LoadUnicodeFonts();
    if (!AreUnicodeFontsLoaded()) return;
    // The chosen font is shared by all text drawing, so it is put back at the end. An early return
    // added inside the loop would leave it changed for the others.
    const int32_t previousFont = GetUnicodeFont();
    SetUnicodeFont(kStripFont);
    for (uint8_t seat = 0; seat < kMahjongSeatCount; ++seat) {
        const CMahjongPlayer* player = model->FindPlayerBySeat(seat);
        char score[16] = "----";
        // A seated player sees the score at the own seat; the other seats, and every seat for a
        // watcher, show dashes unless option bit 0 is set. The largest 32-bit score has 10 digits
        // and fits the 16 characters.
        if (player && ((seat == kMahjongOwnSeat && own) || (model->GetOptions() & 1)))
            std::snprintf(score, sizeof score, "%u", player->m_Score);
        std::string name;
        if (!player || player->m_Serial == 0)
            name = "[---]";
        else if (player->m_Marks & 1)
            name = "[" + (player->m_Name.empty() ? std::string("???") : player->m_Name) + "]";
        else
            name = player->m_Name.empty() ? std::string("???") : player->m_Name;
        const std::u16string scoreText = WidenString(score);
        const std::u16string nameText = WidenString(name.c_str());
        int32_t width = 0, height = 0, baseline = 0;
        MeasureUnicodeText(scoreText.c_str(), width, height, baseline);
        if (height <= 0) continue;
        // Each strip is drawn upright in a buffer of its own and then turned onto the board. Its
        // height comes from the score text, and the name has to fit into the same height.
        CPixelBuffer strip(kStripWidth, static_cast<uint16_t>(std::min(height, 0xFFFF)));
        const Rect stripClip{0, 0, kStripWidth, strip.Height()};
        DrawUnicodeText(strip.Pixels(), kStripWidth, scoreText.c_str(), 0, 0, kPlainTextColour, stripClip);
        // The name ends at the strip's right edge: 50 pixels of text start at x 127. A name wider
        // than 177 starts at a negative x and loses its beginning to the clip, and it is drawn
        // over the score.
        const int32_t nameWidth = GetUnicodeTextWidth(nameText.c_str());
        DrawUnicodeText(strip.Pixels(), kStripWidth, nameText.c_str(), kStripWidth - nameWidth, 0,
                        player && player->m_Status == 1 ? kLeaderTextColour : kPlainTextColour, stripClip);
        const int32_t sh = strip.Height();
        int32_t x = 0, y = 0;
        // The strip sits one plate width beyond the three plates of its side. The 413 on the sides
        // counted back from the edge is 236 plus the 177 of kStripWidth, so a new strip width has
        // to be carried into both cases.
        switch (seat) {
        case 0:
            x = 152;
            y = 4 * pw + 234;
            break;
        case 1:
            x = 4 * pw + 234;
            y = H - sh - 152;
            break;
        case 2:
            x = W - sh - 152;
            y = H - 4 * pw - 413;
            break;
        default:
            x = W - 4 * pw - 413;
            y = 152;
            break;
        }
        // Seats 0, 1, 2 and 3 get turns 3, 0, 1 and 2, so seat 1 reads upright on the near side.
        // The tiles and the dealer indicator turn by the same formula.
        BlitPixelsRotated(CopyOpaqueSpan, strip.Pixels(), all, kStripWidth, sh, x, y, pixels, W, H,
                          (seat + 3) % 4);
    }
    SetUnicodeFont(previousFont);
}

void CMahjongBoardGump::RefreshTileGump(CMahjongTile& tile) {
    if (IsLiveGump(tile.m_Gump)) static_cast<CMahjongTileGump*>(tile.m_Gump)->Refresh();
}

void CMahjongBoardGump::RefreshDealerIndicatorGump() {
    if (IsLiveGump(m_DealerGump)) m_DealerGump->Refresh();
}

void CMahjongBoardGump::RefreshWallBreakGump() {
    if (IsLiveGump(m_WallBreakGump)) m_WallBreakGump->Refresh();
}

void CMahjongBoardGump::BringToFront(int32_t keepFocus) {
    CGump::BringToFront(keepFocus);
    // Calls the CGump version by name. The panel's own BringToFront raises the board in return,
    // and the two would call each other without end.
    if (IsLiveGump(m_Panel)) m_Panel->CGump::BringToFront(keepFocus);
}

void CMahjongBoardGump::OnLeftDown(int32_t x, int32_t y) {
    if (m_Parent)
        m_Parent->BringToFront(0);
    else
        BringToFront(0);
    m_MouseDown = 1;
    m_GrabX = x;
    m_GrabY = y;
    RecordPress(m_ClickState, m_ClickTick, g_TickSource());
}

void CMahjongBoardGump::OnMouseTick() {
    // A press held beyond the click wait becomes a drag. OnMouseDrag itself looks at m_MouseDown
    // alone; the flag tells OnLeftUp to clear the click state.
    if (LoneClickWaitOver(m_ClickState, m_ClickTick, g_TickSource()) && m_MouseDown) m_Dragging = 1;
}

void CMahjongBoardGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown) return;
    // For a seated player a drag from the own plates takes points and leaves the table where it
    // is. A watcher, or a press anywhere else on the board, moves the table.
    if (IsOnOwnPlates(m_GrabX, m_GrabY) && m_Model && m_Model->FindOwnPlayer()) {
        if (std::abs(x - m_GrabX) <= kDragSlack && std::abs(y - m_GrabY) <= kDragSlack) return;
        // Cleared before the entry opens, so that further mouse movement neither opens a second
        // entry nor drags the board.
        m_MouseDown = 0;
        StartScoreAmount();
        return;
    }
    DragBy(x - m_GrabX, y - m_GrabY);
}

void CMahjongBoardGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    // Here the click answers a target cursor. SendTargetObject, the server's request for an
    // object, is left out and the board does not answer it.
    if (g_TargetMode && g_TargetCallback && g_TargetCallback != SendTargetObject) {
        // The callback may close this window. The handle tells whether it is still open, and no
        // member may be touched when it is not.
        const CObjectHandle<CGump> self(this);
        if (!RunSeatChoiceClick()) g_TargetCallback(g_Player);
        if (!IsGumpOpen(self)) return;
        m_ClickState = 0;
    } else if (m_Dragging || m_ClickState == 2) {
        m_Dragging = 0;
        m_ClickState = 0;
    }
    ReleaseGumpCapture();
}

void CMahjongBoardGump::OnMouseOver(int32_t, int32_t) {
    if (!m_Minimized && g_TargetMode)
        SetCursorType(kTargetCursor);
    else
        ResetGameCursor(0);
}

void CMahjongBoardGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    // One question at a time: a second right click brings the open box forward instead of stacking
    // another.
    if (CGump* open = m_QuestionBox.Live()) {
        open->BringToFront(1);
        // Asked again after the table was dragged, the question comes whole into view again.
        if (open->IsMessengerGump()) static_cast<CMessengerGump*>(open)->KeepNestedWindowInView();
        return;
    }
    const CWideString text = GetLocalizedString(kLeaveQuestionText);
    // The text pointer is tested because a string view built from a null pointer is undefined; an
    // empty text is shown in that case.
    const char16_t* chars = text.GetText();
    // At the table's middle, unless that lies under the menu bar or past the screen (on a table
    // dragged up to show its own side): the box then opens whole in view, inside the table where
    // its clicks reach it (CMessengerGump::KeepNestedWindowInView).
    m_QuestionBox =
        new CMessengerQuestionGump(this, kQuestionX, kQuestionY, kQuestionWidth, kQuestionHeight, 0,
                                   chars ? std::u16string_view(chars) : std::u16string_view(), kQuestionSkin);
}

// The result values are not looked at: a call from the question box already means that the table
// is to close.
bool CMahjongBoardGump::OnChildResult(int32_t, int32_t, int32_t) {
    m_QuestionBox = nullptr;
    // The answer comes from inside the box, a child of this window: both go once it returns.
    DeleteGumpLater(this);
    return false;
}

void CMahjongBoardGump::OnChildChanged(CGump* child) {
    // Watchers can flip the toggle but nothing is sent for them. Changes of other children are
    // ignored; the panel reports its two options itself.
    if (child != m_ScoreToggle || !m_Model || !m_Model->FindOwnPlayer()) return;
    m_Model->SendShowScores(m_ScoreToggle->m_Checked != 0);
}

CWideString CMahjongBoardGump::GetTooltipText(int32_t x, int32_t y) {
    if (!IsOnOwnPlates(x, y)) return CWideString();
    const CWideString* text = LookupTooltipText(kOwnPlatesTooltip);
    return text ? *text : CWideString();
}

void CMahjongBoardGump::StartScoreAmount() {
    const CMahjongPlayer* own = m_Model ? m_Model->FindOwnPlayer() : nullptr;
    if (!own) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    auto* entry = new CMahjongScoreAmountGump(x, y, own->m_Score);
    // Called with the button still down. Grabbed at its middle, marked as dragging and given the
    // capture, the new entry hangs under the mouse as if it had been pressed there.
    entry->m_GrabX = entry->m_Width / 2;
    entry->m_GrabY = entry->m_Height / 2;
    entry->m_Dragging = 1;
    Attach(entry, nullptr, 0);
    SetMouseCapture(entry);
}

void CMahjongBoardGump::StartScoreDrag(uint32_t amount) {
    CMahjongBoard* model = m_Model.get();
    const CMahjongPlayer* own = model ? model->FindOwnPlayer() : nullptr;
    if (amount == 0 || !own) return;
    // The score can have dropped while the entry was open, so the amount is limited again: 500
    // asked with 300 left becomes 300, and with nothing left no plate appears.
    amount = std::min(amount, own->m_Score);
    if (amount == 0) return;
    int32_t x = 0, y = 0;
    GetMousePosition(x, y);
    // A model has one plate at most. A plate still on its way is given the new amount and moved to
    // the mouse, so that two transfers cannot be carried at once.
    auto* plate =
        IsLiveGump(model->m_ScoreDrag) ? static_cast<CMahjongScoreDragGump*>(model->m_ScoreDrag) : nullptr;
    if (!plate) {
        plate = new CMahjongScoreDragGump(x, y, model->GetSerial(), amount);
        Attach(plate, nullptr, 0);
        model->m_ScoreDrag = plate;
    } else {
        plate->m_Amount = amount;
        plate->MoveTo(x, y, 1, nullptr, 0);
        plate->BringToFront(1);
    }
    plate->m_GrabX = plate->m_Width / 2;
    plate->m_GrabY = plate->m_Height / 2;
    // No press took place on the plate, so the state of one is set by hand. With the capture, the
    // next release of the button reaches the plate's OnLeftUp and drops it.
    plate->m_MouseDown = 1;
    SetMouseCapture(plate);
}

// ---- the panel ----------------------------------------------------------------------------------

CMahjongBoardPanelGump::CMahjongBoardPanelGump(CMahjongBoardGump* board) : m_Board(board) {
    // The same type name as the board's, so the name cannot tell the two windows apart.
    m_TypeName = "mahjong board gump";
    m_ArtId = kMahjongPanelArt;
    m_TooltipId = -1;
    int32_t width = 0, height = 0;
    GetGumpArtSize(kMahjongPanelArt, width, height);
    AllocateFrames(1);
    CreateSurface(std::clamp(width, 0, 0xFFF0), std::clamp(height, 0, 0xFFF0));
    if (CPixelBuffer* frame = GetFrameBuffer(0)) {
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kMahjongPanelArt), 0, 0, frame->Pixels(),
                    frame->Width(), frame->Height());
        LoadUnicodeFonts();
        const Rect clip{0, 0, frame->Width(), frame->Height()};
        // The option labels are painted into the panel's picture once, here, and are not controls.
        // A change of language or text needs a new panel.
        for (const auto& [label, y] :
             {std::pair{kFirstOptionLabel, kFirstOptionY}, {kSecondOptionLabel, kSecondOptionY}}) {
            const CWideString text = GetLocalizedString(label);
            if (text.GetText())
                DrawUnicodeText(frame->Pixels(), frame->Width(), text.GetText(), kOptionLabelX, y, 1, clip);
        }
    }
    for (const PanelButton& row : kPanelButtons) {
        auto* button = new CButtonCaptionGump(kPanelButtonX, row.y, 0, kPushButton, 0,
                                              static_cast<GumpCallback>(row.command), kMahjongButtonArt,
                                              kMahjongButtonPressedArt, 0);
        button->m_HoverArt = kMahjongButtonHoverArt;
        button->m_TooltipId = row.tooltip;
        button->SetCaptionCliloc(row.caption);
        button->SetCaptionColor(kPanelButtonCaptionColour);
        Attach(button, this, 0);
    }
    auto option = [this](int32_t y, int32_t tooltip) {
        auto* toggle = new CToggleControlGump(kOptionX, y, 0, kMahjongOptionArt, kMahjongOptionCheckedArt,
                                              kToggleFont, kToggleHue, "", 1, 0, 0);
        toggle->m_TooltipId = tooltip;
        Attach(toggle, this, 0);
        return toggle;
    };
    m_ShowScores = option(kFirstOptionY, kFirstOptionTooltip);
    m_SecondOption = option(kSecondOptionY, kSecondOptionTooltip);
    // Attached without a parent, as a window beside the board and not inside it. Follow then gives
    // it its first place and decides whether it is visible.
    Attach(this, nullptr, 0);
    Follow();
}

CMahjongBoardPanelGump::~CMahjongBoardPanelGump() {
    m_ShowScores = nullptr;
    m_SecondOption = nullptr;
}

void CMahjongBoardPanelGump::LeaveOwnerLists() {
    // The board goes with the panel when the panel ends (a press on it may end it), so that a
    // table opened again within the same call finds none.
    ResetGameCursor(0);
    EndMahjongSeatTarget();
    CMahjongBoardGump* board = m_Board;
    // The counterpart of the board's LeaveOwnerLists: both links go before the delete, so that the
    // board finds no panel to delete in turn.
    m_Board = nullptr;
    if (IsLiveGump(board)) {
        board->m_Panel = nullptr;
        delete board;
    }
}

// Puts the panel at the board's right edge, level with its top: a board at x 5 with a width of 700
// puts it at x 705. It is visible only while the board is visible and the own player has status 1.
void CMahjongBoardPanelGump::Follow() {
    if (!IsLiveGump(m_Board)) return;
    const CMahjongBoard* model = m_Board->GetModel();
    m_Visible = OwnPlayerRunsTable(model) && m_Board->m_Visible ? 1 : 0;
    m_X = m_Board->m_X + m_Board->m_Width;
    m_Y = m_Board->m_Y;
}

void CMahjongBoardPanelGump::SaveBackground(const Rect& update) {
    // Brings place and visibility up to date before the background under the panel is saved, which
    // also covers board moves that did not go through DragBy.
    Follow();
    CGump::SaveBackground(update);
}

void CMahjongBoardPanelGump::BringToFront(int32_t keepFocus) {
    CGump::BringToFront(keepFocus);
    if (IsLiveGump(m_Board)) m_Board->CGump::BringToFront(keepFocus);
}

void CMahjongBoardPanelGump::OnLeftDown(int32_t x, int32_t y) {
    BringToFront(0);
    m_MouseDown = 1;
    m_GrabX = x;
    m_GrabY = y;
    RecordPress(m_ClickState, m_ClickTick, g_TickSource());
}

// Runs no target callback, unlike the board's handler, so releasing the button on the bare panel
// leaves a seat choice going.
void CMahjongBoardPanelGump::OnLeftUp(int32_t, int32_t) {
    m_MouseDown = 0;
    if (m_Dragging || m_ClickState == 2) {
        m_Dragging = 0;
        m_ClickState = 0;
    }
    ReleaseGumpCapture();
}

void CMahjongBoardPanelGump::OnMouseTick() {
    if (LoneClickWaitOver(m_ClickState, m_ClickTick, g_TickSource()) && m_MouseDown) m_Dragging = 1;
}

void CMahjongBoardPanelGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || !IsLiveGump(m_Board)) return;
    // Dragging the panel moves the board, and DragBy pulls the panel along. The grab point
    // therefore stays under the mouse and need not be updated.
    m_Board->DragBy(x - m_GrabX, y - m_GrabY);
}

void CMahjongBoardPanelGump::OnMouseOver(int32_t x, int32_t y) {
    if (IsLiveGump(m_Board))
        m_Board->OnMouseOver(x, y);
    else
        CGump::OnMouseOver(x, y);
}

void CMahjongBoardPanelGump::OnRightUp(int32_t x, int32_t y) {
    if (IsLiveGump(m_Board)) m_Board->OnRightUp(x, y);
    ReleaseGumpCapture();
}

// Sends the one option that changed. The checkmarks themselves are set again from the model by the
// board's Redraw.
void CMahjongBoardPanelGump::OnChildChanged(CGump* child) {
    CMahjongBoard* model = IsLiveGump(m_Board) ? m_Board->GetModel() : nullptr;
    if (!model) return;
    if (child == m_ShowScores)
        model->SendOptions(m_ShowScores->m_Checked != 0);
    else if (child == m_SecondOption)
        model->SendOptionsBit1(m_SecondOption->m_Checked != 0);
}

void CMahjongBoardPanelGump::FirstCommand() {
    CMahjongBoard* model = IsLiveGump(m_Board) ? m_Board->GetModel() : nullptr;
    // Tested again at the click, since a change of status hides the panel only when Follow runs
    // next.
    if (OwnPlayerRunsTable(model)) model->SendCommand(kMahjongCommand1);
}

void CMahjongBoardPanelGump::SecondCommand() {
    CMahjongBoard* model = IsLiveGump(m_Board) ? m_Board->GetModel() : nullptr;
    if (OwnPlayerRunsTable(model)) model->SendCommand(kMahjongCommand2);
}

namespace {

// Turns the target cursor into a seat choice; the next click on the board or a piece ends in
// MahjongSeatTarget, which sends the command with the seat. A second button pressed during a
// choice simply replaces the command, and no cancel goes out.
void BeginSeatChoice(const CMahjongBoardGump* board, uint16_t command) {
    if (!IsLiveGump(board) || !OwnPlayerRunsTable(board->GetModel())) return;
    // The server's own target request would never be answered once the choice takes its place.
    if (g_TargetMode && g_TargetCallback == SendTargetObject) SendTargetCancel();
    ResetGameCursor(kSeatChoiceCursor);
    BeginTargetCursor();
    g_TargetType = kSeatChoiceTargetKind;
    g_TargetCallback = MahjongSeatTarget;
    g_SeatChoiceCommand = command;
}

} // namespace

void CMahjongBoardPanelGump::ThirdCommand() {
    BeginSeatChoice(m_Board, kMahjongSeatCommand1);
}

void CMahjongBoardPanelGump::FourthCommand() {
    BeginSeatChoice(m_Board, kMahjongSeatCommand2);
}

// ---- the tiles ----------------------------------------------------------------------------------

CMahjongTileGump::CMahjongTileGump(CMahjongBoardGump* board, CMahjongTile* tile)
    : CIconGump(tile ? tile->m_X : 0, tile ? tile->m_Y : 0), m_Tile(tile) {
    m_TypeName = "mahjong tile gump";
    // The link is set first so that the model can find the gump. The picture is built before
    // attaching, so the tile joins the board with its size known.
    if (tile) tile->m_Gump = this;
    RebuildFrame();
    if (board) Attach(this, board, 0);
}

CMahjongTileGump::~CMahjongTileGump() {
    // The link is cleared only while it still names this gump; a newer gump of the same tile keeps
    // its own.
    if (m_Tile && m_Tile->m_Gump == this) m_Tile->m_Gump = nullptr;
    m_Tile = nullptr;
}

// Asks the rules whether the own seat may handle the tile where the model has it, not where it is
// being dragged. True also guarantees a board and a model, which the handlers below use without
// further tests.
bool CMahjongTileGump::MayTake() const {
    if (!m_Tile || !OwnPlayerOf(this)) return false;
    return CanTakeMahjongTile(kMahjongOwnSeat, m_Tile->m_Orientation, m_Tile->Position(), m_Tile->m_Number);
}

// Face art follows the back's art by number, so face 5 is kMahjongTileArt + 5. Orientation 1 gives
// turn 0, upright, and orientation 0 gives turn 3.
void CMahjongTileGump::RebuildFrame() {
    if (!m_Tile) return;
    // A face without art of its own shows the back.
    const int32_t art = m_Tile->IsFaceUp() ? kMahjongTileArt + m_Tile->m_Face : kMahjongTileArt;
    BuildPieceFrame(*this, art, kMahjongTileArt, (m_Tile->m_Orientation + 3) % 4);
}

void CMahjongTileGump::Refresh() {
    if (!m_Tile) return;
    BringToFront(1);
    if (m_Tile->m_X == m_X && m_Tile->m_Y == m_Y) {
        m_Sliding = false;
    } else if (!m_Sliding || m_SlideTargetX != m_Tile->m_X || m_SlideTargetY != m_Tile->m_Y) {
        m_Sliding = true;
        m_SlideStart = g_TickSource();
        m_SlideStartX = m_X;
        m_SlideStartY = m_Y;
        m_SlideTargetX = m_Tile->m_X;
        m_SlideTargetY = m_Tile->m_Y;
        m_SlideTargetLevel = m_Tile->m_Level;
    }
    RebuildFrame();
    // Raising the tile may have covered the wall-break indicator, so that one is raised again
    // after it.
    if (CMahjongBoardGump* board = BoardOfPiece(this); board && IsLiveGump(board->m_WallBreakGump))
        board->m_WallBreakGump->BringToFront(1);
}

void CMahjongTileGump::StepSlide() {
    if (!m_Sliding) return;
    // The unsigned difference stays right when the tick counter wraps around.
    const uint32_t elapsed = g_TickSource() - m_SlideStart;
    if (elapsed >= kMahjongSlideMs) {
        m_X = m_SlideTargetX;
        m_Y = m_SlideTargetY;
        m_Sliding = false;
        return;
    }
    // Straight-line movement with the fraction cut off: from 100 to 40, after a quarter of the
    // time, x is 100 - 15 = 85. The branch above sets the exact target at the end, so no rounding
    // error remains.
    const double t = static_cast<double>(elapsed) / kMahjongSlideMs;
    m_X = m_SlideStartX + static_cast<int32_t>(t * (m_SlideTargetX - m_SlideStartX));
    m_Y = m_SlideStartY + static_cast<int32_t>(t * (m_SlideTargetY - m_SlideStartY));
}

void CMahjongTileGump::Draw(const Rect& update) {
    // Drawing itself moves the slide on, without a timer. The position is brought up to date
    // before the tile is painted.
    StepSlide();
    CIconGump::Draw(update);
}

bool CMahjongTileGump::HitTest(int32_t x, int32_t y) {
    return InsidePiece(*this, x, y);
}

void CMahjongTileGump::OnLeftDown(int32_t x, int32_t y) {
    // A tile the player may not take leaves m_MouseDown at 0, and the drag handler then ignores
    // the movement.
    if (!MayTake()) return;
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
}

void CMahjongTileGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || !MovedFrom(x, y, m_GrabX, m_GrabY) || !MayTake()) return;
    // A running slide would overwrite the dragged position at the next Draw.
    m_Sliding = false;
    BringToFront(1);
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 0);
    MahjongPoint candidate{m_X, m_Y, 0};
    // Where a drop would be allowed the tile jumps to its snapped place while still held;
    // elsewhere it stays under the mouse. The next offset is measured from the tile's new place,
    // so movement taken away by snapping is not lost.
    if (PrepareMahjongTileDrop(kMahjongOwnSeat, m_Tile->m_Orientation, candidate, m_Tile->m_Number)) {
        m_X = candidate.x;
        m_Y = candidate.y;
    }
}

void CMahjongTileGump::OnLeftUp(int32_t x, int32_t y) {
    if (RunSeatChoiceClick()) {
        m_MouseDown = 0;
        ReleaseGumpCapture();
        return;
    }
    // The inherited handler may lead to Activate or end this gump, so both its life and the right
    // to the tile are checked again before the drop.
    const CObjectHandle<CGump> self(this);
    CIconGump::OnLeftUp(x, y);
    if (!IsGumpOpen(self) || !MayTake()) return;
    MahjongPoint candidate{m_X, m_Y, 0};
    CMahjongBoard* model = BoardOfPiece(this)->GetModel();
    if (!PrepareMahjongTileDrop(kMahjongOwnSeat, m_Tile->m_Orientation, candidate, m_Tile->m_Number)) {
        // A refused drop puts the tile back at the model's place. With the position set first,
        // Refresh sees no difference and starts no slide.
        m_X = m_Tile->m_X;
        m_Y = m_Tile->m_Y;
        Refresh();
        return;
    }
    m_X = candidate.x;
    m_Y = candidate.y;
    // A drop on the tile's old place, such as after a plain click, is no move; the table is just
    // redrawn from the model.
    if (candidate.x != m_Tile->m_X || candidate.y != m_Tile->m_Y)
        model->MoveTile(m_Tile->m_Number, candidate);
    else
        model->RedrawAll();
}

void CMahjongTileGump::Activate() {
    // Flips the tile through the model, which is asked by number and not by pointer.
    if (!MayTake()) return;
    BringToFront(1);
    BoardOfPiece(this)->GetModel()->FlipTile(m_Tile->m_Number);
}

void CMahjongTileGump::OnRightUp(int32_t, int32_t) {
    // The capture is released even when the player may not turn the tile; otherwise the mouse
    // would stay bound to it.
    ReleaseGumpCapture();
    if (!MayTake()) return;
    BoardOfPiece(this)->GetModel()->RotateTile(m_Tile->m_Number);
    BringToFront(1);
}

// ---- the dealer indicator -------------------------------------------------------------------------

CMahjongDealerIndicatorGump::CMahjongDealerIndicatorGump(CMahjongBoardGump* board,
                                                         CMahjongDealerIndicator* indicator)
    : CIconGump(indicator ? indicator->m_X : 0, indicator ? indicator->m_Y : 0), m_Indicator(indicator) {
    m_TypeName = "mahjong dealer indicator gump";
    if (indicator) indicator->m_Gump = this;
    if (board) Attach(this, board, 0);
    Refresh();
}

CMahjongDealerIndicatorGump::~CMahjongDealerIndicatorGump() {
    if (m_Indicator && m_Indicator->m_Gump == this) m_Indicator->m_Gump = nullptr;
    // The board keeps a pointer to this indicator for its refresh method. It is cleared here
    // unless it already names another gump.
    if (CMahjongBoardGump* board = GetMahjongBoardGump(); board && board->m_DealerGump == this)
        board->m_DealerGump = nullptr;
    m_Indicator = nullptr;
}

// Stricter than for tiles: a seat is not enough, the own player must have status 1. True also
// guarantees the board and model used by the handlers.
bool CMahjongDealerIndicatorGump::MayUse() const {
    const CMahjongPlayer* own = OwnPlayerOf(this);
    return m_Indicator && own && own->m_Status == 1;
}

// Jumps straight to the model's place, without the slide of the tiles. The seat picks one of four
// pictures and the direction turns it.
void CMahjongDealerIndicatorGump::Refresh() {
    if (!m_Indicator) return;
    m_X = m_Indicator->m_X;
    m_Y = m_Indicator->m_Y;
    BuildPieceFrame(*this, kMahjongDealerArt + (m_Indicator->m_Seat & 3), kMahjongDealerArt,
                    (m_Indicator->m_Direction + 3) % 4);
}

bool CMahjongDealerIndicatorGump::HitTest(int32_t x, int32_t y) {
    return InsidePiece(*this, x, y);
}

CWideString CMahjongDealerIndicatorGump::GetTooltipText(int32_t, int32_t) {
    if (!m_Indicator) return CWideString();
    // The four texts start with seat 1: seat 1 shows 1062710 and seat 0 shows 1062713.
    const CWideString* text = LookupTooltipText(kDealerTooltipFirst + (m_Indicator->m_Seat + 3) % 4);
    return text ? *text : CWideString();
}

void CMahjongDealerIndicatorGump::OnLeftDown(int32_t x, int32_t y) {
    if (!MayUse()) return;
    m_GrabX = x;
    m_GrabY = y;
    m_MouseDown = 1;
    RecordPress(m_ClickState, m_ClickTime, g_TickSource());
}

void CMahjongDealerIndicatorGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || !MovedFrom(x, y, m_GrabX, m_GrabY) || !MayUse()) return;
    BringToFront(1);
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 0);
    // Snaps at each step, with no test whether the place is allowed, so the indicator moves in
    // jumps while it is dragged.
    SnapIndicatorInPlace(*this, m_Indicator->m_Direction, kMahjongDealerWidth, kMahjongDealerHeight);
}

void CMahjongDealerIndicatorGump::OnLeftUp(int32_t x, int32_t y) {
    if (RunSeatChoiceClick()) {
        m_MouseDown = 0;
        ReleaseGumpCapture();
        return;
    }
    const CObjectHandle<CGump> self(this);
    CIconGump::OnLeftUp(x, y);
    if (!IsGumpOpen(self) || !MayUse()) return;
    // Snapped once more at the release, so that the point compared with the model and sent is a
    // grid place even when no drag step came before.
    const MahjongPoint candidate =
        SnapIndicatorInPlace(*this, m_Indicator->m_Direction, kMahjongDealerWidth, kMahjongDealerHeight);
    CMahjongBoard* model = BoardOfPiece(this)->GetModel();
    if (candidate.x != m_Indicator->m_X || candidate.y != m_Indicator->m_Y)
        model->MoveDealerIndicator(candidate.x, candidate.y);
    else
        model->RedrawAll();
}

void CMahjongDealerIndicatorGump::Activate() {
    if (MayUse()) BoardOfPiece(this)->GetModel()->AdvanceDealer();
}

void CMahjongDealerIndicatorGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    if (MayUse()) BoardOfPiece(this)->GetModel()->RotateDealerIndicator();
}

// ---- the wall-break indicator ---------------------------------------------------------------------

CMahjongWallBreakIndicatorGump::CMahjongWallBreakIndicatorGump(CMahjongBoardGump* board,
                                                               CMahjongWallBreak* indicator)
    : CIconGump(indicator ? indicator->m_X : 0, indicator ? indicator->m_Y : 0), m_Indicator(indicator) {
    m_TypeName = "mahjong wall break indicator gump";
    m_TooltipId = kWallBreakTooltip;
    if (indicator) indicator->m_Gump = this;
    if (board) Attach(this, board, 0);
    Refresh();
}

CMahjongWallBreakIndicatorGump::~CMahjongWallBreakIndicatorGump() {
    if (m_Indicator && m_Indicator->m_Gump == this) m_Indicator->m_Gump = nullptr;
    if (CMahjongBoardGump* board = GetMahjongBoardGump(); board && board->m_WallBreakGump == this)
        board->m_WallBreakGump = nullptr;
    m_Indicator = nullptr;
}

bool CMahjongWallBreakIndicatorGump::MayUse() const {
    const CMahjongPlayer* own = OwnPlayerOf(this);
    return m_Indicator && own && own->m_Status == 1;
}

void CMahjongWallBreakIndicatorGump::Refresh() {
    if (!m_Indicator) return;
    m_X = m_Indicator->m_X;
    m_Y = m_Indicator->m_Y;
    // One picture and no turning, so a refresh changes just the position.
    BuildPieceFrame(*this, kMahjongWallBreakArt, kMahjongWallBreakArt, 0);
}

bool CMahjongWallBreakIndicatorGump::HitTest(int32_t x, int32_t y) {
    return InsidePiece(*this, x, y);
}

void CMahjongWallBreakIndicatorGump::OnMouseDrag(int32_t x, int32_t y) {
    if (!m_MouseDown || !MovedFrom(x, y, m_GrabX, m_GrabY) || !MayUse()) return;
    BringToFront(1);
    MoveBy(x - m_GrabX, y - m_GrabY, 1, nullptr, 0);
    SnapIndicatorInPlace(*this, 0, kMahjongWallBreakSize, kMahjongWallBreakSize);
}

void CMahjongWallBreakIndicatorGump::OnLeftUp(int32_t x, int32_t y) {
    if (RunSeatChoiceClick()) {
        m_MouseDown = 0;
        ReleaseGumpCapture();
        return;
    }
    const CObjectHandle<CGump> self(this);
    CIconGump::OnLeftUp(x, y);
    if (!IsGumpOpen(self) || !MayUse()) return;
    const MahjongPoint candidate =
        SnapIndicatorInPlace(*this, 0, kMahjongWallBreakSize, kMahjongWallBreakSize);
    CMahjongBoard* model = BoardOfPiece(this)->GetModel();
    if (candidate.x != m_Indicator->m_X || candidate.y != m_Indicator->m_Y)
        model->SendMoveWallBreak(candidate);
    else
        model->RedrawAll();
}

// This piece has no direction to change; a right click only brings it forward.
void CMahjongWallBreakIndicatorGump::OnRightUp(int32_t, int32_t) {
    ReleaseGumpCapture();
    BringToFront(1);
}

// ---- the score transfer ---------------------------------------------------------------------------

CMahjongScoreDragGump::CMahjongScoreDragGump(int32_t x, int32_t y, uint32_t boardSerial, uint32_t amount)
    : CIconGump(x, y), m_BoardSerial(boardSerial), m_Amount(amount) {
    m_TypeName = "mahjong score drag gump";
    // The limit of 0x3000 keeps three plates side by side, 0x9000 pixels, within the buffer's
    // 16-bit width. Plates 59 wide give 177, rounded up to 184. Here the padding counts as part of
    // m_Width.
    const int32_t pw = std::clamp(GetGumpArtWidth(kMahjongPlateArt), 0, 0x3000);
    const int32_t ph = std::clamp(GetGumpArtHeight(kMahjongPlateArt), 0, 0xFFF0);
    const int32_t width = (3 * pw + 7) & ~7;
    m_Width = m_Pitch = width;
    m_Height = ph;
    auto buffer = std::make_unique<CPixelBuffer>(static_cast<uint16_t>(width), static_cast<uint16_t>(ph));
    for (int32_t i = 0; i < 3; ++i)
        DrawGumpArt(CopyOpaqueSpan, static_cast<uint32_t>(kMahjongPlateArt), i * pw, 0, buffer->Pixels(),
                    width, ph);
    SetFrameBuffer(0, std::move(buffer));
}

CMahjongScoreDragGump::~CMahjongScoreDragGump() {
    // The plate is looked up by serial, since the table may have closed or been replaced while it
    // was being carried.
    if (CMahjongBoard* model = GetMahjongBoardOf(m_BoardSerial); model && model->m_ScoreDrag == this)
        model->m_ScoreDrag = nullptr;
}

void CMahjongScoreDragGump::LeaveOwnerLists() {
    // Only the own table's model is touched: another table's, or none, is not this plate's.
    if (CMahjongBoard* model = GetMahjongBoardOf(m_BoardSerial); model && model->m_ScoreDrag == this)
        model->m_ScoreDrag = nullptr;
}

void CMahjongScoreDragGump::OnLeftUp(int32_t x, int32_t y) {
    const CObjectHandle<CGump> self(this);
    CIconGump::OnLeftUp(x, y);
    if (!IsGumpOpen(self)) return;
    CMahjongBoardGump* board = GetMahjongBoardGump();
    CMahjongBoard* model = GetMahjongBoardOf(m_BoardSerial);
    if (board && model) {
        int32_t mouseX = 0, mouseY = 0;
        // The mouse decides the receiving seat, not the plate's corner. Dropped where no seat is,
        // or after the table has closed, the plate vanishes and nothing is sent.
        GetMousePosition(mouseX, mouseY);
        board->ScreenToLocal(mouseX, mouseY);
        const uint8_t seat = GetMahjongRegionSeat(FindMahjongRegion(MahjongPoint{mouseX, mouseY, 0}));
        if (seat < kMahjongSeatCount && m_Amount > 0) model->SendScoreTransfer(seat, m_Amount);
    }
    SetMouseCapture(nullptr);
    // Deleted later because this handler still runs inside the plate.
    DeleteGumpLater(this);
}

CMahjongScoreAmountGump::CMahjongScoreAmountGump(int32_t x, int32_t y, uint32_t maximum)
    : CStackGump(x, y, nullptr) {
    // The entry counts with signed numbers, so a score of 3000000000 is offered as 2147483647
    // instead of turning negative. ConfirmAmount relies on the maximum not being below 0.
    m_Maximum = static_cast<int32_t>(std::min<uint32_t>(maximum, INT32_MAX));
    m_Amount = 0;
    std::snprintf(m_AmountText, sizeof m_AmountText, "%d", m_Amount);
    if (m_Slider) m_Slider->SetPosition(0, m_Maximum);
    if (m_OkButton)
        m_OkButton->m_Callback = static_cast<GumpCallback>(&CMahjongScoreAmountGump::ConfirmAmount);
    Redraw();
}

void CMahjongScoreAmountGump::OnKey(int32_t key) {
    if (key == 13)
        ConfirmAmount();
    else
        CStackGump::OnKey(key);
}

void CMahjongScoreAmountGump::ConfirmAmount() {
    const uint32_t amount = static_cast<uint32_t>(std::clamp(m_Amount, 0, m_Maximum));
    // Released before StartScoreDrag, which gives the capture to the plate; done afterwards, this
    // would take it away again. An amount of 0 closes the entry and starts no drag.
    SetMouseCapture(nullptr);
    DeleteGumpLater(this);
    if (CMahjongBoardGump* board = GetMahjongBoardGump()) board->StartScoreDrag(amount);
}
