/*
 * Keeps journal lines in a doubly linked list from oldest to newest and appends them to a log file
 * when one is configured. A new line is stored, then logged, and then the open journal windows are
 * refreshed. Storing at the limit first unlinks the oldest line, after the windows that start at
 * it have been told. 8-bit text is widened before logging, so both kinds of line share one log
 * path.
 */
#include "world/journal.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "base/file_manager.h"
#include "base/text_utf16.h"
#include "base/text_utf8.h"
#include "graphics/pixel/fonts.h"
#include "graphics/pixel/unicode_fonts.h"
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "windows/window_func.h"

JournalLine* g_JournalOldest = nullptr;
JournalLine* g_JournalNewest = nullptr;
int32_t g_JournalLineCount = 0;
uint8_t g_JournalSuppressed = 0;
std::string g_ConfigJournalSaveFile;
uint8_t g_BarkPrefixMode = 1;
std::string g_BarkSpeakerName;

namespace {

// Stays open from one line to the next; null means closed. Each write is flushed, so a line does
// not wait in the buffer for the close.
FILE* g_JournalLogFile = nullptr;

void DropOldestLine() {
    JournalLine* oldest = g_JournalOldest;
    if (!oldest) return;
    // Windows that start at this line move on to the next before it goes.
    JournalLineLeaving(oldest);
    // If this was the only line, both ends of the list become null together.
    g_JournalOldest = oldest->next;
    if (g_JournalOldest)
        g_JournalOldest->prev = nullptr;
    else
        g_JournalNewest = nullptr;
    delete oldest;
    --g_JournalLineCount;
}

void LinkNewest(JournalLine* line) {
    line->prev = g_JournalNewest;
    if (g_JournalNewest)
        g_JournalNewest->next = line;
    else
        g_JournalOldest = line;
    g_JournalNewest = line;
    ++g_JournalLineCount;
}

void StoreJournalLine(const char* text, int32_t hue) {
    // Making room first keeps the count at 100 or less: the 101st line drops the oldest, which
    // leaves 99 before the new one is linked.
    if (g_JournalLineCount >= kJournalLineLimit) DropOldestLine();
    auto* line = new JournalLine;
    line->text = text;
    int32_t width = 0;
    MeasureFontText(kJournalFont, text, width, line->lineHeight, line->baseline);
    line->hue = hue;
    LinkNewest(line);
}

void StoreJournalLineWide(const char16_t* text, int32_t hue) {
    if (g_JournalLineCount >= kJournalLineLimit) DropOldestLine();
    auto* line = new JournalLine;
    line->wide = text;
    int32_t width = 0;
    MeasureUnicodeText(text, width, line->lineHeight, line->baseline);
    line->hue = hue;
    line->isUnicode = 1;
    LinkNewest(line);
}

// The log file, opened on first use; null while it cannot be opened (tried again next line).
FILE* OpenJournalLog() {
    // The option is tested ahead of the open handle, so switching it off stops the writing at
    // once, while the handle stays open for later lines.
    if (!g_OptionSaveJournal || g_ConfigJournalSaveFile.empty()) return nullptr;
    if (g_JournalLogFile) return g_JournalLogFile;
    std::string path;
    if (!BuildCharacterFilePath(g_ConfigJournalSaveFile, false, path)) return nullptr;
    std::error_code error;
    // The error code keeps a failure here from throwing; a folder that is still missing shows up
    // as a failed open below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    g_JournalLogFile = OpenFileByPath(path, "ab");
    return g_JournalLogFile;
}

// The UTF-16 log: little-endian units, each line ending CR LF.
void WriteWideLog(FILE* file, const std::u16string& text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 2 + 4);
    for (char16_t c : text) {
        // Low byte first: 'A' (0x0041) is written as 41 00.
        bytes.push_back(static_cast<uint8_t>(c));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    for (uint8_t b : {0x0D, 0x00, 0x0A, 0x00})
        bytes.push_back(b);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
}

// The 8-bit log holds UTF-8, so that no character of a line is lost.
void WriteUtf8Log(FILE* file, const std::u16string& text) {
    // The call with a null buffer only measures; the second one fills the string. The written
    // count includes the terminator, so one is taken off, and a result of 0 or less leaves just
    // the newline.
    std::string utf8(static_cast<size_t>(WideToUtf8(nullptr, text.c_str(), 0)) + 1, '\0');
    const int32_t written = WideToUtf8(utf8.data(), text.c_str(), static_cast<int32_t>(utf8.size()));
    utf8.resize(written > 0 ? static_cast<size_t>(written - 1) : 0);
    utf8 += '\n';
    std::fwrite(utf8.data(), 1, utf8.size(), file);
    std::fflush(file);
}

void LogJournalLineWide(const std::u16string& text) {
    FILE* file = OpenJournalLog();
    if (!file) return;
    if (g_OptionJournalSaveUnicode)
        WriteWideLog(file, text);
    else
        WriteUtf8Log(file, text);
}

} // namespace

void InitJournal() {
    FreeJournal();
}

void FreeJournal() {
    while (g_JournalOldest) {
        JournalLine* next = g_JournalOldest->next;
        delete g_JournalOldest;
        g_JournalOldest = next;
    }
    g_JournalNewest = nullptr;
    g_JournalLineCount = 0;
    g_JournalSuppressed = 0;
    g_BarkPrefixMode = 1;
    g_BarkSpeakerName.clear();
    // With the handle closed and the name empty, OpenJournalLog returns null until a new name is
    // set.
    CloseJournalLog();
    g_ConfigJournalSaveFile.clear();
}

void CloseJournalLog() {
    if (g_JournalLogFile) std::fclose(g_JournalLogFile);
    g_JournalLogFile = nullptr;
}

void AddJournalLine(const char* text, int32_t hue) {
    if (g_JournalSuppressed || !text) return;
    StoreJournalLine(text, hue);
    LogJournalLineWide(WidenString(text));
    RefreshJournalWindows();
}

void AddJournalLineWide(const char16_t* text, int32_t hue) {
    if (g_JournalSuppressed || !text) return;
    StoreJournalLineWide(text, hue);
    LogJournalLineWide(text);
    RefreshJournalWindows();
}

void ShowSystemMessage(int32_t hue, int32_t font, const char* text) {
    if (!IsFontLoaded(font)) return;
    // Set here so that a prefix left by an earlier caller does not reach this text.
    g_BarkPrefixMode = 1;
    ShowSystemBark(text, static_cast<uint16_t>(hue), static_cast<uint16_t>(font));
}

void ShowUnicodeSystemMessage(int32_t hue, int32_t font, const char16_t* text, const char* language) {
    g_BarkPrefixMode = 1;
    ShowUnicodeSystemBark(text, static_cast<uint16_t>(hue), static_cast<uint16_t>(font), language);
}

namespace {

// The journal log lives in the character's folder: only a bare file name is taken.
void SetJournalFile(std::string_view value) {
    // "logs/my.txt" becomes "my.txt"; "logs/" leaves nothing and is ignored, so the former name
    // stays.
    const size_t slash = value.find_last_of("/\\");
    if (slash != std::string_view::npos) value = value.substr(slash + 1);
    if (value.empty() || value == "." || value == "..") return;
    g_ConfigJournalSaveFile.assign(value.substr(0, 255));
    g_OptionSaveJournal = 1;
}

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked = AddSettingsKeyHook(kKeyJournalSaveFile, SetJournalFile);

} // namespace
