/*
 * Finds, reads and rewrites "qm.cfg" and reads other settings files from the installation. A load
 * picks one text, splits it into lines, parses each and passes the accepted keys to
 * ApplyConfigKey. A write goes the other way: WriteConfigKey or WriteGlobalConfigKey chooses the
 * file and decides whether the value may be stored, then RewriteKey edits the whole text in memory
 * and saves it. Both paths depend on the account, shard and character names held elsewhere, which
 * GetCharacterFolder turns into a folder, and on the server-files flag, which can replace that
 * folder by a common one.
 */
#include "settings/settings_file.h"

#include <filesystem>
#include <iterator>
#include <vector>

#include "base/file_manager.h"
#include "base/reports.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/options.h"
#include "settings/settings_text.h"
#include "settings/user_files.h"

namespace {

// Set once the word-filter default has been applied, so that later loads leave the option as the
// file gives it.
bool g_ObscenityDefaultDone = false;

// Keys a character's own copy or a copy kept on the server may set: what the
// options window saves and other display settings. Everything that names files,
// folders, servers or accounts, and every password, comes only from the global file.
constexpr ConfigKeyId kCharacterFileKeys[] = {
    kKeySound,
    kKeySoundVol,
    kKeyMusic,
    kKeyMusicVol,
    kKeyObscenityFilter,
    kKeyObsceneWord,
    kKeyPageFlip,
    kKeyGDIFullScreen,
    kKeyFrameCounter,
    kKeyFullScreen,
    kKeyFullScreenRes,
    kKeyGamePlayWindowSize,
    kKeyUserLanguageCodeString,
    kKeyShowIntroAnim,
    kKeyuse565,
    kKeyEnableMessenger,
    kKeyQMMessengerPing,
    kKeyOrderCache,
    kKeyOrderCacheOnStartup,
    kKeyDefaultChar,
    kKeyMouse,
    kKeyMouseThread,
    kKeySaveJournal,
    kKeyJournalSaveFile,
    kKeyJournalSaveUnicode,
    kKeyNotorietyQuery,
    kKeyUseCircleTrans,
    kKeyCircleTransRadius,
    kKeyCircleTransPos,
    kKeyFilterPWOn,
    kKeyFootsteps,
    kKeyShowTips,
    kKeyLastTip,
    kKeyBarkTimeModifier,
    kKeyScaleBarkTimes,
    kKeyCombatHueColor,
    kKeyFrameSkipping,
    kKeyAllowPathfind,
    kKeyHoldTabForCombat,
    kKeyOffsetGumps,
    kKeyAutoArrangeMinimized,
    kKeyUnicodeSpeech,
    kKeyAltKeyModNum,
    kKeySound8Bit,
    kKeyReverseSpeakers,
    kKeyChatColorSelfText,
    kKeyChatColorSelfName,
    kKeyChatColorOpsText,
    kKeyChatColorOpsName,
    kKeyChatColorMutedText,
    kKeyChatColorMutedName,
    kKeyChatColorText,
    kKeyChatColorName,
    kKeyChatColorMenuOption,
    kKeyChatColorInput,
    kKeyChatColorSystemMessage,
    kKeyChatColorConferenceMenuBackground,
    kKeyChatColorCommandMenuBackground,
    kKeyChatColorUserListBackground,
    kKeyChatColorTextBackground,
    kKeyChatColorInputBackground,
    kKeyChatColorDialogBackground,
    kKeyChatFontNumber,
    kKeyChatSpaceWidth,
    kKeyChatAntiAlias,
    kKeyBarkFontNumber,
    kKeyProfileColor1,
    kKeyProfileColor2,
    kKeyHighlightColorInnocent,
    kKeyHighlightColorFriend,
    kKeyHighlightColorCanAttack,
    kKeyHighlightColorCriminal,
    kKeyHighlightColorEnemy,
    kKeyHighlightColorMurderer,
    kKeyAssumePlayAsGhost,
    kKeyUseToolTips,
    kKeyToolTipPreDelay,
    kKeyToolTipFont,
    kKeyToolTipTextColor,
    kKeyPopupHelpEnabled,
    kKeyPopupHelpPreDelay,
    kKeyPopupHelpTextColor,
    kKeyPopupHelpTextFont,
    kKeyPopupHelpSticky,
    kKeyPopupHelpPersistant,
    kKeyPartyMessageColor,
    kKeyCensorFlesh,
    kKeyCensorBlood,
    kKeyCensoredBloodColor,
    kKeyOmitBlood,
    kKeyAllowWindowResize,
    kKeyGMHelpQueueLinesPerRequest,
    kKeyGMHelpQueueMaxCharactersPerLine,
    kKeyColoredLighting,
    kKeyShadedFonts,
    kKeySkillReportDiff,
    kKeyShowIncomingNames,
    kKeyStatReport,
    kKeyDarkNights,
    kKeyAlwaysRun,
    kKeyNewbieDesktop,
    kKeySaveDesktop,
    kKeyCancelGumpOpen,
    kKeyFilterWeather,
    kKeySeason,
    kKeyTreeCanopies,
    kKeyDesolation,
    kKeyCombatMusic,
    kKeyColorOutOfRange,
    kKeyShiftForContext,
    kKeyQuestionFlags,
    kKeyDisableMenubar,
    kKeyItemPropsMode,
    kKeyItemPropsIcon,
    kKeyHouseCacheSize,
    kKeyCollectMetrics,
    kKeyObjectHandles,
    kKeyGuildChatColor,
    kKeyIgnoreGuildChat,
    kKeyAllianceChatColor,
    kKeyIgnoreAllianceChat,
    kKeyLanguage,
};

// Besides choosing the folder, this flag makes LoadConfigFile reset the options before reading and
// lets kKeyFullScreen through from a character's copy.
bool g_UseServerFiles = false;
bool g_UploadBack = false;

// A value is one line: anything from a line end (or a zero) on would become
// lines of its own in the file.
std::string_view OneLine(std::string_view value) {
    // The length 5 is given because the literal holds a zero, where a plain string_view would end.
    // A value "on\nSound=off" is cut to "on".
    const size_t end = value.find_first_of(std::string_view("\r\n\t\f\0", 5));
    return end == std::string_view::npos ? value : value.substr(0, end);
}

// Replaces every line of the key by one line with the new value (or removes them
// all when withhold is set); appends the line when the key has none. The file is
// the user's copy (relative to the user's settings folder), started from the
// installation's copy when the user has none; its own line ends are kept.
bool RewriteKey(std::string_view relative, int id, std::string_view value, bool withhold) {
    // False here means that the user's copy is there but cannot be used; it is then left
    // untouched. A missing copy is no failure: the text starts from the installation's copy or
    // empty.
    std::string text;
    if (!ReadUserFileForRewrite(relative, text)) return false;
    const std::string_view lineEnd = GetLineEnd(text);
    // The name must not be null, so both public writers check the id before they call this.
    const std::string newLine = std::string(GetConfigKeyName(id)) + "=" + std::string(OneLine(value));
    std::string out;
    out.reserve(text.size() + newLine.size() + 2);
    bool found = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        // The line is [pos, end) and its line end [end, next). For "A=1\r\nB=2" the first round
        // has end 3 and next 5. Two equal characters count as two line ends, so blank lines
        // survive.
        size_t next = end;
        if (next < text.size()) {
            const char c = text[next++];
            if (next < text.size() && (text[next] == '\r' || text[next] == '\n') && text[next] != c) ++next;
        }
        const std::string_view line(text.data() + pos, end - pos);
        // Only the first word is compared, so a line that has the key but no value is replaced
        // too.
        if (FindConfigKey(FirstSettingsWord(line)) == id) {
            if (!found && !withhold) {
                out += newLine;
                // The line's own end, or none when it was the last line without one.
                out.append(text, end, next - end);
            }
            // Set for withheld lines as well. From the second match on nothing is copied, which
            // leaves at most one line for the key.
            found = true;
        } else {
            out.append(text, pos, next - pos);
        }
        pos = next;
    }
    if (!found) {
        // There was nothing to remove, so the file is not written and no user's copy is started.
        if (withhold) return true;
        // A last line without a line end must be closed first, or the new key would become part of
        // that line's value.
        if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += lineEnd;
        out += newLine;
        out += lineEnd;
    }
    // Unchanged text is not saved. When it came from the installation's copy, the user also gets
    // no copy of their own yet.
    if (out == text) return true;
    return WriteUserFile(relative, out);
}

// An empty part would drop out of the joined path and move the folder up a level. A name made only
// of separators, such as "..", arrives here already empty.
bool IsReservedFolderName(const std::string& name) {
    return name.empty() || name == "." || name == "..";
}

// The file of "login.cfg" or its replacement: found in the installation's folders.
bool ReadInstalledTextFile(const std::string& name, std::string& text) {
    // Must come before the search paths are looked at, because setting those up ends the program
    // when no installation is recorded.
    if (!LocateInstallDir()) return false;
    for (int i = 0; i < GetSearchPathCount(); ++i) {
        const char* found = FindExistingPath(GetSearchPath(i), name);
        // The first search path that has the file decides. If that file cannot be read, the later
        // paths are not tried.
        if (found) return ReadSettingsTextFile(found, text) == UserFileStatus::Ok;
    }
    return false;
}

} // namespace

bool UsesServerFiles() {
    return g_UseServerFiles;
}

void SetUsesServerFiles(bool on) {
    g_UseServerFiles = on;
}

bool GetUploadBack() {
    return g_UploadBack;
}

void SetUploadBack(bool on) {
    g_UploadBack = on;
}

bool IsPasswordStateKey(int id) {
    return id == kKeyRememberAcctPW || id == kKeyAcctPassword || id == kKeyNumPassTries;
}
bool IsRememberedPasswordKey(int id) {
    return id == kKeyAcctPassword || id == kKeyPassword;
}
// kKeyFilterPassword is in neither of the two groups above, so it is stored even while passwords
// are not remembered. Being listed here sends it to the global file when a character is chosen.
bool IsPasswordKey(int id) {
    return id == kKeyAcctPassword || id == kKeyPassword || id == kKeyFilterPassword;
}
bool MayRememberPasswords() {
    return g_OptionRememberAcctPW && !g_DoNotStorePassword;
}

// Keys are refused unless listed, so a new key has no effect in a character's copy until it is
// added to kCharacterFileKeys.
bool IsKeyAllowedInCharacterFile(int id) {
    for (ConfigKeyId allowed : kCharacterFileKeys)
        if (allowed == id) return true;
    return false;
}

std::string SanitizeFolderName(std::string_view name) {
    constexpr std::string_view kSeparators = "\\/:*?\"<>|.";
    std::string result;
    if (name.find_first_of(kSeparators) == std::string_view::npos) {
        result.assign(name);
    } else {
        // Copies each run between separators and adds "_" after it, the last one included:
        // "Lord.Bob" gives "Lord_" and then "Bob_". Neighbouring separators count as one and
        // leading ones vanish, so "..a::b" becomes "a_b_".
        size_t pos = 0;
        while (pos < name.size()) {
            const size_t start = name.find_first_not_of(kSeparators, pos);
            if (start == std::string_view::npos) break;
            size_t end = name.find_first_of(kSeparators, start);
            if (end == std::string_view::npos) end = name.size();
            result.append(name.substr(start, end - start));
            result += '_';
            pos = end;
        }
    }
    // Only a name that was not split can end in a space here, since a split one ends in "_".
    if (!result.empty() && result.back() == ' ') result.back() = '_';
    if (result.size() > 29) result.resize(29);
    return result;
}

bool GetCharacterFolder(bool allowCommon, std::string& folder) {
    // Both names are needed even for the common folder. An empty account name is not caught here
    // but by the check of the parts below.
    if (!g_ShardName[0] || !g_CharacterName[0]) return false;
    if (allowCommon && UsesServerFiles()) {
        folder = "Desktop/common";
        return true;
    }
    // The shard name comes from the server and the others from what was typed:
    // each becomes one plain folder name below "Desktop".
    const std::string parts[3] = {SanitizeFolderName(g_AccountName), SanitizeFolderName(g_ShardName),
                                  SanitizeFolderName(g_CharacterName)};
    for (const std::string& part : parts)
        if (IsReservedFolderName(part)) return false;
    const std::filesystem::path joined =
        (std::filesystem::path("Desktop") / parts[0] / parts[1] / parts[2]).lexically_normal();
    // Checks the joined path as a whole: it must be relative, start with "Desktop" and have
    // exactly four parts, as in "Desktop/acct/shard/name". A part that added, removed or replaced
    // a level would fail this.
    auto it = joined.begin();
    if (joined.is_absolute() || it == joined.end() || *it != "Desktop" ||
        std::distance(joined.begin(), joined.end()) != 4)
        return false;
    // The generic form has forward slashes on every platform, like "Desktop/common" above.
    folder = joined.generic_string();
    return true;
}

// On failure relative keeps its old content, so callers must look at the result first.
bool GetCharacterFileName(std::string_view fileName, bool allowCommon, std::string& relative) {
    std::string folder;
    if (!GetCharacterFolder(allowCommon, folder)) return false;
    relative = folder + "/" + std::string(fileName);
    return true;
}

// Only puts the path together; the file need not exist and no folder is made. WriteUserFile
// creates missing folders itself.
bool BuildCharacterFilePath(std::string_view fileName, bool allowCommon, std::string& path) {
    std::string relative;
    if (!GetCharacterFileName(fileName, allowCommon, relative)) return false;
    path = GetUserSettingsPath(relative);
    return true;
}

// Each read tries the user's folder and then the installation, so up to four places are searched:
// both for the character's name, then both for the plain one. An unreadable copy counts as missing
// and the search goes on.
CharacterFileSource ReadCharacterOrPlainFile(std::string_view fileName, bool allowCommon,
                                             UserFileSource (*read)(std::string_view, std::string&),
                                             std::string& contents) {
    std::string relative;
    if (GetCharacterFileName(fileName, allowCommon, relative) &&
        read(relative, contents) != UserFileSource::None)
        return CharacterFileSource::Character;
    if (read(fileName, contents) != UserFileSource::None) return CharacterFileSource::Plain;
    return CharacterFileSource::None;
}

bool WriteCharacterOrPlainFile(std::string_view fileName, bool allowCommon, std::string_view contents) {
    std::string relative;
    // A failed write of the character's copy is already reported inside WriteUserFile, even if the
    // plain copy below then succeeds.
    if (GetCharacterFileName(fileName, allowCommon, relative) && WriteUserFile(relative, contents))
        return true;
    return WriteUserFile(fileName, contents);
}

bool LoadConfigFile(const char* fileName, bool isSettingsFile) {
    std::string text;
    bool perCharacter = false;
    if (isSettingsFile) {
        // Clears what an earlier load left, since a key missing from the file would otherwise keep
        // its old value. This happens even when no file is found afterwards.
        if (UsesServerFiles()) ResetOptionsToDefaults();
        const CharacterFileSource source =
            ReadCharacterOrPlainFile(kSettingsFileName, true, ReadUserFile, text);
        if (source == CharacterFileSource::None) return false;
        // Also true for "Desktop/common", so the key list limits copies kept on the server as
        // well.
        perCharacter = source == CharacterFileSource::Character;
    } else {
        if (!fileName || !ReadInstalledTextFile(fileName, text)) return false;
    }

    for (std::string_view line : SplitSettingsLines(text)) {
        // The limit covers key and value together: a five-letter key and its "=" leave 250
        // characters for the value.
        if (line.size() > kSettingsLineLimit) line = line.substr(0, kSettingsLineLimit);
        const CSettingsLine parsed = ParseSettingsLine(line);
        // A line such as "Sound=" changes nothing; it does not clear the setting.
        if (parsed.value.empty()) continue;
        const int id = FindConfigKey(parsed.key);
        if (id < 0) continue;
        if (perCharacter) {
            if (!IsKeyAllowedInCharacterFile(id)) continue;
            // Although listed, this key is taken from a character's copy only while server files
            // are in use.
            if (id == kKeyFullScreen && !UsesServerFiles()) continue;
        }
        ApplyConfigKey(id, parsed.value, isSettingsFile);
    }

    // New players start with the word filter off.
    if (!g_ObscenityDefaultDone && (g_ConfigClientLogin == 0 || g_ConfigClientLogin == 1)) {
        g_ObscenityDefaultDone = true;
        g_OptionObscenityFilter = 0;
        WriteConfigKey(kKeyObscenityFilter, "off");
    }
    return true;
}

void WriteConfigKey(int id, std::string_view value) {
    if (!GetConfigKeyName(id)) return;
    std::string relative;
    const bool perCharacter = GetCharacterFileName(kSettingsFileName, true, relative);
    // kKeyAcctPassword is left out because the withhold rule below deals with it as part of the
    // password state.
    if (perCharacter && IsPasswordKey(id) && id != kKeyAcctPassword) {
        // A character's copy never holds a password: take any old one out and
        // keep the password in the global file, as far as it is kept at all.
        if (UserFileExists(relative)) RewriteKey(relative, id, {}, true);
        WriteGlobalConfigKey(id, value);
        return;
    }
    // Without a character's copy the change goes to the global file instead of starting a new copy
    // that holds a single key.
    if (!perCharacter || !UserFileExists(relative)) relative = kSettingsFileName;
    // Withholding removes existing lines rather than skipping the write. With a character chosen,
    // the password state keys are therefore taken out here; WriteGlobalConfigKey is the call that
    // can store them.
    const bool withhold = (IsPasswordStateKey(id) && (perCharacter || g_DoNotStorePassword)) ||
                          (IsRememberedPasswordKey(id) && !MayRememberPasswords());
    RewriteKey(relative, id, value, withhold);
}

void WriteConfigKey(std::string_view keyName, std::string_view value) {
    const int id = FindConfigKey(keyName);
    if (id >= 0) WriteConfigKey(id, value);
}

void WriteGlobalConfigKey(int id, std::string_view value) {
    if (!GetConfigKeyName(id)) return;
    // A chosen character plays no part here. Writing a password while remembering is off deletes
    // the stored line.
    const bool withhold = (IsPasswordStateKey(id) && g_DoNotStorePassword) ||
                          (IsRememberedPasswordKey(id) && !MayRememberPasswords());
    RewriteKey(kSettingsFileName, id, value, withhold);
}

bool ReadConfigKey(int id, std::string& value) {
    std::string text;
    if (ReadCharacterOrPlainFile(kSettingsFileName, false, ReadUserFile, text) == CharacterFileSource::None)
        return false;
    bool found = false;
    // Runs through all lines without stopping, so the last one with a value wins. A later line
    // with an empty value does not undo an earlier one, and value stays untouched when none
    // matches.
    for (std::string_view line : SplitSettingsLines(text)) {
        if (line.size() > kSettingsLineLimit) line = line.substr(0, kSettingsLineLimit);
        const CSettingsLine parsed = ParseSettingsLine(line);
        if (parsed.value.empty() || FindConfigKey(parsed.key) != id) continue;
        // "en us" gives "en". Without a space find returns npos and substr keeps the whole value.
        std::string_view v = parsed.value.substr(0, parsed.value.find(' '));
        value.assign(v.substr(0, 255));
        found = true;
    }
    return found;
}

void ResetAppliedSettingsState(); // settings_apply.cpp

// Changes only remembered flags, not the options or the files. The next load may then write the
// word-filter default again.
void ResetSettingsFileState() {
    g_ObscenityDefaultDone = false;
    g_UseServerFiles = g_UploadBack = false;
    ResetAppliedSettingsState();
}
