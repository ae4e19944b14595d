// The 64x64 ring of cells around the view centre. Tile (x, y) lives in cell (x & 63, y & 63),
// so the grid never moves its objects when the view moves: recentring only empties the rows
// and columns that leave the window. A fixed table of visible cells gives the back-to-front
// painting order; walked backwards it finds the object under the mouse (graphics/object_picking.h).
#pragma once

#include <cstdint>

class CSceneObject;

inline constexpr int32_t kCellGridSize = 64;
inline constexpr int32_t kCellCount = kCellGridSize * kCellGridSize;
// The cells of the visible band.
inline constexpr int32_t kVisibleCellTotal = 1977;

class CCellGrid {
public:
    // The head of cell (column & 63, row & 63).
    CSceneObject*& Head(int32_t column, int32_t row) {
        return m_Heads[(row & 63) * kCellGridSize + (column & 63)];
    }

    CSceneObject* m_Heads[kCellCount] = {};
};
extern CCellGrid g_CellGrid;

// Width in tiles of the current facet's map; the column key of every linked object.
extern int32_t g_MapWidth;
// Tile coordinates of the window's first column and row (view centre - 32); -128 after
// clearing.
extern int32_t g_CellWindowX;
extern int32_t g_CellWindowY;
// The ring position of the window's first column and row.
extern int32_t g_CellRingX;
extern int32_t g_CellRingY;
// Window-relative cells (row * 64 + column from the window corner) in back-to-front order.
extern int32_t g_VisibleCells[kCellCount];
extern int32_t g_VisibleCellCount;

// The grid cell of visible entry n.
inline void GetVisibleCell(int32_t n, int32_t& column, int32_t& row) {
    const int32_t entry = g_VisibleCells[n];
    column = (g_CellRingX + (entry & 63)) & 63;
    row = (g_CellRingY + (entry >> 6)) & 63;
}

// Appends the band's cells to g_VisibleCells (done once before main).
void BuildCellVisitOrder();
// Empties every head without touching the objects; ring start (0, 0), corner (-128, -128).
void ClearCellGrid();
// Takes out every land and dynamic object of the cell: the player is linked again (and the
// whole view repainted), objects that answer DeleteOnPurge are destroyed, others stay alive
// unlinked for their owner. Statics stay.
void PurgeCell(int32_t column, int32_t row);
void PurgeCellGrid();
// Takes only the land tiles out of the cell and destroys them (pooled tiles go back to their
// pool); everything else stays linked.
void PurgeCellObjects(int32_t column, int32_t row);
// Keeps the window on the view centre, purging what leaves it.
void RecentreCellGrid();

// The object drawn last in a cell (a roof piece of a multi under a surface on top of it
// counts as the top), or null.
CSceneObject* GetTopObjectOfCell(int32_t column, int32_t row);

// Marks dirty every linked land object of the land id (both modulo 0x8000).
void InvalidateLandTiles(uint16_t landId);
// Links again every linked world object (not a mobile) whose graphic plus offset is the
// graphic, so that its draw priority is computed from the tile data anew.
void RelinkObjectsByGraphic(uint16_t graphic);
// Editor markers: never drawn, picked or shown on the radar.
bool IsMarkerGraphic(uint16_t graphic);
