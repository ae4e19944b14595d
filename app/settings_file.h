// The settings file "qm.cfg" and the login-server list "login.cfg".
#pragma once

// Replaces the value of one key in the settings file.
void WriteConfigKey(const char* key, const char* value);
