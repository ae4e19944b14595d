// The default world a new user meets (the test server's example scenario, the living hamlet)
// after logging in through the front end, driven by the scripted mouse and keyboard with the
// clocks of client and server frozen and moved on by the test: a double click on the player
// brings the paperdoll, typed speech is echoed with the player's name and answered by the
// baker, the carter says his line when its time comes, a double click on the chest in the
// house opens it with its contents, and the cloak on the ground is picked up and dropped into
// the open chest.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "graphics/object_picking.h"
#include "graphics/pixel/art.h"
#include "graphics/pixel/hues.h"
#include "graphics/world_frame.h"
#include "gump/mouse.h"
#include "platform/window.h"
#include "support/client_requests.h"
#include "support/fake_clock.h"
#include "support/journal_texts.h"
#include "support/scripted_input.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/container_gump.h"
#include "windows/paperdoll.h"
#include "windows/speech_entry.h"
#include "windows/speech_line.h"
#include "world/cell_grid.h"
#include "world/mobile.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world_entry_support.h"

namespace hamlet_end_to_end_test {
namespace {

using platform::EventKind;

constexpr uint32_t kChest = 0x40000200;
constexpr uint32_t kGroundCoins = 0x40000400;
constexpr uint32_t kGroundCloak = 0x40000401;
constexpr uint32_t kBaker = 0x100, kCarter = 0x101;
constexpr uint8_t kCloakLayer = 20;
// The carter's first line comes a quarter of his talk time (11 s) after the world's entry.
constexpr uint32_t kCarterFirstLineMs = 11000 / 4;

class HamletEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(84, 84);
        LoadHues();
        InitJournal();
        g_SpeechEntry = &m_SpeechEntry;
    }
    void TearDown() override {
        g_SpeechEntry = nullptr;
        g_HeldItem = HeldItem{};
        FreeJournal();
        ClearHues();
        WorldEntryTest::TearDown();
    }

    static CGump* WindowOf(uint32_t serial, bool paperdoll) {
        CItem* object = FindObjectBySerial(serial);
        for (CGump* gump = g_GumpListHead; object && gump; gump = gump->m_Next)
            if (gump->m_Object == object && (paperdoll ? gump->IsPaperdollGump() : gump->IsContainerGump()))
                return gump;
        return nullptr;
    }

    // Nell logs in through the front end and stands in the hamlet.
    ::testing::AssertionResult EnterHamlet(CScriptedServer& server) {
        if (!server.Start()) return ::testing::AssertionFailure() << "the test server did not start";
        UseLoginServers({server.LoginPort()});
        m_Clock.Set(100000);
        return LogInThroughFrontEnd(server, 0);
    }

    CFakeClock m_Clock;
    CSpeechEntry m_SpeechEntry;
};

TEST_F(HamletEndToEndTest, ANewUserMeetsPeopleTalksOpensTheChestAndMovesTheCloak) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(EnterHamlet(server));

    // The baker and the carter stand in the hamlet in their cloaks; the coins lie south of
    // the player.
    for (uint32_t serial : {kBaker, kCarter}) {
        CItem* person = FindObjectBySerial(serial);
        ASSERT_NE(person, nullptr) << serial;
        ASSERT_TRUE(person->IsMobile());
        EXPECT_NE(static_cast<CMobile*>(person)->GetLayer(kCloakLayer), nullptr) << serial;
    }
    CItem* coins = FindObjectBySerial(kGroundCoins);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->m_Parent, nullptr);
    EXPECT_EQ(coins->m_Amount, 12);

    // A double click on the player asks for the paperdoll (the serial's top bit set); the
    // server's answer opens it with the character's name.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ScreenPointOn(g_Player, x, y));
    size_t mark = server.ReceivedMessages().size();
    DoubleClickAt(x, y);
    ASSERT_TRUE(RunUntil(server, [] { return WindowOf(g_PlayerSerial, true) != nullptr; }));
    EXPECT_EQ(SentSince(server, mark, 0x06),
              std::vector<Bytes>{DoubleClickRequest(g_PlayerSerial | 0x80000000)});
    EXPECT_EQ(static_cast<CPaperdollGump*>(WindowOf(g_PlayerSerial, true))->m_Title, "Nell");

    // Typed speech shows on the speech line, whole, inside the game area; Enter sends it,
    // the server says it back in the player's name, and the baker answers.
    for (char c : std::string("Good morning"))
        DispatchGameKey(static_cast<uint8_t>(c));
    CGump* line = nullptr;
    for (CGump* gump = g_GumpListHead; gump && !line; gump = gump->m_Next)
        if (gump->IsSpeechLineGump()) line = gump;
    ASSERT_NE(line, nullptr);
    EXPECT_GE(line->m_X, 0);
    EXPECT_GE(line->m_Y, 0);
    EXPECT_LE(line->m_X + line->m_Width, GetViewWidth());
    EXPECT_LE(line->m_Y + line->m_Height, GetViewHeight());
    mark = server.ReceivedMessages().size();
    DispatchGameKey(13);
    ASSERT_TRUE(RunUntil(server, [] {
        return JournalHas("Hedda the baker: Good day to you! Bread is two coins a loaf.");
    })) << ::testing::PrintToString(JournalTexts());
    EXPECT_EQ(SentSince(server, mark, 0xAD).size(), 1u);
    EXPECT_TRUE(JournalHas("Nell: Good morning")) << ::testing::PrintToString(JournalTexts());

    // The carter's first line comes on his timer.
    m_Clock.Advance(kCarterFirstLineMs);
    ASSERT_TRUE(RunUntil(server, [] { return JournalHas("Tam the carter: Fine weather for the road."); }))
        << ::testing::PrintToString(JournalTexts());

    // A double click on the chest in the house opens it with what it holds.
    ASSERT_TRUE(ScreenPointOn(FindObjectBySerial(kChest), x, y));
    mark = server.ReceivedMessages().size();
    DoubleClickAt(x, y);
    ASSERT_TRUE(RunUntil(server, [] { return WindowOf(kChest, false) && ContentsOf(kChest).size() == 3; }));
    EXPECT_EQ(SentSince(server, mark, 0x06), std::vector<Bytes>{DoubleClickRequest(kChest)});
    auto* chest = static_cast<CContainerGump*>(WindowOf(kChest, false));
    EXPECT_EQ(chest->m_ArtId, 9);
    chest->m_X = 440;
    chest->m_Y = 20;

    // The cloak on the ground: pressed, moved more than four pixels (a pick-up; a stack would
    // ask for the amount first), carried into the chest's window and released in the middle
    // of its drop rectangle (20, 85)-(124, 196).
    CItem* cloak = FindObjectBySerial(kGroundCloak);
    ASSERT_TRUE(ScreenPointOn(cloak, x, y));
    mark = server.ReceivedMessages().size();
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, x, y), MouseEvent(EventKind::MouseDown, x, y),
                     MouseEvent(EventKind::MouseMove, x + 10, y)});
    ASSERT_NE(g_HeldItem.dragGump, nullptr) << "the move picked the cloak up";
    EXPECT_EQ(FindObjectBySerial(kGroundCloak), nullptr) << "the held item leaves the world model";
    PlayMouseEvents({MouseEvent(EventKind::MouseMove, 440 + 72, 20 + 140),
                     MouseEvent(EventKind::MouseUp, 440 + 72, 20 + 140)});
    ASSERT_TRUE(RunUntil(server, [] { return ContentsOf(kChest).size() == 4 && !g_HeldItem.pickUpPending; }));
    EXPECT_EQ(SentSince(server, mark, 0x07), std::vector<Bytes>{PickUpRequest(kGroundCloak, 1)});
    const std::vector<Bytes> drops = SentSince(server, mark, 0x08);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(LoadU32BE(&drops[0][10]), kChest);
    cloak = FindObjectBySerial(kGroundCloak);
    ASSERT_NE(cloak, nullptr);
    EXPECT_EQ(cloak->m_Parent, FindObjectBySerial(kChest));
    EXPECT_EQ(cloak->m_Hue, 0x2B2);
    EXPECT_EQ(server.GetScenario().FindItem(kGroundCloak)->parent, kChest);
}

// The world view's pixels, composed afresh.
std::vector<uint16_t> ComposedView() {
    RepaintAll();
    ComposeWorldFrame();
    const int64_t size = int64_t{g_BackBufferWidth} * g_BackBufferHeight;
    std::vector<uint16_t> pixels(static_cast<size_t>(GetViewWidth()) * GetViewHeight());
    for (int32_t y = 0; y < GetViewHeight(); ++y)
        for (int32_t x = 0; x < GetViewWidth(); ++x)
            pixels[static_cast<size_t>(y) * GetViewWidth() + x] =
                g_BackBufferBase[(g_RingOffset + int64_t{y} * g_BackBufferWidth + x) % size];
    return pixels;
}

// The chest stands on the house's stone floor: wherever its picture lies over its own tile (and
// above the tile's middle, where no neighbour's floor reaches), it is drawn and a click names
// it, not the floor of the tile in front. (A floor piece covers its own diamond and nothing of
// its neighbours'.)
TEST_F(HamletEndToEndTest, TheChestInTheHouseIsDrawnAndClickedOnAllOfItsTile) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
    CScriptedServer server(scenario);
    ASSERT_TRUE(EnterHamlet(server));
    CItem* chest = FindObjectBySerial(kChest);
    ASSERT_NE(chest, nullptr);
    // The player, who stands in front of the house, out of the way.
    g_Player->UnlinkFromCell();
    CentreScrollOn(g_ViewX, g_ViewY);
    const std::vector<uint16_t> with = ComposedView();
    chest->UnlinkFromCell();
    const std::vector<uint16_t> without = ComposedView();
    chest->LinkIntoCell();

    const Rect rect = chest->m_ScreenRect;
    const std::span<const uint8_t> art = chest->GetArtImage();
    // The tile's diamond: centred under the picture, its bottom corner on the picture's bottom.
    const int32_t tileLeft = (rect.left + rect.right) / 2 - 22, tileTop = rect.bottom - 43;
    int32_t onTile = 0, missed = 0;
    for (int32_t sy = rect.top; sy < rect.bottom; ++sy)
        for (int32_t sx = rect.left; sx < rect.right; ++sx) {
            const int32_t tx = sx - tileLeft, ty = sy - tileTop;
            if (GetArtPixel(art, sx - rect.left, sy - rect.top) == 0) continue;
            // Below the middle, clear of the diamond's edge, which the neighbours' pieces share.
            if (ty >= 22 && !(synthetic::InTileDiamond(tx - 2, ty) && synthetic::InTileDiamond(tx + 2, ty)))
                continue;
            const int32_t x = sx - g_ViewScrollX, y = sy - g_ViewScrollY;
            ASSERT_TRUE(x >= 0 && y >= 0 && x < GetViewWidth() && y < GetViewHeight());
            const size_t i = static_cast<size_t>(y) * GetViewWidth() + x;
            ++onTile;
            if (with[i] == without[i] || PickObjectAt(x, y, true) != chest) ++missed;
        }
    EXPECT_GT(onTile, 600);
    EXPECT_EQ(missed, 0) << "of " << onTile << " pixels of the chest's picture on its tile";
    g_Player->LinkIntoCell();
}

} // namespace
} // namespace hamlet_end_to_end_test
