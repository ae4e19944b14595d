#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "base/data_files.h"
#include "base/files_test_environment.h"
#include "tools/make_install/indexed_file.h"
#include "tools/make_install/synthetic_world.h"
#include "world/body_conversions.h"
#include "world/tile_data.h"

namespace {

TEST(AliasLineTest, Grammar) {
    struct Case {
        const char* line;
        bool valid;
        uint16_t id;
        std::vector<uint16_t> aliases;
        int32_t hue;
    } const cases[] = {
        {"500 {501, 502} 33", true, 500, {501, 502}, 33},
        {"500 {  -5 ,6,} -1", true, 500, {5, 6}, -1},
        {"  500 {501} 33 # note", true, 500, {501}, 33},
        {"500\t{}\t0\r\n", true, 500, {}, 0},
        {"500 anything { x7y , 8 } hue=12", true, 500, {7, 8}, 12},
        {"-1 {70000} 0", true, 0xFFFF, {70000 & 0xFFFF}, 0},
        {"500 {501 502} 33", false, 0, {}, 0},
        {"500 {501} 33 x", false, 0, {}, 0},
        {"500 {501 33", false, 0, {}, 0},
        {"500 501} 33", false, 0, {}, 0},
        {"500 {501}", false, 0, {}, 0},
        {"500 {501} -", false, 0, {}, 0},
        {"x500 {501} 3", false, 0, {}, 0},
        {"# 500 {501} 3", false, 0, {}, 0},
        {"   ", false, 0, {}, 0},
        {"", false, 0, {}, 0},
    };
    for (const Case& c : cases) {
        std::optional<AliasLine> line = ParseAliasLine(c.line);
        ASSERT_EQ(line.has_value(), c.valid) << c.line;
        if (!line) continue;
        EXPECT_EQ(line->id, c.id) << c.line;
        EXPECT_EQ(line->entry.aliases, c.aliases) << c.line;
        EXPECT_EQ(line->entry.hue, c.hue) << c.line;
    }
}

TEST(AliasLineTest, RandomLinesNeverReadOutside) {
    std::mt19937 random(1234);
    const std::string alphabet = "0123456789{},-# \tx";
    for (int i = 0; i < 5000; ++i) {
        std::string line(random() % 40, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        // Sized exactly, so the sanitizers see any read past the end.
        std::vector<char> exact(line.begin(), line.end());
        (void)ParseAliasLine(std::string_view(exact.data(), exact.size()));
    }
}

class AliasTablesTest : public ::testing::Test {
protected:
    void SetUp() override { CFilesTestEnvironment::UseInstallation(install.Path().string()); }
    void TearDown() override {
        for (auto& row : g_BodyConversions)
            row[0] = row[1] = row[2] = -1;
        g_StaticTiledata = nullptr;
        g_AliasTables.FreeAll();
    }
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

TEST_F(AliasTablesTest, PicksRepeatTheClassicGeneratorWithoutTouchingIt) {
    CAliasTable table;
    table.Load(Def("gump.def", "10 {1, 2, 3} 0\n11 {4, 5} 0\n12 {} 0\n"));
    EXPECT_EQ(table.ResolveAlias(10, 0), 3); // first draw after seed 0 is 38
    EXPECT_EQ(table.ResolveAlias(11, 0), 4);
    EXPECT_EQ(table.ResolveAlias(12, 0), 12);
    for (uint32_t seed : {1u, 77u, 0xDEADBEEFu}) {
        CrtSrand(seed);
        uint16_t expected = static_cast<uint16_t>(1 + CrtRand() % 3);
        EXPECT_EQ(table.ResolveAlias(10, seed), expected) << seed;
    }

    CrtSrand(4242);
    const int first = CrtRand();
    CrtSrand(4242);
    table.ResolveAlias(10, 0);
    table.ResolveAlias(11, 99);
    EXPECT_EQ(CrtRand(), first);
}

TEST_F(AliasTablesTest, LongLinesAreReadInPieces) {
    CAliasTable table;
    std::string longComment = "# " + std::string(300, 'c') + "\n";
    // The tail of the overlong comment is a line of its own, and it is no alias line.
    table.Load(Def("anim1.def", longComment + "7 {8} 1\n" + std::string(250, ' ') + "9 {10} 2\n"));
    EXPECT_TRUE(table.HasAlias(7));
    EXPECT_FALSE(table.HasAlias(9));
    EXPECT_EQ(table.GetLineCount(), 1);

    CAliasTable missing;
    missing.Load((install.Path() / "none.def").string());
    EXPECT_EQ(missing.GetLineCount(), 0);
    EXPECT_FALSE(missing.HasAlias(7));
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
