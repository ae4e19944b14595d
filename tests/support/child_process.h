// Starting the client (or a tool) as a child process in tests.
#pragma once

#include <string>
#include <vector>

struct CChildProcess {
    int pid = -1;
    std::string stdoutPath;
    std::string stderrPath;
};

// Starts program with args and extra "NAME=value" environment entries (replacing inherited
// ones of the same name), with SIGHUP, SIGINT and SIGTERM at their defaults; output
// goes to files in outDir.
CChildProcess StartChild(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& env, const std::string& outDir);
// Waits for the child to end; its exit code, 128+signal when killed, -1 on timeout.
int WaitChild(CChildProcess& child, int timeoutMs);
void SignalChild(const CChildProcess& child, int signal);
std::string ReadFileText(const std::string& path);
// Waits until the file holds the text; false on timeout.
bool WaitForFileText(const std::string& path, const std::string& text, int timeoutMs);
// A fresh empty folder under the system's temporary folder.
std::string MakeTempDir(const std::string& prefix);
std::string QuellmoorBinary();
