// Settings files stored on the server.
#pragma once

class CServerConfigFiles {
public:
    bool UsesServerFiles() const { return m_UseServerFiles; }
    void SetUseServerFiles(bool on) { m_UseServerFiles = on; }
    void CheckForChanges(bool force);

private:
    bool m_UseServerFiles = false;
};
extern CServerConfigFiles g_ServerConfigFiles;
