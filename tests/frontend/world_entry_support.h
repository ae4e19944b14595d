// The end-to-end tests that enter the world: the front-end fixture with the installation's
// data files mapped afresh, the world as the start-up makes it, and all of it undone after.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/data_files.h"
#include "front_end_support.h"
#include "support/scene_fixtures.h"
#include "windows/game_area.h"
#include "windows/windows_state.h"
#include "world/player.h"
#include "world/serial_index.h"
#include "world/tile_data.h"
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
