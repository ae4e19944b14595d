// Comparing a test picture with its committed copy.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

// Compares width x height RGB triples with tests/fixtures/<name>.png, pixel for pixel. The
// picture is always written to <name>_actual.png in the build folder, so a failure can be
// looked at; with QM_WRITE_PICTURES set in the environment (or the suite's own older variable,
// when it names one) it also replaces the committed copy, which a person then looks at before
// committing it.
::testing::AssertionResult MatchesCommittedPicture(const std::string& name, int32_t width, int32_t height,
                                                   std::span<const uint8_t> rgb,
                                                   const char* ownWriteVariable = nullptr);
