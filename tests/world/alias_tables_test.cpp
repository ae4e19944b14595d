// The alias tables as the world applies them: the body rule, the art table's tile-data pass,
// and the ten tables of an installation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/alias_tables.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/synthetic_world.h"
#include "world/alias_table_variants.h"
#include "world/body_conversions.h"
#include "world/tile_data.h"
#include "world/world_state.h"

namespace {

class AliasTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        CFilesTestEnvironment::UseInstallation(install.Path().string());
        SetAliasBodyCoverage(IsBodyInAvailableAnimationSet);
    }
    // The environment puts base back afterwards (the alias tables among it).
    void TearDown() override { ResetWorldState(); }
    std::string Def(const char* name, const std::string& text) { return install.Write(name, text).string(); }

    CFilesTestEnvironment env;
    CTempFolder install;
};

TEST_F(AliasTablesTest, FirstLineWinsUnlessTheBodyIsConverted) {
    CAliasTable table;
    g_BodyConversions[300][2] = 12; // body 300 lives in animation set 3, which is always there
    table.Load(Def("body.def", "# bodies\n300 {1} 5\n300 {2} 6\n900 {3} 7\n900 {4} 8\nbad line\n"));
    EXPECT_EQ(table.GetLineCount(), 4);
    EXPECT_FALSE(table.HasAlias(300));
    EXPECT_EQ(table.ResolveAlias(300, 0), 300);
    EXPECT_EQ(table.GetAliasHue(300), 6); // the later line replaced the entry
    EXPECT_TRUE(table.HasAlias(900));
    EXPECT_EQ(table.ResolveAlias(900, 0), 3);
    EXPECT_EQ(table.GetAliasHue(900), 7);
    EXPECT_EQ(table.ResolveAlias(901, 0), 901);
}

TEST_F(AliasTablesTest, SyntheticInstallationTables) {
    ASSERT_FALSE(env.MakeSyntheticInstallation().empty());
    std::vector<StaticTiledata> statics(kTiledataCount);
    g_StaticTiledata = statics.data();
    using namespace synthetic;
    // A partially hued static that an alias replaces by art without the flag loses it.
    statics[50].flags = kTileFlagPartialHue;
    statics[kStaticCloak].flags = kTileFlagPartialHue;
    BuildCacheFilePath();
    OpenDataFiles();
    ASSERT_TRUE(g_AliasTables.LoadAll());

    CAliasTable* art = g_AliasTables.Get(CAliasTables::kArt);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->ResolveAlias(0x4000 + 50, 0), 0x4000 + kStaticTree);
    EXPECT_EQ(art->GetAliasHue(0x4000 + 50), 33);
    EXPECT_EQ(statics[50].flags & kTileFlagPartialHue, 0u);
    EXPECT_NE(statics[kStaticCloak].flags & kTileFlagPartialHue, 0u);

    // Sound 0 is only a header, so its alias applies; gump 100 has no art.
    EXPECT_TRUE(g_AliasTables.Get(CAliasTables::kSound)->HasAlias(0));
    EXPECT_TRUE(g_AliasTables.Get(CAliasTables::kGump)->HasAlias(100));
    for (int table = 0; table < CAliasTables::kTableCount; ++table)
        EXPECT_NE(g_AliasTables.Get(static_cast<CAliasTables::Table>(table)), nullptr);
    g_AliasTables.FreeAll();
    EXPECT_EQ(g_AliasTables.Get(CAliasTables::kArt), nullptr);
}

TEST_F(AliasTablesTest, ArtAndSoundAliasesOnlyCoverWhatIsMissing) {
    CIndexedFileBuilder art, sounds;
    const std::vector<uint8_t> image(20, 1);
    art.SetEntry(0x4000 + 1, image);
    sounds.SetEntry(1, std::vector<uint8_t>(40, 0));  // header only
    sounds.SetEntry(2, std::vector<uint8_t>(400, 0)); // header and samples
    sounds.SetRawEntry(3, -1, 0, 0);
    ASSERT_TRUE(art.Write(install.Path() / "artidx.mul", install.Path() / "art.mul"));
    ASSERT_TRUE(sounds.Write(install.Path() / "soundidx.mul", install.Path() / "sound.mul"));
    for (const char* name :
         {"map0.mul", "staidx0.mul", "statics0.mul", "anim.idx", "anim.mul", "texidx.mul", "texmaps.mul",
          "gumpidx.mul", "gumpart.mul", "multi.idx", "multi.mul", "skills.idx", "skills.mul"})
        install.Write(name, "0123456789ab");
    BuildCacheFilePath();
    OpenDataFiles();

    CArtAliasTable artTable;
    artTable.Load(Def("art.def", "16385 {16386} 0\n16387 {16386} 0\n"));
    EXPECT_FALSE(artTable.HasAlias(0x4000 + 1));
    EXPECT_TRUE(artTable.HasAlias(0x4000 + 3));

    CSoundAliasTable soundTable;
    soundTable.Load(Def("sound.def", "1 {9} 0\n2 {9} 0\n3 {9} 0\n1000 {9} 0\n"));
    EXPECT_TRUE(soundTable.HasAlias(1));
    EXPECT_FALSE(soundTable.HasAlias(2));
    EXPECT_TRUE(soundTable.HasAlias(3));
    EXPECT_TRUE(soundTable.HasAlias(1000)); // beyond the index: no data of its own
}

} // namespace
