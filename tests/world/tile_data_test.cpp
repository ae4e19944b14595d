#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "base/byte_order.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "base/reports.h"
#include "tools/make_install/byte_writer.h"
#include "tools/make_install/install_writer.h"
#include "world/object_lists.h"
#include "world/object_pools.h"
#include "world/placement.h"
#include "world/tile_data.h"
#include "world_test_support.h"

namespace {

// One group as the patch message carries it: header, then 32 entries in the file layout.
std::vector<uint8_t> StaticGroup(int firstId, const std::vector<StaticTileInfo>& rows) {
    std::vector<StaticTileInfo> statics(firstId + rows.size());
    std::copy(rows.begin(), rows.end(), statics.begin() + firstId);
    std::vector<uint8_t> file = EncodeTiledata({}, statics);
    size_t at = kStaticPartOffset + (firstId / 32) * kStaticGroupSize;
    return {file.begin() + at, file.begin() + at + kStaticGroupSize};
}

using TiledataTest = WorldTest;

TEST_F(TiledataTest, RowsComeFromTheWorkedOffsets) {
    // Markers at the offsets of land id 32, static id 0 and static id 16383.
    std::vector<uint8_t> file(kTiledataFileBytes);
    StoreU32LE(file.data() + 840, 0x11223344);
    StoreU32LE(file.data() + 428036, 0x55667788);
    StoreU32LE(file.data() + 1036251, 0x99AABBCC);
    ASSERT_EQ(kTiledataFileBytes, 1036288u);
    ParseTiledata(file);
    EXPECT_EQ(g_LandTiledata[32].flags, 0x11223344u);
    EXPECT_EQ(g_StaticTiledata[0].flags, 0x55667788u);
    EXPECT_EQ(g_StaticTiledata[16383].flags, 0x99AABBCCu);
    EXPECT_EQ(g_LandTiledata[31].flags, 0u);
}

TEST_F(TiledataTest, EveryFieldOfAGeneratedFileIsRead) {
    std::vector<LandTileInfo> land(40);
    land[33] = {0x40, 0x1234, "water"};
    std::vector<StaticTileInfo> statics(16384);
    statics[3000] = {0x800 | 0x4000, 7, 9, 0x00050003, 0x0190, 0x0021, 0xBEEF, 12, "gold coin%s%"};
    statics[16383] = {0x200, 1, 2, 3, 4, 5, 6, 7, "last of all twenty!!"};
    ParseTiledata(EncodeTiledata(land, statics));

    EXPECT_EQ(GetLandTileFlags(33), 0x40u);
    EXPECT_EQ(GetLandTiledata(33).textureId, 0x1234);
    EXPECT_STREQ(GetLandTiledata(33).name, "water");
    const StaticTiledata& coin = GetStaticTiledata(3000);
    EXPECT_EQ(coin.flags, 0x4800u);
    EXPECT_EQ(coin.weight, 7);
    EXPECT_EQ(coin.quality, 9);
    EXPECT_EQ(coin.data1, 0x00050003u);
    EXPECT_EQ(coin.animation, 0x0190);
    EXPECT_EQ(coin.data2, 0x0021);
    EXPECT_EQ(coin.data3, 0xBEEF);
    EXPECT_EQ(coin.height, 12);
    EXPECT_STREQ(coin.name, "gold coin%s%");
    // A name of the full 20 characters has no terminator of its own.
    EXPECT_EQ(std::string(GetStaticTiledata(16383).name, kTileNameLength), "last of all twenty!!");
}

TEST_F(TiledataTest, AShortFileFillsOnlyWholeEntriesAndLookupsStayInTheTables) {
    std::vector<StaticTileInfo> statics(2);
    statics[1].flags = 0x77;
    std::vector<uint8_t> file = EncodeTiledata({}, statics);
    file.resize(kStaticPartOffset + 4 + kStaticTileEntrySize * 2 - 1); // the second entry is cut
    Tile(1).flags = 0x55;
    ParseTiledata(file);
    EXPECT_EQ(Tile(1).flags, 0x55u);

    // Ids outside 0 to 16383 (a graphic plus a hostile offset) read an empty row.
    for (int32_t id : {-1, -128, 16384, 0x7FFF, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(GetStaticTileFlags(id), 0u) << id;
        EXPECT_EQ(GetLandTileFlags(id), 0u) << id;
    }
}

TEST_F(TiledataTest, LoadsThroughTheSearchPathsAndToleratesAMissingFile) {
    CTempInstall install;
    Tile(5).flags = 1;
    LoadTiledata(); // no file: nothing read, nothing reported
    EXPECT_EQ(Tile(5).flags, 1u);

    std::vector<StaticTileInfo> statics(6);
    statics[5].flags = kTileFlagFoliage;
    install.Write("tiledata.mul", EncodeTiledata({}, statics));
    LoadTiledata();
    EXPECT_EQ(Tile(5).flags, kTileFlagFoliage);
}

// A server's patch lasts to the next start: written into the installed file where it can be,
// else into the user's copy, which the next start reads in its place (and later patches go to
// as well). A patch out of range or cut short changes nothing, in memory or on disk.
TEST_F(TiledataTest, GroupPatchesAreReadBackAfterTheDataFilesStartAgain) {
    static bool s_Writable = true;
    SetInstallationWritableProbe([](const std::string&) { return s_Writable; });
    CFilesTestEnvironment env;
    const std::filesystem::path install = env.Home().Path() / "install";
    const std::filesystem::path userData = env.Home().Path() / "data";
    const std::vector<uint8_t> original = EncodeTiledata({}, {});
    ASSERT_EQ(original.size(), kTiledataFileBytes);

    std::vector<StaticTileInfo> rows(32);
    rows[4] = {kTileFlagSurface, 3, 0, 0, 0, 0, 0, 8, "table"};
    const std::vector<uint8_t> group = StaticGroup(64, rows);
    std::vector<LandTileInfo> land(40);
    land[35] = {0x40, 99, "lava"};
    const std::vector<uint8_t> landFile = EncodeTiledata(land, {});
    const std::span<const uint8_t> landGroup(landFile.data() + kLandGroupSize, kLandGroupSize);
    rows[4].flags = 0x1;
    const std::vector<uint8_t> otherGroup = StaticGroup(64, rows);
    // The file as both patches leave it.
    std::vector<uint8_t> patched = original;
    std::copy(group.begin(), group.end(), patched.begin() + kStaticPartOffset + 2 * kStaticGroupSize);
    std::copy(landGroup.begin(), landGroup.end(), patched.begin() + kLandGroupSize);

    // The client's data layer shut down and started again.
    auto restart = [&] {
        FreeTiledata();
        CFilesTestEnvironment::UseInstallation(install.string());
        InitTiledata();
    };
    for (const bool writable : {true, false}) {
        SCOPED_TRACE(writable ? "writable installation" : "read-only installation");
        std::error_code ec;
        std::filesystem::remove_all(userData, ec);
        ASSERT_TRUE(WriteFileBytes(install / "tiledata.mul", original));
        s_Writable = writable;
        restart();

        EXPECT_TRUE(WriteStaticTiledataGroup(512 + 2, group));
        EXPECT_EQ(Tile(68).flags, kTileFlagSurface);
        EXPECT_TRUE(WriteLandTiledataGroup(1, landGroup));
        EXPECT_EQ(GetLandTiledata(35).textureId, 99);
        // Out of range or cut short: refused, nothing changed.
        for (int32_t bad : {511, 1024, -1, 0})
            EXPECT_FALSE(WriteStaticTiledataGroup(bad, otherGroup)) << bad;
        EXPECT_FALSE(WriteStaticTiledataGroup(514, std::span(otherGroup).first(kStaticGroupSize - 1)));
        for (int32_t bad : {512, -1, 1023})
            EXPECT_FALSE(WriteLandTiledataGroup(bad, landGroup)) << bad;
        EXPECT_FALSE(WriteLandTiledataGroup(1, landGroup.first(100)));
        EXPECT_EQ(Tile(68).flags, kTileFlagSurface);

        restart();
        EXPECT_EQ(Tile(68).flags, kTileFlagSurface);
        EXPECT_EQ(Tile(68).height, 8);
        EXPECT_STREQ(Tile(68).name, "table");
        EXPECT_EQ(GetLandTiledata(35).textureId, 99);
        EXPECT_STREQ(GetLandTiledata(35).name, "lava");

        // Where it went.
        const std::filesystem::path copy = [&] {
            for (const auto& file : std::filesystem::recursive_directory_iterator(userData, ec))
                if (file.path().filename() == "tiledata.mul") return file.path();
            return std::filesystem::path();
        }();
        if (writable) {
            EXPECT_EQ(ReadFileBytes(install / "tiledata.mul"), patched);
            EXPECT_TRUE(copy.empty()) << copy;
        } else {
            EXPECT_EQ(ReadFileBytes(install / "tiledata.mul"), original) << "the installation is left alone";
            ASSERT_FALSE(copy.empty());
            EXPECT_EQ(ReadFileBytes(copy), patched);
            // Later patches go to the copy even once the installation could be written.
            s_Writable = true;
            std::vector<StaticTileInfo> last(32);
            last[0].flags = kTileFlagDoor;
            ASSERT_TRUE(WriteStaticTiledataGroup(512 + 511, StaticGroup(16352, last)));
            restart();
            EXPECT_EQ(ReadFileBytes(install / "tiledata.mul"), original);
            EXPECT_EQ(Tile(16352).flags, kTileFlagDoor);
            EXPECT_EQ(Tile(68).flags, kTileFlagSurface);
        }
        for (const auto& folder : {install, userData})
            for (const auto& file : std::filesystem::recursive_directory_iterator(folder, ec))
                EXPECT_NE(file.path().extension(), ".tmp") << file.path();
    }
    FreeTiledata();
    SetInstallationWritableProbe(nullptr);
}

// A copy of the tile data that was cut short must not hide the installed file: the installed
// rows are read, one report line says so, and the next patch makes the copy anew.
TEST_F(TiledataTest, ADamagedCopyGivesWayToTheInstalledFile) {
    SetInstallationWritableProbe([](const std::string&) { return false; });
    CFilesTestEnvironment env;
    const std::filesystem::path install = env.Home().Path() / "install";
    const std::filesystem::path userData = env.Home().Path() / "data";
    std::vector<StaticTileInfo> statics(69);
    statics[68].flags = kTileFlagFoliage;
    ASSERT_TRUE(WriteFileBytes(install / "tiledata.mul", EncodeTiledata({}, statics)));
    std::vector<ReportRecord> reports;
    SetReportSink([&](const ReportRecord& record) { reports.push_back(record); });
    auto restart = [&] {
        FreeTiledata();
        CFilesTestEnvironment::UseInstallation(install.string());
        reports.clear();
        InitTiledata();
    };
    std::vector<StaticTileInfo> rows(32);
    rows[4].flags = kTileFlagSurface;

    for (const uintmax_t cut : {uintmax_t{0}, uintmax_t{kTiledataFileBytes - 1}}) {
        SCOPED_TRACE(cut);
        std::error_code ec;
        std::filesystem::remove_all(userData, ec);
        restart();
        ASSERT_TRUE(WriteStaticTiledataGroup(512 + 2, StaticGroup(64, rows)));
        std::filesystem::path copy;
        for (const auto& file : std::filesystem::recursive_directory_iterator(userData, ec))
            if (file.path().filename() == "tiledata.mul") copy = file.path();
        ASSERT_FALSE(copy.empty());
        std::filesystem::resize_file(copy, cut);

        restart();
        EXPECT_EQ(Tile(68).flags, kTileFlagFoliage);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find("\"tiledata.mul\""), std::string::npos) << reports[0].text;

        ASSERT_TRUE(WriteStaticTiledataGroup(512 + 2, StaticGroup(64, rows)));
        restart();
        EXPECT_EQ(Tile(68).flags, kTileFlagSurface);
        EXPECT_TRUE(reports.empty());
    }
    FreeTiledata();
    SetReportSink({});
    SetInstallationWritableProbe(nullptr);
}

TEST_F(TiledataTest, APatchThatMakesALightSourceLightsPlacedObjectsAtOnce) {
    CStaticObject* lamp = CreatePooledStatic(70);
    lamp->PlaceInWorld(PackPosition(10, 10), 0);
    CStaticObject* fire = CreatePooledStatic(71);
    fire->PlaceInWorld(PackPosition(11, 10), 0);
    Tile(71).flags = kTileFlagAnimated;
    RebuildLightAndAnimatedLists();
    EXPECT_FALSE(lamp->m_InLightList);

    std::vector<StaticTileInfo> rows(32);
    rows[70 - 64].flags = kTileFlagLightSource;
    ASSERT_TRUE(WriteStaticTiledataGroup(514, StaticGroup(64, rows)));
    EXPECT_TRUE(lamp->m_InLightList);
    EXPECT_EQ(g_LightSources.Head(), lamp);
    // Row 71 lost its animated bit with the same patch.
    EXPECT_TRUE(g_AnimatedObjects.IsEmpty());
}

} // namespace
