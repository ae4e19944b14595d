#include "net/server_config_files.h"

CServerConfigFiles g_ServerConfigFiles;
void CServerConfigFiles::CheckForChanges(bool) {
    // stand-in: changed settings files are checksummed and sent to the server
}
