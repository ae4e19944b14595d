// Streaming terrain around the view centre over a sparse facet: which blocks and tiles come
// in, patch records before the facet's own, the wrap at the facet's edge, a facet switch and
// the map-block check.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "base/patch_lists.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/indexed_file.h"
#include "world/cell_grid.h"
#include "world/facets.h"
#include "world/object_lists.h"
#include "world/player.h"
#include "world/seasons.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_state.h"

namespace {

// The small square facet: 1448 tiles across and down, wrapping at its own size.
constexpr int kFacet = 4;
constexpr int32_t kBlocks = 181;
constexpr uint16_t kGrass = 3;
constexpr uint16_t kTexturedDirt = 113;

struct Cell {
    uint16_t land;
    int8_t z;
};
using Block = std::vector<Cell>; // 64 cells in cell-index order

Block FlatBlock(uint16_t land, int8_t z = 0) {
    return Block(64, Cell{land, z});
}

std::vector<uint8_t> EncodeBlock(const Block& block) {
    std::vector<uint8_t> bytes(kMapBlockSize, 0);
    for (size_t i = 0; i < 64; ++i) {
        bytes[4 + i * 3] = static_cast<uint8_t>(block[i].land);
        bytes[5 + i * 3] = static_cast<uint8_t>(block[i].land >> 8);
        bytes[6 + i * 3] = static_cast<uint8_t>(block[i].z);
    }
    return bytes;
}

std::vector<uint8_t> Statics(std::initializer_list<std::array<int, 5>> records) {
    std::vector<uint8_t> bytes;
    for (const auto& r : records) {
        bytes.push_back(static_cast<uint8_t>(r[0]));
        bytes.push_back(static_cast<uint8_t>(r[0] >> 8));
        bytes.push_back(static_cast<uint8_t>(r[1]));
        bytes.push_back(static_cast<uint8_t>(r[2]));
        bytes.push_back(static_cast<uint8_t>(r[3]));
        bytes.push_back(static_cast<uint8_t>(r[4]));
        bytes.push_back(static_cast<uint8_t>(r[4] >> 8));
    }
    return bytes;
}

int32_t BlockNumber(int32_t bx, int32_t by) {
    return bx * kBlocks + by;
}

class TerrainStreamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(install.Path().string());
        ResetWorldState();
        ParseTiledata({});
        g_LandTiledata[kTexturedDirt].textureId = 5;
    }
    void TearDown() override {
        ResetWorldState();
        if (g_GameConnection) {
            delete g_GameConnection;
            g_GameConnection = nullptr;
        }
    }

    // Writes the facet's files (the map sparse, every other block missing its bytes) and
    // opens the data files with the facet current.
    void Install() {
        for (const char* name :
             {"map0.mul", "staidx0.mul", "statics0.mul", "artidx.mul", "art.mul", "anim.idx", "anim.mul",
              "soundidx.mul", "sound.mul", "texidx.mul", "texmaps.mul", "gumpidx.mul", "gumpart.mul",
              "multi.idx", "multi.mul", "skills.idx", "skills.mul"})
            install.Write(name, "0123456789ab");
        {
            std::ofstream map(install.Path() / "map4.mul", std::ios::binary);
            for (const auto& [number, block] : blocks) {
                const std::vector<uint8_t> bytes = EncodeBlock(block);
                map.seekp(static_cast<std::streamoff>(number) * kMapBlockSize);
                map.write(reinterpret_cast<const char*>(bytes.data()), kMapBlockSize);
            }
            // The map is whole: cells without data read as land 0 at height 0.
            map.seekp(static_cast<std::streamoff>(kBlocks) * kBlocks * kMapBlockSize - 1);
            map.put(0);
        }
        CIndexedFileBuilder statics, patchStatics;
        for (const auto& [number, bytes] : staticBlocks)
            statics.SetEntry(static_cast<uint32_t>(number), bytes);
        statics.SetEntry(kBlocks * kBlocks - 1, {});
        ASSERT_TRUE(statics.Write(install.Path() / "staidx4.mul", install.Path() / "statics4.mul"));

        std::vector<uint8_t> mapList, mapPatches, staticsList;
        for (const auto& [number, block] : patchBlocks) {
            for (int i = 0; i < 4; ++i)
                mapList.push_back(static_cast<uint8_t>(number >> (8 * i)));
            const std::vector<uint8_t> bytes = EncodeBlock(block);
            mapPatches.insert(mapPatches.end(), bytes.begin(), bytes.end());
        }
        uint32_t entry = 0;
        for (const auto& [number, bytes] : patchStaticBlocks) {
            for (int i = 0; i < 4; ++i)
                staticsList.push_back(static_cast<uint8_t>(number >> (8 * i)));
            patchStatics.SetEntry(entry++, bytes);
        }
        install.Write("mapdifl4.mul", std::string(mapList.begin(), mapList.end()));
        install.Write("mapdif4.mul", std::string(mapPatches.begin(), mapPatches.end()));
        install.Write("stadifl4.mul", std::string(staticsList.begin(), staticsList.end()));
        ASSERT_TRUE(patchStatics.Write(install.Path() / "stadifi4.mul", install.Path() / "stadif4.mul"));
        BuildCacheFilePath();
        OpenDataFiles();
        g_MapPatchCounts[kFacet] = static_cast<uint32_t>(patchBlocks.size());
        g_StaticsPatchCounts[kFacet] = static_cast<uint32_t>(patchStaticBlocks.size());
        LoadDiffLists();
        ASSERT_TRUE(SetCurrentFacet(kFacet));
        SetFacet(kFacet);
    }

    void PlacePlayer(int32_t x, int32_t y) {
        g_Player = new CPlayerMobile(1, 400);
        g_Player->PlaceInWorld(PackPosition(x, y), 0);
        SetViewCentre(x, y, 0, -1);
    }

    static std::vector<CStaticObject*> StaticsAt(int32_t x, int32_t y) {
        std::vector<CStaticObject*> found;
        for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext)
            if (!object->IsDynamic() && object->m_X == x && object->m_Y == y) found.push_back(object);
        return found;
    }
    static int CountStatics() {
        int count = 0;
        for (CStaticObject* object = g_TopLevelObjects.Head(); object; object = object->m_LinkNext)
            count += object->IsDynamic() ? 0 : 1;
        return count;
    }
    static StaticTiledata& Tile(int id) { return g_StaticTiledata[id]; }
    static bool Loaded(int32_t block) {
        return std::find(std::begin(g_LoadedBlocks), std::end(g_LoadedBlocks), block) !=
               std::end(g_LoadedBlocks);
    }

    CFilesTestEnvironment env;
    CTempFolder install;
    std::map<int32_t, Block> blocks, patchBlocks;
    std::map<int32_t, std::vector<uint8_t>> staticBlocks, patchStaticBlocks;
};

TEST_F(TerrainStreamingTest, TheWindowAroundTheCentreBringsItsBlocksTilesAndPatchesFirst) {
    blocks[BlockNumber(12, 12)] = FlatBlock(kGrass, 5);
    patchBlocks[BlockNumber(13, 12)] = FlatBlock(7, 2); // replaces a block that has no own data
    blocks[BlockNumber(13, 12)] = FlatBlock(kGrass, 9);
    staticBlocks[BlockNumber(12, 12)] = Statics({{100, 1, 2, 5, 0}, {0x4005, 9, 11, 5, 33}});
    staticBlocks[BlockNumber(13, 13)] = Statics({{101, 0, 0, 0, 0}});
    patchStaticBlocks[BlockNumber(13, 13)] = Statics({{102, 3, 3, 1, 0}});
    staticBlocks[BlockNumber(20, 20)] = Statics({{103, 0, 0, 0, 0}}); // outside the window
    Tile(100).flags = kTileFlagLightSource;
    Tile(100).quality = 17;
    Install();
    PlacePlayer(100, 100);

    EXPECT_EQ(g_StreamBlockX, 10);
    EXPECT_EQ(g_StreamBlockY, 10);
    for (int32_t bx = 10; bx <= 15; ++bx)
        for (int32_t by = 10; by <= 15; ++by)
            EXPECT_TRUE(Loaded(BlockNumber(bx, by))) << bx << "," << by;
    EXPECT_FALSE(Loaded(BlockNumber(20, 20)));

    // Land exists exactly from 82 to 118 in both directions.
    EXPECT_NE(FindLandAt(82, 82), nullptr);
    EXPECT_NE(FindLandAt(118, 118), nullptr);
    EXPECT_EQ(FindLandAt(81, 100), nullptr);
    EXPECT_EQ(FindLandAt(100, 119), nullptr);
    auto* grass = static_cast<CLandTile*>(FindLandAt(98, 98));
    EXPECT_EQ(grass->m_LandId, kGrass);
    EXPECT_EQ(grass->m_Z, 5);
    auto* patched = static_cast<CLandTile*>(FindLandAt(106, 98)); // block (13, 12)
    EXPECT_EQ(patched->m_LandId, 7u);
    EXPECT_EQ(patched->m_Z, 2);
    EXPECT_EQ(GetLandHeight(106, 98), 2);

    // Statics: at their block's tiles, graphic 1 for an id beyond the statics, x and y kept
    // inside the block, the light id of a light source in the direction, patch records only.
    ASSERT_EQ(StaticsAt(97, 98).size(), 1u);
    EXPECT_EQ(StaticsAt(97, 98)[0]->m_Graphic, 100);
    EXPECT_EQ(StaticsAt(97, 98)[0]->m_Z, 5);
    EXPECT_EQ(StaticsAt(97, 98)[0]->m_Direction, 17);
    ASSERT_EQ(StaticsAt(97, 99).size(), 1u); // x 9 and y 11 are taken as 1 and 3
    EXPECT_EQ(StaticsAt(97, 99)[0]->m_Graphic, 1);
    EXPECT_EQ(StaticsAt(97, 99)[0]->m_Hue, 33);
    EXPECT_TRUE(StaticsAt(104, 104).empty());
    ASSERT_EQ(StaticsAt(107, 107).size(), 1u);
    EXPECT_EQ(StaticsAt(107, 107)[0]->m_Graphic, 102);
    EXPECT_EQ(CountStatics(), 3);

    // A step inside the same window streams nothing new; leaving it frees what falls out.
    g_Player->m_X = 101;
    SetViewCentre(101, 100, 0, -1);
    EXPECT_EQ(CountStatics(), 3);
    SetViewCentre(160, 160, 0, -1);
    EXPECT_EQ(CountStatics(), 1); // block (20, 20) now
    EXPECT_FALSE(Loaded(BlockNumber(12, 12)));
}

TEST_F(TerrainStreamingTest, StretchedLandAndItsCornersFollowTheMap) {
    Block hill = FlatBlock(kTexturedDirt, 5);
    hill[3 + 3 * 8].z = 7; // the cell at (3, 3) of the block
    blocks[BlockNumber(12, 12)] = hill;
    Install();
    PlacePlayer(100, 100);

    // Corners of (96 + 1, 96 + 1) are all 5 but a neighbour in the 4 x 4 cells is at 7.
    CSceneObject* near = FindLandAt(97, 97);
    ASSERT_TRUE(near->IsStretchedLand());
    EXPECT_EQ(near->m_Z, 5);
    // The cell itself has corners 7, 5, 5, 5: z is the sum / 4.
    auto* top = static_cast<CStretchedLand*>(FindLandAt(99, 99));
    ASSERT_TRUE(top->IsStretchedLand());
    EXPECT_EQ(top->m_CornerZ[0], 7);
    EXPECT_EQ(top->m_Z, (7 + 5 + 5 + 5) >> 2);
    // Away from the hill (and from the empty blocks around) every corner and neighbour is
    // equal: flat.
    EXPECT_FALSE(FindLandAt(100, 101)->IsStretchedLand());
    const int8_t* corners = GetLandCornerHeights(98, 98);
    EXPECT_EQ(corners[2], 7);
    EXPECT_EQ(GetLandCornerHeights(-1, 5)[0], 0); // outside the map
}

TEST_F(TerrainStreamingTest, LandNearTheEdgeWrapsAndTheCentreWrapsFromTheLastColumnToZero) {
    blocks[BlockNumber(180, 0)] = FlatBlock(kGrass, 4); // the east edge, tiles 1440 to 1447
    staticBlocks[BlockNumber(0, 0)] = Statics({{100, 2, 2, 0, 0}});
    Install();
    PlacePlayer(5, 5);

    // The window corner is block (-2, -2): negative blocks have no statics, but the land
    // there is read from the east edge and placed at the negative positions.
    EXPECT_EQ(g_StreamBlockX, -2);
    EXPECT_EQ(g_StreamBlockY, -2);
    auto* west = static_cast<CLandTile*>(FindLandAt(-1, 3));
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->m_LandId, kGrass);
    EXPECT_EQ(west->m_Z, 4);
    EXPECT_EQ(CountStatics(), 1);

    // Walk east from the last column: the centre becomes 0 and everything shifts by -1448.
    ResetMapStreaming();
    SetViewCentre(1447, 3, 0, -1);
    CSceneObject* edge = FindLandAt(1447, 3);
    ASSERT_NE(edge, nullptr);
    MoveViewCentre(1, 0, 0);
    EXPECT_EQ(g_ViewX, 0);
    EXPECT_EQ(edge->m_X, -1);
    EXPECT_EQ(FindLandAt(-1, 3), edge);
    EXPECT_NE(FindLandAt(18, 3), nullptr);
    EXPECT_EQ(GetWrappedDistanceTo(10, 0, 1440, 0), 18);
}

TEST_F(TerrainStreamingTest, AFacetSwitchTakesTheNewSizesAndForgetsTheWindow) {
    Install();
    PlacePlayer(100, 100);
    ASSERT_NE(FindLandAt(100, 100), nullptr);
    ASSERT_TRUE(SetCurrentFacet(2));
    SetFacet(2);
    EXPECT_EQ(g_MapWidth, 2304);
    EXPECT_EQ(g_MapHeight, 1600);
    EXPECT_EQ(g_MapBlocksX, 288);
    EXPECT_EQ(g_MapBlocksY, 200);
    EXPECT_EQ(g_StreamBlockX, kNoStreamWindow);
    for (int32_t slot : g_LoadedBlocks)
        EXPECT_EQ(slot, -1);
    EXPECT_EQ(FindLandAt(100, 100), nullptr);
    // The change takes the player out of the world until the server places it again.
    EXPECT_TRUE(g_Player->m_Removed);
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    // The facet has no files here: land 1 at height 0 inside the map.
    SetViewCentre(100, 100, 0, -1);
    EXPECT_EQ(static_cast<CLandTile*>(FindLandAt(100, 100))->m_LandId, 1u);
}

TEST_F(TerrainStreamingTest, WithTheCheckOnEachBlockReadIsReportedOnce) {
    blocks[BlockNumber(12, 12)] = FlatBlock(kGrass, 5);
    blocks[BlockNumber(13, 12)] = FlatBlock(kGrass, 5);
    Install();
    CreateGameConnection();
    g_GameConnection->gameMode = true;
    g_MapBlockCheck = 1;
    GetLandHeight(97, 97);
    GetLandHeight(98, 99);  // same block
    GetLandHeight(105, 97); // the next block east
    GetLandHeight(97, 97);
    const std::span<const uint8_t> sent = g_GameConnection->SendQueue();
    ASSERT_EQ(sent.size(), 2u * 203u);
    EXPECT_EQ(sent[0], 0xC5);
    EXPECT_EQ((sent[1] << 24 | sent[2] << 16 | sent[3] << 8 | sent[4]), BlockNumber(12, 12));
    EXPECT_EQ(sent[203], 0xC5);
    EXPECT_EQ(sent[7 + 4 + 3 * (1 + 8 * 1) + 2], 5); // the block's own bytes follow
    EXPECT_EQ(GetCheckedMapBlockCount(), 2);

    // Streaming the window checks every block it reads, each once.
    g_Player = new CPlayerMobile(1, 400);
    g_Player->PlaceInWorld(PackPosition(100, 100), 0);
    SetViewCentre(100, 100, 0, -1);
    const int32_t checked = GetCheckedMapBlockCount();
    EXPECT_EQ(g_GameConnection->SendQueue().size(), static_cast<size_t>(checked) * 203u);
    // Land already streamed reads its blocks again without a report.
    ResetMapStreaming();
    SetViewCentre(100, 100, 0, -1);
    EXPECT_EQ(GetCheckedMapBlockCount(), checked);
    EXPECT_EQ(g_GameConnection->SendQueue().size(), static_cast<size_t>(checked) * 203u);
}

TEST_F(TerrainStreamingTest, TheViewGoesUndergroundBelowTheLandUnderIt) {
    blocks[BlockNumber(12, 12)] = FlatBlock(kGrass, 40);
    Install();
    PlacePlayer(100, 100); // z 0: 0 + 16 is below the land's 40
    EXPECT_EQ(g_ViewUnderground, 1);
    EXPECT_EQ(g_UndergroundCutZ, 16);
    SetViewCentre(100, 100, 10, -1);
    EXPECT_EQ(g_ViewUnderground, 1);
    EXPECT_EQ(g_UndergroundCutZ, 26);
    SetViewCentre(100, 100, 24, -1); // 40 is not below the land
    EXPECT_EQ(g_ViewUnderground, 0);
}

TEST_F(TerrainStreamingTest, LandIsMadeAndReadThroughTheSeason) {
    constexpr uint16_t kLeafyGrass = 196, kSnowyGrass = 282; // the winter pair
    blocks[BlockNumber(12, 12)] = FlatBlock(kLeafyGrass);
    Install();
    g_Season = 3;
    PlacePlayer(100, 100);
    const CSceneObject* land = FindLandAt(100, 100);
    ASSERT_NE(land, nullptr);
    ASSERT_FALSE(land->IsStretchedLand());
    EXPECT_EQ(static_cast<const CLandTile*>(land)->m_LandId, kSnowyGrass);
    EXPECT_EQ(GetLandTileId(100, 100), kSnowyGrass);
    g_Season = 0;
    EXPECT_EQ(GetLandTileId(100, 100), kLeafyGrass);
    EXPECT_EQ(GetLandTileId(-1, 100), 0x8001) << "outside the map nothing is remapped";
}

} // namespace
