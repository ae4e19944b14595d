// A program run to its end with text on its standard input and its standard output read back:
// for outside tools the client's companions use (never through a shell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PipeRunResult {
    // The program ran and ended with exit status 0 within the time.
    bool ok = false;
    // The time ran out: the program was ended.
    bool timedOut = false;
    // Its standard output, at most the limit (more is read and dropped).
    std::string output;
};

// Runs argv (argv[0] a full path) with input on its standard input and its standard error
// discarded. After timeoutMs the program (and only it) is killed; its output is kept to
// outputLimit bytes.
PipeRunResult RunProgramWithInput(const std::vector<std::string>& argv, std::string_view input,
                                  uint32_t timeoutMs, size_t outputLimit);

// The folder of the running program (no trailing slash); empty when it cannot be told.
std::string GetOwnProgramFolder();

} // namespace platform
