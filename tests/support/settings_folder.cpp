/*
 * Moves the process-wide state that settings code depends on (current folder, XDG_CONFIG_HOME,
 * registry file, program arguments, module globals) into a fresh temporary folder for the life of
 * a CSettingsTestFolder. Its file helpers resolve names below that folder, and choosing an
 * installation goes through UseInstallationAt, which restarts the file manager. These objects must
 * not overlap: the one that ends first also clears the arguments and registry path the other still
 * uses.
 */
#include "settings_folder.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "audio/audio_state.h"
#include "base/base_state.h"
#include "base/command_line.h"
#include "base/file_manager.h"
#include "community/community_state.h"
#include "frontend/server_config_files.h"
#include "graphics/view_state.h"
#include "housing/housing_state.h"
#include "net/transport/transport_state.h"
#include "platform/registry.h"
#include "settings/client_state.h"
#include "settings/settings_state.h"
#include "support/child_process.h"
#include "windows/windows_state.h"
#include "world/world_state.h"

void ResetSettingsModules() {
    ResetSettingsState();
    ResetBaseState();
    ResetWorldState();
    ResetViewState();
    ResetWindowsState();
    ResetCommunityState();
    ResetHousingState();
    ResetAudioState();
    ResetTransportState();
    g_ServerConfigFiles.Reset();
}

CSettingsTestFolder::CSettingsTestFolder() {
    m_Path = MakeTempDir("qm-settings-");
    // Taken before the folder changes; otherwise the destructor would go back to the folder it is
    // about to delete.
    m_PreviousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(m_Path);
    // When the variable is not set the optional stays empty, which tells the destructor to unset
    // it instead of leaving it with an empty value.
    if (const char* home = getenv("XDG_CONFIG_HOME")) m_PreviousConfigHome = home;
    setenv("XDG_CONFIG_HOME", (m_Path + "/config").c_str(), 1);
    // The installation comes from "-r" alone, never from the registry store of the machine.
    platform::SetRegistryFilePath(m_Path + "/registry");
    SetProgramArguments(std::vector<std::string>{});
    // Comes last, so that anything a reset looks up is already found in the private surroundings.
    ResetSettingsModules();
}

CSettingsTestFolder::~CSettingsTestFolder() {
    ResetSettingsModules();
    SetProgramArguments(std::vector<std::string>{});
    platform::SetRegistryFilePath("");
    if (m_PreviousConfigHome)
        setenv("XDG_CONFIG_HOME", m_PreviousConfigHome->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // The process leaves the folder before it is removed. The error_code forms keep a file system
    // failure from throwing out of the destructor, which would end the test program.
    std::error_code error;
    std::filesystem::current_path(m_PreviousFolder, error);
    std::filesystem::remove_all(m_Path, error);
}

// The name has to be relative, since joining an absolute one would drop m_Path and write outside
// the folder. An existing file is replaced whole.
void CSettingsTestFolder::Write(const std::string& name, std::string_view text) const {
    const std::filesystem::path path = std::filesystem::path(m_Path) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string CSettingsTestFolder::Read(const std::string& name) const {
    return ReadFileText((std::filesystem::path(m_Path) / name).string());
}

bool CSettingsTestFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(m_Path) / name);
}

std::string CSettingsTestFolder::UserPath(const std::string& name) const {
    return m_Path + "/config/quellmoor/" + name;
}

void CSettingsTestFolder::WriteUser(const std::string& name, std::string_view text) const {
    Write("config/quellmoor/" + name, text);
}

std::string CSettingsTestFolder::ReadUser(const std::string& name) const {
    return Read("config/quellmoor/" + name);
}

bool CSettingsTestFolder::UserExists(const std::string& name) const {
    return Exists("config/quellmoor/" + name);
}

// The file manager is stopped before the arguments change and started after, so its start meets
// the new "-r"; for "/tmp/a" that argument is "/tmp/a/".
void UseInstallationAt(const std::string& full) {
    std::filesystem::create_directories(full);
    ShutdownFileManager();
    SetProgramArguments(std::vector<std::string>{"-r", full + "/"});
    InitFileManager();
}

CEmptyTestInstallation::CEmptyTestInstallation() {
    m_Path = MakeTempDir("qm-empty-install-");
    platform::SetRegistryFilePath(m_Path + "/registry");
    UseInstallationAt(m_Path + "/install");
}

CEmptyTestInstallation::~CEmptyTestInstallation() {
    ShutdownFileManager();
    SetProgramArguments(std::vector<std::string>{});
    platform::SetRegistryFilePath("");
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
}

namespace {

// One synthetic installation per test program, written on first use; tests only read it.
class CSharedInstallation {
public:
    ~CSharedInstallation() {
        std::error_code error;
        if (!m_Path.empty()) std::filesystem::remove_all(m_Path, error);
    }
    // After one successful run of the writer the same path is returned each time. If it cannot
    // start or does not end with 0, the result is empty and the next call tries again.
    const std::string& Get() {
        if (m_Written) return m_Path;
        m_Path = MakeTempDir("qm-install-");
        CChildProcess writer = StartChild(std::string(QM_BUILD_DIR) + "/tools/make_install/qm_make_install",
                                          {m_Path + "/data"}, {}, m_Path);
        m_Written = writer.pid > 0 && WaitChild(writer, 60000) == 0;
        if (!m_Written) m_Path.clear();
        return m_Path;
    }

private:
    std::string m_Path;
    bool m_Written = false;
};

CSharedInstallation g_SharedInstallation;

} // namespace

void CSettingsTestFolder::UseInstallation(const std::string& dir) const {
    UseInstallationAt((std::filesystem::path(m_Path) / dir).string());
}

// On false the installation in use stays as it was, so a test must check the result first.
bool CSettingsTestFolder::UseSyntheticInstallation() const {
    const std::string& shared = g_SharedInstallation.Get();
    if (shared.empty()) return false;
    UseInstallationAt(shared + "/data");
    return true;
}

void CSettingsTestFolder::ChooseCharacter(const char* account, const char* shard,
                                          const char* character) const {
    CopyTextSetting(g_AccountName, account);
    CopyTextSetting(g_ShardName, shard);
    CopyTextSetting(g_CharacterName, character);
}
