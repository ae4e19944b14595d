// Mobiles drawn from the installation's figures: layer orders, hues, pick tests, and pictures
// a person has looked at (tests/fixtures/mobiles.png and tests/fixtures/seated_mobiles.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "graphics/animating_objects.h"
#include "graphics/cell_index.h"
#include "graphics/draw_slice.h"
#include "graphics/mobile_draw_inputs.h"
#include "graphics/mobile_drawing.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/roof.h"
#include "graphics/seated_mobiles.h"
#include "graphics/view_func.h"
#include "graphics/world_frame.h"
#include "gump/gump_func.h"
#include "net/game_connection.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "settings/options.h"
#include "support/art_fixtures.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "support/scope_restore.h"
#include "tools/make_install/install_writer.h"
#include "world/cell_grid.h"
#include "world/mob_types.h"
#include "world/mobile.h"
#include "world/mobile_actions.h"
#include "world/player.h"
#include "world/world_objects.h"
#include "world/world_state.h"

namespace {

constexpr uint16_t kCloakGraphic = 0x0109;
constexpr uint16_t kMountGraphic = 16031;

class MobileDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        m_Tiles.emplace();
        g_DataFileTable[kRowAnimIdx].present = g_DataFileTable[kRowAnim].present = true;
        for (const SyntheticAnimation& animation : MakeSyntheticAnimations())
            ASSERT_TRUE(WriteDataPatch(kRowAnimIdx, kRowAnim, animation.entry, 0, animation.bytes,
                                       static_cast<int32_t>(animation.bytes.size())));
        GetMobTypeTable()->Clear();
        const std::string types = SyntheticMobTypes();
        size_t start = 0;
        while (start < types.size()) {
            const size_t end = types.find('\n', start);
            GetMobTypeTable()->ParseLine(types.substr(start, end - start));
            start = end + 1;
        }
        g_StaticTiledata[kCloakGraphic].animation = kFigureCloak;
        g_StaticTiledata[kCloakGraphic].flags = 0x40000; // partial hue
        g_StaticTiledata[kCloakGraphic].quality = 20;
        g_StaticTiledata[kMountGraphic].animation = kFigureHorse;
        LoadFixtureHues();
        g_ViewScrollX = g_ViewScrollY = 0;
    }
    void TearDown() override {
        SetArtTarget(nullptr, 0, 0, 0);
        g_DrawingSlice = 0;
        ClearHues();
        GetMobTypeTable()->Clear();
        ResetWorldState();
        m_Tiles.reset();
    }

    // A mobile at (10, 10, 0) of the body, with a cloak and optionally a mount.
    CMobile* MakeMobile(uint16_t body, bool cloak, bool mount, uint16_t cloakHue = 0) {
        CMobile* mobile = new CMobile(0x1000 + m_Serial++, body, 0);
        mobile->m_X = 10;
        mobile->m_Y = 10;
        if (cloak) {
            CItem* item = new CItem(0x40001000 + m_Serial++, kCloakGraphic, 0);
            item->m_Hue = cloakHue;
            EXPECT_TRUE(item->EquipOn(mobile, 20));
        }
        if (mount) {
            CItem* item = new CItem(0x40001000 + m_Serial++, kMountGraphic, 0);
            EXPECT_TRUE(item->EquipOn(mobile, kLayerMount));
        }
        return mobile;
    }
    // A view of the given size over a grass field, with the player (not drawn) at its centre.
    static CPlayerMobile* OpenGrassField(int32_t width, int32_t height) {
        ResetWorldView(width, height);
        LayGrassField();
        g_RoofZ = g_RoofCutZ = kNoRoof;
        auto* player = new CPlayerMobile(0x77, 400);
        player->m_X = player->m_Y = 32;
        g_Player = player;
        return player;
    }
    // The frame composed from the dirty rectangles, then repainted whole: the pixels that differ.
    static int32_t PixelsAFullRepaintChanges() {
        ComposeWorldFrame();
        const std::vector<uint16_t> stepped = ReadViewPixels();
        RepaintAll();
        ComposeWorldFrame();
        const std::vector<uint16_t> fresh = ReadViewPixels();
        return std::inner_product(stepped.begin(), stepped.end(), fresh.begin(), 0, std::plus<>(),
                                  std::not_equal_to<>());
    }
    // The creature steps east and back west (mirrored) twice, each step composed from what it
    // marked after a whole frame before it: what a full repaint shows. Then the field closes.
    static void StepEastAndBackLikeAFullRepaint(CMobile* creature, CPlayerMobile* player, int32_t width,
                                                int32_t height) {
        for (int32_t step = 0; step < 4; ++step) {
            g_DirtyRectCount = 0;
            AddDirtyRect(Rect{0, 0, width, height});
            ComposeWorldFrame();
            creature->m_X = static_cast<int16_t>(creature->m_X + (step % 2 ? -1 : 1));
            creature->m_Direction = static_cast<uint8_t>(step % 2 ? 6 : 2);
            creature->LinkIntoCell();
            EXPECT_EQ(PixelsAFullRepaintChanges(), 0) << "step " << step;
        }
        creature->Destroy();
        g_Player = nullptr;
        player->Destroy();
        TearDownWorldView();
    }
    // A figure of the given type whose every frame of every action and direction is the one
    // frame given, in red: an animal in the animal layout (bodies 200 to 1207), any other type in
    // the human layout (bodies 400 to 574).
    static void WriteBlockFigure(int32_t body, const std::string& type, const AnimationFrame& frame,
                                 int32_t frameCount) {
        uint16_t palette[256] = {};
        palette[1] = 0x7C00;
        const std::vector<AnimationFrame> frames(static_cast<size_t>(frameCount), frame);
        const std::vector<uint8_t> bytes = EncodeAnimation(palette, frames);
        GetMobTypeTable()->ParseLine(std::to_string(body) + " " + type + " 0");
        const bool animal = type == "ANIMAL";
        const int32_t first = animal ? 22000 + 65 * (body - 200) : 35000 + 175 * (body - 400);
        for (int32_t action = 0; action < (animal ? 13 : 35); ++action)
            for (int32_t group = 0; group < 5; ++group)
                ASSERT_TRUE(WriteDataPatch(kRowAnimIdx, kRowAnim, first + 5 * action + group, 0, bytes,
                                           static_cast<int32_t>(bytes.size())))
                    << "body " << body;
    }
    static AnimationFrame Block(int32_t centreX, int32_t centreY, int32_t width, int32_t height) {
        return AnimationFrame{centreX, centreY, width, height,
                              std::vector<uint8_t>(static_cast<size_t>(width) * height, 1)};
    }
    static int32_t AnchorX(const CMobile* m) { return (m->m_X + g_MapWidth - m->m_Y) * 22 + 1; }
    static int32_t AnchorY(const CMobile* m) { return (m->m_X + m->m_Y) * 22 + 20; }

    std::optional<CTestTiledata> m_Tiles;
    CFilesTestEnvironment m_Files;
    uint32_t m_Serial = 1;
};

TEST_F(MobileDrawing, LayerOrders) {
    const uint8_t south[] = {25, 20, 5,  4,  3,  24, 13, 8,  9, 14, 15, 19, 7,
                             23, 17, 22, 12, 10, 11, 16, 18, 6, 1,  2,  21};
    EXPECT_TRUE(std::equal(std::begin(south), std::end(south), g_LayerOrder[3]));
    const uint8_t north[] = {25, 5,  4,  3,  24, 13, 8,  9, 14, 15, 19, 7, 23,
                             17, 22, 12, 10, 11, 16, 18, 6, 1,  2,  21, 20};
    EXPECT_TRUE(std::equal(std::begin(north), std::end(north), g_LayerOrder[0]));
    EXPECT_TRUE(std::equal(std::begin(north), std::end(north) - 3, g_LayerOrder[4]));
    EXPECT_EQ(g_LayerOrder[4][22], 21);
    EXPECT_EQ(g_LayerOrder[4][24], 2);
    const uint8_t early[] = {25, 13, 5, 4, 3, 24, 8};
    EXPECT_TRUE(std::equal(std::begin(early), std::end(early), g_LayerOrderLayer13Early[1]));
    const uint8_t earlySouth[] = {25, 20, 13, 5, 4, 3, 24, 8};
    EXPECT_TRUE(std::equal(std::begin(earlySouth), std::end(earlySouth), g_LayerOrderLayer13Early[3]));
    EXPECT_EQ(g_LayerOrderSeated[4][23], 6);
    EXPECT_EQ(g_LayerOrderSeated[4][24], 2);
    EXPECT_EQ(g_LayerOrderSeated[2][24], 6);
    EXPECT_EQ(g_LayerOrderSeated[3][6], 19);
    for (int d = 0; d < 8; ++d) {
        // Every row holds each of the 25 layers once.
        for (const auto* table : {g_LayerOrder, g_LayerOrderLayer13Early, g_LayerOrderSeated}) {
            std::vector<int> seen(26, 0);
            for (int i = 0; i < kLayerOrderLength; ++i)
                ++seen[table[d][i]];
            for (int layer = 1; layer <= 25; ++layer)
                EXPECT_EQ(seen[layer], 1) << "direction " << d << " layer " << layer;
        }
    }
}

TEST_F(MobileDrawing, NotorietyHuesAreClamped) {
    // Reading the notoriety of 101 changes the attack question's wording for the rest of the run.
    const CKeepValue<uint8_t> wording(g_CriminalWording);
    CMobile* mobile = MakeMobile(400, false, false);
    const int32_t cases[][2] = {{0, 0},  {1, 89}, {101, 89}, {2, 63}, {6, 34},
                                {7, 53}, {8, 0},  {99, 0},   {-1, 0}, {-205, 0}};
    for (const auto& c : cases) {
        mobile->m_Notoriety = c[0];
        EXPECT_EQ(GetNotorietyHue(mobile), c[1]) << c[0];
    }
    EXPECT_EQ(GetNotorietyHue(nullptr), 0);
    g_OptionHighlightColorMurderer = 77;
    mobile->m_Notoriety = 6;
    EXPECT_EQ(GetNotorietyHue(mobile), 77);
    g_OptionHighlightColorMurderer = 34;
    mobile->Destroy();
}

TEST_F(MobileDrawing, ScreenRectAndPicking) {
    CMobile* mobile = MakeMobile(400, true, false);
    mobile->m_Idle = 1;
    mobile->m_Direction = 3;
    mobile->UpdateScreenRect();
    const int32_t ax = AnchorX(mobile), ay = AnchorY(mobile);
    EXPECT_EQ(mobile->m_FootLine, ay);
    const Rect& r = mobile->m_ScreenRect;
    // The 48 x 96 frame centred on the anchor, widened by the shadow.
    EXPECT_EQ(r.left, ax - 24 - 21);
    EXPECT_EQ(r.bottom, ay);
    EXPECT_EQ(r.top, ay - 96 - 1);
    EXPECT_EQ(r.right, ax - 24 - 1 + 48 + 48);
    EXPECT_EQ(mobile->m_ActionFrameCount, 1);
    // The head is hit, the air beside it is not.
    EXPECT_TRUE(HitTestMobileFrames(mobile, ax, ay - 50));
    EXPECT_FALSE(HitTestMobileFrames(mobile, ax - 22, ay - 70));
    // A frame is never found for bodies of 1000 and more.
    mobile->m_Graphic = 1000;
    EXPECT_FALSE(HitTestMobileFrames(mobile, ax, ay - 50));
    mobile->Destroy();
}

TEST_F(MobileDrawing, StatuetteArtOfTheBody) {
    CMobile* mobile = MakeMobile(1, false, false);
    EXPECT_EQ(mobile->GetArtImageId(), 8415 + 0x4000);
    mobile->m_Graphic = 32;
    EXPECT_EQ(mobile->GetArtImageId(), -1);
    mobile->Destroy();
}

// Draws cells of 64 x 96 pixels, each a mobile with its anchor at (32, 84) of the cell.
struct CPicture {
    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
    // A light checked ground, so that shadows show; or one plain colour.
    CPicture(int32_t w, int32_t h, int32_t plain = -1)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h) {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = plain >= 0 ? static_cast<uint16_t>(plain)
                                                         : ((x / 8 + y / 8) & 1) ? 0x6F7B
                                                                                 : 0x5EF7;
        SetArtTarget(pixels.data(), w, h, 0);
    }
    void DrawCorpseAt(CCorpse* corpse, int32_t anchorX, int32_t anchorY) {
        g_ViewScrollX = (corpse->m_X + g_MapWidth - corpse->m_Y) * 22 + 1 - anchorX;
        g_ViewScrollY = (corpse->m_X + corpse->m_Y) * 22 - corpse->m_Z * 4 + 20 - anchorY;
        corpse->Draw(Rect{0, 0, width, height});
    }
    int32_t Count(uint16_t value) const {
        return static_cast<int32_t>(std::count(pixels.begin(), pixels.end(), value));
    }
    void DrawAt(CMobile* mobile, int32_t cellX, int32_t cellY, int32_t cellW, int32_t cellH, int32_t anchorX,
                int32_t anchorY) {
        g_ViewScrollX = MobileDrawing_AnchorX(mobile) - (cellX + anchorX);
        g_ViewScrollY = MobileDrawing_AnchorY(mobile) - (cellY + anchorY);
        mobile->Draw(Rect{cellX, cellY, cellX + cellW, cellY + cellH});
    }
    static int32_t MobileDrawing_AnchorX(const CMobile* m) { return (m->m_X + g_MapWidth - m->m_Y) * 22 + 1; }
    static int32_t MobileDrawing_AnchorY(const CMobile* m) { return (m->m_X + m->m_Y) * 22 + 20; }
};

// Compares with the committed picture; QM_WRITE_MOBILE_PICTURES=1 writes it instead.
void ComparePicture(const CPicture& picture, const std::string& name) {
    const std::vector<uint8_t> rgb = PixelsToRgb(picture.pixels, false);
    EXPECT_TRUE(
        MatchesCommittedPicture(name, picture.width, picture.height, rgb, "QM_WRITE_MOBILE_PICTURES"));
}

TEST_F(MobileDrawing, EightDirectionsOnFootMountedHuedAndHidden) {
    constexpr int32_t kCellW = 72, kCellH = 110;
    CPicture picture(kCellW * 8, kCellH * 4);
    g_DrawingSlice = 1; // the whole figure, as its slices would draw it
    for (int32_t d = 0; d < 8; ++d) {
        // Row 0: walking (frame 2) with a grey cloak given a partial hue.
        CMobile* walker = MakeMobile(400, true, false, 33);
        walker->m_Direction = static_cast<uint8_t>(d);
        walker->m_FrameCounter = 2;
        picture.DrawAt(walker, d * kCellW, 0, kCellW, kCellH, 36, 100);
        walker->Destroy();
        // Row 1: riding (frame 1 of the mounted walk), the cloak unhued.
        CMobile* rider = MakeMobile(400, true, true);
        rider->m_Direction = static_cast<uint8_t>(d);
        rider->m_FrameCounter = 1;
        picture.DrawAt(rider, d * kCellW, kCellH, kCellW, kCellH, 36, 100);
        rider->Destroy();
        // Row 2: standing, the body in a full hue (directions 0 to 3) or hidden (4 to 7).
        CMobile* stander = MakeMobile(400, true, false);
        stander->m_Direction = static_cast<uint8_t>(d);
        stander->m_Idle = 1;
        if (d < 4)
            stander->m_Hue = 90;
        else
            stander->m_StatusFlags |= kStatusHidden;
        picture.DrawAt(stander, d * kCellW, 2 * kCellH, kCellW, kCellH, 36, 100);
        stander->Destroy();
        // Row 3: the monster walking.
        CMobile* monster = MakeMobile(1, false, false);
        monster->m_Direction = static_cast<uint8_t>(d);
        monster->m_FrameCounter = d;
        picture.DrawAt(monster, d * kCellW, 3 * kCellH, kCellW, kCellH, 36, 100);
        monster->Destroy();
    }
    ComparePicture(picture, "mobiles");
}

// Picking goes through the cell grid to the same frames the drawing uses: every point of a
// figure drawn on a black ground (where shadows leave no mark) is picked, and no other.
TEST_F(MobileDrawing, PickObjectAtFindsAFigureExactlyWhereItIsDrawn) {
    ResetWorldView(640, 480, 10, 10);
    CPlayerMobile* player = new CPlayerMobile(0x77, 400);
    player->m_X = player->m_Y = 40; // far away; items and corpses are hidden without a player
    g_Player = player;
    // A mount of the mount table: body 243, drawn one pixel lower than its rider.
    for (const SyntheticAnimation& animation : MakeSyntheticAnimations()) {
        if (animation.entry < 22000 || animation.entry >= 22000 + 65) continue;
        ASSERT_TRUE(WriteDataPatch(kRowAnimIdx, kRowAnim, animation.entry + 65 * (243 - 200), 0,
                                   animation.bytes, static_cast<int32_t>(animation.bytes.size())));
    }
    GetMobTypeTable()->ParseLine("243 ANIMAL 0");
    constexpr uint16_t kTableMount = 16020;

    enum Figure { kStanding, kWalkingMirrored, kRiderLifted, kRiderPlain, kCorpse };
    const struct {
        const char* name;
        Figure figure;
        uint8_t direction;
    } cases[] = {
        {"standing with a cloak", kStanding, 3},
        {"walking mirrored with a cloak", kWalkingMirrored, 1},
        {"riding a lifted mount", kRiderLifted, 5},
        {"riding a mount of no table, mirrored", kRiderPlain, 2},
        {"a corpse", kCorpse, 4},
    };
    g_DrawingSlice = 1; // the whole figure at once, as its slices draw it
    for (const auto& c : cases) {
        constexpr int32_t kW = 150, kH = 150;
        CPicture picture(kW, kH, 0);
        CStaticObject* object = nullptr;
        if (c.figure == kCorpse) {
            auto* corpse = new CCorpse(0x40002000, 0x2006);
            corpse->m_Amount = 400;
            corpse->m_X = corpse->m_Y = 10;
            corpse->m_Direction = c.direction;
            corpse->LinkIntoCell();
            corpse->UpdateScreenRect();
            picture.DrawCorpseAt(corpse, 75, 120);
            object = corpse;
        } else {
            const bool riding = c.figure == kRiderLifted || c.figure == kRiderPlain;
            CMobile* mobile = MakeMobile(400, true, riding);
            if (c.figure == kRiderLifted) mobile->GetLayer(kLayerMount)->m_Graphic = kTableMount;
            mobile->m_Direction = c.direction;
            if (c.figure == kStanding) mobile->m_Idle = 1;
            mobile->m_FrameCounter = c.figure == kStanding ? 0 : 1;
            mobile->LinkIntoCell();
            mobile->UpdateScreenRect();
            picture.DrawAt(mobile, 0, 0, kW, kH, 75, 120);
            object = mobile;
        }
        int32_t drawn = 0, wrong = 0;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const bool onFigure = picture.pixels[static_cast<size_t>(y) * kW + x] != 0;
                drawn += onFigure;
                wrong += onFigure != (PickObjectAt(x, y, true) == object);
            }
        EXPECT_GT(drawn, 200) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
        object->UnlinkFromCell();
        object->Destroy();
    }
    g_Player = nullptr;
    player->Destroy();
    TearDownWorldView();
}

// A crowd walking over grass: each step composed from its dirty rectangles shows what a full
// repaint of the same state shows, whether the mobiles stand close together (their rectangles
// joined) or apart (many rectangles), with the ring's wrap point running through them.
TEST_F(MobileDrawing, ACrowdsStepsComposeThePictureOfAFullRepaint) {
    constexpr int32_t kWidth = 640, kHeight = 480;
    const struct {
        const char* name;
        int32_t perRow;
        int32_t spacing;
        int32_t leastRectangles;
    } cases[] = {{"close", 10, 1, 1}, {"apart", 5, 4, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPlayerMobile* player = OpenGrassField(kWidth, kHeight);
        std::vector<CMobile*> crowd;
        for (int32_t n = 0; n < c.perRow * c.perRow; ++n) {
            // Hued cloaks, riders and bare figures among them.
            CMobile* mobile = MakeMobile(400, n % 5 != 4, n % 7 == 3, static_cast<uint16_t>(n % 3 ? 0 : 33));
            const int32_t first = 32 - c.perRow * c.spacing / 2;
            mobile->m_X = static_cast<int16_t>(first + (n % c.perRow) * c.spacing);
            mobile->m_Y = static_cast<int16_t>(first + (n / c.perRow) * c.spacing);
            mobile->m_Direction = 2;
            mobile->LinkIntoCell();
            crowd.push_back(mobile);
        }
        for (int32_t step = 0; step < 4; ++step) {
            // The picture as it stands, through a ring whose wrap lies at the view's centre.
            SetRingOffset(int64_t{kWidth} * kHeight - (int64_t{kHeight / 2} * kWidth + kWidth / 2));
            g_DirtyRectCount = 0;
            AddDirtyRect(Rect{0, 0, kWidth, kHeight});
            ComposeWorldFrame();
            StepCrowd(crowd, step);
            EXPECT_GE(g_DirtyRectCount, c.leastRectangles);
            EXPECT_FALSE(g_FullRepaintPending);
            EXPECT_EQ(PixelsAFullRepaintChanges(), 0) << "step " << step;
        }
        for (CMobile* mobile : crowd)
            mobile->Destroy();
        g_Player = nullptr;
        player->Destroy();
        TearDownWorldView();
    }
}

// Crowds of 1, 10, 100 and 500 walking over grass with holes in it (tiles without land, where
// a full repaint leaves the view black), gathered on 10 x 10 tiles as the benchmark's crowd,
// five to a tile at 500: after every step the frame composed from what the step marked equals a
// full repaint, a pixel left by a figure over a hole included, and what was painted is about
// the union of the figures' and shadows' boxes, not the box holding them all.
TEST_F(MobileDrawing, ACrowdOverHolesComposesTheFullRepaintAfterEveryStep) {
    constexpr int32_t kWidth = 640, kHeight = 480;
    for (int32_t size : {1, 10, 100, 500}) {
        SCOPED_TRACE(testing::Message() << size << " walking");
        CPlayerMobile* player = OpenGrassField(kWidth, kHeight);
        // Holes: a scatter of single tiles through the crowd and a block of four beside it.
        for (int32_t x = 20; x < 44; ++x)
            for (int32_t y = 20; y < 44; ++y)
                if ((x * 7 + y * 3) % 5 == 0 || (x >= 36 && x < 38 && y >= 28 && y < 30))
                    if (CSceneObject* land = FindLandAt(x, y)) land->Destroy();
        std::vector<CMobile*> crowd;
        for (int32_t n = 0; n < size; ++n) {
            CMobile* mobile = MakeMobile(400, n % 5 != 4, false, static_cast<uint16_t>(n % 3 ? 0 : 33));
            const int32_t place = (n * 37) % 100;
            mobile->m_X = static_cast<int16_t>(27 + place % 10);
            mobile->m_Y = static_cast<int16_t>(27 + place / 10);
            mobile->m_Direction = 2;
            mobile->LinkIntoCell();
            crowd.push_back(mobile);
        }
        RepaintAll();
        ComposeWorldFrame();
        std::vector<uint8_t> marked;
        auto mark = [&](const CMobile* mobile) {
            Rect boxes[2];
            int32_t count = mobile->GetDrawnBoxes(boxes);
            ASSERT_EQ(count, 2); // on foot, with a shadow
            for (int32_t i = 0; i < count; ++i)
                for (int32_t y = std::max(boxes[i].top - g_ViewScrollY, 0);
                     y < std::min(boxes[i].bottom - g_ViewScrollY, kHeight); ++y)
                    for (int32_t x = std::max(boxes[i].left - g_ViewScrollX, 0);
                         x < std::min(boxes[i].right - g_ViewScrollX, kWidth); ++x)
                        marked[static_cast<size_t>(y) * kWidth + x] = 1;
        };
        for (int32_t step = 0; step < 4; ++step) {
            // Steps 2 and 3 through a ring whose wrap lies in the crowd.
            if (step >= 2) {
                SetRingOffset(int64_t{kWidth} * kHeight - (int64_t{kHeight / 2} * kWidth + kWidth / 2 + 30));
                g_DirtyRectCount = 0;
                AddDirtyRect(Rect{0, 0, kWidth, kHeight});
                ComposeWorldFrame();
            }
            marked.assign(static_cast<size_t>(kWidth) * kHeight, 0);
            const int32_t dx = step % 2 ? -1 : 1;
            for (CMobile* mobile : crowd) {
                mark(mobile);
                mobile->m_X = static_cast<int16_t>(mobile->m_X + dx);
                mobile->m_Direction = static_cast<uint8_t>(dx > 0 ? 2 : 6);
                mobile->m_FrameCounter = static_cast<uint8_t>(step + 1);
                mobile->LinkIntoCell();
                mark(mobile);
            }
            ASSERT_FALSE(g_FullRepaintPending);
            const int64_t painted = g_PaintedPixels;
            ComposeWorldFrame();
            const int64_t marks = std::count(marked.begin(), marked.end(), 1);
            // Every marked pixel is painted, and little more than those: the blocks' rounding.
            EXPECT_GE(g_PaintedPixels - painted, marks) << "step " << step;
            EXPECT_LE(g_PaintedPixels - painted, marks * 3 / 2) << "step " << step;
            const std::vector<uint16_t> stepped = ReadViewPixels();
            RepaintAll();
            ComposeWorldFrame();
            const std::vector<uint16_t> fresh = ReadViewPixels();
            int32_t differing = 0, black = 0;
            for (size_t i = 0; i < fresh.size(); ++i) {
                differing += stepped[i] != fresh[i];
                black += fresh[i] == 0;
            }
            EXPECT_EQ(differing, 0) << "step " << step;
            EXPECT_GT(black, 0); // the holes show
        }
        for (CMobile* mobile : crowd)
            mobile->Destroy();
        g_Player = nullptr;
        player->Destroy();
        TearDownWorldView();
    }
}

// A creature without a shadow (its rectangle not widened for one) whose frames fill their box,
// the last column a colour of its own: each step, east and back west (mirrored), composed from
// its dirty rectangles shows what a full repaint shows, with no column left behind or missing.
TEST_F(MobileDrawing, AStepOfACreatureWithoutAShadowLeavesNoColumnBehind) {
    constexpr int32_t kWidth = 640, kHeight = 480, kBody = 21;
    uint16_t palette[256] = {};
    palette[1] = 0x7C00;
    palette[2] = 0x03E0;
    AnimationFrame frame{5, 0, 10, 20, std::vector<uint8_t>(200, 1)};
    for (size_t y = 0; y < 20; ++y)
        frame.indexes[y * 10 + 9] = 2;
    const std::vector<AnimationFrame> frames(4, frame);
    const std::vector<uint8_t> bytes = EncodeAnimation(palette, frames);
    GetMobTypeTable()->ParseLine("21 MONSTER 0");
    for (int32_t action = 0; action < 22; ++action)
        for (int32_t group = 0; group < 5; ++group)
            ASSERT_TRUE(WriteDataPatch(kRowAnimIdx, kRowAnim, 110 * kBody + 5 * action + group, 0, bytes,
                                       static_cast<int32_t>(bytes.size())));
    CPlayerMobile* player = OpenGrassField(kWidth, kHeight);
    auto* creature = new CMobile(0x500, kBody, 0);
    creature->m_X = creature->m_Y = 30;
    creature->LinkIntoCell();
    ASSERT_GT(creature->m_ScreenRect.right - creature->m_ScreenRect.left, 0);
    StepEastAndBackLikeAFullRepaint(creature, player, kWidth, kHeight);
}

// A creature whose frame hangs far below its anchor casts its shadow further left than its
// rectangle's margin: the rectangle grows to hold it, and each step composed from what it marked
// shows what a full repaint shows, the shadow's old pixels gone and its new ones drawn.
TEST_F(MobileDrawing, AShadowBeyondTheRectanglesMarginIsRepaintedWhereItFalls) {
    // A figure of the human layout (drawn whole, not in slices).
    constexpr int32_t kWidth = 640, kHeight = 480, kBody = 450;
    WriteBlockFigure(kBody, "HUMAN", Block(5, -80, 10, 20), 4);
    CPlayerMobile* player = OpenGrassField(kWidth, kHeight);
    auto* creature = new CMobile(0x501, kBody, 0);
    creature->m_X = creature->m_Y = 30;
    creature->LinkIntoCell();
    Rect boxes[2];
    ASSERT_EQ(creature->GetDrawnBoxes(boxes), 2);
    EXPECT_LE(creature->m_ScreenRect.left, boxes[1].left);
    EXPECT_LT(boxes[1].left, AnchorX(creature) - 5 - 21); // beyond the margin
    StepEastAndBackLikeAFullRepaint(creature, player, kWidth, kHeight);
}

TEST_F(MobileDrawing, OnlyTheMountTableTurnsTheRidersActionIntoTheMounts) {
    GetMobTypeTable()->ParseLine("243 ANIMAL 4000");
    CItem plain(0x40003000, kMountGraphic, 0); // the horse body 200, no table record
    CItem table(0x40003001, 16020, 0);         // the table's body 243, an animal with flag 0x4000
    CItem tableOther(0x40003002, 16052, 0);    // the table's body 122, of no known type
    const struct {
        const CItem* mount;
        int32_t rider;
        int32_t shown;
    } cases[] = {
        {&plain, 5, 5},   {&plain, 23, 23}, {&plain, 26, 26},      {&plain, 13, 13},
        {&table, 5, 2},   {&table, 23, 0},  {&table, 24, 1},       {&table, 26, 2},
        {&table, 12, 12}, {&table, 14, 13}, {&tableOther, 23, 13}, {&tableOther, 7, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMountAction(c.mount, c.rider), c.shown) << c.mount->m_Graphic << " " << c.rider;
}

TEST_F(MobileDrawing, AHiddenOrGhostPlayerCastsNoShadowOfItsMount) {
    constexpr uint16_t kGround = 0x7FFF, kShadow = (kGround >> 1) & 0x3DEF;
    const struct {
        const char* name;
        bool player;
        uint16_t body;
        bool hidden;
        bool shadowed;
    } cases[] = {
        {"player", true, 400, false, true},
        {"hidden player", true, 400, true, false},
        {"ghost player", true, 402, false, false},
        {"hidden mobile", false, 400, true, true},
    };
    g_DrawingSlice = 1;
    for (const auto& c : cases) {
        CPicture picture(160, 140, kGround);
        CMobile* rider = nullptr;
        if (c.player) {
            auto* player = new CPlayerMobile(0x1, c.body);
            player->m_X = player->m_Y = 10;
            g_Player = player;
            rider = player;
        } else {
            rider = MakeMobile(c.body, false, false);
        }
        auto* mount = new CItem(0x40004000, kMountGraphic, 0);
        ASSERT_TRUE(mount->EquipOn(rider, kLayerMount));
        rider->m_Direction = 3;
        if (c.hidden) rider->m_StatusFlags |= kStatusHidden;
        picture.DrawAt(rider, 0, 0, 160, 140, 80, 120);
        EXPECT_EQ(picture.Count(kShadow) > 0, c.shadowed) << c.name;
        EXPECT_LT(picture.Count(kGround), 160 * 140) << c.name; // something was drawn
        if (g_Player == rider) g_Player = nullptr;
        rider->Destroy();
    }
}

TEST_F(MobileDrawing, SeatedFigures) {
    constexpr int32_t kCellW = 80, kCellH = 130;
    CPicture picture(kCellW * 4, kCellH);
    const uint16_t seats[] = {2894, 2895, 2896, 2897}; // facing 2, 4, 0 and 6
    for (int i = 0; i < 4; ++i) {
        CMobile* mobile = MakeMobile(400, true, false, 38);
        mobile->m_Direction = 3;
        mobile->m_Idle = 1;
        mobile->m_FootLine = CPicture::MobileDrawing_AnchorY(mobile);
        CStaticObject seat;
        seat.m_Graphic = seats[i];
        seat.m_X = mobile->m_X;
        seat.m_Y = mobile->m_Y;
        // Linked into one cell list by hand: the seat first, the mobile after it.
        seat.m_Next = mobile;
        mobile->m_Prev = &seat;
        mobile->m_Linked = 1;
        ASSERT_TRUE(IsMobileSeated(mobile)) << seats[i];
        picture.DrawAt(mobile, i * kCellW, 0, kCellW, kCellH, 40, 110);
        // The seated pixel test sees the figure where it was drawn: a point of the cell is hit
        // exactly when the drawing changed it (the seated figure has no shadow).
        int32_t drawn = 0, wrong = 0;
        for (int32_t y = 0; y < kCellH; ++y)
            for (int32_t x = i * kCellW; x < (i + 1) * kCellW; ++x) {
                const uint16_t ground = ((x / 8 + y / 8) & 1) ? 0x6F7B : 0x5EF7;
                const bool changed = picture.pixels[static_cast<size_t>(y) * picture.width + x] != ground;
                drawn += changed;
                wrong += changed != mobile->HitTestPixel(x + g_ViewScrollX, y + g_ViewScrollY);
            }
        EXPECT_GT(drawn, 500) << seats[i];
        EXPECT_EQ(wrong, 0) << seats[i];
        EXPECT_FALSE(mobile->HitTestPixel(g_ViewScrollX - 1000, g_ViewScrollY)) << seats[i];
        mobile->m_Linked = 0;
        mobile->m_Prev = nullptr;
        seat.m_Next = nullptr;
        mobile->Destroy();
    }
    ComparePicture(picture, "seated_mobiles");
}

TEST_F(MobileDrawing, SeatDirectionChoice) {
    struct Case {
        uint16_t seat;
        int32_t facing;
        int32_t seated;
    };
    const Case cases[] = {
        {2894, 1, 2}, {2894, 2, 2}, {2894, 5, 2}, {2895, 1, 4}, {2896, 7, 0},
        {2897, 4, 6}, {1113, 3, 4}, {1113, 7, 0}, {6001, 5, 6}, {2603, 3, 4},
    };
    for (const Case& c : cases) {
        g_SeatedRenderer.seatIndex = FindSeatRecord(c.seat);
        ASSERT_GE(g_SeatedRenderer.seatIndex, 0) << c.seat;
        int32_t direction = c.facing;
        ChooseSeatDirection(direction);
        EXPECT_EQ(direction, c.seated) << c.seat << " facing " << c.facing;
    }
    // A mask that allows none of the seven nearest facings: the opposite one.
    g_SeatedRenderer.seatIndex = -1;
    int32_t direction = 1;
    ChooseSeatDirection(direction);
    EXPECT_EQ(direction, 5);
    EXPECT_EQ(FindSeatRecord(1), -1);
    EXPECT_EQ(g_SeatTable[kSeatCount].graphic, 0);
    // The remap tables: directions 0 and 6 shift the whole image 26 rows down, 3 columns
    // sideways; 2 and 4 bend it from row 56 down.
    EXPECT_EQ(g_SeatedRenderer.remapTables[0][40 * 64 + 10], (40 - 26) * 64 + 7);
    EXPECT_EQ(g_SeatedRenderer.remapTables[3][40 * 64 + 10], (40 - 26) * 64 + 13);
    EXPECT_EQ(g_SeatedRenderer.remapTables[0][10 * 64 + 10], 0);
    EXPECT_EQ(g_SeatedRenderer.remapTables[1][30 * 64 + 10], 18 * 64 + 10);
    EXPECT_EQ(g_SeatedRenderer.remapTables[1][(56 + 6) * 64 + 10], (44 + 6 + 1) * 64 + 7);
    EXPECT_EQ(g_SeatedRenderer.remapTables[2][(56 + 6) * 64 + 62], (44 + 6 + 1) * 64 + 63);
    EXPECT_EQ(g_SeatedRenderer.remapTables[2][100 * 64 + 10], 92 * 64 + 18);
}

// PrepareDrawFrame gives the figure's bounds without the margins and the shadow: the body's
// frame joined with the frames of what it wears and of the mount whose body the mount item's
// graphic carries (a mount body outside 400 to 999 is left out).
TEST_F(MobileDrawing, PrepareDrawFrameJoinsTheWornItemsAndTheMountItsGraphicCarries) {
    constexpr int32_t kBody = 450;
    constexpr uint16_t kWideCoat = 0x0111, kUnlistedMount = 16100;
    WriteBlockFigure(kBody, "HUMAN", Block(24, 0, 48, 96), 10);     // -24, -96 to 24, 0
    WriteBlockFigure(510, "EQUIPMENT", Block(100, 0, 200, 10), 10); // -100, -10 to 100, 0
    WriteBlockFigure(793, "ANIMAL", Block(150, -30, 300, 20), 10);  // -150, 10 to 150, 30
    WriteBlockFigure(791, "ANIMAL", Block(10, 200, 20, 20), 10);    // -10, -220 to 10, -200
    g_StaticTiledata[kWideCoat].animation = 510;
    g_StaticTiledata[kUnlistedMount].animation = 791;
    const struct {
        const char* name;
        bool coat;
        uint16_t mount;
        Rect bounds; // from the anchor
    } cases[] = {
        {"the body alone", false, 0, {-24, -96, 24, 0}},
        {"a coat wider than the body", true, 0, {-100, -96, 100, 0}},
        // The mount's box is widened on the right by half its width.
        {"a mount whose graphic carries body 793", false, 16059, {-150, -96, 300, 30}},
        {"the coat and the mount", true, 16059, {-150, -96, 300, 30}},
        // 16021 carries body 169, though the mount table draws it as 791.
        {"a mount whose graphic carries body 169", false, 16021, {-24, -96, 24, 0}},
        // A graphic that carries no body of its own (200), though its tile data names 791.
        {"an unlisted mount graphic", false, kUnlistedMount, {-24, -96, 24, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMobile* mobile = MakeMobile(kBody, false, false);
        mobile->m_Idle = 1;
        mobile->m_Direction = 3;
        if (c.coat) {
            ASSERT_TRUE((new CItem(0x40005000, kWideCoat, 0))->EquipOn(mobile, 5));
        }
        if (c.mount) {
            ASSERT_TRUE((new CItem(0x40005001, c.mount, 0))->EquipOn(mobile, kLayerMount));
        }
        Rect out{1, 2, 3, 4};
        mobile->PrepareDrawFrame(out);
        const int32_t ax = AnchorX(mobile), ay = AnchorY(mobile);
        EXPECT_EQ(out.left, ax + c.bounds.left);
        EXPECT_EQ(out.top, ay + c.bounds.top);
        EXPECT_EQ(out.right, ax + c.bounds.right);
        EXPECT_EQ(out.bottom, ay + c.bounds.bottom);
        EXPECT_EQ(mobile->m_FootLine, ay);
        EXPECT_EQ(mobile->m_ActionFrameCount, 10);
        mobile->Destroy();
    }
    // A body beyond 999 gives the anchor point.
    CMobile* mobile = MakeMobile(1000, false, false);
    Rect out{1, 2, 3, 4};
    mobile->PrepareDrawFrame(out);
    EXPECT_EQ(out.left, AnchorX(mobile));
    EXPECT_EQ(out.right, AnchorX(mobile));
    EXPECT_EQ(out.top, AnchorY(mobile));
    EXPECT_EQ(out.bottom, AnchorY(mobile));
    mobile->Destroy();
}

// The marked set is read from the current shard connection record; when none is current, the
// game connection's record becomes current, as it does before any mobile is drawn.
TEST_F(MobileDrawing, TheMarkedSetComesFromTheCurrentRecordWhichTheGameConnectionsBecomesWhenNone) {
    constexpr uint32_t kMarked = 0x1234;
    auto* game = new CGameConnection;
    auto* background = new CGameConnection;
    g_GameConnection = game;
    auto gameRecord = std::make_unique<CShardConnectionRecord>();
    gameRecord->connection = game;
    gameRecord->markedObjects.insert(kMarked);
    const uint32_t backgroundId = [&] {
        auto record = std::make_unique<CShardConnectionRecord>();
        record->connection = background;
        return AddConnectionRecord(std::move(record), true)->id;
    }();
    const uint32_t gameId = AddConnectionRecord(std::move(gameRecord), false)->id;

    g_CurrentConnectionRecordId = 0;
    EXPECT_TRUE(IsMarkedObject(kMarked));
    EXPECT_EQ(g_CurrentConnectionRecordId, gameId);
    EXPECT_FALSE(IsMarkedObject(kMarked + 1));
    // Another record that is current answers for itself and stays current.
    g_CurrentConnectionRecordId = backgroundId;
    EXPECT_FALSE(IsMarkedObject(kMarked));
    EXPECT_EQ(g_CurrentConnectionRecordId, backgroundId);

    // Drawing a mobile, or the player, makes the game connection's record current first.
    g_DrawingSlice = 1;
    for (const bool player : {false, true}) {
        SCOPED_TRACE(player ? "the player" : "a mobile");
        CMobile* figure = nullptr;
        if (player) {
            auto* own = new CPlayerMobile(kMarked + 1, 400);
            own->m_X = own->m_Y = 10;
            g_Player = own;
            figure = own;
        } else {
            figure = MakeMobile(400, false, false);
        }
        g_CurrentConnectionRecordId = 0;
        CPicture picture(100, 120, 0);
        picture.DrawAt(figure, 0, 0, 100, 120, 50, 110);
        EXPECT_LT(picture.Count(0), 100 * 120); // it was drawn
        EXPECT_EQ(g_CurrentConnectionRecordId, gameId);
        if (g_Player == figure) g_Player = nullptr;
        figure->Destroy();
    }

    ClearConnectionRecords();
    g_GameConnection = nullptr;
    delete game;
    delete background;
}

} // namespace
