/*
 * Checks the stack of exit handlers and the two ways of ending the program, one that runs the
 * handlers and one that skips them. The fixture replaces both exit functions with ones that throw,
 * so control comes back to the test and the exception tells which was called and with what code.
 * The handlers append to a shared list that shows their order. The death tests use the real
 * functions in a child process instead.
 */
#include "platform/exit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Thrown in place of ending the process; immediate tells which of the two exit functions was
// reached.
struct CExitCalled {
    int code;
    bool immediate;
};

// Global because the handlers are plain functions without arguments; SetUp empties it.
std::vector<std::string> g_Ran;

void ThrowingExit(int code) {
    throw CExitCalled{code, false};
}
void ThrowingImmediateExit(int code) {
    throw CExitCalled{code, true};
}

void HandlerA() {
    g_Ran.push_back("A");
}
void HandlerB() {
    g_Ran.push_back("B");
}
void HandlerC() {
    g_Ran.push_back("C");
}
void HandlerLate() {
    g_Ran.push_back("late");
}
void HandlerRegistersLate() {
    g_Ran.push_back("registers");
    // Registers while the handlers are running, so the new one lands on top of those still
    // waiting.
    RegisterExitHandler(HandlerLate, "late");
}
void HandlerEndsProgram() {
    g_Ran.push_back("ends");
    // Ends the program from inside a handler, while an outer ExitProgram is still running the
    // stack.
    ExitProgram(3);
}

class ExitHandlersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitHandlers();
        g_Ran.clear();
        SetExitFunction(ThrowingExit);
        SetImmediateExitFunction(ThrowingImmediateExit);
    }
    void TearDown() override {
        ClearExitHandlers();
        SetExitHandlerTrace(nullptr);
        SetExitFunction(nullptr);
        SetImmediateExitFunction(nullptr);
    }
};

} // namespace

TEST_F(ExitHandlersTest, RunNewestFirstOnceWithTrace) {
    std::vector<std::string> traced;
    SetExitHandlerTrace([&](const char* name) { traced.push_back(name); });
    RegisterExitHandler(HandlerA, "a");
    RegisterExitHandler(HandlerRegistersLate, "registers");
    RegisterExitHandler(HandlerB, "b");
    EXPECT_EQ(ExitHandlerCount(), 3u);

    RunExitHandlers();
    // B is newest and runs first. "registers" then puts "late" above the remaining A, so "late"
    // runs before A.
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"B", "registers", "late", "A"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"b", "registers", "late", "a"}));
    EXPECT_EQ(ExitHandlerCount(), 0u);
    EXPECT_FALSE(ExitHandlersRunning());

    // Each handler was taken off as it ran, so a second run adds nothing to the four entries.
    RunExitHandlers();
    EXPECT_EQ(g_Ran.size(), 4u);
}

TEST_F(ExitHandlersTest, ExitProgramRunsHandlersThenTheExitFunction) {
    RegisterExitHandler(HandlerA, "a");
    RegisterExitHandler(HandlerB, "b");
    try {
        ExitProgram(1);
    } catch (const CExitCalled& exit) {
        EXPECT_EQ(exit.code, 1);
        EXPECT_FALSE(exit.immediate);
    }
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"B", "A"}));
}

TEST_F(ExitHandlersTest, HandlerEndingTheProgramFinishesTheStackOnce) {
    RegisterExitHandler(HandlerA, "a");
    RegisterExitHandler(HandlerEndsProgram, "ends");
    RegisterExitHandler(HandlerC, "c");
    try {
        // C runs, then the second handler calls ExitProgram(3). That nested call runs the
        // remaining A and ends through the immediate function, so the code is 3, not the 0 given
        // here.
        ExitProgram(0);
        FAIL() << "ExitProgram returned";
    } catch (const CExitCalled& exit) {
        EXPECT_EQ(exit.code, 3);
        EXPECT_TRUE(exit.immediate);
    }
    EXPECT_EQ(g_Ran, (std::vector<std::string>{"C", "ends", "A"}));
    EXPECT_EQ(ExitHandlerCount(), 0u);
    // The exception left through both calls, yet the running state must not stay set.
    EXPECT_FALSE(ExitHandlersRunning());
}

namespace {
void PrintingHandler() {
    std::fputs("handler ran\n", stderr);
}
} // namespace

TEST(ExitProgramDeathTest, RealExitRunsHandlersAndKeepsTheCode) {
    // The statement runs in a child process, so what it registers does not reach this one.
    EXPECT_EXIT(
        {
            ClearExitHandlers();
            RegisterExitHandler(PrintingHandler, "printing");
            ExitProgram(1);
        },
        ::testing::ExitedWithCode(1), "handler ran");
    // A handler is registered on purpose: its text must be absent from the output when the exit is
    // immediate.
    EXPECT_EXIT(
        {
            RegisterExitHandler(PrintingHandler, "printing");
            ExitImmediately(7);
        },
        ::testing::ExitedWithCode(7), ::testing::Not(::testing::HasSubstr("handler ran")));
}
