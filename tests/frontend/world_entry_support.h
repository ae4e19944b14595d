// The end-to-end tests that enter the world: the front-end fixture with the installation's
// data files mapped afresh, the world as the start-up makes it, and all of it undone after.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/data_files.h"
#include "front_end_support.h"
#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/mouse.h"
#include "platform/window.h"
#include "support/journal_texts.h"
#include "support/scene_fixtures.h"
#include "support/scripted_input.h"
#include "windows/container_gump.h"
#include "windows/game_area.h"
#include "windows/windows_state.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
#include "world/view_centre.h"
#include "world/view_size.h"
#include "world/world_objects.h"
#include "world/world_state.h"

class WorldEntryTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        BuildCacheFilePath();
        OpenDataFiles();
    }
    void TearDown() override {
        // The mouse module keeps the pointer where a test's events left it, over the world the
        // next test draws (which then shows what lies under it as hovered).
        InitMouseState();
        m_DefaultWorld.reset();
        ResetWorldState();
        ResetWindowsState();
        TearDownWorldView();
        FreeTiledata();
        CloseDataFiles();
        FrontEndTest::TearDown();
    }

    // The serials of what lies in the container, in order.
    static std::vector<uint32_t> ContentsOf(uint32_t serial) {
        std::vector<uint32_t> serials;
        if (CItem* item = FindObjectBySerial(serial); item && item->IsContainer())
            for (CStaticObject* content = static_cast<CContainerItem*>(item)->m_FirstContent; content;
                 content = content->m_LinkNext)
                serials.push_back(static_cast<CItem*>(content)->GetSerial());
        std::sort(serials.begin(), serials.end());
        return serials;
    }

    // The client's requests of one kind the server received since the mark, whole.
    static std::vector<Bytes> SentSince(const CScriptedServer& server, size_t mark, uint8_t id) {
        std::vector<Bytes> messages;
        for (size_t i = mark; i < server.ReceivedMessages().size(); ++i)
            if (server.ReceivedMessages()[i].message[0] == id)
                messages.push_back(server.ReceivedMessages()[i].message);
        return messages;
    }

    // A screen point of the game area where the object is picked, the middle one of the points
    // that pick it.
    static bool ScreenPointOn(CSceneObject* object, int32_t& x, int32_t& y) {
        if (!object) return false;
        CentreScrollOn(g_ViewX, g_ViewY);
        std::vector<std::pair<int32_t, int32_t>> hits;
        const Rect& rect = object->m_ScreenRect;
        for (int32_t sy = rect.top; sy < rect.bottom; ++sy)
            for (int32_t sx = rect.left; sx < rect.right; ++sx)
                if (PickObjectAt(sx - g_ViewScrollX, sy - g_ViewScrollY, true) == object)
                    hits.emplace_back(sx - g_ViewScrollX, sy - g_ViewScrollY);
        if (hits.empty()) return false;
        x = hits[hits.size() / 2].first + g_GameAreaOffsetX;
        y = hits[hits.size() / 2].second + g_GameAreaOffsetY;
        return true;
    }
    // A screen point on the item's picture in the container's window.
    static bool ScreenPointOn(const CContainerGump* window, uint32_t serial, int32_t& x, int32_t& y) {
        std::vector<std::pair<int32_t, int32_t>> hits;
        for (int32_t ly = 0; ly < window->m_Height; ++ly)
            for (int32_t lx = 0; lx < window->m_Width; ++lx)
                if (const CItem* item = window->ItemAt(lx, ly); item && item->GetSerial() == serial)
                    hits.emplace_back(lx, ly);
        if (hits.empty()) return false;
        window->GetScreenPosition(x, y);
        x += hits[hits.size() / 2].first;
        y += hits[hits.size() / 2].second;
        return true;
    }
    // One click, or two within the double-click time, of the left button at a screen point.
    static void ClickAt(int32_t x, int32_t y) {
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseMove, x, y),
                         MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y)});
    }
    static void DoubleClickAt(int32_t x, int32_t y) {
        ClickAt(x, y);
        PlayMouseEvents({MouseEvent(platform::EventKind::MouseDown, x, y),
                         MouseEvent(platform::EventKind::MouseUp, x, y)});
    }
    // A click a few pixels into a control.
    static void ClickOn(CGump* control) {
        int32_t x = 0, y = 0;
        control->GetScreenPosition(x, y);
        ClickAt(x + 4, y + 4);
    }
    // The first window of the gump list the test takes, or null.
    static CGump* FindGump(const std::function<bool(CGump*)>& wanted) {
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
            if (wanted(gump)) return gump;
        return nullptr;
    }
    // The player types the words into the speech line and presses Enter.
    static void Say(const std::string& words) {
        for (char c : words)
            DispatchGameKey(static_cast<uint8_t>(c));
        DispatchGameKey(13);
    }
    // Whether a line of the journal holds the text.
    static bool JournalHas(const std::string& part) {
        for (const std::string& line : JournalTexts())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // The test server of the default world (scripts/run's) started, and the player logged in to it
    // through the front end: Nell on the first server. Call it through ASSERT_NO_FATAL_FAILURE.
    void EnterDefaultWorld() {
        Scenario scenario;
        ASSERT_TRUE(LoadTestScenario("example.txt", scenario));
        m_DefaultWorld = std::make_unique<CScriptedServer>(scenario);
        ASSERT_TRUE(m_DefaultWorld->Start());
        UseLoginServers({m_DefaultWorld->LoginPort()});
        ASSERT_TRUE(LogInThroughFrontEnd(*m_DefaultWorld, 0));
    }
    std::unique_ptr<CScriptedServer> m_DefaultWorld;

    // As the start-up makes it: the tile data, the view centred on (viewX, viewY), the hidden
    // game area, and the player to be placed by the server.
    static void StartWorld(int32_t viewX, int32_t viewY) {
        // The world starts over first: its reset frees the tile data.
        ResetWorldState();
        InitTiledata();
        ResetWorldView(640, 480, viewX, viewY);
        g_GameAreaGump = new CMapGump;
        g_GameAreaGump->m_Visible = 0;
        g_Player = new CPlayerMobile(0);
    }
};
