#include "settings/user_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "base/file_manager.h"
#include "base/reports.h"
#include "platform/file_replace.h"
#include "platform/plain_files.h"
#include "platform/registry.h"

namespace {

// Bytes a text file of settings never holds: control characters other than
// the blanks and line ends (and the end-of-file mark old editors leave).
bool IsBinaryByte(unsigned char c) {
    return c < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && c != 0x1A;
}

struct CFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The installation's copy, found through the search paths; empty when there is
// no installation to look in or no copy.
std::string FindInstalledCopy(std::string_view relative) {
    // Looking at the search paths sets the file manager up, which ends the
    // program when no installation is recorded; without one there is no copy.
    if (!LocateInstallDir()) return {};
    for (int i = 0; i < GetSearchPathCount(); ++i)
        if (const char* found = FindExistingPath(GetSearchPath(i), relative)) return found;
    return {};
}

// The notice of the first settings file of the run that could not be written, until it is
// taken; whether one was given this run.
std::string g_PendingWriteNotice;
bool g_WriteNoticeGiven = false;

// Once per run: a player whose folder cannot be written hears of it once, not at every save.
void NoteWriteFailure(const std::string& path) {
    ReportError("The settings file %s could not be written.", path.c_str());
    if (g_WriteNoticeGiven) return;
    g_WriteNoticeGiven = true;
    g_PendingWriteNotice = "Your settings cannot be saved: the folder \"" + GetUserSettingsDir() +
                           "\" cannot be written. You can go on playing, but the options, window "
                           "places and macros you change are lost when you quit.";
}

bool MakeParentFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    return !error;
}

} // namespace

std::string GetUserSettingsDir() {
    return platform::UserConfigDir();
}

std::string GetUserSettingsPath(std::string_view relative) {
    return GetUserSettingsDir() + "/" + std::string(relative);
}

UserFileStatus ReadSettingsTextFile(const std::string& path, std::string& text) {
    text.clear();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // A file where one of its folders should be: the settings file cannot be there either.
    if (status.type() == std::filesystem::file_type::not_found || error == std::errc::not_a_directory)
        return UserFileStatus::Missing;
    if (error) {
        ReportError("The settings file %s cannot be read (%s); it is not used.", path.c_str(),
                    error.message().c_str());
        return UserFileStatus::Unusable;
    }
    // A folder, pipe or device in the file's place: a pipe would hang the read.
    if (status.type() != std::filesystem::file_type::regular) {
        ReportError("The settings file %s is not a file; it is not used.", path.c_str());
        return UserFileStatus::Unusable;
    }
    std::unique_ptr<std::FILE, CFileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        ReportError("The settings file %s cannot be opened; it is not used.", path.c_str());
        return UserFileStatus::Unusable;
    }
    char block[4096];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        if (text.size() + got > kUserFileLimit) {
            text.clear();
            ReportError("The settings file %s is larger than %zu bytes; it is not used.", path.c_str(),
                        kUserFileLimit);
            return UserFileStatus::Unusable;
        }
        text.append(block, got);
    }
    if (std::ferror(file.get())) {
        text.clear();
        ReportError("The settings file %s cannot be read; it is not used.", path.c_str());
        return UserFileStatus::Unusable;
    }
    for (char c : text) {
        if (IsBinaryByte(static_cast<unsigned char>(c))) {
            text.clear();
            ReportError("The settings file %s is not a text file; it is not used.", path.c_str());
            return UserFileStatus::Unusable;
        }
    }
    return UserFileStatus::Ok;
}

UserFileSource ReadUserFile(std::string_view relative, std::string& text) {
    if (ReadSettingsTextFile(GetUserSettingsPath(relative), text) == UserFileStatus::Ok)
        return UserFileSource::User;
    const std::string installed = FindInstalledCopy(relative);
    if (!installed.empty() && ReadSettingsTextFile(installed, text) == UserFileStatus::Ok)
        return UserFileSource::Installation;
    text.clear();
    return UserFileSource::None;
}

UserFileSource ReadUserBinaryFile(std::string_view relative, std::string& bytes) {
    if (platform::ReadPlainFile(GetUserSettingsPath(relative), kUserFileLimit, bytes) ==
        platform::PlainFileStatus::Ok)
        return UserFileSource::User;
    const std::string installed = FindInstalledCopy(relative);
    if (!installed.empty() &&
        platform::ReadPlainFile(installed, kUserFileLimit, bytes) == platform::PlainFileStatus::Ok)
        return UserFileSource::Installation;
    bytes.clear();
    return UserFileSource::None;
}

bool ReadUserFileForRewrite(std::string_view relative, std::string& text) {
    switch (ReadSettingsTextFile(GetUserSettingsPath(relative), text)) {
    case UserFileStatus::Ok:
        return true;
    case UserFileStatus::Unusable:
        return false;
    case UserFileStatus::Missing:
        break;
    }
    const std::string installed = FindInstalledCopy(relative);
    if (installed.empty() || ReadSettingsTextFile(installed, text) != UserFileStatus::Ok) text.clear();
    return true;
}

bool UserFileExists(std::string_view relative) {
    std::error_code error;
    const std::filesystem::file_status status =
        std::filesystem::symlink_status(GetUserSettingsPath(relative), error);
    if (status.type() != std::filesystem::file_type::not_found && !error) return true;
    return !FindInstalledCopy(relative).empty();
}

bool WriteUserFile(std::string_view relative, std::string_view text) {
    const std::string path = GetUserSettingsPath(relative);
    if (MakeParentFolders(path) && platform::ReplaceFileContents(path, text, 0600)) return true;
    NoteWriteFailure(path);
    return false;
}

bool AppendUserFile(std::string_view relative, std::string_view text) {
    const std::string path = GetUserSettingsPath(relative);
    if (MakeParentFolders(path) && platform::AppendToFile(path, text, 0600)) return true;
    NoteWriteFailure(path);
    return false;
}

std::string TakeSettingsWriteNotice() {
    return std::exchange(g_PendingWriteNotice, std::string());
}

void ResetSettingsWriteNotice() {
    g_PendingWriteNotice.clear();
    g_WriteNoticeGiven = false;
}
