/*
 * Brings the client's global settings to a known state at start-up and releases them at exit.
 * First values go in before any file is read, so whatever a file supplies replaces them. A shared
 * initialised flag makes a repeated start or exit do nothing.
 */
#include "frontend/client_start.h"

#include <new>

#include "base/file_manager.h"
#include "base/tick.h"
#include "community/messenger.h"
#include "frontend/login_state.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"
#include "windows/macros.h"
#include "windows/speech_entry.h"
#include "world/filter_lists.h"
#include "world/game_clock.h"
#include "world/outgoing_speech.h"
#include "world/player.h"

namespace {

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

} // namespace

void InitClientState() {
    if (IsClientStateInitialised()) return;
    std::set_new_handler(OnOutOfMemory);
    SetFirstValues();

    // The installation is the one the file manager found ("-r" or the registry).
    GetInstallDir();
    ReadIGRRegistry();
    LoadConfigFile(kSettingsFileName, true);
    // A non-empty g_LoginServerFileName takes the place of the default name.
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
    // Set last, so the flag is true only once the steps above have run.
    MarkClientStateInitialised(true);
}

void ShutdownClientState() {
    if (!IsClientStateInitialised()) return;
    FreeLoginLists();
    FreeMessengerWebHistory();
    MarkClientStateInitialised(false);
    FreeMacros();
}
