/*
 * Formats printf-style reports into one shared buffer, passes them to a replaceable sink, and
 * keeps a character grid with a cursor in memory. The report functions go through Report, which
 * stores the kind, to FormatReport, which fills the buffer, runs the one-time setup if nobody has
 * done so yet, and calls the installed sink or the default one. A fatal report then ends the
 * process. All state lives in variables of this file, so the pointer from GetReportBuffer stays
 * the same while each new report replaces the text behind it.
 */
#include "base/reports.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/exit.h"
#include "platform/files.h"
#include "platform/message_box.h"

namespace {

// The default sink tests bits 0x20 and 0x08 together: 0x3F has both, 0x1F lacks 0x20 and 0x15
// lacks both. A new kind that contains both bits would also open a message box.
constexpr uint8_t kKindFatal = 0x3F;
constexpr uint8_t kKindError = 0x1F;
constexpr uint8_t kKindMessage = 0x15;

bool g_ReportInitialised = false;
bool g_ReportClosed = false;
bool g_ReportReopened = false;
int g_InstanceNumber = 0;
uint8_t g_ReportKindMask = 0;
char g_ReportBuffer[kReportBufferSize];
platform::CNamedGuard* g_ReportGuard = nullptr;
ReportSink g_ReportSink;

// Debug screen.
uint8_t* g_DebugScreen = nullptr;
int g_DebugColumn = 0;
int g_DebugRow = 0;
bool g_DebugScroll = false;
int g_DebugMode = 0;
bool g_DebugCreated = false;

void DefaultSink(const ReportRecord& record) {
    // Of the four kinds only the fatal one holds both bits.
    if ((record.kindMask & 0x20) && (record.kindMask & 0x08))
        platform::ShowMessageBox(record.text, record.caption, platform::MessageBoxButtons::Ok);
}

// The guard is acquired on the first call only. Later calls return early, and the first of them
// after CloseErrorLog marks the log as reopened.
void InitialiseInstance() {
    if (g_ReportInitialised) {
        if (g_ReportClosed && !g_ReportReopened) g_ReportReopened = true;
        return;
    }
    g_ReportInitialised = true;
    // The guard stays held for the life of the process, so later copies count it.
    static platform::CNamedGuard guard;
    g_ReportGuard = &guard;
    switch (guard.Acquire("report")) {
    case platform::CNamedGuard::Result::Acquired:
        g_InstanceNumber = 0;
        break;
    case platform::CNamedGuard::Result::AlreadyHeld:
        // This runs at most once per process, so the number is 0 or 1 however many copies are
        // running. A failed acquire leaves it at 0.
        ++g_InstanceNumber;
        break;
    case platform::CNamedGuard::Result::Failed:
        break;
    }
}

// The kind travels through g_ReportKindMask because FormatReport has no parameter for it. A direct
// call of FormatReport therefore carries the kind of the previous report, or 0 when there was
// none.
void Report(uint8_t kind, const char* caption, const char* format, va_list args) {
    g_ReportKindMask = kind;
    FormatReport(caption, format, args);
}

} // namespace

void InitErrorReporting() {
    InitialiseInstance();
    InitDebugScreen();
}

void CloseErrorLog() {
    if (g_ReportInitialised && !g_ReportClosed) g_ReportClosed = true;
}

int GetInstanceNumber() {
    return g_InstanceNumber;
}

const char* GetReportBuffer() {
    return g_ReportBuffer;
}

void SetReportSink(ReportSink sink) {
    g_ReportSink = std::move(sink);
}

void FormatReport(const char* caption, const char* format, va_list arguments) {
    if (!caption && !format) return;
    std::memset(g_ReportBuffer, 0, sizeof g_ReportBuffer);
    // Longer text is cut to 2047 characters plus the terminator. With a caption but no format the
    // text stays empty.
    if (format) std::vsnprintf(g_ReportBuffer, sizeof g_ReportBuffer, format, arguments);
    g_ReportBuffer[kReportBufferSize - 1] = 0;
    // This must be worked out before InitialiseInstance, which sets g_ReportReopened and would
    // make the condition false.
    bool reopening = g_ReportInitialised && g_ReportClosed && !g_ReportReopened;
    InitialiseInstance();
    if (reopening) InitDebugScreen();
    // The record holds its own copies of caption and text, so a sink can keep it after the shared
    // buffer is overwritten.
    ReportRecord record{caption ? caption : "", g_ReportBuffer, g_ReportKindMask};
    try {
        if (g_ReportSink)
            g_ReportSink(record);
        else
            DefaultSink(record);
    } catch (...) {
        // A report must never take the program down by itself.
    }
}

void ReportFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Report(kKindFatal, "fatal: ", format, args);
    va_end(args);
    if (platform::ExitHandlersRunning()) {
        // Already on the way out: running the handlers again could recurse.
        std::fprintf(stderr, "fatal during shutdown: %s\n", g_ReportBuffer);
        platform::ExitImmediately(1);
    }
    platform::ExitProgram(1);
}

void ReportError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Report(kKindError, "error: ", format, args);
    va_end(args);
}

void ReportMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Report(kKindMessage, "message: ", format, args);
    va_end(args);
}

void ReportUntitled(const char* format, ...) {
    va_list args;
    va_start(args, format);
    Report(kKindMessage, "", format, args);
    va_end(args);
}

void InitDebugScreen() {
    if (g_DebugCreated) return;
    static uint8_t cells[kDebugScreenColumns * kDebugScreenRows * 2];
    g_DebugScreen = cells;
    g_DebugColumn = 0;
    g_DebugRow = 0;
    // Writing 80 * 25 = 2000 blanks gives the cells their attribute as well as a space. The cursor
    // is set back afterwards because its place after the last blank depends on the scroll flag.
    for (int i = 0; i < kDebugScreenColumns * kDebugScreenRows; ++i)
        DebugScreenPutChar(' ');
    g_DebugColumn = 0;
    g_DebugRow = 0;
    g_DebugCreated = true;
}

void SetDebugScreenMode(int mode) {
    if (mode == 1)
        g_DebugScroll = false;
    else if (mode == 2)
        g_DebugScroll = true;
    // Modes other than 1 and 2 are stored but leave the scroll flag as it was.
    g_DebugMode = mode;
}

void DebugScreenPutChar(char character) {
    if (!g_DebugScreen) return;
    if (character == '\n') {
        g_DebugColumn = 0;
        ++g_DebugRow;
    } else {
        if (g_DebugColumn < 0 || g_DebugColumn >= kDebugScreenColumns || g_DebugRow < 0 ||
            g_DebugRow >= kDebugScreenRows) {
            g_DebugColumn = 0;
            g_DebugRow = 0;
        }
        // A cell is two bytes, character then attribute: column 3 of row 2 starts at (2 * 80 + 3)
        // * 2 = 326, with its attribute at 327.
        uint8_t* cell = g_DebugScreen + (g_DebugRow * kDebugScreenColumns + g_DebugColumn) * 2;
        cell[0] = static_cast<uint8_t>(character);
        cell[1] = 7;
        if (++g_DebugColumn >= kDebugScreenColumns) {
            g_DebugColumn = 0;
            ++g_DebugRow;
        }
    }
    // The end of the grid is handled right after the write, so a character in the last cell
    // scrolls or wraps at once, not when the next one arrives.
    if (g_DebugRow >= kDebugScreenRows) {
        if (g_DebugScroll) {
            const size_t rowBytes = kDebugScreenColumns * 2;
            // Rows 1 to 24 (3840 bytes) move up by one row; source and destination overlap, hence
            // memmove. The freed bottom row is filled with zeros, not with spaces.
            std::memmove(g_DebugScreen, g_DebugScreen + rowBytes, rowBytes * (kDebugScreenRows - 1));
            std::memset(g_DebugScreen + rowBytes * (kDebugScreenRows - 1), 0, rowBytes);
            g_DebugRow = kDebugScreenRows - 1;
        } else {
            g_DebugRow = 0;
        }
        g_DebugColumn = 0;
    }
}

uint8_t DebugScreenCharAt(int column, int row) {
    if (!g_DebugScreen || column < 0 || column >= kDebugScreenColumns || row < 0 || row >= kDebugScreenRows)
        return 0;
    return g_DebugScreen[(row * kDebugScreenColumns + column) * 2];
}

uint8_t DebugScreenAttributeAt(int column, int row) {
    if (!g_DebugScreen || column < 0 || column >= kDebugScreenColumns || row < 0 || row >= kDebugScreenRows)
        return 0;
    return g_DebugScreen[(row * kDebugScreenColumns + column) * 2 + 1];
}

void DebugScreenCursor(int& column, int& row) {
    column = g_DebugColumn;
    row = g_DebugRow;
}
