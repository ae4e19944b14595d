// Land drawing: the flat diamond's rows, the textured triangle's tie rules and shading, the
// corner light from the neighbourhood's normals, and the stretched cell's fold and limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/land_tiles.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/blend_tables.h"
#include "graphics/pixel/pixel_simd.h"
#include "graphics/world_frame.h"
#include "support/scene_fixtures.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 64;

// A cleared 64 x 64 art target of its own.
class LandTarget : public ::testing::Test {
protected:
    void SetUp() override {
        m_Pixels.assign(kWidth * kHeight, 0);
        SetArtTarget(m_Pixels.data(), kWidth, kHeight, 0);
    }
    void TearDown() override { SetArtTarget(nullptr, 0, 0, 0); }
    uint16_t At(int32_t x, int32_t y) const { return m_Pixels[y * kWidth + x]; }
    int32_t RowCount(int32_t y) const {
        return static_cast<int32_t>(std::count_if(m_Pixels.begin() + y * kWidth,
                                                  m_Pixels.begin() + (y + 1) * kWidth,
                                                  [](uint16_t p) { return p != 0; }));
    }
    int32_t Covered() const {
        return static_cast<int32_t>(
            std::count_if(m_Pixels.begin(), m_Pixels.end(), [](uint16_t p) { return p != 0; }));
    }
    std::vector<uint16_t> m_Pixels;
};

const Rect kAll{0, 0, kWidth, kHeight};

// A 64 x 64 texture of one colour, or of a colour per texel.
std::vector<uint16_t> SolidTexture(uint16_t colour) {
    return std::vector<uint16_t>(64 * 64, colour);
}

using Vertices = TriangleVertex[3];

void Triangle(const std::vector<uint16_t>& texels, const Vertices& v, int32_t level = 0,
              const Rect& clip = kAll) {
    const int32_t levels[3] = {level, level, level};
    DrawTexturedTriangle(LandTexture{texels, 0}, v, levels, clip);
}

TEST_F(LandTarget, AFlatTopTriangleNarrowsRowByRow) {
    const std::vector<uint16_t> white = SolidTexture(0x7FFF);
    Triangle(white, {{0, 0, 1}, {10, 0, 2}, {0, 10, 4}});
    // The left edge starts a pixel left of its vertex; a row ends before the right edge.
    for (int32_t y = 0; y <= 10; ++y)
        EXPECT_EQ(RowCount(y), 10 - y) << "row " << y;
    EXPECT_EQ(RowCount(11), 0);
}

TEST_F(LandTarget, TheCoverageDoesNotDependOnTheVertexOrder) {
    const std::vector<uint16_t> white = SolidTexture(0x7FFF);
    // Flat top, flat bottom, a vertical side, the middle on the top's column, and a general one.
    const std::array<Vertices, 5> cases = {{
        {{2, 3, 1}, {30, 3, 2}, {12, 40, 3}},
        {{20, 2, 1}, {4, 30, 4}, {44, 30, 3}},
        {{10, 1, 1}, {10, 50, 3}, {40, 20, 2}},
        {{10, 1, 1}, {10, 20, 4}, {40, 50, 3}},
        {{5, 7, 1}, {50, 19, 2}, {23, 61, 3}},
    }};
    static constexpr int kOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const Vertices& triangle : cases) {
        std::vector<uint16_t> first;
        for (const auto& order : kOrders) {
            std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
            Triangle(white, {triangle[order[0]], triangle[order[1]], triangle[order[2]]});
            if (first.empty()) {
                first = m_Pixels;
                EXPECT_GT(Covered(), 0);
            } else {
                EXPECT_EQ(m_Pixels, first) << "order " << order[0] << order[1] << order[2];
            }
        }
    }
}

TEST_F(LandTarget, ATriangleWithoutHeightOrWithAShortTextureDrawsNothing) {
    const std::vector<uint16_t> white = SolidTexture(0x7FFF);
    Triangle(white, {{0, 5, 1}, {30, 5, 2}, {60, 5, 3}});
    EXPECT_EQ(Covered(), 0);
    const std::vector<uint16_t> shortTexture(64 * 63, 0x7FFF);
    Triangle(shortTexture, {{0, 0, 1}, {30, 0, 2}, {0, 30, 3}});
    EXPECT_EQ(Covered(), 0);
}

TEST_F(LandTarget, TheClipRectangleBoundsRowsAndColumns) {
    const std::vector<uint16_t> white = SolidTexture(0x7FFF);
    Triangle(white, {{0, 0, 1}, {60, 0, 2}, {0, 60, 4}}, 0, Rect{10, 5, 20, 9});
    EXPECT_EQ(Covered(), 10 * 4);
    for (int32_t y = 5; y < 9; ++y)
        EXPECT_EQ(RowCount(y), 10);
}

TEST_F(LandTarget, EachChannelIsDarkenedByTheLevel) {
    const uint16_t colour = 31 << 10 | 16 << 5 | 8;
    const std::vector<uint16_t> texels = SolidTexture(colour);
    Triangle(texels, {{0, 0, 1}, {40, 0, 2}, {0, 40, 4}}, 8);
    // c * (32 - 8) / 32, truncated.
    EXPECT_EQ(At(5, 5), 23 << 10 | 12 << 5 | 6);
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
    Triangle(texels, {{0, 0, 1}, {40, 0, 2}, {0, 40, 4}}, 0);
    EXPECT_EQ(At(5, 5), colour);
}

// Random triangles of a texture of a colour per texel, levels differing per corner, clipped or
// not: the wide texel rows give the pixels of the plain ones.
TEST_F(LandTarget, TheWideTexelRowsGiveThePixelsOfThePlainOnes) {
    std::vector<uint16_t> texels(64 * 64);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    uint32_t seed = 75;
    auto next = [&seed](int32_t below) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 16) % static_cast<uint32_t>(below));
    };
    for (int32_t n = 0; n < 200; ++n) {
        const Vertices v = {{next(80) - 8, next(80) - 8, 1},
                            {next(80) - 8, next(80) - 8, 2},
                            {next(80) - 8, next(80) - 8, 3 + next(2)}};
        const int32_t levels[3] = {next(32), next(32), next(16)};
        const Rect clip = n % 3 ? kAll : Rect{next(20), next(20), 30 + next(34), 30 + next(34)};
        std::vector<uint16_t> drawn[2];
        for (int32_t plain = 0; plain < 2; ++plain) {
            SetPixelSimd(plain == 0);
            std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
            DrawTexturedTriangle(LandTexture{texels, 0}, v, levels, clip);
            drawn[plain] = m_Pixels;
        }
        SetPixelSimd(true);
        ASSERT_EQ(drawn[0], drawn[1]) << "triangle " << n;
        ASSERT_GT(std::count(drawn[0].begin(), drawn[0].end(), 0), 0);
    }
}

TEST_F(LandTarget, TheTextureCornersFollowTheirVertices) {
    // Texel colour = its coordinates, so that each drawn pixel tells where it sampled.
    std::vector<uint16_t> texels(64 * 64);
    for (int32_t v = 0; v < 64; ++v)
        for (int32_t u = 0; u < 64; ++u)
            texels[v * 64 + u] = static_cast<uint16_t>((v >> 1) << 5 | (u >> 1) | 0x4000);
    Triangle(texels, {{0, 0, 1}, {63, 0, 2}, {0, 63, 4}});
    auto texel = [&](int32_t x, int32_t y) { return std::pair{At(x, y) & 31, (At(x, y) >> 5) & 31}; };
    EXPECT_EQ(texel(0, 0), std::pair(0, 0));
    EXPECT_GE(texel(60, 0).first, 28); // toward corner 2: u grows
    EXPECT_EQ(texel(60, 0).second, 0);
    EXPECT_GE(texel(0, 60).second, 28); // toward corner 4: v grows
    EXPECT_LE(texel(0, 60).first, 1);
}

std::vector<uint8_t> NumberedLandArt() {
    std::vector<uint8_t> bytes(kLandArtPixels * 2);
    for (int32_t n = 0; n < kLandArtPixels; ++n) {
        bytes[2 * n] = static_cast<uint8_t>((n + 1) & 0xFF);
        bytes[2 * n + 1] = static_cast<uint8_t>((n + 1) >> 8);
    }
    return bytes;
}

// The flat blit reads each row's run of the stored diamond; the lower half loses a pixel at
// each side, the last row is not drawn, and the clip cuts rows and columns.
TEST_F(LandTarget, TheFlatDiamondFollowsTheRowTablesAndTheClip) {
    CFilesTestEnvironment environment;
    g_DataFileTable[kRowArtIdx].present = g_DataFileTable[kRowArt].present = true;
    const std::vector<uint8_t> art = NumberedLandArt();
    ASSERT_TRUE(WriteDataPatch(kRowArtIdx, kRowArt, 9, 0, art, static_cast<int32_t>(art.size())));
    DrawFlatLand(9, 10, 10, kAll);
    struct Row {
        int32_t row, start, width, firstSource;
    };
    for (const Row& r : {Row{0, 21, 2, 0}, Row{1, 20, 4, 2}, Row{21, 0, 44, 462}, Row{22, 1, 42, 507},
                         Row{23, 2, 40, 551}, Row{42, 21, 2, 1007}}) {
        EXPECT_EQ(RowCount(10 + r.row), r.width) << "row " << r.row;
        EXPECT_EQ(At(10 + r.start, 10 + r.row), r.firstSource + 1) << "row " << r.row;
        EXPECT_EQ(At(10 + r.start - 1, 10 + r.row), 0) << "row " << r.row;
    }
    EXPECT_EQ(RowCount(10 + 43), 0);
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
    DrawFlatLand(9, 10, 10, Rect{0, 0, 32, 32}); // through the middle of the tile
    EXPECT_EQ(RowCount(10 + 21), 22);
    EXPECT_EQ(RowCount(10 + 22), 0);
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
    DrawFlatLand(9, 10, 10, Rect{0, 10 + 43, kWidth, kHeight}); // below row 42
    EXPECT_EQ(Covered(), 0);
}

TEST(LandLight, LevelGroundIsLitAtFiveEverywhere) {
    int8_t flat[3][3][4] = {};
    int32_t light[4] = {};
    ComputeCornerLight(flat, light);
    EXPECT_EQ(light[0], 5);
    EXPECT_EQ(light[1], 5);
    EXPECT_EQ(light[2], 5);
    EXPECT_EQ(light[3], 5);
}

TEST(LandLight, SlopesTurnTowardOrAwayFromTheLight) {
    struct Case {
        std::array<int8_t, 4> cell; // every one of the nine cells alike
        int32_t level;
    };
    for (const Case& c : {Case{{0, 4, 4, 0}, 0},      // facing away: light
                          Case{{4, 0, 0, 4}, 10},     // facing the light direction: darker
                          Case{{0, 0, 0, 40}, 15}}) { // a cliff: capped
        int8_t around[3][3][4];
        for (auto& row : around)
            for (auto& cell : row)
                std::copy(c.cell.begin(), c.cell.end(), cell);
        int32_t light[4] = {};
        ComputeCornerLight(around, light);
        for (int32_t corner = 0; corner < 4; ++corner)
            EXPECT_EQ(light[corner], c.level)
                << int(c.cell[0]) << int(c.cell[1]) << int(c.cell[2]) << int(c.cell[3]);
    }
}

TEST(LandLight, EachCornerAveragesTheFourCellsAtItsPoint) {
    // Only the row of cells below the middle one is tilted: the top corner does not see it.
    int8_t around[3][3][4] = {};
    for (auto& cell : around[2])
        cell[0] = cell[3] = 4;
    int32_t light[4] = {};
    ComputeCornerLight(around, light);
    EXPECT_EQ(light[0], 5);
    EXPECT_EQ(light[1], 5);
    EXPECT_NE(light[2], 5);
    EXPECT_NE(light[3], 5);
}

TEST(StretchedLand, TheFoldTheHighCornersAndTheTiltAway) {
    EXPECT_TRUE(ChooseLandSplitDiagonal({0, 5, 0, 0}));
    EXPECT_TRUE(ChooseLandSplitDiagonal({3, 0, 0, 3})); // |h0 - h2| == |h1 - h3|: top to bottom
    EXPECT_FALSE(ChooseLandSplitDiagonal({6, 0, 0, 0}));

    auto make = [](std::array<int8_t, 4> corners) {
        int8_t around[3][3][4] = {};
        std::copy(corners.begin(), corners.end(), around[1][1]);
        CStretchedLand land;
        land.Init(3, 10, 10, corners[0], around);
        return std::tuple{land.m_FacesAway,
                          std::array<int32_t, 6>{land.m_Triangles[0], land.m_Triangles[1],
                                                 land.m_Triangles[2], land.m_Triangles[3],
                                                 land.m_Triangles[4], land.m_Triangles[5]},
                          std::array<int32_t, 2>{land.m_HighCorner[0], land.m_HighCorner[1]}};
    };
    auto [away, triangles, high] = make({0, 2, 11, 2});
    EXPECT_TRUE(away);
    std::tie(away, triangles, high) = make({0, 2, 10, 2});
    EXPECT_FALSE(away);
    std::tie(away, triangles, high) = make({0, 0, 0, 0});
    EXPECT_EQ(triangles, (std::array<int32_t, 6>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(high, (std::array<int32_t, 2>{0, 2})); // ties: the first in corner order
    std::tie(away, triangles, high) = make({8, 1, 0, 4});
    EXPECT_EQ(triangles, (std::array<int32_t, 6>{0, 1, 3, 1, 2, 3}));
    EXPECT_EQ(high, (std::array<int32_t, 2>{0, 3}));
}

TEST(StretchedLand, TheRectangleSpansTheCornerRows) {
    CStretchedLand land;
    int8_t around[3][3][4] = {};
    const int8_t corners[4] = {10, -3, 2, 30};
    std::copy(corners, corners + 4, around[1][1]);
    land.Init(3, 5, 7, 10, around);
    land.m_ColumnKey = 5 - 7 + 64;
    land.m_RowKey = 12;
    land.UpdateScreenRect();
    EXPECT_EQ(land.m_ScreenRect.left, 62 * 22 - 22);
    EXPECT_EQ(land.m_ScreenRect.right, 62 * 22 + 22);
    EXPECT_EQ(land.m_ScreenRect.top, 12 * 22 + 22 - 30 * 4);
    EXPECT_EQ(land.m_ScreenRect.bottom, 12 * 22 + 44 - 2 * 4);
}

// A land id with a texture: texture ids and entries outside the table draw nothing.
class TexturedLand : public LandTarget {
protected:
    void SetUp() override {
        LandTarget::SetUp();
        g_ViewScrollX = g_ViewScrollY = 0;
        g_DataFileTable[kRowTexIdx].present = g_DataFileTable[kRowTexMaps].present = true;
        m_Rows = std::make_unique<LandTiledata[]>(kTiledataCount);
        m_Old = g_LandTiledata;
        g_LandTiledata = m_Rows.get();
        const std::vector<uint8_t> texels(64 * 64 * 2, 0x7F);
        ASSERT_TRUE(
            WriteDataPatch(kRowTexIdx, kRowTexMaps, 3, 0, texels, static_cast<int32_t>(texels.size())));
        ASSERT_TRUE(WriteDataPatch(kRowTexIdx, kRowTexMaps, 4, 0, texels, 64 * 63 * 2)); // short
        ASSERT_TRUE(
            WriteDataPatch(kRowTexIdx, kRowTexMaps, 5, 7, texels, static_cast<int32_t>(texels.size())));
        g_LandTiledata[30].textureId = 3;
        g_LandTiledata[31].textureId = 4;
        g_LandTiledata[32].textureId = 5;
        g_LandTiledata[33].textureId = 4096;
    }
    void TearDown() override {
        g_LandTiledata = m_Old;
        g_ViewUnderground = 0;
        g_UndergroundCutZ = 0;
        LandTarget::TearDown();
    }
    CFilesTestEnvironment m_Environment;
    std::unique_ptr<LandTiledata[]> m_Rows;
    LandTiledata* m_Old = nullptr;
};

TEST_F(TexturedLand, OnlyTexturesInsideTheTableAreUsed) {
    LandTexture texture;
    EXPECT_TRUE(GetLandTexture(30, texture));
    EXPECT_EQ(texture.texels.size(), 64u * 64u);
    EXPECT_FALSE(GetLandTexture(31, texture)); // shorter than 64 x 64
    EXPECT_FALSE(GetLandTexture(32, texture)); // a size flag of 7
    EXPECT_FALSE(GetLandTexture(33, texture)); // id 4096
    EXPECT_FALSE(GetLandTexture(34, texture)); // id 0
    EXPECT_FALSE(GetLandTexture(0x4000 + 30, texture));
}

TEST_F(TexturedLand, UndergroundOnlyTheTriangleBelowTheCutIsDrawn) {
    int8_t around[3][3][4] = {};
    around[1][1][1] = 10; // the right corner raised: the fold runs top to bottom
    CStretchedLand land;
    land.Init(30, 0, 0, 2, around);
    land.m_ColumnKey = 1;
    land.m_RowKey = 1;
    land.UpdateScreenRect();
    land.Draw(kAll);
    const int32_t both = Covered();
    EXPECT_GT(both, 0);
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
    g_ViewUnderground = 1;
    g_UndergroundCutZ = 5; // between the triangles' highest corners, 10 and 0
    land.Draw(kAll);
    const int32_t lower = Covered();
    EXPECT_GT(lower, 0);
    EXPECT_LT(lower, both);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 24; x < kWidth; ++x)
            ASSERT_EQ(At(x, y), 0) << x << ", " << y; // nothing right of the fold
    int8_t tilted[3][3][4] = {};
    tilted[1][1][2] = 11; // the bottom corner 11 above the top: facing away
    land.Init(30, 0, 0, 2, tilted);
    std::fill(m_Pixels.begin(), m_Pixels.end(), uint16_t{0});
    g_ViewUnderground = 0;
    land.Draw(kAll);
    EXPECT_EQ(Covered(), 0);
}

} // namespace
