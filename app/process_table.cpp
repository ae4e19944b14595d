/*
 * Forwards every table operation to the platform layer and keeps the pointer through which callers
 * reach the current table. SetProcessTable never stores null, so GetProcessTable can always
 * dereference it.
 */
#include "app/process_table.h"

#include "platform/files.h"
#include "platform/timer.h"

namespace {
CProcessTable g_SystemProcessTable;
CProcessTable* g_ProcessTable = &g_SystemProcessTable;
} // namespace

std::vector<platform::ProcessEntry> CProcessTable::List() {
    return platform::ListProcesses();
}
bool CProcessTable::IsRunning(int pid) {
    return platform::IsProcessRunning(pid);
}
bool CProcessTable::Terminate(int pid) {
    return platform::TerminateProcessById(pid);
}
int CProcessTable::Spawn(const std::vector<std::string>& argv, const std::string& folder) {
    return platform::SpawnProcessInFolder(argv, folder);
}
uint32_t CProcessTable::UserId() {
    return platform::CurrentUserId();
}
bool CProcessTable::IsNamedGuardHeld(const std::string& name) {
    return platform::CNamedGuard::IsHeldElsewhere(name);
}
void CProcessTable::Sleep(uint32_t ms) {
    platform::SleepMs(ms);
}

CProcessTable& GetProcessTable() {
    return *g_ProcessTable;
}
void SetProcessTable(CProcessTable* table) {
    // The table is borrowed, not owned: the caller keeps it alive while installed, and replacing
    // it deletes nothing.
    g_ProcessTable = table ? table : &g_SystemProcessTable;
}
