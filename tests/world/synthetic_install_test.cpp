/*
 * Writes pieces of the synthetic installation into a temporary folder and reads them back through
 * the client's loaders, so that writer and loader must agree on the format. Writing has to come
 * before loading. The loaders fill global tables, which the tests then inspect.
 */
#include <gtest/gtest.h>

#include "tools/make_install/install_writer.h"
#include "tools/make_install/synthetic_world.h"
#include "world/body_conversions.h"
#include "world/object_names.h"
#include "world/speech_keywords.h"
#include "world/tile_data.h"
#include "world_test_support.h"

namespace {

using SyntheticInstallTest = WorldTest;

TEST_F(SyntheticInstallTest, TileDataAndBodyConversionsOfTheWrittenInstallationLoad) {
    CTempInstall install;
    ASSERT_TRUE(WriteTiledataFile(install.Dir()));
    ASSERT_TRUE(WriteBodyConversionFile(install.Dir()));
    LoadTiledata();
    EXPECT_EQ(GetLandTiledata(synthetic::kLandWater).textureId, synthetic::kLandWater);
    EXPECT_TRUE(GetLandTileFlags(synthetic::kLandWater) & kTileFlagImpassable);
    EXPECT_TRUE(GetStaticTileFlags(synthetic::kStaticLamp) & kTileFlagLightSource);
    EXPECT_EQ(GetStaticTileHeight(synthetic::kStaticTree), 20);
    EXPECT_EQ(FormatTiledataName(synthetic::kStaticCoins, false), "a coin");
    EXPECT_EQ(FormatTiledataName(synthetic::kStaticCoins, true), "coins");

    EXPECT_TRUE(LoadBodyConversions());
    EXPECT_EQ(GetBodyConversion(401, 2), 12);
    EXPECT_EQ(GetBodyConversion(402, 1), 17);
    // Body 402 has a value under 1 but none under 3, and the absence reads as -1.
    EXPECT_EQ(GetBodyConversion(402, 3), -1);
    // The table is global and outlives this test, so it goes back to no conversions.
    for (auto& row : g_BodyConversions)
        for (int32_t& set : row)
            set = -1;
}

TEST_F(SyntheticInstallTest, TheSpeechKeywordsOfTheWrittenInstallationLoad) {
    CTempInstall install;
    ASSERT_TRUE(WriteSpeechFile(install.Dir()));
    LoadSpeechKeywords();
    // ASSERT, because the indexes below reach up to 7.
    ASSERT_EQ(g_SpeechKeywords.size(), 8u);
    EXPECT_EQ(g_SpeechKeywords[0].pattern, "*guards*");
    EXPECT_EQ(g_SpeechKeywords[1].id, 2);
    EXPECT_EQ(g_SpeechKeywords[7].id, 0x3C);
    FreeSpeechKeywords();
}

} // namespace
