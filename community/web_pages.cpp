#include "community/web_pages.h"

#include <filesystem>
#include <system_error>

#include "base/ascii_case.h"
#include "base/reports.h"
#include "base/text_utf8.h"
#include "community/link_func.h"
#include "gump/full_screen.h"
#include "gump/gump_manager.h"
#include "platform/message_box.h"
#include "platform/process.h"

bool g_BrowserFolderInvalid = false;

namespace {

int SystemLauncher(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty()) return kBrowserStartFailed;
    std::string program = platform::FindProgramOnPath(argv[0]);
    if (program.empty()) return kNoBrowser;
    std::vector<std::string> resolved = argv;
    resolved[0] = program;
    int pid = platform::SpawnProcessInFolder(resolved, folder);
    return pid > 0 ? pid : kBrowserStartFailed;
}

ProgramLauncher g_ProgramLauncher = SystemLauncher;

bool IsHexDigit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAddressCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // Unreserved and reserved characters stand as they are.
    return c != 0 &&
           std::string_view("-._~:/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

// Longest address the notice shows whole; a longer one is cut so that the text keeps above
// the box's button (nobody types such an address by hand anyway).
constexpr size_t kShownAddressLimit = 160;

// The notice is the game's own modal box, not a system one. It names the page, so that the
// player can open it elsewhere: the large box, whose text wraps (the address too) above its
// button.
void ShowBrowserNotFound(std::string_view url) {
    std::optional<std::string> safe = MakeSafeWebAddress(url);
    std::string address = safe ? *safe : std::string(url.substr(0, url.find('\0')));
    if (address.size() > kShownAddressLimit) address = address.substr(0, kShownAddressLimit - 3) + "...";
    std::u16string text = u"Web browser not found!";
    if (!address.empty()) {
        text += u"\n\nOpen this address in a web browser:\n";
        // The address is plain ASCII once made safe; any other byte shows as itself.
        for (char c : address)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    OpenMessageBox(text.c_str(), nullptr, 1, 0, 0);
}

} // namespace

void SetProgramLauncher(ProgramLauncher launcher) {
    g_ProgramLauncher = launcher ? std::move(launcher) : ProgramLauncher(SystemLauncher);
}

std::optional<std::string> MakeSafeWebAddress(std::string_view url) {
    // The address is an 8-bit text: it ends at a zero byte; blanks around it are not part of it.
    url = url.substr(0, url.find('\0'));
    while (!url.empty() && static_cast<unsigned char>(url.front()) <= ' ')
        url.remove_prefix(1);
    while (!url.empty() && static_cast<unsigned char>(url.back()) <= ' ')
        url.remove_suffix(1);
    size_t schemeLength = StartsWithIgnoreCase(url, "http://")    ? 7
                          : StartsWithIgnoreCase(url, "https://") ? 8
                                                                  : 0;
    if (schemeLength == 0 || url.size() == schemeLength || url.size() > kWebAddressLimit) return std::nullopt;

    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string safe;
    safe.reserve(url.size());
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        bool escape = c == '%' && i + 2 < url.size() && IsHexDigit(static_cast<unsigned char>(url[i + 1])) &&
                      IsHexDigit(static_cast<unsigned char>(url[i + 2]));
        if (IsAddressCharacter(c) || escape) {
            safe += static_cast<char>(c);
        } else {
            safe += '%';
            safe += kHex[c >> 4];
            safe += kHex[c & 15];
        }
    }
    if (safe.size() > kWebAddressLimit) return std::nullopt;
    return safe;
}

int StartProcessWithCommandLine(const std::vector<std::string>& argv, const std::string& folder) {
    int result = g_ProgramLauncher(argv, folder);
    if (result > 0 || result == kNoBrowser) return result;
    std::error_code error;
    g_BrowserFolderInvalid = !folder.empty() && !std::filesystem::is_directory(folder, error);
    return kBrowserStartFailed;
}

int OpenUrlInBrowser(std::string_view url, const std::string& folder) {
    std::optional<std::string> safe = MakeSafeWebAddress(url);
    if (!safe) return kWebAddressRefused;
    return StartProcessWithCommandLine({kBrowserOpener, *safe}, folder);
}

bool OpenWebPage(std::string_view url) {
    int result = OpenUrlInBrowser(url, "");
    if (result > 0) return true;
    if (result == kWebAddressRefused) {
        ReportError("Web page not opened: only http and https addresses of up to %zu bytes are allowed",
                    kWebAddressLimit);
        return false;
    }
    if (result == kNoBrowser || !g_BrowserFolderInvalid) ShowBrowserNotFound(url);
    return false;
}

namespace {

// Shows the address as the browser would get it and opens it only when the player agrees;
// anything but an http or https address is refused without asking.
bool OpenAfterConfirming(std::string_view url, const std::string& leadIn) {
    LeaveFullScreen();
    std::optional<std::string> safe = MakeSafeWebAddress(url);
    if (!safe) return OpenWebPage(url);
    std::string question = leadIn + "\n\n" + *safe + "\n\nOpen it in your web browser?";
    if (platform::ShowMessageBox(question, "Quellmoor", platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Warning) != platform::MessageBoxResult::Yes)
        return false;
    return OpenWebPage(*safe);
}

} // namespace

bool OpenServerWebPage(std::string_view url) {
    return OpenAfterConfirming(url, "The server asks to open this web page:");
}

bool OpenLinkedWebPage(const char16_t* url) {
    if (!url) return false;
    // UTF-8, so that MakeSafeWebAddress percent-encodes every byte of a non-ASCII character.
    const int32_t size = WideToUtf8(nullptr, url, 0);
    if (size <= 0) return false;
    std::string utf8(static_cast<size_t>(size) + 2, '\0');
    WideToUtf8(utf8.data(), url, static_cast<int32_t>(utf8.size()));
    utf8.resize(std::char_traits<char>::length(utf8.c_str()));
    return OpenAfterConfirming(utf8, "This link leads to a web page:");
}
