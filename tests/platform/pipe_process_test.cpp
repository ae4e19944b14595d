// A program run with text on its standard input: its output comes back, bounded; a program
// that outlives the time is ended; a program that fails or is missing reports it.
#include <gtest/gtest.h>

#include <string>

#include "platform/pipe_process.h"
#include "platform/process.h"

namespace pipe_process_test {
namespace {

TEST(PipeProcess, OutputTimeAndFailure) {
    const std::string cat = platform::FindProgramOnPath("cat");
    const std::string sleep = platform::FindProgramOnPath("sleep");
    const std::string falseProgram = platform::FindProgramOnPath("false");
    ASSERT_FALSE(cat.empty());
    // More input than a pipe holds goes through while the output is read.
    const std::string big(200000, 'x');
    platform::PipeRunResult run = platform::RunProgramWithInput({cat}, big, 5000, 1 << 20);
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.output, big);
    run = platform::RunProgramWithInput({cat}, big, 5000, 100); // the rest is read and dropped
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.output, std::string(100, 'x'));
    if (!sleep.empty()) {
        run = platform::RunProgramWithInput({sleep, "10"}, "", 200, 100);
        EXPECT_FALSE(run.ok);
        EXPECT_TRUE(run.timedOut);
    }
    if (!falseProgram.empty()) {
        EXPECT_FALSE(platform::RunProgramWithInput({falseProgram}, "", 2000, 100).ok);
    }
    EXPECT_FALSE(platform::RunProgramWithInput({"/nonexistent/program"}, "x", 2000, 100).ok);
    EXPECT_FALSE(platform::RunProgramWithInput({}, "x", 2000, 100).ok);
    EXPECT_FALSE(platform::GetOwnProgramFolder().empty());
}

} // namespace
} // namespace pipe_process_test
