// Night, effects and weather over a small field of the synthetic installation, compared with
// pictures a person has looked at (tests/fixtures/*.png; QM_WRITE_PICTURES=1 writes them anew):
// - lighting_night: a lamp post, a torch, a lamp the player carries and one light of each
//   colour blend, plain and coloured, in 555 and in 565 (four panels);
// - effects_and_weather: a bolt turned to four angles, an explosion, lightning and an animated
//   flame, by day and at dusk, then rain and snow;
// - circle_over_wall: a row of walls seen through the circle of transparency.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/animated_art.h"
#include "graphics/cell_index.h"
#include "graphics/dirty_rects.h"
#include "graphics/lighting.h"
#include "graphics/missile_effects.h"
#include "graphics/pixel/pixel_buffer.h"
#include "graphics/roof.h"
#include "graphics/transparency_circle.h"
#include "graphics/weather.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/gump_list.h"
#include "settings/options.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_lists.h"
#include "world/placement.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_objects.h"

namespace light_and_effects_picture_test {
namespace {

constexpr int32_t kWidth = 320, kHeight = 240;
constexpr int32_t kFieldX = 100, kFieldY = 100, kFieldSize = 12;
// Graphics of each blend, in the order of the blend table.
constexpr uint16_t kBlendGraphics[] = {0x0A22, 0x0E2D, 0x0F6C, 0x1ECD, 0x0E5C,
                                       0x09FB, 0x0DE1, 0x0E31, 0x1647};
constexpr uint16_t kCarriedLamp = 0x0A15;

class LightAndEffectsPicture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_Environment.MakeSyntheticInstallation().empty());
        BuildCacheFilePath();
        OpenDataFiles();
        InitTiledata();
        LoadAnimData();
        ResetWorldView(kWidth, kHeight, kFieldX + 6, kFieldY + 6);
        g_MapWidth = 64;
        CentreScrollOn(kFieldX + 6, kFieldY + 6);
        LoadLights();
        g_RoofZ = g_RoofCutZ = kNoRoof;
        m_Player = new CPlayerMobile(1, 400);
        g_Player = m_Player;
        BuildField();
    }
    void TearDown() override {
        CloseMissileGumps();
        StopWeather();
        while (CStaticObject* object = g_LightSources.Head())
            g_LightSources.Remove(object);
        for (CStaticObject* object : m_Statics)
            object->Destroy();
        for (CSceneObject* land : m_Land)
            land->Destroy();
        g_Player = nullptr;
        m_Player->Destroy();
        g_OverallLightLevel = 0;
        g_PersonalLightLevel = 0;
        g_Use565 = false;
        FreeLights();
        TearDownWorldView();
        FreeAnimData();
        FreeTiledata();
        CloseDataFiles();
    }

    // Flat ground in stripes of grass, road, sand and stone.
    void BuildField() {
        const uint16_t kinds[] = {synthetic::kLandGrass, synthetic::kLandRoad, synthetic::kLandSand,
                                  synthetic::kLandStone};
        for (int32_t y = kFieldY; y < kFieldY + kFieldSize; ++y)
            for (int32_t x = kFieldX; x < kFieldX + kFieldSize; ++x) {
                auto* tile = new CLandTile;
                tile->Init(kinds[((x + y) / 3) % 4], static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
                tile->LinkIntoCell();
                m_Land.push_back(tile);
            }
    }

    CStaticObject* PlaceStatic(uint16_t graphic, int32_t x, int32_t y) {
        auto* object = new CStaticObject;
        InitialiseStaticGraphic(object, graphic);
        object->PlaceInWorld(PackPosition(kFieldX + x, kFieldY + y), 0);
        m_Statics.push_back(object);
        return object;
    }

    // A light source: its own light id (its direction byte), in the light list.
    CStaticObject* PlaceLight(uint16_t graphic, int32_t x, int32_t y, uint8_t lightId) {
        CStaticObject* light = PlaceStatic(graphic, x, y);
        light->m_Direction = lightId;
        g_LightSources.PushFront(light);
        return light;
    }

    void PlacePlayer(int32_t x, int32_t y) {
        m_Player->m_X = static_cast<int16_t>(kFieldX + x);
        m_Player->m_Y = static_cast<int16_t>(kFieldY + y);
        m_Player->m_Z = 0;
        m_Player->LinkIntoCell();
    }

    static std::vector<uint16_t> PaintAndLight(bool colored) {
        g_DirtyRectCount = 0;
        g_FullRepaintPending = 0;
        PaintDirtyRect(Rect{0, 0, kWidth, kHeight});
        g_BackBufferShift = g_RingOffset;
        if (colored)
            ApplyColoredLighting(Rect{0, 0, kWidth, kHeight});
        else
            ApplyPlainLighting(Rect{0, 0, kWidth, kHeight});
        return ReadViewPixels();
    }

    // Panels of kWidth x kHeight, two a row.
    static void Place(std::vector<uint8_t>& canvas, const std::vector<uint8_t>& panel, int32_t n) {
        const int32_t left = (n % 2) * kWidth, top = (n / 2) * kHeight;
        for (int32_t y = 0; y < kHeight; ++y)
            std::copy_n(&panel[size_t(y) * kWidth * 3], kWidth * 3,
                        &canvas[(size_t(top + y) * 2 * kWidth + left) * 3]);
    }

    CFilesTestEnvironment m_Environment;
    CPlayerMobile* m_Player = nullptr;
    std::vector<CSceneObject*> m_Land;
    std::vector<CStaticObject*> m_Statics;
};

TEST_F(LightAndEffectsPicture, ANightWithATorchACarriedLampAndEveryBlend) {
    PlaceLight(synthetic::kStaticLamp, 2, 3, 1);
    PlaceLight(synthetic::kStaticTorch, 9, 2, 2);
    // The blends' graphics have no art here: they show as the never-drawn marker.
    for (int32_t n = 0; n < 9; ++n)
        PlaceLight(kBlendGraphics[n], 3 + (n % 3) * 2, 6 + (n / 3) * 2, 1)->m_ShownGraphic =
            synthetic::kStaticMarker;
    // The carried lamp shines by its graphic's tile-data light word, from the player.
    PlacePlayer(10, 6);
    g_StaticTiledata[kCarriedLamp].data3 = 1;
    auto* lamp = new CItem(0x40000100, kCarriedLamp, 0);
    lamp->m_Parent = m_Player;
    g_LightSources.PushFront(lamp);
    g_OverallLightLevel = 24;
    std::vector<uint8_t> canvas(size_t(2 * kWidth) * 2 * kHeight * 3);
    int32_t n = 0;
    for (bool as565 : {false, true})
        for (bool colored : {false, true}) {
            g_Use565 = as565;
            Place(canvas, PixelsToRgb(PaintAndLight(colored), as565), n++);
        }
    g_LightSources.Remove(lamp);
    lamp->m_Parent = nullptr;
    lamp->Destroy();
    EXPECT_TRUE(MatchesCommittedPicture("lighting_night", 2 * kWidth, 2 * kHeight, canvas));
}

TEST_F(LightAndEffectsPicture, TurnedBoltsAnExplosionLightningAFlameRainAndSnow) {
    CrtSrand(5);
    // Four bolts from the field's middle, raised clear of the ground, turned toward four
    // neighbours of the field's centre.
    const TilePoint centre{kFieldX + 6, kFieldY + 6, 8};
    const TilePoint corners[] = {{kFieldX + 10, kFieldY + 6, 8},
                                 {kFieldX + 6, kFieldY + 10, 8},
                                 {kFieldX + 2, kFieldY + 6, 8},
                                 {kFieldX + 6, kFieldY + 2, 8}};
    for (const TilePoint& corner : corners) {
        auto* bolt = new CMissileGump(synthetic::kEffectBolt, centre, corner, 2, false, false);
        CGump::Attach(bolt, nullptr, 0);
        for (int32_t tick = 0; tick < 3; ++tick)
            bolt->Step();
    }
    CGump::Attach(new CMissileGump(synthetic::kEffectTileExplosion, TilePoint{kFieldX + 4, kFieldY + 8, 0},
                                   10, 13, false, false),
                  nullptr, 0);
    CGump::Attach(new CMissileGump(Lightning{}, TilePoint{kFieldX + 7, kFieldY + 4, 0}), nullptr, 0);
    auto* flame = new CMissileGump(synthetic::kEffectFlame, TilePoint{kFieldX + 8, kFieldY + 6, 0}, 10, 50,
                                   false, false);
    CGump::Attach(flame, nullptr, 0);
    for (int32_t tick = 0; tick < 5; ++tick)
        flame->Step();
    std::vector<uint8_t> canvas(size_t(2 * kWidth) * 2 * kHeight * 3);
    Place(canvas, PixelsToRgb(PaintAndLight(true), false), 0);
    // The same at dusk: effects are lit like the world.
    g_OverallLightLevel = 16;
    Place(canvas, PixelsToRgb(PaintAndLight(true), false), 1);
    g_OverallLightLevel = 0;
    // Rain, then snow, drawn by the gump layer over the world.
    CloseMissileGumps();
    int32_t n = 2;
    for (uint8_t type : {uint8_t{0}, uint8_t{2}}) {
        StopWeather();
        SetWeather(type, 70, 0);
        for (int32_t step = 0; step < 60; ++step)
            UpdateWeather();
        PaintAndLight(true);
        RepaintGumps(Rect{0, 0, kWidth, kHeight}, 0);
        Place(canvas, PixelsToRgb(ReadViewPixels(), false), n++);
    }
    EXPECT_TRUE(MatchesCommittedPicture("effects_and_weather", 2 * kWidth, 2 * kHeight, canvas));
}

TEST_F(LightAndEffectsPicture, ACircleOfTransparencyOverAWall) {
    // A row of walls across the screen in front of the player, the circle on the player.
    PlacePlayer(6, 6);
    for (int32_t k = -2; k <= 3; ++k)
        PlaceStatic(synthetic::kStaticWall, 6 + k, 7 - k);
    const Rect& figure = m_Player->m_ScreenRect;
    g_TransparencyCircle.SetRadius(50);
    g_TransparencyCircle.SetCentre((figure.left + figure.right) / 2 - g_ViewScrollX,
                                   (figure.top + figure.bottom) / 2 - g_ViewScrollY);
    g_OptionUseCircleTrans = 1;
    const std::vector<uint8_t> picture = PixelsToRgb(PaintAndLight(false), false);
    g_OptionUseCircleTrans = 0;
    g_TransparencyCircle = CTransparencyCircle{};
    EXPECT_TRUE(MatchesCommittedPicture("circle_over_wall", kWidth, kHeight, picture));
}

// A crowd walks past a lamp post and the animated torch at night: its steps mark so many
// overlapping boxes that the frame paints the blocks they meet, while the torch's flame moves
// and the lamp lights part of them. After every step the composed frame equals a full repaint,
// plain and coloured, the field's black surroundings (no land) included.
TEST_F(LightAndEffectsPicture, ACrowdWalkingPastALampAndAFlickeringTorchComposesTheFullRepaint) {
    PlaceLight(synthetic::kStaticLamp, 4, 5, 1);
    CStaticObject* torch = PlaceStatic(synthetic::kStaticTorch, 7, 4);
    PlacePlayer(6, 6);
    std::vector<CMobile*> crowd;
    for (int32_t n = 0; n < 24; ++n) {
        auto* mobile = new CMobile(0x100 + static_cast<uint32_t>(n), 400, 0);
        mobile->m_X = static_cast<int16_t>(kFieldX + 2 + n % 6);
        mobile->m_Y = static_cast<int16_t>(kFieldY + 2 + n / 6 * 2);
        mobile->m_Direction = 2;
        mobile->LinkIntoCell();
        crowd.push_back(mobile);
    }
    g_OverallLightLevel = 24;
    const auto coloredBefore = g_OptionColoredLighting;
    int32_t blockFrames = 0;
    for (bool colored : {false, true}) {
        SCOPED_TRACE(colored ? "coloured" : "plain");
        g_OptionColoredLighting = colored ? 1 : 0;
        RepaintAll();
        ComposeWorldFrame();
        for (int32_t step = 0; step < 6; ++step) {
            StepCrowd(crowd, step);
            // The flame's next frame, put in as the animation's step puts it.
            torch->UnlinkFromCell();
            torch->m_GraphicOffset =
                static_cast<int8_t>((torch->m_GraphicOffset + 1) % synthetic::kStaticTorchFrames);
            torch->LinkIntoCell();
            ASSERT_FALSE(g_FullRepaintPending);
            const int64_t listed = DirtyListPixels();
            const int64_t painted = g_PaintedPixels;
            ComposeWorldFrame();
            blockFrames += g_PaintedPixels - painted < listed;
            const std::vector<uint16_t> stepped = ReadViewPixels();
            RepaintAll();
            ComposeWorldFrame();
            const std::vector<uint16_t> fresh = ReadViewPixels();
            int32_t differing = 0;
            for (size_t i = 0; i < fresh.size(); ++i)
                differing += stepped[i] != fresh[i];
            EXPECT_EQ(differing, 0) << "step " << step;
        }
    }
    // The steps were painted by blocks, not as their listed rectangles.
    EXPECT_GT(blockFrames, 6);
    g_OptionColoredLighting = coloredBefore;
    for (CMobile* mobile : crowd)
        mobile->Destroy();
}

} // namespace
} // namespace light_and_effects_picture_test
