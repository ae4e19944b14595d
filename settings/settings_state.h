// The settings' shared state back to what it was at program start in one call: the client
// that starts over, and the tests between their cases.
#pragma once

// Shuts the client state and the languages down as at exit, then every option, setting, text
// and login-server list as at program start, and forgets what the settings files remembered
// between loads.
void ResetSettingsState();
