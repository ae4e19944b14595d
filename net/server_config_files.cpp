#include "net/server_config_files.h"

CServerConfigFiles g_ServerConfigFiles;
void CServerConfigFiles::CheckForChanges(bool) {}
