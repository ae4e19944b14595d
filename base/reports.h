// Fatal, error and plain reports, the shared report buffer, and the debug screen.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr size_t kReportBufferSize = 2048;

void InitErrorReporting();
void CloseErrorLog();
int GetInstanceNumber();

// Formats into the report buffer; only the fatal report shows a box, and it ends
// the program with exit code 1 through the exit-handler stack.
[[noreturn]] void ReportFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ReportUntitled(const char* format, ...) __attribute__((format(printf, 1, 2)));
void FormatReport(const char* caption, const char* format, va_list arguments);

// The text of the last report (the shared buffer).
const char* GetReportBuffer();

// Where formatted reports go besides the buffer. The default sink shows the
// fatal box; tests install their own to see every report.
struct ReportRecord {
    std::string caption;
    std::string text;
    uint8_t kindMask = 0;
};
using ReportSink = std::function<void(const ReportRecord&)>;
void SetReportSink(ReportSink sink); // empty restores the default

// Debug screen of 80 x 25 character cells that nothing displays.
inline constexpr int kDebugScreenColumns = 80;
inline constexpr int kDebugScreenRows = 25;
void InitDebugScreen();
void SetDebugScreenMode(int mode);
void DebugScreenPutChar(char character);
// Cell access for tests: the character and attribute at (column, row).
uint8_t DebugScreenCharAt(int column, int row);
uint8_t DebugScreenAttributeAt(int column, int row);
void DebugScreenCursor(int& column, int& row);
