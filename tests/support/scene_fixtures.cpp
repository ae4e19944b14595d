/*
 * Sets up a small world view for tests, draws recognisable objects into the back buffer and reads
 * the result back. Objects register in s_Live when constructed and leave it when destroyed, which
 * lets TearDownWorldView find them all. ResetWorldView comes first, then objects are placed and
 * linked into cells, and the pixel readers follow a drawn frame. Drawing and reading share the
 * global scroll, ring and buffer variables.
 */
#include "scene_fixtures.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/view_state.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "tools/make_install/byte_writer.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/view_centre.h"
#include "world/view_size.h"

std::vector<CTestSceneObject*> CTestSceneObject::s_Live;
bool CTestSceneObject::s_WroteOutside = false;

// Unsigned arithmetic makes negative coordinates wrap in a defined way. The shift folds high bits
// into the 15 that are kept, and the final | 1 is what rules out colour 0.
uint16_t TestPatternColour(uint16_t seed, int32_t worldX, int32_t worldY) {
    uint32_t h =
        static_cast<uint32_t>(worldX) * 2654435761u ^ static_cast<uint32_t>(worldY) * 40503u ^ seed * 97u;
    h ^= h >> 15;
    return static_cast<uint16_t>((h & 0x7FFF) | 1);
}

void CGrassTile::Draw(const Rect& clip) {
    const Rect mine{m_ScreenRect.left - g_ViewScrollX, m_ScreenRect.top - g_ViewScrollY,
                    m_ScreenRect.right - g_ViewScrollX, m_ScreenRect.bottom - g_ViewScrollY};
    const Rect area = IntersectRect(mine, clip);
    const bool road = m_Y == m_RoadRow;
    const uint16_t fill = road ? Rgb555(19, 15, 10) : ((m_X + m_Y) % 2 ? Rgb555(6, 17, 5) : Rgb555(7, 19, 6));
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    for (int32_t y = area.top; y < area.bottom; ++y)
        for (int32_t x = area.left; x < area.right; ++x) {
            // Distance in steps across and down from the point (22, 22) of the tile. Up to 22 lies
            // inside the diamond, and 21 and 22 form the rim. In row 22 this runs from x = 0,
            // distance 22, to x = 43, distance 21.
            const int32_t distance = std::abs(x - mine.left - 22) + std::abs(y - mine.top - 22);
            if (distance > 22 || x < 0 || y < 0 || x >= g_BackBufferWidth || y >= g_BackBufferHeight)
                continue;
            const int64_t index = g_BackBufferShift + int64_t{y} * g_BackBufferWidth + x;
            if (index < 0 || index >= size) continue;
            g_BackBufferBase[index] = distance >= 21 ? Rgb555(4, 12, 3) : fill;
        }
}

CSceneObject* FindLandAt(int32_t x, int32_t y) {
    // The coordinates are compared as well, so land of another tile in the same cell is not
    // returned.
    for (CSceneObject* object = g_CellGrid.Head(x, y); object; object = object->m_Next)
        if (object->IsLand() && object->m_X == x && object->m_Y == y) return object;
    return nullptr;
}

CTestSceneObject::CTestSceneObject(int32_t x, int32_t y, int32_t z, uint16_t seed) : m_Seed(seed) {
    m_X = static_cast<int16_t>(x);
    m_Y = static_cast<int16_t>(y);
    m_Z = static_cast<int16_t>(z);
    s_Live.push_back(this);
}

CTestSceneObject::~CTestSceneObject() {
    // Unlinks first, so that no cell list keeps a pointer to the deleted object.
    if (m_Linked) CSceneObject::UnlinkFromCell();
    s_Live.erase(std::remove(s_Live.begin(), s_Live.end(), this), s_Live.end());
}

void CTestSceneObject::Destroy() {
    delete this;
}

void CTestSceneObject::UpdateScreenRect() {
    // With column key 3, row key 5, z 10 and no offset, left is 66 and top is 110 - 40 = 70.
    const int32_t left = m_ColumnKey * 22 + m_OffsetX, top = m_RowKey * 22 - m_Z * 4 + m_OffsetY;
    m_ScreenRect = Rect{left, top, left + m_Width, top + m_Height};
}

void CTestSceneObject::Draw(const Rect& clip) {
    // Counts calls, including those whose clipping leaves nothing to draw.
    ++m_DrawCount;
    const Rect mine{m_ScreenRect.left - g_ViewScrollX, m_ScreenRect.top - g_ViewScrollY,
                    m_ScreenRect.right - g_ViewScrollX, m_ScreenRect.bottom - g_ViewScrollY};
    const Rect area = IntersectRect(mine, clip);
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        for (int32_t x = area.left; x < area.right; ++x) {
            const int64_t index = g_BackBufferShift + int64_t{y} * g_BackBufferWidth + x;
            if (index < 0 || index >= size) {
                // An index outside the buffer is noted and not written, so a test can report bad
                // clipping without damaging memory.
                s_WroteOutside = true;
                continue;
            }
            // The scroll is added back, so a world pixel keeps its colour wherever the view has
            // moved.
            g_BackBufferBase[index] = TestPatternColour(m_Seed, x + g_ViewScrollX, y + g_ViewScrollY);
        }
    }
}

// The order matters: old objects go first, the view size is set before the buffer is sized from
// it, and the view position before the grid is centred on it.
void ResetWorldView(int32_t width, int32_t height, int32_t viewX, int32_t viewY) {
    TearDownWorldView();
    g_ViewWidth = width;
    g_ViewHeight = height;
    ResizeBackBuffer();
    g_ViewX = viewX;
    g_ViewY = viewY;
    RecentreCellGrid();
    ComposeWorldFrame(); // takes the start-up repaint
}

void TearDownWorldView() {
    // Destroy deletes the object, whose destructor removes it from s_Live, so the list shrinks
    // until the loop ends.
    while (!CTestSceneObject::s_Live.empty())
        CTestSceneObject::s_Live.back()->Destroy();
    CTestSceneObject::s_WroteOutside = false;
    ResetViewState();
    ResetViewCentre();
}

std::vector<uint16_t> ReadViewPixels() {
    std::vector<uint16_t> pixels;
    const int64_t width = GetViewWidth(), size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    pixels.reserve(static_cast<size_t>(width * GetViewHeight()));
    for (int32_t y = 0; y < GetViewHeight(); ++y) {
        // A row runs on from its start in the ring and may wrap to the buffer's beginning.
        const int64_t start = (g_RingOffset + int64_t{y} * g_BackBufferWidth) % size;
        // In a 640 x 480 buffer of 307200 pixels, a row starting at 307000 takes 200 pixels there
        // and the other 440 from the beginning.
        const int64_t first = std::min(width, size - start);
        pixels.insert(pixels.end(), g_BackBufferBase + start, g_BackBufferBase + start + first);
        pixels.insert(pixels.end(), g_BackBufferBase, g_BackBufferBase + (width - first));
    }
    return pixels;
}

uint16_t ReadViewPixel(int32_t x, int32_t y) {
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    return g_BackBufferBase[(g_RingOffset + int64_t{y} * g_BackBufferWidth + x) % size];
}

void CentreScrollOn(int32_t x, int32_t y) {
    // For tile (32, 32), a map width of 64 and a 640 x 480 view, the scroll is 1408 + 22 - 320 =
    // 1110 across and 1408 + 22 - 240 = 1190 down.
    g_ViewScrollX = (x - y + g_MapWidth) * 22 + 22 - GetViewWidth() / 2;
    g_ViewScrollY = (x + y) * 22 + 22 - GetViewHeight() / 2;
}

void LayGrassField(int32_t roadRow) {
    // Set before the call below, which computes the scroll from it.
    g_MapWidth = 64;
    CentreScrollOn(32, 32);
    for (int32_t x = g_CellWindowX; x < g_CellWindowX + 64; ++x)
        for (int32_t y = g_CellWindowY; y < g_CellWindowY + 64; ++y) {
            auto* land = new CGrassTile(x, y, 0, roadRow);
            land->m_Land = true;
            land->LinkIntoCell();
        }
}

void DestroyLandInCells() {
    // Collected first, because destroying an object during the walk would lose its m_Next.
    std::vector<CSceneObject*> land;
    for (CSceneObject* head : g_CellGrid.m_Heads)
        for (CSceneObject* o = head; o; o = o->m_Next)
            if (o->IsLand()) land.push_back(o);
    for (CSceneObject* o : land)
        o->Destroy();
}

std::vector<CSceneObject*> CellContents(int32_t column, int32_t row) {
    std::vector<CSceneObject*> out;
    for (CSceneObject* e = g_CellGrid.Head(column, row); e; e = e->m_Next)
        out.push_back(e);
    return out;
}

void StepCrowd(const std::vector<CMobile*>& crowd, int32_t step) {
    // Step 0 moves by 1 with direction 2 and frame 1, step 1 by -1 with direction 6 and frame 2,
    // so two steps bring everyone back.
    const int32_t dx = step % 2 ? -1 : 1;
    for (CMobile* mobile : crowd) {
        mobile->m_X = static_cast<int16_t>(mobile->m_X + dx);
        mobile->m_Direction = static_cast<uint8_t>(dx > 0 ? 2 : 6);
        mobile->m_FrameCounter = static_cast<uint8_t>(step + 1);
        // Called after the move, so that linking sees the new position.
        mobile->LinkIntoCell();
    }
}
