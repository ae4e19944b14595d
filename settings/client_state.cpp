/*
 * Keeps the account, password and path texts in fixed buffers that other code reaches directly as
 * globals, beside the map mask and a file-local start-up mark. FindMapFiles rebuilds the mask from
 * the data files present on disk, and ResetClientState puts all of this, and the
 * internet-game-room state, back to its starting values. The mark is only stored here: callers set
 * it, and no function in this file depends on it.
 */
#include "settings/client_state.h"

#include <cstdio>
#include <filesystem>
#include <new>

#include "base/data_file_paths.h"
#include "base/file_manager.h"
#include "platform/exit.h"
#include "platform/message_box.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"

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
} // namespace

namespace {

bool IsInstalled(const std::string& name) {
    std::error_code error;
    // The error_code overload makes a failed lookup count as not installed instead of throwing.
    return std::filesystem::exists(GetDataFilePath(name), error);
}

} // namespace

void FindMapFiles() {
    g_MapFileMask = 0;
    for (unsigned n = 0; n < 16; ++n) {
        // Only map 0 has been tested by now, so a nonzero mask means map0.mul exists. With
        // map0.mul and map2.mul installed the mask goes 1, 3, 7; with map2.mul alone it ends as 4.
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

void OnOutOfMemory() {
    platform::ShowMessageBox(
        "There is not enough memory to continue execution.  If you do not have virtual memory "
        "enabled, this could be the problem. Otherwise, you may be low on disk space, or may "
        "need to increase the amount of space allocated for virtual memory.",
        "Out of memory", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    platform::ExitProgram(1);
}

void ResetClientState() {
    g_ClientStateInitialised = false;
    CopyTextSetting(g_CharacterName, "QM Player");
    for (char* text : {g_AccountName, g_AccountLastName, g_AccountPassword, g_CharacterPassword,
                       g_FilterPassword, g_CdRomDataPath, g_ShardName})
        text[0] = 0;
    g_DoNotStorePassword = 0;
    g_MapFileMask = 0;
    ResetIGRState();
}

void MarkClientStateInitialised(bool initialised) {
    g_ClientStateInitialised = initialised;
}

bool IsClientStateInitialised() {
    return g_ClientStateInitialised;
}

const char* GetClientVersionText() {
    static char s_Version[16] = "";
    // Formatted on the first call only; every caller gets the same static buffer.
    if (!s_Version[0]) std::snprintf(s_Version, sizeof s_Version, "%d.%d.%d%s", 4, 0, 11, "c");
    return s_Version;
}
