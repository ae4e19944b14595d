// The file manager: where the installation is, the ordered search paths, and opening
// installed files by bare name through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxSearchPaths = 9;
inline constexpr size_t kMaxSearchPathLength = 511;
inline constexpr size_t kMaxOpenFileNameLength = 1023;
inline constexpr size_t kMaxCdPathLength = 1023;
inline constexpr size_t kMaxJoinedPathLength = 4091;

// Idempotent; every other entry point calls it on first use.
void InitFileManager();
// Exit handler: forgets the install folder, the search paths and the records. Streams
// that callers still hold stay open; they belong to the callers.
void ShutdownFileManager();

// Why no installation folder was found: the registry store has no key of the client, or
// the key has no "ExePath".
enum class InstallDirMissing { NoKey, NoExePath };
// The installation folder from "-r DIR" (or "-rDIR") on the command line, else the folder
// of the registry store's "ExePath", with its trailing separator; nullopt (and the reason in
// why, when given) when neither names one. Reads nothing else, so it can run before the file
// manager is up.
std::optional<std::string> LocateInstallDir(InstallDirMissing* why = nullptr);
// Records the folder LocateInstallDir finds; ends the program when there is none.
void FindInstallDir();
void AddCdSearchPath();
// Ends the program when the path is too long or every slot is taken.
void AddSearchPath(std::string_view path);
// Slot index, or null outside 0 .. count - 1.
const char* GetSearchPath(int index);
int GetSearchPathCount();

// The install folder with its trailing separator; ends the program when there is none.
const std::string& GetInstallDir();
// The CD data folder ending in "client/", or empty.
const std::string& GetCdPath();

// slot + name when the file exists there (the text lives until the next call), else null.
const char* FindExistingPath(const char* searchPath, std::string_view name);

// Opens a file by bare name: at the path where the name was found before, else through
// each search path in order. Every call gives the caller a stream of its own.
FILE* OpenFileOnSearchPaths(std::string_view name, const char* mode);
FILE* OpenFileByPath(std::string_view path, const char* mode);
void RecordOpenFile(std::string_view name, std::string_view fullPath, FILE* file);
int SeekOpenFile(FILE* file, long offset, int origin);
size_t ReadOpenFile(void* buffer, size_t elementSize, size_t count, FILE* file);
size_t WriteOpenFile(const void* buffer, size_t elementSize, size_t count, FILE* file);
void CloseOpenFile(FILE* file);
// Size in bytes when the stream was opened; ends the program for a stream it never opened.
int32_t GetOpenFileSize(FILE* file);

// The path of the file that OpenFileOnSearchPaths opens for the name, or empty.
std::string LocateOnSearchPaths(std::string_view name);

// Reads the file found by name into the caller's buffer, at most its capacity (a longer
// file is cut there). Returns the bytes read; 0 when the file is missing or empty.
size_t ReadWholeFile(std::string_view name, std::span<uint8_t> buffer);
// The same for the file at a path.
size_t ReadWholeFileAt(std::string_view path, std::span<uint8_t> buffer);
// The same into a buffer sized to the file; an empty or missing file leaves it empty.
size_t ReadWholeFile(std::string_view name, std::vector<uint8_t>& buffer);
