// Helpers of the world-model suites: a clean world for every test and a temporary
// installation that the file manager finds.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <span>
#include <string>

#include "base/file_manager.h"
#include "child_process.h"
#include "platform/registry.h"
#include "world/object_lists.h"
#include "world/object_updates.h"
#include "world/player.h"
#include "world/tile_data.h"
#include "world/world_state.h"

// The world back at its start, every world object destroyed, and a check that no list keeps a
// member behind.
inline void ClearWorld() {
    ResetWorldState();
    EXPECT_TRUE(g_TopLevelObjects.IsEmpty());
    EXPECT_TRUE(g_WorldObjects.IsEmpty());
    EXPECT_TRUE(g_Mobiles.IsEmpty());
    EXPECT_TRUE(g_LightSources.IsEmpty());
    EXPECT_TRUE(g_AnimatedObjects.IsEmpty());
    EXPECT_TRUE(g_FoliageObjects.IsEmpty());
    EXPECT_TRUE(g_PlacedStatics.IsEmpty());
    EXPECT_EQ(g_MobileCount, 0);
}

// Fresh tile-data rows (all zero) and an empty world around every test.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorldState();
        ParseTiledata({});
    }
    void TearDown() override { ClearWorld(); }
    static StaticTiledata& Tile(int id) { return g_StaticTiledata[id]; }
};

// A temporary installation folder named by the registry store's "ExePath".
class CTempInstall {
public:
    CTempInstall() : m_Dir(MakeTempDir("qm-world")) {
        platform::SetRegistryFilePath(m_Dir + "/registry");
        platform::RegistrySet(platform::kClientRegistryKey, "ExePath", m_Dir + "/client.exe");
        ShutdownFileManager();
    }
    ~CTempInstall() {
        ShutdownFileManager();
        platform::SetRegistryFilePath("");
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }
    const std::string& Dir() const { return m_Dir; }
    void Write(const std::string& name, std::span<const uint8_t> bytes) const;
    void WriteText(const std::string& name, const std::string& text) const;

private:
    std::string m_Dir;
};

// One object of graphic `graphic` and amount 1 at (x, y) as the server's world item message
// gives it.
inline WorldObjectRecord ObjectRecordAt(uint32_t serial, uint16_t graphic, int32_t x, int32_t y) {
    WorldObjectRecord record;
    record.serial = serial;
    record.graphic = graphic;
    record.amount = 1;
    record.x = x;
    record.y = y;
    return record;
}
