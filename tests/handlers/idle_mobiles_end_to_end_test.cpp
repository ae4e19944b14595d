// Each body of the synthetic installation beside the player, sent by the server as an incoming
// mobile, on a fake clock through the game tick's world step and frame composition: left alone
// for a minute and more it stands idle and fidgets, and every composed frame shows the figure
// (a screen rectangle and pixels of its own colours); told to die, it is shown falling in
// every frame and its corpse stays in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <set>
#include <string>
#include <vector>

#include "base/crt_random.h"
#include "frontend/game_tick.h"
#include "graphics/animation_frames.h"
#include "graphics/world_frame.h"
#include "hamlet_view_fixture.h"
#include "handler_messages.h"
#include "handlers/handlers_game.h"
#include "handlers/handlers_world.h"
#include "net/network_poll.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/game_clock.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/serial_index.h"

namespace {

constexpr int32_t kWidth = 320, kHeight = 320;
constexpr uint32_t kPlayerSerial = 0x1234, kFigureSerial = 0x300, kCloakSerial = 0x40000300,
                   kCorpseSerial = 0x40000301;
constexpr int32_t kPlayerX = 84, kPlayerY = 84;
constexpr int32_t kFigureX = 86, kFigureY = 84; // on the road, two tiles east
constexpr uint32_t kMinute = 60000;
constexpr uint16_t kCorpseGraphic = 0x2006;

struct Figure {
    uint16_t body;
    int32_t firstEntry;        // the body's first animation entry: the palette of its figure
    std::set<int32_t> fidgets; // the idle actions the client picks for it
    bool cloaked;              // wears the installation's cloak (layer 20)
};
const Figure kFigures[] = {
    {kFigureHuman, 35000, {5, 6}, false},
    {kFigureHuman, 35000, {5, 6}, true},
    {kFigureHorse, 22000, {9, 10}, false},
    {kFigureMonster, 110 * kFigureMonster, {17, 18}, false},
};

std::string Describe(const Figure& figure) {
    return "body " + std::to_string(figure.body) + (figure.cloaked ? " in a cloak" : "");
}

class FiguresBesideThePlayer : public HamletViewTest {
protected:
    FiguresBesideThePlayer() : HamletViewTest(kWidth, kHeight) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld(kPlayerSerial, kFigureHuman, kPlayerX, kPlayerY, 0, 4));
        CreateGameConnection(); // the world frame is composed only while there is one
    }
    void TearDown() override {
        ResetNetworkState();
        HamletViewTest::TearDown();
    }

    // The server sends the figure beside the player, facing it, and nothing more. The frame
    // before it comes is kept, and the figure's colours noted: the figures draw body and
    // clothes from one palette, the cloak with its own indexes 7 and 8, which no body uses.
    CMobile* SendFigure(const Figure& figure) {
        while (!Tick()) {
        }
        m_Before = ReadViewPixels();
        const CAnimationEntry entry = GetAnimationEntry(figure.firstEntry);
        EXPECT_TRUE(entry.IsValid());
        m_BodyColours.reset();
        m_CloakColours.reset();
        for (int i = 1; i < 256; ++i) {
            const uint16_t colour = entry.PaletteColour(static_cast<uint8_t>(i));
            if (colour != 0) (i == 7 || i == 8 ? m_CloakColours : m_BodyColours).set(colour);
        }
        CServerMessage incoming(0x78);
        incoming.Dword(kFigureSerial).Word(figure.body).Word(kFigureX).Word(kFigureY).Byte(0).Byte(6);
        incoming.Word(0).Byte(0).Byte(1);
        if (figure.cloaked) incoming.Dword(kCloakSerial).Word(synthetic::kStaticCloak).Byte(20);
        HandleMobileIncoming(incoming.Dword(0).Done().data());
        return FindMobileBySerial(kFigureSerial);
    }

    // One call of the main loop's game tick, 50 ms after the last; true when it drew a frame.
    bool Tick() {
        m_Clock.Advance(static_cast<uint32_t>(g_FrameInterval));
        GameTick(0);
        return g_LastWorldStep == CFakeClock::Now();
    }

    // Whether the frame shows the object: its rectangle is not empty and holds pixels that
    // have changed since the figure came to one of its colours (of the cloak's too when it
    // wears one).
    bool Shows(const CSceneObject& object, bool cloaked) const {
        const Rect& r = object.m_ScreenRect;
        if (r.right <= r.left || r.bottom <= r.top) return false;
        int32_t body = 0, cloak = 0;
        for (int32_t y = std::max(r.top - g_ViewScrollY, 0); y < std::min(r.bottom - g_ViewScrollY, kHeight);
             ++y)
            for (int32_t x = std::max(r.left - g_ViewScrollX, 0);
                 x < std::min(r.right - g_ViewScrollX, kWidth); ++x) {
                const uint16_t pixel = ReadViewPixel(x, y);
                if (pixel == m_Before[static_cast<size_t>(y) * kWidth + x]) continue;
                body += m_BodyColours[pixel];
                cloak += m_CloakColours[pixel];
            }
        return body > 50 && (!cloaked || cloak > 20);
    }

    std::vector<uint16_t> m_Before;
    std::bitset<0x10000> m_BodyColours, m_CloakColours;
};

TEST_F(FiguresBesideThePlayer, AreDrawnInEveryFrameWhileTheyStandIdleAndFidget) {
    for (const Figure& figure : kFigures) {
        SCOPED_TRACE(Describe(figure));
        CrtSrand(1);
        CMobile* mobile = SendFigure(figure);
        ASSERT_NE(mobile, nullptr);
        // A fidget waits 15 s after the last one and each picks one of two actions at random:
        // a minute at least, and more until both have played.
        std::set<int32_t> fidgetsSeen;
        int32_t frames = 0, missed = 0;
        const uint32_t start = CFakeClock::Now();
        while (CFakeClock::Now() - start < kMinute ||
               (fidgetsSeen != figure.fidgets && CFakeClock::Now() - start < 5 * kMinute)) {
            if (!Tick()) continue;
            ++frames;
            if (mobile->m_ActionPlaying) fidgetsSeen.insert(mobile->m_Action);
            if (!Shows(*mobile, figure.cloaked) && ++missed <= 3)
                ADD_FAILURE() << "not drawn " << CFakeClock::Now() - start << " ms after it came, action "
                              << (mobile->m_ActionPlaying ? mobile->m_Action : -1) << " frame "
                              << mobile->m_ActionFrame;
        }
        EXPECT_EQ(missed, 0) << "of " << frames << " frames";
        EXPECT_EQ(fidgetsSeen, figure.fidgets);
        mobile->Destroy();
    }
}

TEST_F(FiguresBesideThePlayer, AreDrawnInEveryFrameOfEitherDeathAndLeaveACorpseInSight) {
    for (const Figure& figure : kFigures)
        for (const uint32_t selector : {0u, 1u}) {
            SCOPED_TRACE(Describe(figure) + ", death " + std::to_string(selector));
            CMobile* mobile = SendFigure(figure);
            ASSERT_NE(mobile, nullptr);
            // The corpse comes first (its amount is the body), then the death; the selector
            // picks one of the body's two deaths.
            WorldObjectRecord corpse;
            corpse.serial = kCorpseSerial;
            corpse.graphic = kCorpseGraphic;
            corpse.amount = figure.body;
            corpse.x = kFigureX;
            corpse.y = kFigureY;
            corpse.direction = 6;
            UpdateWorldObject(corpse);
            HandleDeathAnimation(
                CServerMessage(0xAF).Dword(kFigureSerial).Dword(kCorpseSerial).Dword(selector).Done().data());
            const uint32_t dyingSerial = kFigureSerial | 0x80000000u;
            ASSERT_EQ(FindMobileBySerial(dyingSerial), mobile);

            int32_t dyingFrames = 0, corpseFrames = 0;
            for (int32_t tick = 0; tick < 100; ++tick) {
                if (!Tick()) continue;
                if (FindMobileBySerial(dyingSerial)) {
                    ++dyingFrames;
                    EXPECT_TRUE(Shows(*mobile, figure.cloaked)) << "dying, frame " << mobile->m_ActionFrame;
                } else {
                    ++corpseFrames;
                    const CItem* body = FindObjectBySerial(kCorpseSerial);
                    ASSERT_NE(body, nullptr);
                    EXPECT_TRUE(Shows(*body, false)) << "corpse";
                }
            }
            EXPECT_GT(dyingFrames, 4);
            EXPECT_GT(corpseFrames, 10);
            FindObjectBySerial(kCorpseSerial)->Destroy();
        }
}

} // namespace
