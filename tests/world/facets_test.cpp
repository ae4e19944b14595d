/*
 * Checks the table of facets and the table of body conversions, the first by its fixed rows and
 * the second by text parsed from a file. Facet numbers 0 to 4 are valid; setting a bad one is
 * refused, while asking for a column of one is fatal. To survive the fatal path, the exit
 * functions are replaced by one that throws, so control comes back to the test after the report.
 * Body conversions are tried first as single lines and then as whole files, with -1 as the answer
 * wherever there is no entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/reports.h"
#include "platform/exit.h"
#include "platform/message_box.h"
#include "world/body_conversions.h"
#include "world/facets.h"
#include "world/feature_flags.h"
#include "world_test_support.h"

namespace {

// A type of its own, so that the catch below takes only a program end and no other exception.
struct ProgramEnded {
    int code;
};
// The caller counts on an exit that does not come back. Throwing keeps that promise, and the code
// after the fatal call is not run.
[[noreturn]] void ThrowOnExit(int code) {
    throw ProgramEnded{code};
}

// Fatal reports end in an exception here instead of the end of the test program.
class FacetTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetExitFunction(&ThrowOnExit);
        platform::SetImmediateExitFunction(&ThrowOnExit);
        // Answers Ok at once, so a fatal report does not wait for someone to click.
        platform::SetMessageBoxHook([](const std::string&, const std::string&, platform::MessageBoxButtons,
                                       platform::MessageBoxIcon) { return platform::MessageBoxResult::Ok; });
    }
    void TearDown() override {
        // The hooks are taken out again, or an exit in a later test would throw from here.
        platform::SetExitFunction(nullptr);
        platform::SetImmediateExitFunction(nullptr);
        platform::SetMessageBoxHook(nullptr);
        ResetWorldState();
    }
};

// The facet varies along with the column, so a shifted row is noticed as well as a swapped column.
TEST_F(FacetTest, ColumnsOfTheTable) {
    EXPECT_EQ(GetFacetWidth(0), 6144);
    EXPECT_EQ(GetFacetWrapWidth(1), 5120);
    EXPECT_EQ(GetFacetHeight(2), 1600);
    EXPECT_EQ(GetFacetWrapHeight(3), 2048);
    EXPECT_EQ(GetFacetStaticsFileId(4), 46);
    EXPECT_EQ(GetFacetStaticsIndexFileId(2), 33);
    EXPECT_EQ(GetFacetMapPatchFileId(1), 28);
    EXPECT_EQ(GetFacetStaticsPatchFileId(3), 24);
    EXPECT_EQ(GetFacetStaticsPatchIndexFileId(0), 17);
    EXPECT_EQ(GetFacetMapFileId(1), GetFacetMapFileId(0)); // the first two share their map
    EXPECT_STREQ(GetFacetName(4), "Rozeze Rariroz");
    // A name can be asked for with any number, unlike the other columns, where an unknown facet
    // ends the program.
    EXPECT_STREQ(GetFacetName(-1), "Unknown");
    EXPECT_STREQ(GetFacetName(9), "Unknown");
}

// A facet is found when its whole name occurs somewhere in the text; 5, one past the last facet,
// means none. "the isle of Rozeze" has only half of the name of facet 4 and so gives 5, and the
// placeholder "Unknown" is not a name that can be found.
TEST_F(FacetTest, FindFacetByName) {
    struct Case {
        const char* text;
        int facet;
    } cases[] = {
        {"Welcome to Duvevav", 1},
        {"Vizurav and Duvevav", 0},
        {"Duvevav and Vizurav", 0}, // rows are tried in order
        {"the isle of Rozeze", 5},
        {"Rozeze Rariroz", 4},
        {"vizurav", 5}, // case matters
        {"", 5},
        {"Unknown", 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindFacetByName(c.text), c.facet) << c.text;
}

TEST_F(FacetTest, AFacetFromTheServerIsCheckedWhereItArrives) {
    EXPECT_TRUE(SetCurrentFacet(3));
    EXPECT_EQ(g_CurrentFacet, 3);
    // 5 is the first number past the table; the others are far outside or negative. A refused
    // number must leave the current facet at 3.
    for (int bad : {5, 255, -1, 1000}) {
        EXPECT_FALSE(IsValidFacet(bad));
        EXPECT_FALSE(SetCurrentFacet(bad));
    }
    EXPECT_EQ(g_CurrentFacet, 3);
    EXPECT_FALSE(IsCriminalWarningFacet());
    ASSERT_TRUE(SetCurrentFacet(0));
    EXPECT_TRUE(IsCriminalWarningFacet());
    ASSERT_TRUE(SetCurrentFacet(2));
    g_CriminalWarningEverywhere = 1;
    EXPECT_TRUE(IsCriminalWarningFacet());
}

TEST_F(FacetTest, AColumnOfAnUnknownFacetIsFatal) {
    std::string report;
    // The sink writes into the local string, so it is removed below before that string goes.
    SetReportSink([&](const ReportRecord& record) { report = record.text; });
    try {
        GetFacetWidth(7);
        // Reached only if the call returns, which means the exit function was not called.
        FAIL() << "the program should have ended";
    } catch (const ProgramEnded&) {
    }
    SetReportSink(nullptr);
    EXPECT_NE(report.find("Unknown facet 7."), std::string::npos) << report;
}

class BodyConversionTest : public ::testing::Test {
protected:
    void TearDown() override { ResetWorldState(); }
};

// A line needs four numbers, a body and its three sets. Tabs and a comment at the end are
// accepted, but a missing number or a word in place of one drops the whole line.
TEST_F(BodyConversionTest, LinesAreParsedOrSkipped) {
    auto line = ParseBodyConversionLine("400 -1 12 -1");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->body, 400);
    EXPECT_EQ(line->sets[0], -1);
    EXPECT_EQ(line->sets[1], 12);
    EXPECT_EQ(line->sets[2], -1);
    EXPECT_TRUE(ParseBodyConversionLine("\t7\t1 2 3 # comment"));
    for (const char* skipped : {"", "# 400 1 2 3", "400 1 2", "400", "body 1 2 3", "400 1 x 3"})
        EXPECT_FALSE(ParseBodyConversionLine(skipped)) << skipped;
}

// Sets are numbered from 1 when asked for, while a parsed line stores them from 0: the 12 in "400
// -1 12 -1" is sets[1] above and set 2 here.
TEST_F(BodyConversionTest, TheFileFillsTheTable) {
    CTempInstall install;
    EXPECT_FALSE(LoadBodyConversions()); // no file: false, the table stays -1
    EXPECT_EQ(GetBodyConversion(400, 2), -1);

    install.WriteText("bodyconv.def", "# body set1 set2 set3\n"
                                      "\n"
                                      "400 -1 12 -1\n"
                                      "401 5 6 7\n"
                                      "402 9\n"       // fewer than four numbers: skipped
                                      "401 8 -1 -1\n" // a later line replaces an earlier one
                                      "16384 1 1 1\n" // outside the table
                                      "-3 1 1 1\r\n"
                                      "403 1 2 3"); // no line end
    EXPECT_TRUE(LoadBodyConversions());
    EXPECT_EQ(GetBodyConversion(400, 1), -1);
    EXPECT_EQ(GetBodyConversion(400, 2), 12);
    EXPECT_EQ(GetBodyConversion(400, 3), -1);
    // The later line for 401 replaces the 5.
    EXPECT_EQ(GetBodyConversion(401, 1), 8);
    EXPECT_EQ(GetBodyConversion(402, 1), -1);
    EXPECT_EQ(GetBodyConversion(402, 2), -1);
    EXPECT_EQ(GetBodyConversion(403, 3), 3);
    // Questions outside the table, by body or by set, get -1 and read nothing beyond it.
    EXPECT_EQ(GetBodyConversion(16384, 1), -1);
    EXPECT_EQ(GetBodyConversion(400, 4), -1);
    EXPECT_EQ(GetBodyConversion(-1, 1), -1);
}

// The second group of numbers starts 259 characters in (9 + 250). A reader taking 255 characters
// at a time would find "501 4 5 6" alone in its second piece and add a body the file does not
// define.
TEST_F(BodyConversionTest, AnOverlongLineIsNotReadAsTwo) {
    CTempInstall install;
    // The tail of a 300-character line would read as a line of its own.
    std::string line = "500 1 2 3" + std::string(250, ' ') + "501 4 5 6" + std::string(30, ' ');
    install.WriteText("bodyconv.def", line + "\n");
    EXPECT_TRUE(LoadBodyConversions());
    // The start of the long line still counts; only its tail must not become an entry.
    EXPECT_EQ(GetBodyConversion(500, 1), 1);
    EXPECT_EQ(GetBodyConversion(501, 1), -1);
}

} // namespace
