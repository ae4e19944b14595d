// The scene of the world-view benchmarks: every visible cell of a view holds its land (flat
// land art, or stretched land as textured, shaded triangles over rolling hills), up to two
// statics and an item, from the synthetic installation's art patched in memory.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "base/data_files.h"
#include "graphics/roof.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/cell_grid.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_objects.h"

namespace bench {

// Builds a complete, repeatable world in the program's global state, ready for drawing. The Scene
// constructor installs the pictures first, then fills the tile data, sizes and centres the view,
// and links a player and the scenery into the cell grid, ending with one composed frame. Height
// alone decides the ground, so flat and stretched land follow from the same function. The globals
// keep pointing into the Scene's own arrays, so a Scene must outlive any drawing done with it.
inline constexpr int32_t kCentre = 1000;

// Depends on nothing but the coordinates, so neighbouring cells agree on the corners they share
// and the land has no gaps.
inline int8_t Height(int32_t x, int32_t y) {
    // Rolling hills: about a third of the cells are sloped.
    const double h = 6 * std::sin(x * 0.35) + 5 * std::cos(y * 0.27);
    // Sums of 3 or less become level ground and the others lose their fraction: 2.9 gives 0 and
    // 3.9 gives 3, so heights 1 and 2 never occur.
    return static_cast<int8_t>(h > 3 ? h : 0);
}

inline void Install(int row, int dataRow, int32_t id, const std::vector<uint8_t>& bytes, int32_t extra = 0) {
    WriteDataPatch(row, dataRow, id, extra, bytes, static_cast<int32_t>(bytes.size()));
}

struct Scene {
    // make_unique clears both arrays, so an id that the constructor does not touch has no flags
    // and zero height.
    std::unique_ptr<LandTiledata[]> land = std::make_unique<LandTiledata[]>(kTiledataCount);
    std::unique_ptr<StaticTiledata[]> statics = std::make_unique<StaticTiledata[]>(kTiledataCount);
    // Filled by Link in the order of creation. The player is linked separately and is not in it.
    std::vector<CSceneObject*> objects;
    CPlayerMobile* player = nullptr;
    int32_t landCount = 0, stretchedCount = 0, staticCount = 0, itemCount = 0;

    explicit Scene(int32_t width, int32_t height) {
        using namespace synthetic;
        for (int row : {kRowArtIdx, kRowArt, kRowTexIdx, kRowTexMaps})
            g_DataFileTable[row].present = true;
        for (uint16_t id = 1; id < kLandCount; ++id) {
            Install(kRowArtIdx, kRowArt, id, EncodeLandArt(LandImage(id)));
            CImage texture(64, 64);
            const CImage tile = LandImage(id);
            // Repeats the 22 x 22 middle of the land picture, columns and rows 11 to 32, over the
            // texture: x = 25 reads column 11 + 3 = 14.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    texture.At(x, y) = tile.At(11 + x % 22, 11 + y % 22);
            Install(kRowTexIdx, kRowTexMaps, id, EncodeTexture(texture));
            land[id].textureId = id;
        }
        // Land and statics share the same art rows, so statics are stored from 0x4000 upwards:
        // graphic 5 goes to 0x4005.
        for (uint16_t graphic = 1; graphic < kStaticCount; ++graphic)
            Install(kRowArtIdx, kRowArt, 0x4000 + graphic, EncodeStaticArt(StaticImage(graphic)));
        statics[kStaticTree].flags = kTileFlagFoliage;
        statics[kStaticTree].height = 20;
        statics[kStaticWallNorth].height = statics[kStaticWallWest].height = 20;
        g_LandTiledata = land.get();
        g_StaticTiledata = statics.get();

        g_ViewWidth = width;
        g_ViewHeight = height;
        // Cleared so that the size left by an earlier scene does not carry over into the call.
        g_BackBufferWidth = g_BackBufferHeight = 0;
        ResizeBackBuffer();
        g_MapWidth = 64;
        g_ViewX = g_ViewY = kCentre;
        // Runs once the view's size and centre are set and before anything is linked, so that the
        // objects go into the grid as placed for this view.
        RecentreCellGrid();
        // Taking off half the view puts the centre cell in its middle. A view of 800 x 600 gives
        // 1408 - 400 = 1008 across and 44022 - 300 = 43722 down.
        g_ViewScrollX = g_MapWidth * 22 - width / 2;
        g_ViewScrollY = 2 * kCentre * 22 + 22 - height / 2;
        player = new CPlayerMobile(1, 400);
        g_Player = player;
        player->m_X = player->m_Y = kCentre;
        player->LinkIntoCell();
        g_RoofZ = g_RoofCutZ = kNoRoof;

        // The fixed seed, with plain remainders in place of library distributions, gives the same
        // scene on every run. One draw more or less changes all that follows it.
        std::mt19937 random(5);
        for (int32_t n = 0; n < g_VisibleCellCount; ++n) {
            const int32_t entry = g_VisibleCells[n];
            // An entry packs the column in its low six bits and the row above them: 200 is column
            // 8, row 3 of the window.
            const int32_t x = g_CellWindowX + (entry & 63), y = g_CellWindowY + (entry >> 6);
            const uint16_t landId = static_cast<uint16_t>(1 + random() % 3);
            const int8_t corners[4] = {Height(x, y), Height(x + 1, y), Height(x + 1, y + 1),
                                       Height(x, y + 1)};
            if (corners[0] == corners[1] && corners[1] == corners[2] && corners[2] == corners[3]) {
                auto* tile = new CLandTile;
                tile->Init(landId, static_cast<int16_t>(x), static_cast<int16_t>(y), corners[0]);
                Link(tile);
                ++landCount;
            } else {
                // Corner heights of the cell and its eight neighbours, with the cell itself at
                // [1][1]. They come from Height and not from linked tiles, as a neighbour may not
                // be built yet or may lie outside the view.
                int8_t around[3][3][4];
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t ax = x + dx, ay = y + dy;
                        const int8_t c[4] = {Height(ax, ay), Height(ax + 1, ay), Height(ax + 1, ay + 1),
                                             Height(ax, ay + 1)};
                        std::copy(c, c + 4, around[dy + 1][dx + 1]);
                    }
                auto* tile = new CStretchedLand;
                tile->Init(landId, static_cast<int16_t>(x), static_cast<int16_t>(y), corners[0], around);
                Link(tile);
                ++stretchedCount;
            }
            // Two statics and an item on most cells.
            static constexpr uint16_t kStatics[] = {kStaticTree, kStaticWallNorth, kStaticWallWest,
                                                    kStaticRock, kStaticSign,      kStaticFloor};
            for (int32_t k = 0; k < 2; ++k) {
                // Each static is left out one time in four, so a cell has both in 9 of 16 cases
                // and none in 1 of 16.
                if (random() % 4 == 0) continue;
                auto* object = new CStaticObject;
                object->m_Graphic = object->m_ShownGraphic = kStatics[random() % 6];
                object->m_X = static_cast<int16_t>(x);
                object->m_Y = static_cast<int16_t>(y);
                object->m_Z = corners[0];
                Link(object);
                ++staticCount;
            }
            // Ends the work on this cell, so anything meant for every cell has to come before it.
            if (random() % 3 == 0) continue;
            static constexpr uint16_t kItems[] = {kStaticCrate, kStaticCoins, kStaticCloak, kStaticLamp};
            // At most one item per cell, so adding the cell's number keeps the serials distinct.
            auto* item = new CItem(0x40000000u + static_cast<uint32_t>(n), kItems[random() % 4], 0);
            item->m_ShownGraphic = item->m_Graphic;
            item->m_Amount = 1;
            item->m_X = static_cast<int16_t>(x);
            item->m_Y = static_cast<int16_t>(y);
            item->m_Z = corners[0];
            Link(item);
            ++itemCount;
        }
        ComposeWorldFrame();
    }
    // The object's position must be set before this call, because that decides its cell. The
    // counts are left to the caller.
    void Link(CSceneObject* object) {
        object->LinkIntoCell();
        objects.push_back(object);
    }
};

} // namespace bench
