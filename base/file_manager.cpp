/*
 * Finds the installation, builds an ordered list of folders and opens files through it,
 * remembering where each name was found. The entry points that need folders or records go through
 * EnsureFileManager, so the first of them to run triggers the set-up, which itself calls some of
 * them. An open tries the recorded path, then the folders in slot order, and a success updates
 * both g_OpenFiles (name to path) and g_OpenStreams (stream to size). Seeking, sizing and closing
 * rely on the second map, so they work for streams opened or recorded here. All state is in plain
 * globals without a lock.
 */
#include "base/file_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "base/ascii_case.h"
#include "base/command_line.h"
#include "base/path_names.h"
#include "base/reports.h"
#include "platform/registry.h"

namespace {

// Where a name was found, so that the next open of the same name goes straight there.
struct OpenFileRecord {
    std::string name;
    std::string fullPath;
};

// True only while InitFileManager runs; it lets AddSearchPath and the like be called from inside
// the set-up without starting it again.
bool g_FileManagerInitialising = false;
bool g_FileManagerInitialised = false;
// Kept apart from g_InstallDir because an "ExePath" without any separator yields an empty folder
// text that still counts as found.
bool g_HaveInstallDir = false;
std::string g_InstallDir;
std::string g_CdPath;
std::vector<std::string> g_SearchPaths;
// Keyed by the lower-case name: names are compared case-insensitively.
std::unordered_map<std::string, OpenFileRecord> g_OpenFiles;
// Every stream handed out and still open, with the size it had when it was opened.
// One record per stream, so two callers opening the same name never share or close
// each other's stream.
std::unordered_map<FILE*, int32_t> g_OpenStreams;
// Backs the pointer FindExistingPath returns; each call that reaches the join overwrites it, even
// when the file turns out not to exist.
std::string g_PathBuffer;

// The key that does not open and the missing "ExePath" have texts of their own; the second
// has a full stop.
const char* const kNoInstallKeyMessage =
    "Quellmoor does not appear to be installed correctly on your system. Please re-install QM by "
    "running the setup.exe program located on your QM CD-ROM\n";
const char* const kNoExePathMessage =
    "Quellmoor does not appear to be installed correctly on your system. Please re-install QM by "
    "running the setup.exe program located on your QM CD-ROM.\n";

// There is no setup program here: say how an installation is given instead.
std::string HowToGiveTheInstallation() {
    return std::string("To give the installation, start with -r DIR, or set \"ExePath\" (a file in the "
                       "installation's folder) under [") +
           platform::kClientRegistryKey + "] in " + platform::RegistryFilePath() + ".\n";
}

void EnsureFileManager() {
    if (!g_FileManagerInitialising && !g_FileManagerInitialised) InitFileManager();
}

// Gives 0 both for an empty file and for one that cannot be measured, and caps larger sizes: a
// file of 3,000,000,000 bytes reads as 2,147,483,647.
int32_t MeasureFile(const std::string& path) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return 0;
    return static_cast<int32_t>(std::min<uintmax_t>(size, INT32_MAX));
}

// Opens a name recorded earlier at its recorded path. A file that has gone since is not
// fatal: the caller then searches again.
FILE* ReopenRecorded(const std::string& key, const char* mode) {
    auto it = g_OpenFiles.find(key);
    if (it == g_OpenFiles.end()) return nullptr;
    FILE* file = std::fopen(it->second.fullPath.c_str(), mode);
    if (file) g_OpenStreams[file] = MeasureFile(it->second.fullPath);
    return file;
}

} // namespace

// The order of the calls below is the search order, so an earlier folder hides a file of the same
// name in a later one. With "-r" the install folder takes slots 0 and 1, since FindInstallDir adds
// it too. The set-up fills at most five of the nine slots.
void InitFileManager() {
    if (g_FileManagerInitialised) return;
    g_OpenFiles.clear();
    g_SearchPaths.clear();
    g_InstallDir.clear();
    g_CdPath.clear();
    g_HaveInstallDir = false;
    // Must be set before FindInstallDir, whose AddSearchPath call would otherwise re-enter this
    // function through EnsureFileManager without end.
    g_FileManagerInitialising = true;

    FindInstallDir();
    if (!g_HaveInstallDir) ReportFatal("%s", "");
    AddSearchPath(g_InstallDir);
    AddCdSearchPath();
    AddSearchPath(g_InstallDir + "tutorial/");
    AddSearchPath(g_CdPath + "tutorial/");

    g_FileManagerInitialising = false;
    g_FileManagerInitialised = true;
}

// Clearing g_OpenStreams closes nothing, but from here on CloseOpenFile ignores those streams and
// GetOpenFileSize ends the program for them. With both flags down, a later call to an entry point
// sets everything up again.
void ShutdownFileManager() {
    g_InstallDir.clear();
    g_CdPath.clear();
    g_HaveInstallDir = false;
    g_SearchPaths.clear();
    g_OpenFiles.clear();
    g_OpenStreams.clear();
    g_PathBuffer.clear();
    g_FileManagerInitialising = false;
    g_FileManagerInitialised = false;
}

// "-r" wins over the registry and gets a separator if it lacks one, because callers append names
// directly: "/games/qm" becomes "/games/qm/". The folder is not checked for existence.
std::optional<std::string> LocateInstallDir(InstallDirMissing* why) {
    std::string dir = GetOptionValue("-r");
    if (!dir.empty()) {
        if (!IsPathSeparator(dir.back())) dir += '/';
        return dir;
    }
    std::optional<std::string> exePath = platform::RegistryGet(platform::kClientRegistryKey, "ExePath");
    if (!exePath) {
        if (why)
            *why = platform::RegistryKeyExists(platform::kClientRegistryKey) ? InstallDirMissing::NoExePath
                                                                             : InstallDirMissing::NoKey;
        return std::nullopt;
    }
    // Cuts just after the last separator: "/games/qm/client.exe" stops at cut 10 and gives
    // "/games/qm/". Without a separator cut reaches 0 and the result is an empty text, not
    // nullopt.
    size_t cut = exePath->size();
    while (cut > 0 && !IsPathSeparator((*exePath)[cut - 1]))
        --cut;
    return exePath->substr(0, cut);
}

void FindInstallDir() {
    InstallDirMissing why = InstallDirMissing::NoKey;
    std::optional<std::string> dir = LocateInstallDir(&why);
    if (!dir)
        ReportFatal("%s%s", why == InstallDirMissing::NoKey ? kNoInstallKeyMessage : kNoExePathMessage,
                    HowToGiveTheInstallation().c_str());
    g_InstallDir = *dir;
    g_HaveInstallDir = true;
    // A folder given on the command line is searched as well.
    if (!GetOptionValue("-r").empty()) AddSearchPath(*dir);
}

// Needs no "InstCDPath": when it is missing or empty, g_CdPath stays empty and no slot is used.
// Otherwise "/mnt/cd" becomes "/mnt/cd/client/", which must also pass the shorter length limit of
// AddSearchPath.
void AddCdSearchPath() {
    g_CdPath.clear();
    std::optional<std::string> cd = platform::RegistryGet(platform::kClientRegistryKey, "InstCDPath");
    if (!cd || cd->empty()) return;
    if (cd->size() > kMaxCdPathLength) ReportFatal("%s", "");
    g_CdPath = *cd;
    if (!IsPathSeparator(g_CdPath.back())) g_CdPath += '/';
    g_CdPath += "client/";
    AddSearchPath(g_CdPath);
}

// Appends the text as given, without checking that the folder exists or is already listed; a tenth
// entry ends the program.
void AddSearchPath(std::string_view path) {
    EnsureFileManager();
    if (path.size() > kMaxSearchPathLength || static_cast<int>(g_SearchPaths.size()) >= kMaxSearchPaths)
        ReportFatal("%s", "");
    g_SearchPaths.emplace_back(path);
}

// The pointer refers to the string inside g_SearchPaths, so a later AddSearchPath, which may move
// the strings, or a shutdown can invalidate it.
const char* GetSearchPath(int index) {
    EnsureFileManager();
    if (index < 0 || index >= static_cast<int>(g_SearchPaths.size())) return nullptr;
    return g_SearchPaths[static_cast<size_t>(index)].c_str();
}

int GetSearchPathCount() {
    EnsureFileManager();
    return static_cast<int>(g_SearchPaths.size());
}

// Returns a reference to the global, so a caller that keeps it sees an empty text after
// ShutdownFileManager.
const std::string& GetInstallDir() {
    EnsureFileManager();
    if (!g_HaveInstallDir) ReportFatal("%s", "");
    return g_InstallDir;
}

const std::string& GetCdPath() {
    EnsureFileManager();
    return g_CdPath;
}

const char* FindExistingPath(const char* searchPath, std::string_view name) {
    EnsureFileManager();
    if (!searchPath) ReportFatal("%s", "");
    std::string joined = JoinSearchPath(searchPath, name);
    if (joined.size() > kMaxJoinedPathLength) ReportFatal("%s", "");
    g_PathBuffer = std::move(joined);
    std::error_code ec;
    // A second look rides out a file system that answers late (network folders).
    for (int attempt = 0; attempt < 2; ++attempt)
        if (std::filesystem::exists(g_PathBuffer, ec)) return g_PathBuffer.c_str();
    return nullptr;
}

// The mode applies to the recorded path and to each folder alike. A mode that creates files
// therefore settles on the first folder where creation succeeds, whereas "rb" needs an existing
// file.
FILE* OpenFileOnSearchPaths(std::string_view name, const char* mode) {
    EnsureFileManager();
    if (FILE* file = ReopenRecorded(LowerAsciiText(name), mode)) return file;
    for (const std::string& searchPath : g_SearchPaths) {
        std::string full = JoinSearchPath(searchPath, name);
        if (FILE* file = std::fopen(full.c_str(), mode)) {
            RecordOpenFile(name, full, file);
            return file;
        }
    }
    return nullptr;
}

// Shares g_OpenFiles with the lookup by bare name, so a text recorded by either function is
// reopened at that path by both.
FILE* OpenFileByPath(std::string_view path, const char* mode) {
    EnsureFileManager();
    if (FILE* file = ReopenRecorded(LowerAsciiText(path), mode)) return file;
    std::string full = ResolvePathName("", path);
    FILE* file = std::fopen(full.c_str(), mode);
    if (file) RecordOpenFile(path, full, file);
    return file;
}

// A second record for the same name, in whatever letter case, replaces the path. With a null file
// only the place is remembered and no stream is registered.
void RecordOpenFile(std::string_view name, std::string_view fullPath, FILE* file) {
    EnsureFileManager();
    if (name.size() > kMaxOpenFileNameLength || fullPath.size() > kMaxOpenFileNameLength)
        ReportFatal("%s", "");
    OpenFileRecord& record = g_OpenFiles[LowerAsciiText(name)];
    record.name = std::string(name);
    record.fullPath = std::string(fullPath);
    if (file) g_OpenStreams[file] = MeasureFile(record.fullPath);
}

// Ends the program for a stream that is not registered, while the read and write calls below check
// only for null.
int SeekOpenFile(FILE* file, long offset, int origin) {
    if (!file || !g_OpenStreams.count(file)) ReportFatal("%s", "");
    return std::fseek(file, offset, origin);
}

// Returns whole elements rather than bytes, as fread does, so a short count can mean end of file
// or an error.
size_t ReadOpenFile(void* buffer, size_t elementSize, size_t count, FILE* file) {
    if (!file) return 0;
    return std::fread(buffer, elementSize, count, file);
}

size_t WriteOpenFile(const void* buffer, size_t elementSize, size_t count, FILE* file) {
    if (!file) return 0;
    return std::fwrite(buffer, elementSize, count, file);
}

void CloseOpenFile(FILE* file) {
    if (!file) return;
    auto it = g_OpenStreams.find(file);
    if (it == g_OpenStreams.end()) return;
    // Erased before fclose because the library may hand the same address to a later open, which
    // must not meet a stale entry. An unregistered stream is left untouched.
    g_OpenStreams.erase(it);
    std::fclose(file);
}

// The size is not measured again, so bytes written through the stream since it was opened do not
// show.
int32_t GetOpenFileSize(FILE* file) {
    auto it = g_OpenStreams.find(file);
    if (!file || it == g_OpenStreams.end()) ReportFatal("%s", "");
    return it->second;
}

// Accepts regular files only, so a folder with a matching name is passed over, and a recorded path
// that has gone falls through to the search. The result is not recorded.
std::string LocateOnSearchPaths(std::string_view name) {
    EnsureFileManager();
    std::error_code ec;
    auto recorded = g_OpenFiles.find(LowerAsciiText(name));
    if (recorded != g_OpenFiles.end() && std::filesystem::is_regular_file(recorded->second.fullPath, ec))
        return recorded->second.fullPath;
    for (const std::string& searchPath : g_SearchPaths) {
        std::string full = JoinSearchPath(searchPath, name);
        if (std::filesystem::is_regular_file(full, ec)) return full;
    }
    return {};
}

namespace {

// Takes over the stream and closes it. The size must be fetched first, since closing drops its
// entry. A 10-byte file with a 4-byte buffer asks for 4 and returns 4; getting fewer than asked
// ends the program.
size_t ReadWholeStream(FILE* file, std::span<uint8_t> buffer) {
    if (!file) return 0;
    int32_t size = GetOpenFileSize(file);
    size_t wanted = size > 0 ? std::min(static_cast<size_t>(size), buffer.size()) : 0;
    size_t got = wanted ? std::fread(buffer.data(), 1, wanted, file) : 0;
    CloseOpenFile(file);
    if (got < wanted) ReportFatal("%s", "");
    return got;
}

} // namespace

size_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer) {
    return ReadWholeStream(OpenFileOnSearchPaths(name, "rb"), buffer);
}

size_t ReadWholeFileAt(std::string_view path, std::span<uint8_t> buffer) {
    return ReadWholeStream(OpenFileByPath(path, "rb"), buffer);
}

// Sizes the buffer from the length noted at opening, so nothing is cut to a capacity; a file that
// yields fewer bytes than that ends the program.
size_t ReadWholeFile(std::string_view name, std::vector<uint8_t>& buffer) {
    FILE* file = OpenFileOnSearchPaths(name, "rb");
    if (!file) return 0;
    int32_t size = GetOpenFileSize(file);
    if (size <= 0) {
        CloseOpenFile(file);
        return 0;
    }
    buffer.resize(static_cast<size_t>(size));
    size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    CloseOpenFile(file);
    if (got < buffer.size()) ReportFatal("%s", "");
    return got;
}
