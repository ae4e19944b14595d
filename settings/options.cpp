/*
 * Stores the options as global variables and reaches them by name through tables of rows that
 * point at those variables. Macro lists generate both, so a variable and its row stay in step. The
 * getters and setters find a row by name, and the setters for live values then run the hooks of
 * modules that follow the option. Restart options instead collect a pending value beside the live
 * one. Saving reads the old settings file, keeps the lines that are not options and writes the
 * current options after them.
 */
#include "settings/options.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "base/ascii_case.h"
#include "base/crt_random.h"
#include "platform/file_replace.h"
#include "settings/client_state.h"
#include "settings/config_keys.h"
#include "settings/config_values.h"
#include "settings/option_hooks.h"
#include "settings/settings_file.h"
#include "settings/settings_text.h"

// The lists call their macro once for each option, so an entry named X becomes the variable
// g_OptionX. Booleans and colours carry both a default and a separate starting value; the other
// kinds start at their default.
#define QM_DEFINE_BOOLEAN_OPTION(name, def, start) uint8_t g_Option##name = start;
#define QM_DEFINE_RESTART_OPTION(name, def) uint8_t g_Option##name = def;
#define QM_DEFINE_COLOR_OPTION(name, hue, def, start) int32_t g_Option##name = start;
#define QM_DEFINE_INT_OPTION(name, def) int32_t g_Option##name = def;
// The array's initialiser also checks the default: a literal that does not fit with its closing
// zero will not compile.
#define QM_DEFINE_STRING_OPTION(name, def) char g_Option##name[kStringOptionSize] = def;
QM_BOOLEAN_OPTIONS(QM_DEFINE_BOOLEAN_OPTION)
QM_RESTART_OPTIONS(QM_DEFINE_RESTART_OPTION)
QM_COLOR_OPTIONS(QM_DEFINE_COLOR_OPTION)
QM_INTEGER_OPTIONS(QM_DEFINE_INT_OPTION)
QM_FONT_OPTIONS(QM_DEFINE_INT_OPTION)
QM_STRING_OPTIONS(QM_DEFINE_STRING_OPTION)
#undef QM_DEFINE_BOOLEAN_OPTION
#undef QM_DEFINE_RESTART_OPTION
#undef QM_DEFINE_COLOR_OPTION
#undef QM_DEFINE_INT_OPTION
#undef QM_DEFINE_STRING_OPTION

uint8_t g_OptionsNeedRestart = 0;

namespace {

// live points at the option's global, so code that uses the variable directly and code that goes
// by name see the same value. The starting value may differ from the default that a reset
// restores.
struct CBooleanOptionRow {
    const char* name;
    uint8_t* live;
    uint8_t defaultValue;
    uint8_t startValue;
};
// pendingValue has a meaning only while pendingFlag is 1. The live value stays as it is when the
// option is set, so the running game keeps the old behaviour while the new choice is shown and
// saved.
struct CRestartOptionRow {
    const char* name;
    uint8_t* live;
    uint8_t pendingFlag;
    uint8_t pendingValue;
    uint8_t defaultValue;
};
// isHue decides how the value is saved: a hue as a decimal number, another colour as "#rrggbb".
struct CColorOptionRow {
    const char* name;
    int32_t* live;
    int32_t defaultValue;
    int32_t startValue;
    bool isHue;
};
struct CIntegerOptionRow {
    const char* name;
    int32_t* live;
    int32_t defaultValue;
};
// live points at a buffer of kStringOptionSize bytes that must stay zero-terminated.
struct CStringOptionRow {
    const char* name;
    char* live;
    const char* defaultValue;
};

// The same lists are expanded again, now into rows: #name supplies the text that is looked up and
// saved, and the pasted name supplies the address of the variable.
#define QM_BOOLEAN_ROW(name, def, start) {#name, &g_Option##name, def, start},
#define QM_RESTART_ROW(name, def) {#name, &g_Option##name, 0, 0, def},
#define QM_COLOR_ROW(name, hue, def, start) {#name, &g_Option##name, def, start, hue != 0},
#define QM_INT_ROW(name, def) {#name, &g_Option##name, def},
#define QM_STRING_ROW(name, def) {#name, g_Option##name, def},
CBooleanOptionRow g_BooleanOptions[] = {QM_BOOLEAN_OPTIONS(QM_BOOLEAN_ROW)};
CRestartOptionRow g_RestartOptions[] = {QM_RESTART_OPTIONS(QM_RESTART_ROW)};
CColorOptionRow g_ColorOptions[] = {QM_COLOR_OPTIONS(QM_COLOR_ROW)};
CIntegerOptionRow g_IntegerOptions[] = {QM_INTEGER_OPTIONS(QM_INT_ROW)};
CIntegerOptionRow g_FontOptions[] = {QM_FONT_OPTIONS(QM_INT_ROW)};
CStringOptionRow g_StringOptions[] = {QM_STRING_OPTIONS(QM_STRING_ROW)};
#undef QM_BOOLEAN_ROW
#undef QM_RESTART_ROW
#undef QM_COLOR_ROW
#undef QM_INT_ROW
#undef QM_STRING_ROW

// The given name must be a prefix of the row name, letter case counting; an
// empty name matches nothing.
bool NameMatches(std::u16string_view name, const char* rowName) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // "Full" matches the row "FullScreenRes", but "FullScreenResX" does not, as the row's text
        // ends first. The cast keeps bytes above 127 from turning negative before the comparison.
        if (!rowName[i] || name[i] != static_cast<unsigned char>(rowName[i])) return false;
    }
    return true;
}

template <typename Row, size_t N> Row* FindRow(Row (&rows)[N], std::u16string_view name) {
    // The first match wins. Where one row's name begins another's, the shorter must come first in
    // its list, or its own name would find the longer one.
    for (Row& row : rows)
        if (NameMatches(name, row.name)) return &row;
    return nullptr;
}

// Unlike NameMatches, this wants the whole name, so a shortened "%SpeechHue" is not recognised.
bool EqualsWide(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != static_cast<unsigned char>(b[i])) return false;
    return true;
}

CRestartOptionRow* FindRestartRow(std::u16string_view name) {
    // A closing "$" marks a restart option and is cut off for the search. "$" alone leaves an
    // empty name, which NameMatches refuses.
    if (name.empty() || name.back() != u'$') return nullptr;
    return FindRow(g_RestartOptions, name.substr(0, name.size() - 1));
}

// The value the player last chose, whether or not it is in force yet. Getters and saving both go
// through here so that they agree.
uint8_t CurrentRestartValue(const CRestartOptionRow& row) {
    return row.pendingFlag ? row.pendingValue : *row.live;
}

std::string Narrow(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        // Text after an embedded zero is dropped, and each remaining character keeps only its low
        // byte: U+0141 becomes "A".
        if (!c) break;
        out += static_cast<char>(c & 0xFF);
    }
    return out;
}

// Writes one value line the way the savers do: "%s=%s" and CR LF.
void AppendLine(std::string& out, const char* name, std::string_view value) {
    out += name;
    out += '=';
    out += value;
    out += "\r\n";
}

// The lines of a settings file that the option part does not replace.
std::string KeptLines(const std::string& text, bool forCharacter) {
    // The views point into the text, so it must stay unchanged until the result has been joined
    // below.
    std::vector<std::string_view> kept;
    for (std::string_view line : SplitSettingsLines(text)) {
        // Option lines are dropped because the savers add a fresh set; keeping them would leave
        // each option in the file twice.
        if (IsOptionLine(line)) continue;
        const int id = FindConfigKey(FirstSettingsWord(line));
        // A character's copy holds neither passwords nor password state. The main file keeps its
        // passwords, subject to the two checks that follow.
        if (forCharacter && (IsPasswordStateKey(id) || IsPasswordKey(id))) continue;
        if (!forCharacter && IsPasswordStateKey(id) && g_DoNotStorePassword) continue;
        // Remembered passwords stay only while the player wants them remembered.
        if (IsRememberedPasswordKey(id) && !MayRememberPasswords()) continue;
        kept.push_back(line);
    }
    // Blank lines at the end are removed so that the option block follows the last line with text.
    // Blank lines further up stay.
    while (!kept.empty() && kept.back().empty())
        kept.pop_back();
    std::string out;
    for (std::string_view line : kept) {
        out += line;
        out += "\r\n";
    }
    return out;
}

} // namespace

// ---- Booleans -----------------------------------------------------------------

bool IsBooleanOption(std::u16string_view name) {
    return FindRow(g_BooleanOptions, name) || FindRestartRow(name);
}

bool GetBooleanOption(std::u16string_view name) {
    // Plain options are tried before restart options. A restart option answers with its pending
    // value if there is one, not with the value in force.
    if (CBooleanOptionRow* row = FindRow(g_BooleanOptions, name)) return *row->live != 0;
    if (CRestartOptionRow* row = FindRestartRow(name)) return CurrentRestartValue(*row) != 0;
    return false;
}

bool GetBooleanOptionDefault(std::u16string_view name) {
    if (CBooleanOptionRow* row = FindRow(g_BooleanOptions, name)) return row->defaultValue != 0;
    if (CRestartOptionRow* row = FindRestartRow(name)) return row->defaultValue != 0;
    return false;
}

void SetBooleanOption(std::u16string_view name, bool value) {
    CBooleanOptionRow* row = FindRow(g_BooleanOptions, name);
    if (row) {
        *row->live = value;
        // The hooks get the row's full name, because the caller may have used a shortened one and
        // hooks compare whole names.
        RunOptionHooks(row->name, value);
        return;
    }
    if (CRestartOptionRow* restart = FindRestartRow(name)) {
        // The comparison is with the last choice, not the live value. With live 0, setting 1
        // raises the flag, and going back to 0 does not lower it. No hooks run for restart
        // options, as nothing has changed yet.
        if (CurrentRestartValue(*restart) != static_cast<uint8_t>(value)) g_OptionsNeedRestart = 1;
        restart->pendingFlag = 1;
        restart->pendingValue = value;
    }
}

// ---- Colours and hues ---------------------------------------------------------

bool IsColorOption(std::u16string_view name) {
    // The five names with "%" are accepted beside the table rows, so a name can be a colour option
    // without having a row.
    return FindRow(g_ColorOptions, name) || EqualsWide(name, "%SpeechHue") || EqualsWide(name, "%EmoteHue") ||
           EqualsWide(name, "%PartyMessageColor") || EqualsWide(name, "%GuildChatColor") ||
           EqualsWide(name, "%AllianceChatColor");
}

int32_t GetColorOption(std::u16string_view name) {
    if (CColorOptionRow* row = FindRow(g_ColorOptions, name)) return *row->live;
    // These two hues have no variable here; the value comes from the module that registered a
    // reader, or is 0 without one.
    if (EqualsWide(name, "%SpeechHue")) return ReadHookedOption("%SpeechHue");
    if (EqualsWide(name, "%EmoteHue")) return ReadHookedOption("%EmoteHue");
    if (EqualsWide(name, "%PartyMessageColor")) return g_OptionPartyMessageColor;
    if (EqualsWide(name, "%GuildChatColor")) return g_OptionGuildChatColor;
    if (EqualsWide(name, "%AllianceChatColor")) return g_OptionAllianceChatColor;
    return 0;
}

int32_t GetColorOptionDefault(std::u16string_view name) {
    if (CColorOptionRow* row = FindRow(g_ColorOptions, name)) return row->defaultValue;
    // The default of these two is drawn at each call and not stored, so a caller that must show
    // and apply the same hue has to keep the result.
    if (EqualsWide(name, "%SpeechHue") || EqualsWide(name, "%EmoteHue")) return CrtRandBelow(1000) + 1;
    return 0;
}

void SetColorOption(std::u16string_view name, int32_t value) {
    if (CColorOptionRow* row = FindRow(g_ColorOptions, name)) {
        *row->live = value;
        RunOptionHooks(row->name, value);
        return;
    }
    // The speech's own colours: the party message colour is kept here too, the speech and
    // emote hues only by the speech's hooks.
    if (EqualsWide(name, "%PartyMessageColor"))
        g_OptionPartyMessageColor = value;
    else if (EqualsWide(name, "%GuildChatColor"))
        g_OptionGuildChatColor = value;
    else if (EqualsWide(name, "%AllianceChatColor"))
        g_OptionAllianceChatColor = value;
    else if (!EqualsWide(name, "%SpeechHue") && !EqualsWide(name, "%EmoteHue"))
        return;
    // Reached for the five "%" names alone, as any other name has returned above. The hooks take
    // byte text, and the name is passed with its "%".
    RunOptionHooks(Narrow(name), value);
}

// ---- Integers and fonts ---------------------------------------------------------

int32_t GetIntegerOption(std::u16string_view name) {
    CIntegerOptionRow* row = FindRow(g_IntegerOptions, name);
    return row ? *row->live : 0;
}

int32_t GetIntegerOptionDefault(std::u16string_view name) {
    CIntegerOptionRow* row = FindRow(g_IntegerOptions, name);
    return row ? row->defaultValue : 0;
}

void SetIntegerOption(std::u16string_view name, int32_t value) {
    CIntegerOptionRow* row = FindRow(g_IntegerOptions, name);
    // An unknown name changes nothing and runs no hooks.
    if (!row) return;
    *row->live = value;
    RunOptionHooks(row->name, value);
}

int32_t GetFontOption(std::u16string_view name) {
    // Fonts use the same row type but a table of their own, so the integer functions do not find
    // them.
    CIntegerOptionRow* row = FindRow(g_FontOptions, name);
    return row ? *row->live : 0;
}

int32_t GetFontOptionDefault(std::u16string_view name) {
    CIntegerOptionRow* row = FindRow(g_FontOptions, name);
    return row ? row->defaultValue : 0;
}

void SetFontOption(std::u16string_view name, int32_t value) {
    CIntegerOptionRow* row = FindRow(g_FontOptions, name);
    if (!row) return;
    *row->live = value;
    RunOptionHooks(row->name, value);
}

// ---- Texts --------------------------------------------------------------------

std::string GetStringOption(std::u16string_view name) {
    CStringOptionRow* row = FindRow(g_StringOptions, name);
    return row ? std::string(row->live) : std::string();
}

std::string GetStringOptionDefault(std::u16string_view name) {
    CStringOptionRow* row = FindRow(g_StringOptions, name);
    return row ? std::string(row->defaultValue) : std::string();
}

void SetStringOption(std::u16string_view name, std::u16string_view value) {
    CStringOptionRow* row = FindRow(g_StringOptions, name);
    if (!row) return;
    // Copied before the buffer is overwritten, because the hooks are given the old text.
    const std::string previous = row->live;
    const std::string text = Narrow(value);
    // Longer text is cut to kStringOptionSize - 1 bytes, which leaves room for the zero written
    // below.
    const size_t length = text.size() < kStringOptionSize - 1 ? text.size() : kStringOptionSize - 1;
    std::memcpy(row->live, text.data(), length);
    row->live[length] = 0;
    RunTextOptionHooks(row->name, previous);
    // A 640x480 screen cannot stay with an 800x600 play window, whichever of the two was set last.
    // The nested call also runs its hooks, with "640x480" as the previous text. It goes no deeper,
    // since the screen then reads "800x600" and the first comparison fails.
    if (std::strcmp(g_OptionFullScreenRes, "640x480") == 0 &&
        std::strcmp(g_OptionGamePlayWindowSize, "800x600") == 0)
        SetStringOption(u"FullScreenRes", u"800x600");
}

// ---- Resetting ------------------------------------------------------------------

void ResetOptionsToDefaults() {
    // Writes the variables directly, so no hooks run and modules that follow an option are not
    // told. Restart options and texts keep their values.
    for (auto& row : g_BooleanOptions)
        *row.live = row.defaultValue;
    for (auto& row : g_ColorOptions)
        *row.live = row.defaultValue;
    for (auto& row : g_IntegerOptions)
        *row.live = row.defaultValue;
    for (auto& row : g_FontOptions)
        *row.live = row.defaultValue;
}

// Puts back the state the program starts with, which for booleans and colours is the starting
// value and not the default. It also covers texts and restart options, discards pending choices
// and, like the other reset, runs no hooks.
void RestoreOptionStartingValues() {
    for (auto& row : g_BooleanOptions)
        *row.live = row.startValue;
    for (auto& row : g_RestartOptions) {
        *row.live = row.defaultValue;
        row.pendingFlag = row.pendingValue = 0;
    }
    for (auto& row : g_ColorOptions)
        *row.live = row.startValue;
    for (auto& row : g_IntegerOptions)
        *row.live = row.defaultValue;
    for (auto& row : g_FontOptions)
        *row.live = row.defaultValue;
    // The copy needs no length check: each buffer was itself initialised from the same default.
    for (auto& row : g_StringOptions)
        std::strcpy(row.live, row.defaultValue);
    g_OptionsNeedRestart = 0;
}

// ---- Saving -----------------------------------------------------------------------

bool IsOptionLine(std::string_view line) {
    // The rule above the option block counts as part of it; otherwise each save would leave
    // another one behind.
    if (line == ";------------------------------") return true;
    const std::string_view word = FirstSettingsWord(line);
    if (word.empty()) return false;
    std::u16string name(word.begin(), word.end());
    // Where char is signed, widening turns the byte 0xE9 into 0xFFE9; the cast brings it back to
    // 0xE9, the form the name comparison expects.
    for (char16_t& c : name)
        c = static_cast<unsigned char>(c);
    if (FindRow(g_BooleanOptions, name) || IsColorOption(name) || FindRow(g_IntegerOptions, name) ||
        FindRow(g_FontOptions, name) || FindRow(g_StringOptions, name))
        return true;
    // Files hold restart options without the "$", which is added here because the lookup demands
    // it.
    return FindRestartRow(name + u"$") != nullptr;
}

// Plain booleans are written whatever their value, the other kinds only when they differ from
// their default. A line missing for one of those therefore stands for the default. The "%" names
// are not written as such, since only table rows are visited.
std::string FormatOptionLines(bool forCharacter) {
    std::string out = ";------------------------------\r\n";
    // The password choice is left out of a character's copy, and out of the main file while
    // passwords must not be stored.
    const bool hideRemember = forCharacter || g_DoNotStorePassword;
    for (const auto& row : g_BooleanOptions) {
        if (hideRemember && std::string_view(row.name) == "RememberAcctPW") continue;
        AppendLine(out, row.name, *row.live ? "on" : "off");
    }
    for (const auto& row : g_RestartOptions) {
        // The pending choice is saved, not the live value, so that the next start can pick it up.
        const uint8_t value = CurrentRestartValue(row);
        if (value != row.defaultValue) AppendLine(out, row.name, value ? "on" : "off");
    }
    char text[32];
    for (const auto& row : g_ColorOptions) {
        if (*row.live == row.defaultValue) continue;
        const int32_t v = *row.live;
        // A colour holds three groups of five bits, and each is moved to the top of its own byte
        // with the low three bits zero. 0x860 gives 0x10, 0x18 and 0, written "#101800"; the
        // largest value, 0x7FFF, gives "#f8f8f8" and not "#ffffff".
        if (row.isHue)
            std::snprintf(text, sizeof text, "%d", v);
        else
            std::snprintf(text, sizeof text, "#%02x%02x%02x", (v >> 7) & 0xF8, (v >> 2) & 0xF8,
                          (v & 0x1F) << 3);
        AppendLine(out, row.name, text);
    }
    // Integers and fonts share row type and format, and spans let tables of different lengths go
    // through one loop.
    for (std::span<const CIntegerOptionRow> table : {std::span<const CIntegerOptionRow>(g_IntegerOptions),
                                                     std::span<const CIntegerOptionRow>(g_FontOptions)}) {
        for (const auto& row : table) {
            if (*row.live == row.defaultValue) continue;
            std::snprintf(text, sizeof text, "%d", *row.live);
            AppendLine(out, row.name, text);
        }
    }
    for (const auto& row : g_StringOptions)
        if (std::strcmp(row.live, row.defaultValue) != 0) AppendLine(out, row.name, row.live);
    return out;
}

void SaveOptions() {
    std::string text;
    // On a failed read nothing is written, since the lines to be kept are unknown and a rewrite
    // would lose them.
    if (!ReadUserFileForRewrite(kSettingsFileName, text)) return; // a missing file is made anew
    // Both parts are built with CR LF and then changed to the line ending found in the old text,
    // so the file does not end up mixed.
    WriteUserFile(kSettingsFileName,
                  ChangeLineEnds(KeptLines(text, false) + FormatOptionLines(false), GetLineEnd(text)));
}

void SaveCharacterOptionCopy() {
    std::string relative;
    // Without a file name for the character there is nowhere to save, and the copy is skipped.
    if (!GetCharacterFileName(kSettingsFileName, false, relative)) return;
    std::string text;
    if (!ReadUserFileForRewrite(relative, text)) return;
    const std::string_view lineEnd = GetLineEnd(text);
    // Prepared apart from the kept lines because the fallback below needs the option block alone.
    const std::string options = ChangeLineEnds(FormatOptionLines(true), lineEnd);
    // If the rewrite fails, the options are appended to the file instead. Old option lines may
    // then still stand above the new ones.
    if (!WriteUserFile(relative, ChangeLineEnds(KeptLines(text, true), lineEnd) + options))
        AppendUserFile(relative, options);
}
