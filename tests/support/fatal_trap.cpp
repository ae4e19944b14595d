/*
 * Global hooks send reports into m_Reports and turn both kinds of exit into a thrown FatalExit,
 * until the destructor clears them.
 */
#include "support/fatal_trap.h"

#include "platform/exit.h"

namespace {
[[noreturn]] void ThrowFatalExit(int code) {
    throw FatalExit{code};
}
} // namespace

CFatalTrap::CFatalTrap() {
    // The sink captures this, which is why the class cannot be copied.
    SetReportSink([this](const ReportRecord& record) { m_Reports.push_back(record); });
    platform::SetExitFunction(&ThrowFatalExit);
    platform::SetImmediateExitFunction(&ThrowFatalExit);
}

CFatalTrap::~CFatalTrap() {
    platform::SetExitFunction(nullptr);
    platform::SetImmediateExitFunction(nullptr);
    SetReportSink({});
}

std::string CFatalTrap::LastFatalText() const {
    // Searches backwards, so later reports with other captions are passed over.
    for (auto it = m_Reports.rbegin(); it != m_Reports.rend(); ++it)
        if (it->caption == "fatal: ") return it->text;
    return {};
}
