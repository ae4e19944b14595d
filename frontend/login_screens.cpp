#include "frontend/login_screens.h"

#include <algorithm>

#include "net/udp_pinger.h"

CGump* g_AcctLoginGump = nullptr;
CServerListGump* g_ServerListGump = nullptr;
CLoginGump* g_LoginGump = nullptr;
CGump* g_CreationStatsGump = nullptr;
CGump* g_CharCreationGump = nullptr;
CGump* g_CityMapGump = nullptr;

CServerListGump::CServerListGump() {
    m_Width = 640;
    m_Height = 480;
    // stand-in: the server list's rows, sort buttons and arrows, refreshed by the pinger
}

CServerListGump::~CServerListGump() {
    // The pinger binds its socket for this screen alone.
    StopUdpPinger();
    if (g_ServerListGump == this) g_ServerListGump = nullptr;
}

CLoginGump::CLoginGump() {
    m_Width = 640;
    m_Height = 480;
    // stand-in: the character rows, the New and Delete buttons and the arrows
}

CLoginGump::~CLoginGump() {
    if (g_LoginGump == this) g_LoginGump = nullptr;
}

void CLoginGump::AddCharacter(const char* name, int32_t slot) {
    m_Characters.push_back({name ? name : "", slot});
}

void CLoginGump::RemoveCharacter(int32_t slot) {
    std::erase_if(m_Characters, [slot](const Character& c) { return c.slot == slot; });
}

void AddFrontEndButtons(CGump*) {
    // stand-in: the quit, credits and web buttons of the front-end screens
}

void StartNewCharacter() {
    // stand-in: the character creation screens open
}

void OpenLoginServerChoice() {
    // stand-in: the list of game servers to choose from opens over the start screen
}
