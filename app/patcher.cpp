/*
 * Finds an update script in the installation folder, makes sure the starter program has ended,
 * then carries the script out line by line and spawns the starter again. RunPatchHandOver drives
 * this order and reads and deletes the script before RunPatchScript sees its text. Replacement
 * lines become renames inside the folder, while number lines load verinfo into entries, change
 * them in memory and write the whole list back. Other processes are reached through
 * GetProcessTable, and a StarterMatch carries the search terms in and the found process id out.
 */
#include "app/patcher.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "app/process_table.h"
#include "base/ascii_case.h"
#include "base/file_manager.h"
#include "base/path_names.h"
#include "base/reports.h"
#include "base/tick.h"
#include "platform/plain_files.h"
#include "platform/registry.h"

namespace {

// "verinfo" is a short list; anything far larger is not one and is left alone.
constexpr uint64_t kVerinfoSizeLimit = 16u << 20;
// The wait sleeps in 50 ms steps but counts whole 1000 ms ticks. The poll limit below comes to 2 *
// 15 * 1000 / 50 = 600 sleeps, twice the 300 that fifteen ticks should need.
constexpr uint32_t kWaitPollMs = 50;
constexpr uint32_t kWaitTickMs = 1000;
// A clock that stands still must not hold the wait forever.
constexpr uint32_t kWaitPollLimit = 2 * kStarterWaitTicks * kWaitTickMs / kWaitPollMs;
// After Terminate the process gets up to 99 * 100 ms, about ten seconds, to disappear.
constexpr int kTerminateChecks = 99;
constexpr uint32_t kTerminateCheckMs = 100;
constexpr uint32_t kStarterGuardWaitMs = 5000;

// Line ends are not blanks here, because a script is cut into lines first and into words
// afterwards. Verinfo is split with IsSpace, where a line end separates like any other space.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}
bool IsSpace(char c) {
    return IsBlank(c) || c == '\r' || c == '\n';
}

// Splits at any run of the separators.
template <typename Separator>
std::vector<std::string_view> SplitText(std::string_view text, Separator isSeparator) {
    // The parts are views into the caller's text, which must outlive them. Leading, trailing and
    // repeated separators give no empty parts, so "a\r\n\r\nb" split at line ends yields just "a"
    // and "b".
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !isSeparator(text[i]))
            ++i;
        if (i > start) parts.push_back(text.substr(start, i - start));
    }
    return parts;
}

// A whole decimal token in the signed 32-bit range.
bool ParseInt32(std::string_view token, int32_t& value) {
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
    // Rejects an empty token and a lone sign. On each failure the caller's value stays as it was.
    if (i == token.size()) return false;
    int64_t magnitude = 0;
    for (; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
        magnitude = magnitude * 10 + (token[i] - '0');
        // Checking after every digit keeps the 64-bit sum from overflowing. The limit is
        // 2147483648, one above INT32_MAX, so that "-2147483648" gets through; the same digits
        // without the minus are turned away after the loop.
        if (magnitude > int64_t{INT32_MAX} + 1) return false;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT32_MAX) return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

std::optional<std::string> ReadStarterPath() {
    std::optional<std::string> path = platform::RegistryGet(platform::kClientRegistryKey, "StartExePath");
    // A missing, empty or overlong path all give the same answer; RunPatchHandOver asks the
    // registry again to tell a bad record from none. A path of exactly 260 characters is still
    // accepted.
    if (!path || path->empty() || path->size() > kStarterPathLimit) return std::nullopt;
    return path;
}

bool RemoveScript(const std::string& script) {
    std::error_code error;
    // remove() also answers false when the file was not there, so true means that this call
    // deleted it.
    return std::filesystem::remove(script, error) && !error;
}

// Replaces target by source with one rename, so the installation never lacks the
// file. Only files that already exist are replaced, as the patcher expects.
void MoveAndReplaceFile(const std::string& dir, std::string_view target, std::string_view source) {
    // Both names are checked before they are joined to the folder, since a separator or ".." in
    // either could lead outside it.
    if (!IsPlainPatchName(target) || !IsPlainPatchName(source)) {
        ReportError("Patch script: refused to replace \"%.*s\" by \"%.*s\"", static_cast<int>(target.size()),
                    target.data(), static_cast<int>(source.size()), source.data());
        return;
    }
    std::string targetPath = dir + std::string(target);
    std::string sourcePath = dir + std::string(source);
    if (!platform::IsPlainFile(targetPath) || !platform::IsPlainFile(sourcePath)) return;
    // With an error_code the rename does not throw, so the script's later lines still get their
    // turn.
    std::error_code error;
    std::filesystem::rename(sourcePath, targetPath, error);
}

void ChangePatchNumber(const std::string& dir, std::string_view name, int32_t number) {
    std::string path = dir + kVerinfoName;
    std::vector<VerinfoEntry> entries;
    // A verinfo that cannot be read or parsed is left untouched, as is one without the wanted
    // name.
    if (!ReadVerinfoPairs(path, entries)) return;
    bool matched = false;
    for (VerinfoEntry& entry : entries) {
        // Names are compared with case. An entry with an empty name is only a trailing header and
        // has no number to change.
        if (!entry.name.empty() && entry.name == name) {
            entry.number = number;
            matched = true;
        }
    }
    if (matched) WriteVerinfoPairs(path, entries);
}

void RunPatchScript(const std::string& dir, std::string_view text) {
    // The script is text: a zero byte ends it.
    text = text.substr(0, text.find('\0'));
    for (std::string_view line : SplitText(text, [](char c) { return c == '\r' || c == '\n'; })) {
        std::vector<std::string_view> words = SplitText(line, IsBlank);
        if (words.empty()) continue;
        // A word cut at the length limit would name some other file.
        bool tooLong = false;
        // Only the first three words matter: the command and its two arguments. Further words on
        // the line are ignored, whatever their length.
        for (size_t i = 0; i < words.size() && i < 3; ++i)
            tooLong |= words[i].size() > kPatchWordLimit;
        if (tooLong || words.size() < 3) continue;
        if (EqualsIgnoreCase(words[0], "moveandreplacefile")) {
            MoveAndReplaceFile(dir, words[1], words[2]);
        } else if (EqualsIgnoreCase(words[0], "changepatchnumber")) {
            int32_t number = 0;
            // The last word must be a complete number: "changepatchnumber map 12" sets map to 12,
            // while "12x" in its place makes the line do nothing.
            if (ParseInt32(words[2], number)) ChangePatchNumber(dir, words[1], number);
        }
    }
}

std::string FolderOf(const std::string& path) {
    // The slash is kept: "/games/qm/start" gives "/games/qm/", and a path without a slash gives an
    // empty string.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

std::string FindPatchInstallDir() {
    std::optional<std::string> dir = LocateInstallDir();
    return dir ? *dir : std::string();
}

bool HasPatchFile() {
    std::string dir = FindPatchInstallDir();
    return !dir.empty() && platform::IsPlainFile(dir + kPatchScriptName);
}

bool IsPlainPatchName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    // Two dots are refused anywhere, so a name such as "a..b" is turned away too.
    return name.find("..") == std::string_view::npos;
}

bool EnumerateProcesses(const ProcessCallback& callback) {
    for (const platform::ProcessEntry& entry : GetProcessTable().List()) {
        if (!callback(entry)) break;
    }
    return true;
}

bool MatchStarterProcess(const platform::ProcessEntry& entry, StarterMatch& match) {
    // The answer steers the walk in EnumerateProcesses: true moves on to the next process, false
    // stops with match.pid filled in.
    if (entry.uid != match.uid || entry.executable.empty()) return true;
    // A program whose file was replaced while it ran shows its path so marked.
    std::string_view executable = entry.executable;
    constexpr std::string_view kDeleted = " (deleted)";
    // The strict size comparison leaves at least one character of path after the mark is cut off.
    if (executable.size() > kDeleted.size() &&
        executable.substr(executable.size() - kDeleted.size()) == kDeleted)
        executable.remove_suffix(kDeleted.size());
    if (executable != match.path && executable != match.resolvedPath) return true;
    match.pid = entry.pid;
    return false;
}

bool WaitForStarterExit() {
    std::optional<std::string> starter = ReadStarterPath();
    // No starter recorded: nothing can be running that the script must wait for.
    if (!starter) return true;
    CProcessTable& table = GetProcessTable();
    StarterMatch match;
    match.path = *starter;
    std::error_code error;
    // The process list may show the real path of a starter that was recorded through a symbolic
    // link, so both forms are compared. If resolving fails, the recorded path stands in for both.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(*starter, error);
    match.resolvedPath = error ? *starter : resolved.string();
    match.uid = table.UserId();

    EnumerateProcesses(
        [&](const platform::ProcessEntry& entry) { return MatchStarterProcess(entry, match); });
    // Zero means no match, since MatchStarterProcess writes the id only when it finds one.
    if (match.pid == 0) return true;

    // One look a second for fifteen seconds, timed by the tick source.
    const uint32_t start = g_TickSource();
    uint32_t ticks = 0;
    bool ended = false;
    bool timedOut = false;
    for (uint32_t polls = 0; !ended && !timedOut; ++polls) {
        if (polls >= kWaitPollLimit) {
            timedOut = true;
            break;
        }
        table.Sleep(kWaitPollMs);
        // Elapsed time is turned into whole ticks, and the loop below catches up on any that a
        // long sleep skipped. At 2500 ms due is 2, so a count of 0 takes two looks in a row. Ticks
        // 1 to 14 look at the process; tick 15 times out without looking.
        uint32_t due = TickDifference(g_TickSource(), start) / kWaitTickMs;
        while (ticks < due && !ended && !timedOut) {
            ++ticks;
            if (ticks >= kStarterWaitTicks)
                timedOut = true;
            else if (!table.IsRunning(match.pid))
                ended = true;
        }
    }
    if (!ended) {
        // The result of Terminate is not used here: the fresh walk at the end decides whether the
        // starter is gone.
        table.Terminate(match.pid);
        for (int i = 0; i < kTerminateChecks && table.IsRunning(match.pid); ++i)
            table.Sleep(kTerminateCheckMs);
    }
    table.Sleep(0);
    // The guard gets a single pause of five seconds if it is held; it is not polled and does not
    // affect the answer.
    if (table.IsNamedGuardHeld(kStarterGuardName)) table.Sleep(kStarterGuardWaitMs);

    // The id must be cleared before the second walk, because a walk without a match leaves it
    // alone and the old id would read as a starter still running.
    match.pid = 0;
    EnumerateProcesses(
        [&](const platform::ProcessEntry& entry) { return MatchStarterProcess(entry, match); });
    return match.pid == 0;
}

bool RunPatchHandOver() {
    std::string dir = FindPatchInstallDir();
    if (dir.empty()) return false;
    const std::string script = dir + kPatchScriptName;
    if (!platform::IsPlainFile(script)) return false;

    // Without a starter recorded there is nothing to wait for and nothing to start
    // again: the script is carried out and the client starts normally.
    const std::optional<std::string> starter = ReadStarterPath();
    if (!starter && platform::RegistryGet(platform::kClientRegistryKey, "StartExePath"))
        ReportError(
            "The recorded starter program path is empty or longer than %zu characters; it is not used.",
            kStarterPathLimit);
    if (starter && !WaitForStarterExit()) {
        // The script goes with this run, so that the next start is not held up too.
        RemoveScript(script);
        ReportFatal("The update could not be finished: the starter program %s is still running and could not "
                    "be ended. Close it and start Quellmoor again.",
                    starter->c_str());
    }

    std::string text;
    // The read limit is one byte below kPatchScriptLimit, so 1048575 bytes is the largest script
    // accepted.
    const platform::PlainFileStatus status = platform::ReadPlainFile(script, kPatchScriptLimit - 1, text);
    // The script was there a moment ago, so this covers one that vanished during the wait.
    if (status == platform::PlainFileStatus::Missing) return false;
    // The script is used once: it goes before it is carried out, so that a script
    // that fails half-way is never carried out twice and never holds a later start.
    const bool removed = RemoveScript(script);
    if (status == platform::PlainFileStatus::TooLarge) {
        ReportError("The update script %s is %llu bytes or larger; it is not carried out.", script.c_str(),
                    static_cast<unsigned long long>(kPatchScriptLimit));
        return false;
    }
    if (status != platform::PlainFileStatus::Ok) {
        ReportError("The update script %s cannot be read; it is not carried out.", script.c_str());
        return false;
    }
    if (text.empty()) {
        ReportError("The update script %s is empty.", script.c_str());
        return false;
    }
    // A script that stays on disk would run again at every start, so it is not run at all.
    if (!removed) {
        ReportError("The update script %s cannot be deleted; it is not carried out.", script.c_str());
        return false;
    }
    RunPatchScript(dir, text);
    if (!starter) return false;

    std::error_code error;
    // The path is made absolute before the spawn because the starter gets another working folder,
    // from which a relative path would point elsewhere.
    std::filesystem::path program = std::filesystem::absolute(*starter, error);
    // The starter runs in its own folder in place of the client.
    if (!error && GetProcessTable().Spawn({program.string()}, FolderOf(program.string())) > 0) return true;
    ReportError("The update was carried out, but the starter program %s could not be started.",
                starter->c_str());
    return false;
}

bool ReadVerinfoPairs(const std::string& fileName, std::vector<VerinfoEntry>& entries) {
    // On a false return the list may hold the entries parsed so far, so callers must not write it
    // back.
    entries.clear();
    std::string text;
    if (platform::ReadPlainFile(fileName, kVerinfoSizeLimit, text) != platform::PlainFileStatus::Ok)
        return false;
    std::vector<std::string_view> tokens = SplitText(text, IsSpace);
    size_t i = 0;
    while (i < tokens.size()) {
        VerinfoEntry entry;
        std::string_view name = tokens[i++];
        // For "0 a b 1 2 3 4 5 map 7" the seven tokens from "a" to "5" become the header, and the
        // same entry then takes the name "map" and the number 7.
        if (name == "0") {
            // Two words and five numbers.
            constexpr size_t kHeaderTokens = 7;
            if (tokens.size() - i < kHeaderTokens) return false;
            for (size_t h = 0; h < kHeaderTokens; ++h) {
                int32_t ignored = 0;
                // The five numbers are only checked; the tokens are stored as text so that they
                // are written back unchanged.
                if (h >= 2 && !ParseInt32(tokens[i + h], ignored)) return false;
                entry.header.emplace_back(tokens[i + h]);
            }
            i += kHeaderTokens;
            if (i == tokens.size()) {
                entries.push_back(std::move(entry));
                return true;
            }
            name = tokens[i++];
        }
        // A name with no number after it makes the whole file invalid.
        if (name.size() > kVerinfoNameLimit || i == tokens.size()) return false;
        if (!ParseInt32(tokens[i++], entry.number)) return false;
        entry.name = std::string(name);
        entries.push_back(std::move(entry));
    }
    return true;
}

bool WriteVerinfoPairs(const std::string& fileName, std::span<const VerinfoEntry> entries) {
    std::string text;
    for (const VerinfoEntry& entry : entries) {
        // A header goes on its own line before its pair. The reader treats line ends as plain
        // space, so the layout can be read back.
        if (!entry.header.empty()) {
            text += '0';
            for (const std::string& token : entry.header) {
                text += ' ';
                text += token;
            }
            text += '\n';
        }
        if (entry.name.empty()) continue;
        text += entry.name;
        text += ' ';
        text += std::to_string(entry.number);
        text += '\n';
    }
    return platform::ReplaceFileAtomically(fileName, text);
}
