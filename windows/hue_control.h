// The grid of hue swatches that works as a drop-down palette: the character creation screen
// opens one per colour (skin, hair, clothes) and hears of every cell the mouse passes over.
#pragma once

#include <cstdint>

#include "gump/gump.h"

inline constexpr int32_t kHueControlMaxRows = 50;
inline constexpr int32_t kHueControlMaxColumns = 100;

class CHueControlGump : public CGump {
public:
    // kind 0 skin tones, 1 and 2 hair colours, 3 to 5 every hue; other kinds count as 0. The
    // owner hears of each choice through its OnChildChanged.
    CHueControlGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind, CGump* owner,
                    int32_t backgroundArt, bool randomStart);

    void Draw(const Rect& update) override { DrawVisibleGumpTree(update); }
    bool HitTest(int32_t x, int32_t y) override;
    // Chooses the cell, tells the owner and closes the palette (the owner shows it again).
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnRightUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    // The cell under the mouse becomes the choice at once, so the owner's preview follows.
    void OnMouseOver(int32_t x, int32_t y) override;
    bool IsHueGump() const override { return true; }

    // Paints the background, the cells and the mark of the chosen one.
    void Redraw();
    // The cell of a local point, held inside the grid.
    void CellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const;
    void Select(int32_t row, int32_t column);
    int32_t CellHue(int32_t row, int32_t column) const;
    uint16_t GetSelectedHue() const { return m_SelectedHue; }

    int32_t m_Kind = 0;
    int32_t m_Rows = 0;
    int32_t m_Columns = 0;
    int32_t m_FirstHue = 0;
    int32_t m_LastHue = 0;
    int32_t m_CellWidth = 0;
    int32_t m_CellHeight = 0;
    int32_t m_GridWidth = 0;
    int32_t m_GridHeight = 0;
    int32_t m_LeftMargin = 0;
    int32_t m_TopMargin = 0;
    int32_t m_SelectedRow = 0;
    int32_t m_SelectedColumn = 0;
    uint16_t m_SelectedHue = 0;
    int32_t m_BackgroundArt = 0;
    CObjectHandle<CGump> m_Owner;
    int32_t m_Grid[kHueControlMaxRows][kHueControlMaxColumns] = {};
};
