// Settings files stored on the server.
#pragma once

class CServerConfigFiles {
public:
    bool UsesServerFiles() const { return m_UseServerFiles; }
    void SetUseServerFiles(bool on) { m_UseServerFiles = on; }
    void CheckForChanges(bool force);
    // Set by the create request: the next login block asks the server to send the files back.
    bool GetUploadBack() const { return m_UploadBack; }
    void SetUploadBack(bool on) { m_UploadBack = on; }

private:
    bool m_UseServerFiles = false;
    bool m_UploadBack = false;
};
extern CServerConfigFiles g_ServerConfigFiles;
