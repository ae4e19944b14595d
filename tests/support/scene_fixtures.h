// Small scene objects of the world-view tests and a world view set to a known state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "world/scene_object.h"
#include "world/tile_data.h"

class CMobile;

// A scene object that fills its rectangle with a pattern of its own (a colour per
// world-screen pixel, never 0), clipped like a real object. Its rectangle is w x h at
// (column key * 22, row key * 22 - z * 4) plus an offset.
class CTestSceneObject : public CSceneObject {
public:
    CTestSceneObject(int32_t x, int32_t y, int32_t z, uint16_t seed = 1);
    ~CTestSceneObject() override;

    void Destroy() override;
    void Draw(const Rect& clip) override;
    void UpdateScreenRect() override;
    bool IsLand() const override { return m_Land; }
    bool IsDynamic() const override { return m_Dynamic; }
    bool IsHidden() override { return !m_Linked || m_Hidden; }
    bool DeleteOnPurge() const override { return m_DeleteOnPurge; }

    bool m_Land = false;
    bool m_Dynamic = true;
    bool m_Hidden = false;
    bool m_DeleteOnPurge = true;
    uint16_t m_Seed = 1;
    int32_t m_Width = 44;
    int32_t m_Height = 44;
    int32_t m_OffsetX = 0;
    int32_t m_OffsetY = 0;
    int32_t m_DrawCount = 0;

    // Every object alive, and set when a Draw wrote outside the back buffer.
    static std::vector<CTestSceneObject*> s_Live;
    static bool s_WroteOutside;
};

// A land tile of the picture tests: a 44 x 44 diamond in two shades of grass with a darker
// rim; the tiles of roadRow (when set) are a brown road.
class CGrassTile : public CTestSceneObject {
public:
    CGrassTile(int32_t x, int32_t y, int32_t z, int32_t roadRow = -1)
        : CTestSceneObject(x, y, z), m_RoadRow(roadRow) {}
    void Draw(const Rect& clip) override;

private:
    int32_t m_RoadRow;
};

// The colour CTestSceneObject draws at a world-screen pixel.
uint16_t TestPatternColour(uint16_t seed, int32_t worldX, int32_t worldY);

// The view at width x height with a back buffer of the same size, the cell grid empty and
// centred on (viewX, viewY), no scroll, no dirty rectangle pending, no fade.
void ResetWorldView(int32_t width, int32_t height, int32_t viewX = 32, int32_t viewY = 32);
// Every test object still alive is destroyed; the world view and the view centre back to
// their start.
void TearDownWorldView();
// The view's pixels in view order, read through the ring.
std::vector<uint16_t> ReadViewPixels();
// One pixel of the view, read through the ring.
uint16_t ReadViewPixel(int32_t x, int32_t y);
// Puts the view scroll so that tile (x, y) at height 0 sits at the view's centre.
void CentreScrollOn(int32_t x, int32_t y);
// The ground of the pictures over grass: a map 64 tiles wide, the view scrolled so that tile
// (32, 32) sits at its centre, and a grass land tile on every cell of the cell window (a road
// along roadRow when set). The tiles go with TearDownWorldView.
void LayGrassField(int32_t roadRow = -1);
// Destroys every land object linked into the cell grid.
void DestroyLandInCells();
// The land object of world tile (x, y) in the cell grid; null when none is linked.
CSceneObject* FindLandAt(int32_t x, int32_t y);
// The objects of a cell from head to tail.
std::vector<CSceneObject*> CellContents(int32_t column, int32_t row);
// One step of a walking crowd: everyone a tile east on even steps and back west on odd ones,
// facing the way it goes on the step's animation frame, linked into its new cell.
void StepCrowd(const std::vector<CMobile*>& crowd, int32_t step);

// Static tile-data rows of one test (all zero until set), the old rows put back afterwards.
class CTestTiledata {
public:
    CTestTiledata() : m_Rows(std::make_unique<StaticTiledata[]>(kTiledataCount)), m_Old(g_StaticTiledata) {
        g_StaticTiledata = m_Rows.get();
    }
    ~CTestTiledata() { g_StaticTiledata = m_Old; }
    CTestTiledata(const CTestTiledata&) = delete;
    CTestTiledata& operator=(const CTestTiledata&) = delete;
    void Set(uint16_t graphic, uint32_t flags, uint8_t height) {
        m_Rows[graphic].flags = flags;
        m_Rows[graphic].height = height;
    }

private:
    std::unique_ptr<StaticTiledata[]> m_Rows;
    StaticTiledata* m_Old;
};
