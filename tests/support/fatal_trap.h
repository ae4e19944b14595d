// Catches the fatal report path in a test: the report is recorded and the program's exit
// becomes a FatalExit exception that the test can expect.
#pragma once

#include <string>
#include <vector>

#include "base/reports.h"

struct FatalExit {
    int code;
};

class CFatalTrap {
public:
    CFatalTrap();
    ~CFatalTrap();
    CFatalTrap(const CFatalTrap&) = delete;
    CFatalTrap& operator=(const CFatalTrap&) = delete;

    const std::vector<ReportRecord>& Reports() const { return m_Reports; }
    // The text of the last fatal report, empty when none was made.
    std::string LastFatalText() const;

private:
    std::vector<ReportRecord> m_Reports;
};

// Runs the statement and expects it to end through the fatal report.
#define EXPECT_FATAL_EXIT(statement) EXPECT_THROW(statement, FatalExit)
