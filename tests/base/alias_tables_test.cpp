#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/alias_tables.h"
#include "base/crt_random.h"
#include "base/files_test_environment.h"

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

// The numbers written between a line's first braces, each kept to 16 bits.
std::vector<uint16_t> NumbersInBraces(const std::string& line) {
    std::vector<uint16_t> numbers;
    const size_t open = line.find('{');
    const size_t close = line.find('}', open);
    for (size_t i = open + 1; i < close;) {
        if (line[i] < '0' || line[i] > '9') {
            ++i;
            continue;
        }
        uint32_t value = 0;
        for (; i < close && line[i] >= '0' && line[i] <= '9'; ++i)
            value = (value * 10 + static_cast<uint32_t>(line[i] - '0')) & 0xFFFF;
        numbers.push_back(static_cast<uint16_t>(value));
    }
    return numbers;
}

TEST(AliasLineTest, RandomLinesNeverReadOutside) {
    std::mt19937 random(1234);
    const std::string alphabet = "0123456789{},-# \tx";
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string line(random() % 40, ' ');
        for (char& c : line)
            c = alphabet[random() % alphabet.size()];
        // Sized exactly, so the sanitizers see any read past the end.
        std::vector<char> exact(line.begin(), line.end());
        const std::optional<AliasLine> parsed = ParseAliasLine(std::string_view(exact.data(), exact.size()));
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            EXPECT_FALSE(parsed) << line;
            continue;
        }
        if (!parsed) continue;
        ++accepted;
        // An accepted line has its list in braces, and the list is every number in them.
        ASSERT_NE(line.find('{'), std::string::npos) << line;
        ASSERT_NE(line.find('}', line.find('{')), std::string::npos) << line;
        EXPECT_EQ(parsed->entry.aliases, NumbersInBraces(line)) << line;
    }
    EXPECT_GT(accepted, 0) << "the random lines reach the accepting end of the grammar";
}

class AliasTablesTest : public ::testing::Test {
protected:
    void SetUp() override { CFilesTestEnvironment::UseInstallation(install.Path().string()); }
    std::string Def(const char* name, const std::string& text) { return install.Write(name, text).string(); }

    CFilesTestEnvironment env;
    CTempFolder install;
};

TEST_F(AliasTablesTest, PicksFollowTheSeedAndLeaveTheSharedGeneratorAlone) {
    CAliasTable table;
    table.Load(Def("gump.def", "10 {1, 2, 3} 0\n11 {4, 5} 0\n12 {} 0\n"));
    // The pick is the generator's first draw after the caller's seed; the shared sequence goes
    // on where it was, so a clock-seeded run does not restart it at every aliased drawing.
    struct Case {
        uint16_t id;
        uint32_t seed;
        uint16_t expected;
    } const cases[] = {
        {10, 0, 3},              // the first draw after seed 0 is 38: 38 % 3 picks the third
        {11, 0, 4}, {12, 0, 12}, // an empty list gives the id itself
        {10, 2, 1}, {10, 7, 2},  {11, 1, 5}, {10, 0xDEADBEEFu, 2}, {13, 77, 13}, // no alias
    };
    CrtSrand(0);
    const int firstAfterZero = CrtRand();
    EXPECT_EQ(firstAfterZero, 38);
    for (const Case& c : cases) {
        CrtSetRandState(4242);
        EXPECT_EQ(table.ResolveAlias(c.id, c.seed), c.expected) << c.id << " " << c.seed;
        EXPECT_EQ(CrtRandState(), 4242u) << c.id << " " << c.seed;
    }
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

} // namespace
