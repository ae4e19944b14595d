/*
 * Checks how reports are formatted, shown and turned into program exits, and how the text debug
 * screen scrolls. The fixture swaps the exit functions for one that throws, so a test can catch
 * the exit code and carry on, and its message box hook stores each box as a "caption|text" string.
 * Those hooks are program-wide state, set before each report test and taken out after it. The
 * debug screen test uses none of them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/reports.h"
#include "platform/exit.h"
#include "platform/message_box.h"

namespace {

struct ExitCalled {
    int code;
};

// Throwing keeps the promise not to return while the test process stays alive; the exception
// unwinds to the catch in the test.
[[noreturn]] void ThrowingExit(int code) {
    throw ExitCalled{code};
}

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ClearExitHandlers();
        platform::SetExitFunction(&ThrowingExit);
        platform::SetImmediateExitFunction(&ThrowingExit);
        platform::SetMessageBoxHook([this](const std::string& text, const std::string& caption,
                                           platform::MessageBoxButtons, platform::MessageBoxIcon) {
            boxes.push_back(caption + "|" + text);
            return platform::MessageBoxResult::Ok;
        });
    }
    void TearDown() override {
        platform::SetExitFunction(nullptr);
        platform::SetImmediateExitFunction(nullptr);
        // The hook captured this fixture's address, so it must be gone before the fixture is
        // destroyed.
        platform::SetMessageBoxHook(nullptr);
        SetReportSink(nullptr);
        platform::ClearExitHandlers();
    }
    std::vector<std::string> boxes;
};

// A handler takes no arguments, so its result goes through a global, which the test resets before
// use.
bool g_HandlerRan = false;
void MarkHandler() {
    g_HandlerRan = true;
}
void FatalInsideHandler() {
    ReportFatal("late %d", 3);
}

TEST_F(ReportsTest, FatalShowsItsBoxRunsHandlersAndEndsWithCodeOne) {
    g_HandlerRan = false;
    platform::RegisterExitHandler(&MarkHandler, "MarkHandler");
    int code = -1;
    try {
        ReportFatal("%s", "");
    } catch (const ExitCalled& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(g_HandlerRan);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "fatal: |");
}

TEST_F(ReportsTest, FatalInsideAnExitHandlerEndsAtOnce) {
    platform::RegisterExitHandler(&FatalInsideHandler, "FatalInsideHandler");
    int code = -1;
    try {
        // The exit is asked for with code 0; the fatal report raised by the handler turns it into
        // 1.
        platform::ExitProgram(0);
    } catch (const ExitCalled& e) {
        code = e.code;
    }
    EXPECT_EQ(code, 1);
}

TEST_F(ReportsTest, ErrorsAndMessagesFormatWithoutABox) {
    std::vector<ReportRecord> seen;
    ReportError("bad %d", 5);
    EXPECT_STREQ(GetReportBuffer(), "bad 5");
    ReportMessage("note");
    ReportUntitled("plain");
    EXPECT_TRUE(boxes.empty());

    SetReportSink([&](const ReportRecord& r) { seen.push_back(r); });
    ReportError("x");
    ReportMessage("y");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, "error: ");
    EXPECT_EQ(seen[0].kindMask, 0x1F);
    EXPECT_EQ(seen[1].caption, "message: ");
    EXPECT_EQ(seen[1].kindMask, 0x15);
}

TEST_F(ReportsTest, LongReportsAreCutAt2047Characters) {
    std::string longText(5000, 'a');
    ReportError("%s", longText.c_str());
    EXPECT_EQ(std::string(GetReportBuffer()).size(), kReportBufferSize - 1);
}

TEST(DebugScreen, ScrollingKeepsTheNewestRows) {
    InitDebugScreen();
    SetDebugScreenMode(1);
    // Put the cursor back at the top by filling the screen once without scrolling.
    int column = 0, row = 0;
    DebugScreenCursor(column, row);
    // With the cursor at column 5 of row 2, 2000 - 165 = 1835 cells of the 80 by 25 screen are
    // left to fill.
    for (int i = 0; i < 2000 - (row * 80 + column); ++i)
        DebugScreenPutChar('.');
    DebugScreenCursor(column, row);
    ASSERT_EQ(column, 0);
    ASSERT_EQ(row, 0);

    SetDebugScreenMode(2);
    // Row 0 is filled with A, row 1 with B, down to Y in row 24, so scrolling by one row shows as
    // B at the top.
    for (int i = 0; i < 2000; ++i)
        DebugScreenPutChar(static_cast<char>('A' + (i / 80) % 26));
    DebugScreenPutChar('!');
    EXPECT_EQ(DebugScreenCharAt(0, 24), '!');
    EXPECT_EQ(DebugScreenAttributeAt(0, 24), 7);
    EXPECT_EQ(DebugScreenCharAt(0, 0), 'B') << "the first row of text is gone";
    EXPECT_EQ(DebugScreenCharAt(1, 24), 0) << "the new bottom row starts cleared";
}

} // namespace
