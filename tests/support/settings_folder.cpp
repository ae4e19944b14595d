#include "settings_folder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/cliloc.h"
#include "app/client_state.h"
#include "app/command_line.h"
#include "app/config_values.h"
#include "app/file_manager.h"
#include "app/languages.h"
#include "app/login_servers.h"
#include "app/options.h"
#include "app/settings_file.h"
#include "app/string_tables.h"
#include "net/server_config_files.h"
#include "support/child_process.h"
#include "world/filter_lists.h"
#include "world/journal.h"

void ResetSettingsModules() {
    ShutdownClientState();
    ShutdownLanguages();
    ResetLanguageChoice();
    g_ClilocTable.reset();
    DestroyStringTables();
    ShutdownFileManager();
    RestoreOptionStartingValues();
    ResetConfigValues();
    ClearLoginServerLists();
    ResetSettingsFileState();
    g_ServerConfigFiles.SetUseServerFiles(false);
    g_DoNotStorePassword = 0;
    CopyTextSetting(g_CharacterName, "QM Player");
    for (char* text : {g_AccountName, g_ShardName, g_AccountPassword, g_FilterPassword, g_AccountLastName})
        text[0] = 0;
    g_CharacterPassword[0] = 0;
    g_ConfigJournalSaveFile.clear();
    g_ObscenityWordCount = 0;
}

CSettingsTestFolder::CSettingsTestFolder() {
    m_Path = MakeTempDir("qm-settings-");
    m_PreviousFolder = std::filesystem::current_path().string();
    std::filesystem::current_path(m_Path);
    SetProgramArguments(std::vector<std::string>{});
    ResetSettingsModules();
}

CSettingsTestFolder::~CSettingsTestFolder() {
    ResetSettingsModules();
    SetProgramArguments(std::vector<std::string>{});
    std::error_code error;
    std::filesystem::current_path(m_PreviousFolder, error);
    std::filesystem::remove_all(m_Path, error);
}

void CSettingsTestFolder::Write(const std::string& name, std::string_view text) const {
    const std::filesystem::path path = std::filesystem::path(m_Path) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string CSettingsTestFolder::Read(const std::string& name) const {
    std::ifstream in(std::filesystem::path(m_Path) / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool CSettingsTestFolder::Exists(const std::string& name) const {
    return std::filesystem::exists(std::filesystem::path(m_Path) / name);
}

void CSettingsTestFolder::UseInstallation(const std::string& dir) const {
    const std::string full = (std::filesystem::path(m_Path) / dir).string() + "/";
    std::filesystem::create_directories(full);
    ShutdownFileManager();
    SetProgramArguments(std::vector<std::string>{"-r", full});
    InitFileManager();
}

bool CSettingsTestFolder::UseSyntheticInstallation(const std::string& dir) const {
    const std::string full = (std::filesystem::path(m_Path) / dir).string();
    CChildProcess writer =
        StartChild(std::string(QM_BUILD_DIR) + "/tools/make_install/qm_make_install", {full}, {}, m_Path);
    if (writer.pid <= 0 || WaitChild(writer, 60000) != 0) return false;
    UseInstallation(dir);
    return true;
}

void CSettingsTestFolder::ChooseCharacter(const char* account, const char* shard, const char* character) const {
    CopyTextSetting(g_AccountName, account);
    CopyTextSetting(g_ShardName, shard);
    CopyTextSetting(g_CharacterName, character);
}
