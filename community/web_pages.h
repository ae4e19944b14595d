// Opening web pages in the desktop's browser (links in gump text, the main
// menu's page buttons, pages the server asks for). Callers leave full-screen
// mode first so the browser's window can be seen.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Longest address handed to the browser, after encoding.
inline constexpr size_t kWebAddressLimit = 2048;
inline constexpr const char* kBrowserOpener = "xdg-open";

// Results of OpenUrlInBrowser besides a process id.
inline constexpr int kBrowserStartFailed = -1;
inline constexpr int kNoBrowser = 0;
inline constexpr int kWebAddressRefused = -2;

// An http or https address as the browser may get it: bytes outside the
// characters an address may hold are percent-encoded. Empty for any other
// scheme and for addresses longer than kWebAddressLimit.
std::optional<std::string> MakeSafeWebAddress(std::string_view url);

// Opens the address; true when the browser was started. Otherwise the player is
// told "Web browser not found!" and given the address to open elsewhere (unless the
// start failed on its working folder).
bool OpenWebPage(std::string_view url);
// Starts the browser on the address in a working folder (empty: ours): the
// process id, kBrowserStartFailed, kNoBrowser or kWebAddressRefused.
int OpenUrlInBrowser(std::string_view url, const std::string& folder);
// Starts a program from an argument vector through the launcher: a process id,
// kBrowserStartFailed, or kNoBrowser when the program is not installed.
int StartProcessWithCommandLine(const std::vector<std::string>& argv, const std::string& folder);
// A page the server asks for: shown to the player, opened only when confirmed.
bool OpenServerWebPage(std::string_view url);

// True when the last failed start failed on its working folder.
extern bool g_BrowserFolderInvalid;

// Starts argv (argv[0] a program name looked up on PATH) in the folder: a process
// id, kBrowserStartFailed, or kNoBrowser when the program is missing. Tests
// install a recording launcher; an empty one restores the system's.
using ProgramLauncher = std::function<int(const std::vector<std::string>& argv, const std::string& folder)>;
void SetProgramLauncher(ProgramLauncher launcher);
