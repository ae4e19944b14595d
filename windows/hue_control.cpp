/*
 * Fills a grid with hue numbers for one of three palette shapes, paints it as swatches, and turns
 * mouse positions into a chosen hue. The constructor settles the shape, the numbers and the cell
 * sizes before it makes the surface, because the first Select already paints. From then on a hover
 * or a press goes through CellAt to Select, which stores row, column and hue and calls Redraw. The
 * owner is told only after that, so it can read the new hue from within its callback.
 */
#include "windows/hue_control.h"

#include <algorithm>

#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/pixel/pixel_buffer.h"
#include "gump/gump_entry.h"
#include "world/game_state.h"

namespace {

constexpr int32_t kHueControlArt = 2310;
constexpr int32_t kSwatchColour = 16;
constexpr uint16_t kMarkColour = 0x7FFF;

struct GridShape {
    int32_t rows, columns, first, last;
};

// The 8 by 6 shape holds exactly the hues 1101 to 1148. The default 8 by 8 shape has 64 cells for
// 57 hues, so its last column starts at 1001 + 56 = 1057 and the cap on the last hue repeats 1057
// down that column.
GridShape ShapeOf(int32_t kind) {
    switch (kind) {
    case 1:
    case 2:
        return {8, 6, 1101, 1148};
    case 3:
    case 4:
    case 5:
        return {50, 20, 1, 1001};
    default:
        return {8, 8, 1001, 1057};
    }
}

} // namespace

CHueControlGump::CHueControlGump(int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                                 CGump* owner, int32_t backgroundArt, bool randomStart) {
    m_TypeName = "hue control";
    m_ArtId = kHueControlArt;
    m_X = x;
    m_Y = y;
    m_Kind = kind;
    m_Owner = owner;
    m_BackgroundArt = backgroundArt;
    const GridShape shape = ShapeOf(kind);
    m_Rows = shape.rows;
    m_Columns = shape.columns;
    m_FirstHue = shape.first;
    m_LastHue = shape.last;
    // Numbers run down the columns, eight to a column: row 2, column 3 of the 1101 palette is 1101
    // + 2 + 24 = 1127. The factor 8 matches the row count of both small shapes and has to change
    // with it.
    if (m_Rows <= 8) {
        for (int32_t i = 0; i < m_Rows; ++i)
            for (int32_t j = 0; j < m_Columns; ++j)
                m_Grid[i][j] = std::min(m_FirstHue + i + 8 * j, m_LastHue);
    } else {
        // Rows start at 1 + 100 x 2^k while that stays within the last hue, then the next
        // offset begins again at 100.
        int32_t f = 1, g = 100;
        // The starts go 201, 401, 801, then 102, 202, 402, 802, 103 and so on. The doubled step is
        // tested before use: 1 + 1600 passes 1001, so that row takes f + 101 and the offset f
        // moves on by one.
        for (int32_t i = 0; i < m_Rows; ++i) {
            g *= 2;
            int32_t start = 0;
            if (f + g > m_LastHue) {
                start = f + 101;
                ++f;
                g = 100;
            } else {
                start = f + g;
            }
            for (int32_t j = 0; j < m_Columns; ++j)
                m_Grid[i][j] = std::min(start + 5 * j, m_LastHue);
        }
    }
    // A surface of at least one pixel each way is asked for, even when the caller passes zero or a
    // negative size.
    width = std::max(width, 1);
    height = std::max(height, 1);
    m_CellWidth = width / m_Columns;
    m_CellHeight = height / m_Rows;
    m_GridWidth = width;
    m_GridHeight = height;
    // The pixels left over by the division are split between both sides: a width of 100 with 8
    // columns gives cells of 12 and a margin of 2.
    m_LeftMargin = (width % m_Columns) / 2;
    m_TopMargin = (height % m_Rows) / 2;
    AllocateFrames(1);
    CreateSurface(width, height);
    // The first choice is made without telling the owner, which has to ask for the hue itself
    // after construction.
    if (randomStart)
        Select(RandomBelow(m_Rows), RandomBelow(m_Columns));
    else
        Select(0, 0);
}

// Gives 0 for a cell outside the current shape, although the array behind it is larger.
int32_t CHueControlGump::CellHue(int32_t row, int32_t column) const {
    if (row < 0 || row >= m_Rows || column < 0 || column >= m_Columns) return 0;
    return m_Grid[row][column];
}

void CHueControlGump::Select(int32_t row, int32_t column) {
    m_SelectedRow = std::clamp(row, 0, m_Rows - 1);
    m_SelectedColumn = std::clamp(column, 0, m_Columns - 1);
    m_SelectedHue = static_cast<uint16_t>(CellHue(m_SelectedRow, m_SelectedColumn));
    Redraw();
}

void CHueControlGump::CellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const {
    // A control smaller than its grid has cells of no size: every point is the first cell.
    row = m_CellHeight > 0 ? (y - m_TopMargin) / m_CellHeight : 0;
    column = m_CellWidth > 0 ? (x - m_LeftMargin) / m_CellWidth : 0;
    // Points in the margins fall to the nearest edge cell: with cells of 12 and a margin of 2, x =
    // 99 gives 97 / 12 = 8, held to column 7.
    row = std::clamp(row, 0, m_Rows - 1);
    column = std::clamp(column, 0, m_Columns - 1);
}

void CHueControlGump::Redraw() {
    CPixelBuffer* frame = GetFrameBuffer(0);
    if (!frame) return;
    const int32_t width = frame->Width(), height = frame->Height();
    uint16_t* pixels = frame->Pixels();
    std::fill(pixels, pixels + static_cast<size_t>(width) * height, uint16_t{0});
    int32_t artWidth = 0, artHeight = 0;
    // The size test also keeps the loops below finite, since art with no width or height would
    // make them step by zero.
    if (GetGumpArtSize(static_cast<uint32_t>(m_BackgroundArt), artWidth, artHeight) && artWidth > 0 &&
        artHeight > 0) {
        for (int32_t y = 0; y < height; y += artHeight)
            for (int32_t x = 0; x < width; x += artWidth)
                DrawGumpArt(CopySpan, static_cast<uint32_t>(m_BackgroundArt), x, y, pixels, width, height);
    }
    if (m_CellWidth <= 0 || m_CellHeight <= 0) return;
    for (int32_t i = 0; i < m_Rows; ++i)
        for (int32_t j = 0; j < m_Columns; ++j) {
            const uint16_t colour =
                ToScreenFormat(HueColors(static_cast<uint32_t>(m_Grid[i][j]))[kSwatchColour]);
            const int32_t left = m_LeftMargin + j * m_CellWidth, top = m_TopMargin + i * m_CellHeight;
            for (int32_t y = top; y < top + m_CellHeight && y < height; ++y)
                std::fill(pixels + static_cast<size_t>(y) * width + left,
                          pixels + static_cast<size_t>(y) * width + std::min(left + m_CellWidth, width),
                          colour);
        }
    // The mark is one pixel, just left of the cell's centre. With cells one pixel wide and no
    // margin the first column gives -1, which the bounds test below leaves out.
    const int32_t markX = m_LeftMargin + m_SelectedColumn * m_CellWidth + m_CellWidth / 2 - 1;
    const int32_t markY = m_TopMargin + m_SelectedRow * m_CellHeight + m_CellHeight / 2;
    if (markX >= 0 && markX < width && markY >= 0 && markY < height)
        pixels[static_cast<size_t>(markY) * width + markX] = ToScreenFormat(kMarkColour);
}

// A hidden palette takes no mouse input, so after a choice it stays out of the way until m_Visible
// is set again.
bool CHueControlGump::HitTest(int32_t x, int32_t y) {
    return m_Visible && x >= 0 && y >= 0 && x < m_Width && y < m_Height;
}

void CHueControlGump::OnMouseOver(int32_t x, int32_t y) {
    int32_t row = 0, column = 0;
    CellAt(x, y, row, column);
    Select(row, column);
    if (CGump* owner = m_Owner.Live()) {
        const CGumpEntry entry(owner);
        owner->OnChildChanged(this);
    }
}

void CHueControlGump::OnLeftDown(int32_t x, int32_t y) {
    int32_t row = 0, column = 0;
    CellAt(x, y, row, column);
    Select(row, column);
    // Hidden before the owner is called, so during that call the owner finds m_Visible at 0 after
    // a press, while a hover leaves it as it was.
    m_Visible = 0;
    if (CGump* owner = m_Owner.Live()) {
        const CGumpEntry entry(owner);
        owner->OnChildChanged(this);
    }
}
