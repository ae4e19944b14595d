// The desktop layout end to end: Nell logs in through the front end against the test server,
// the player opens the backpack and the pouch in it, puts them, the journal and two icons where
// he wants them, logs out and in again; the windows come back where they were (the journal and
// the icons at once, the backpack and then the pouch as the server answers the reopen
// requests, three seconds apart). The gump layer is compared before and after and with a
// picture a person has looked at (tests/fixtures/desktop_end_to_end.png);
// QM_WRITE_PICTURES=1 writes it anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "frontend/character_list.h"
#include "frontend/game_view.h"
#include "frontend/server_list.h"
#include "graphics/world_frame.h"
#include "gump/back_buffer.h"
#include "gump/gump_layer.h"
#include "gump/present.h"
#include "handlers/handler_messages.h"
#include "net/message_builders.h"
#include "support/art_fixtures.h"
#include "support/picture_check.h"
#include "support/png_writer.h"
#include "support/scene_fixtures.h"
#include "tools/make_install/synthetic_world.h"
#include "windows/container_gump.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/gump_factory.h"
#include "windows/icon_gump.h"
#include "windows/skills.h"
#include "windows/windows_state.h"
#include "world/journal.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/spells.h"
#include "world/tile_data.h"
#include "world/view_size.h"
#include "world/world_objects.h"
#include "world/world_state.h"
#include "world_entry_support.h"

namespace desktop_end_to_end_test {
namespace {

constexpr uint32_t kBackpack = 0x40000100;
constexpr uint32_t kPouch = 0x40000101;
// Both are crates of the synthetic installation: containers by their tile data.
constexpr uint16_t kBoxGraphic = synthetic::kStaticCrate;
constexpr uint16_t kBackpackArt = 60;
constexpr uint16_t kPouchArt = 9;
constexpr int32_t kSpell = 4;
constexpr int32_t kSkill = 1;

constexpr uint16_t Rgb(int r, int g, int b) {
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// A square of one colour with a lighter border.
void InstallTile(int32_t id, int32_t width, int32_t height, uint16_t face, uint16_t border) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, face);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                pixels[static_cast<size_t>(y) * width + x] = border;
    InstallGumpArt(id, width, height, pixels);
}

Bytes OpenContainer(uint32_t serial, uint16_t art) {
    return CServerMessage(0x24).Dword(serial).Word(art).Done();
}

// Where a window is: kind, id (serial or icon number), place.
using Placed = std::tuple<std::string, uint32_t, int32_t, int32_t>;

class DesktopEndToEndTest : public WorldEntryTest {
protected:
    void SetUp() override {
        WorldEntryTest::SetUp();
        StartWorld(synthetic::kHamletX + 4, synthetic::kHamletY + 4);
        // The layout and its picture are the player's windows alone, without the menu bar.
        g_OptionDisableMenubar = 1;
        BuildSpellTable();
        LoadSkillNames();
        // The icons' art: the large art of the spell, and the skill icon's frame.
        std::vector<uint16_t> emblem(44 * 44, 0);
        for (int32_t y = 0; y < 44; ++y)
            for (int32_t x = 0; x < 44; ++x) {
                const int32_t dx = x - 22, dy = y - 22;
                if (dx * dx + dy * dy < 20 * 20)
                    emblem[static_cast<size_t>(y) * 44 + x] = Rgb(6 + x / 3, 4, 20 - y / 4);
            }
        InstallGumpArt(GetSpellIconGumpIdLarge(kSpell), 44, 44, emblem);
        InstallTile(2241, 40, 44, Rgb(3, 10, 6), Rgb(12, 24, 14));
        // The frame's middle piece plain, the edges and corners lighter.
        for (int32_t piece = 9400; piece <= 9408; ++piece)
            InstallTile(piece, 8, 8, piece == 9404 ? Rgb(4, 12, 8) : Rgb(14, 26, 16),
                        piece == 9404 ? Rgb(4, 12, 8) : Rgb(20, 31, 22));
    }
    void TearDown() override {
        g_OptionDisableMenubar = 0;
        ResetDesktopState();
        WorldEntryTest::TearDown();
    }

    // Into the world as Nell, her pouch among the things she carries.
    void LogIn(CScriptedServer& server) {
        ASSERT_TRUE(LogInThroughFrontEnd(server, 0));
        ASSERT_TRUE(RunUntil(server, [] { return FindObjectBySerial(kPouch) != nullptr; }));
    }

    // Leaving the world for the start screen the way the player does: the quit question saves
    // the desktop, and its yes takes the connection, the windows and the world away and opens
    // a new start screen.
    static void LogOut() { LeaveThroughQuitQuestion(); }

    // The player double-clicks a container he carries; the server opens its window.
    bool OpenByDoubleClick(CScriptedServer& server, uint32_t serial) {
        uint8_t message[16] = {};
        SendDoubleClick(message, serial);
        SendBuiltMessage(message);
        return RunUntil(server, [serial] { return ContainerWindow(serial) != nullptr; });
    }
    static CGump* ContainerWindow(uint32_t serial) {
        auto* item = static_cast<CContainerItem*>(FindObjectBySerial(serial));
        return item && item->IsContainer() ? item->m_OpenGump : nullptr;
    }

    // The windows of the layout, sorted (the start screen and the game area with its edges are
    // none of them).
    static std::vector<Placed> Layout() {
        std::vector<Placed> out;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next) {
            if (!gump->m_Visible || gump == g_GameAreaGump || gump == g_MainMenuGump ||
                gump->IsGameAreaEdgeGump())
                continue;
            uint32_t id = 0;
            if (gump->IsContainerGump() && gump->m_Object)
                id = static_cast<CItem*>(gump->m_Object.Get())->GetSerial();
            else if (const auto* icon = dynamic_cast<const CIconGump*>(gump))
                id = static_cast<uint32_t>(icon->m_Id);
            out.emplace_back(gump->m_TypeName, id, gump->m_X, gump->m_Y);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The gump layer alone, over a black screen.
    static std::vector<uint16_t> PaintGumps() {
        const int32_t width = g_BackBufferWidth, height = g_BackBufferHeight;
        std::fill(g_BackBufferBase, g_BackBufferBase + static_cast<size_t>(width) * height, uint16_t{0});
        RepaintGumps(Rect{0, 0, width, height}, 0);
        std::vector<uint16_t> out(static_cast<size_t>(width) * height);
        CopyRingPieces(out, std::span<const uint16_t>(g_BackBufferBase, out.size()), width, height,
                       ComputeRingStart(g_RingOffset, width, height, g_GameAreaOffsetX, g_GameAreaOffsetY));
        return out;
    }
};

TEST_F(DesktopEndToEndTest, TheSameLayoutAfterLoggingOutAndIn) {
    Scenario scenario;
    ASSERT_TRUE(LoadTestScenario("road.txt", scenario));
    const uint32_t player = scenario.playerSerial;
    // The backpack on the player's layer 21, the pouch in it.
    scenario.world.push_back(CServerMessage(0x2E)
                                 .Dword(kBackpack)
                                 .Word(kBoxGraphic)
                                 .Byte(0)
                                 .Byte(21)
                                 .Dword(player)
                                 .Word(0)
                                 .Done());
    scenario.world.push_back(CServerMessage(0x25)
                                 .Dword(kPouch)
                                 .Word(kBoxGraphic)
                                 .Byte(0)
                                 .Word(1)
                                 .Word(60)
                                 .Word(70)
                                 .Dword(kBackpack)
                                 .Word(0)
                                 .Done());
    CScriptedServer server(scenario);
    // The server opens a container the player double-clicks.
    std::vector<uint32_t> asked;
    server.onMessage = [&](size_t client, const ServerBytes& message) {
        if (message[0] != 0x06 || message.size() < 5) return false;
        const uint32_t serial = LoadU32BE(message.data() + 1);
        asked.push_back(serial);
        if (serial == kBackpack) server.Send(client, OpenContainer(serial, kBackpackArt));
        if (serial == kPouch) server.Send(client, OpenContainer(serial, kPouchArt));
        return true;
    };
    ASSERT_TRUE(server.Start());
    UseLoginServers({server.LoginPort()});

    LogIn(server);
    ASSERT_EQ(g_Player->GetSerial(), player);
    ASSERT_NE(g_ShardName[0], 0);
    ASSERT_NE(g_CharacterName[0], 0);

    // The player's layout: the backpack top left, the pouch below it, the journal on the
    // right, a spell and a skill icon at the bottom.
    ASSERT_TRUE(OpenByDoubleClick(server, kBackpack));
    ASSERT_TRUE(OpenByDoubleClick(server, kPouch));
    ContainerWindow(kBackpack)->m_X = 12;
    ContainerWindow(kBackpack)->m_Y = 8;
    ContainerWindow(kPouch)->m_X = 30;
    ContainerWindow(kPouch)->m_Y = 250;
    CGump* journal = OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
    ASSERT_NE(journal, nullptr);
    journal->m_X = 630 - journal->m_Width;
    journal->m_Y = 10;
    CGump::Attach(new CSpelliconGump(250, 400, kSpell), nullptr, 0);
    CGump::Attach(new CSkilliconGump(320, 404, kSkill), nullptr, 0);
    const std::vector<Placed> layout = Layout();
    ASSERT_EQ(layout.size(), 5u);
    const std::vector<uint16_t> before = PaintGumps();

    LogOut();
    asked.clear();
    EXPECT_TRUE(Layout().empty());
    // The journal keeps its lines across a logout; emptied here so that the second login's
    // lines stand where the first login's stood and the two pictures can be compared.
    FreeJournal();
    InitJournal();

    // Logging in reads the desktop: the journal and the icons at once, then one container
    // every three seconds, the backpack first.
    LogIn(server);
    ASSERT_TRUE(RunUntil(
        server,
        [] {
            ProcessContainerReopenQueue();
            return ContainerWindow(kPouch) != nullptr && g_ContainerReopenDone;
        },
        15000));
    EXPECT_EQ(asked, (std::vector<uint32_t>{kBackpack, kPouch}));
    EXPECT_EQ(g_DesktopLoading, 0);
    EXPECT_EQ(Layout(), layout);
    const std::vector<uint16_t> after = PaintGumps();
    EXPECT_EQ(after, before) << "the same picture";
    EXPECT_TRUE(MatchesCommittedPicture("desktop_end_to_end", g_BackBufferWidth, g_BackBufferHeight,
                                        PixelsToRgb(after, false)));
}

} // namespace
} // namespace desktop_end_to_end_test
