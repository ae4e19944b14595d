#include "settings/client_state.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "base/tick.h"
#include "community/igr_sessions.h"
#include "community/messenger.h"
#include "frontend/login_state.h"
#include "platform/exit.h"
#include "platform/message_box.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "windows/macros.h"
#include "windows/speech_entry.h"
#include "world/filter_lists.h"
#include "world/game_clock.h"
#include "world/outgoing_speech.h"
#include "world/player.h"

char g_CharacterName[32] = "QM Player";
char g_AccountName[32] = "";
char g_AccountLastName[60] = "";
char g_AccountPassword[32] = "";
char g_CharacterPassword[256] = "";
char g_FilterPassword[32] = "";
char g_CdRomDataPath[260] = "";
char g_ShardName[32] = "";
uint8_t g_DoNotStorePassword = 0;
uint32_t g_MapFileMask = 0;

namespace {

bool g_ClientStateInitialised = false;

void SetFirstValues() {
    CopyTextSetting(g_CharacterName, "QM Player");
    g_CharacterPassword[0] = g_FilterPassword[0] = g_AccountName[0] = 0;
    g_AccountLastName[0] = g_AccountPassword[0] = g_CdRomDataPath[0] = 0;
    g_SpeechFont = 3;
    g_EmoteFont = 3;
    g_SpeechHue = 995;
    g_EmoteHue = 995;
    g_PartyChatHue = 144;
    g_PlayerSerial = 0;
    g_FrameInterval = 50;
    ResetConfigValues();
    g_SpeechEntry = nullptr;
}

bool IsInstalled(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(GetDataFilePath(name), error);
}

void FindMapFiles() {
    g_MapFileMask = 0;
    for (unsigned n = 0; n < 16; ++n) {
        if (n == 1) {
            // The first two facets share the first map file.
            if (g_MapFileMask) g_MapFileMask |= 2;
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "map%u.mul", n);
        if (IsInstalled(name)) g_MapFileMask |= 1u << n;
    }
}

} // namespace

void OnOutOfMemory() {
    platform::ShowMessageBox(
        "There is not enough memory to continue execution.  If you do not have virtual memory "
        "enabled, this could be the problem. Otherwise, you may be low on disk space, or may "
        "need to increase the amount of space allocated for virtual memory.",
        "Out of memory", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    platform::ExitProgram(1);
}

void InitClientState() {
    if (g_ClientStateInitialised) return;
    std::set_new_handler(OnOutOfMemory);
    SetFirstValues();

    // The installation is the one the file manager found ("-r" or the registry).
    GetInstallDir();
    ReadIGRRegistry();
    LoadConfigFile(kSettingsFileName, true);
    const std::string loginFile =
        g_LoginServerFileName.empty() ? kLoginServerFileName : g_LoginServerFileName;
    LoadConfigFile(loginFile.c_str(), false);
    LoadCharData();
    LoadMacros();
    LoadSpeechKeywords();

    ResetLoginState();
    g_SpamCredit = 0;
    g_SpamDecayTime = g_TickSource();
    FindMapFiles();
    g_ClientStateInitialised = true;
}

void ShutdownClientState() {
    if (!g_ClientStateInitialised) return;
    FreeLoginLists();
    FreeMessengerWebHistory();
    g_ClientStateInitialised = false;
    FreeMacros();
}

void ResetClientState() {
    ShutdownClientState();
    CopyTextSetting(g_CharacterName, "QM Player");
    for (char* text : {g_AccountName, g_AccountLastName, g_AccountPassword, g_CharacterPassword,
                       g_FilterPassword, g_CdRomDataPath, g_ShardName})
        text[0] = 0;
    g_DoNotStorePassword = 0;
    g_MapFileMask = 0;
}

bool IsClientStateInitialised() {
    return g_ClientStateInitialised;
}

const char* GetClientVersionText() {
    static char s_Version[16] = "";
    if (!s_Version[0]) std::snprintf(s_Version, sizeof s_Version, "%d.%d.%d%s", 4, 0, 11, "c");
    return s_Version;
}

void ReadIGRRegistry() {
    // stand-in: the internet-game-room id and address are read
}
bool IsIGRMode() {
    // stand-in: the internet-game-room mode from the installation's registry values
    return false;
}
const char* GetIGRId() {
    // stand-in: the internet-game-room id from the installation's registry values
    return "";
}
