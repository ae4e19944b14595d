// A small walkable world for the movement suites: flat land of one id around a centre, in the
// grid window around the view centre, statics placed by graphic, and the player standing on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scene_fixtures.h"
#include "world/cell_grid.h"
#include "world/object_pools.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"
#include "world_test_support.h"

inline constexpr uint32_t kPlainLand = 3;
inline constexpr uint32_t kRockLand = 4; // impassable

class WalkWorldTest : public WorldTest {
protected:
    static constexpr int32_t kCentre = 100;

    void SetUp() override {
        WorldTest::SetUp();
        ResetWorldView(640, 480, kCentre, kCentre);
        g_LandTiledata[kRockLand].flags = kTileFlagImpassable;
    }
    void TearDown() override {
        DestroyLandInCells();
        WorldTest::TearDown();
        TearDownWorldView();
    }

    // Land of one id at height z over the square of cells within radius of (x, y).
    static void Land(int32_t x, int32_t y, int32_t radius, int16_t z = 0, uint32_t landId = kPlainLand) {
        for (int32_t dy = -radius; dy <= radius; ++dy)
            for (int32_t dx = -radius; dx <= radius; ++dx)
                LandAt(x + dx, y + dy, z, landId);
    }
    static CLandTile* LandAt(int32_t x, int32_t y, int16_t z = 0, uint32_t landId = kPlainLand) {
        // One land object per cell: an earlier one goes.
        for (CSceneObject* o = g_CellGrid.Head(x, y); o; o = o->m_Next)
            if (o->IsLand()) {
                o->Destroy();
                break;
            }
        CLandTile* tile = CreateLandTile(landId, PackPosition(x, y), z);
        tile->LinkIntoCell();
        return tile;
    }
    // A static of the graphic at (x, y, z); its tile data set by the test.
    static CStaticObject* Static(uint16_t graphic, int32_t x, int32_t y, int16_t z) {
        CStaticObject* object = CreatePooledStatic(graphic);
        object->PlaceInWorld(PackPosition(x, y), z);
        return object;
    }
    // The player at (x, y, z) facing the direction, linked into the grid, with full stamina.
    static CPlayerMobile* Player(int32_t x, int32_t y, int16_t z = 0, uint8_t direction = 0) {
        if (!g_Player) g_Player = new CPlayerMobile(0x1234, 400);
        g_Player->m_Direction = direction;
        g_Player->m_Stamina = g_Player->m_MaxStamina = 50;
        g_Player->PlaceInWorld(PackPosition(x, y), z);
        g_ViewX = x;
        g_ViewY = y;
        g_ViewZ = z;
        return g_Player;
    }
};

// A maze drawn as text rows: '#' rock (impassable land), '.' plain land; row 0 is the lowest y,
// column 0 the lowest x, placed with its corner at (x0, y0).
inline void DrawMaze(const std::vector<std::string>& rows, int32_t x0, int32_t y0) {
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < rows[row].size(); ++column) {
            const int32_t x = x0 + static_cast<int32_t>(column);
            const int32_t y = y0 + static_cast<int32_t>(row);
            for (CSceneObject* o = g_CellGrid.Head(x, y); o; o = o->m_Next)
                if (o->IsLand()) {
                    o->Destroy();
                    break;
                }
            CLandTile* tile =
                CreateLandTile(rows[row][column] == '#' ? kRockLand : kPlainLand, PackPosition(x, y), 0);
            tile->LinkIntoCell();
        }
}
