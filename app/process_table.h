// The view of other processes that the patch hand-over works through. The
// system's table reads /proc and starts programs with posix_spawn; tests install
// a table of their own whose Sleep moves a fake clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/process.h"

class CProcessTable {
public:
    virtual ~CProcessTable() = default;
    virtual std::vector<platform::ProcessEntry> List();
    virtual bool IsRunning(int pid);
    // Ends a process of this user only.
    virtual bool Terminate(int pid);
    // Starts a program from an argument vector in a working folder; pid or -1.
    virtual int Spawn(const std::vector<std::string>& argv, const std::string& folder);
    virtual uint32_t UserId();
    // True while another process holds the named guard.
    virtual bool IsNamedGuardHeld(const std::string& name);
    // Waits between looks at the table.
    virtual void Sleep(uint32_t ms);
};

CProcessTable& GetProcessTable();
void SetProcessTable(CProcessTable* table); // nullptr restores the system's
