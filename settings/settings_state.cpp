/*
 * Calls the reset of each settings module in turn, client state and languages first, so that
 * nothing from the previous run or test remains in them.
 */
#include "settings/settings_state.h"

#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/languages_setup.h"
#include "settings/login_servers.h"
#include "settings/options.h"
#include "settings/settings_file.h"
#include "settings/user_files.h"

void ResetSettingsState() {
    ResetClientState();
    ShutdownLanguages();
    RestoreOptionStartingValues();
    ResetConfigValues();
    ClearLoginServerLists();
    ResetSettingsFileState();
    ResetSettingsWriteNotice();
}
