// The server list screen: the game servers of the login server's list with their ping
// and packet loss, three sorts, the preselected server, and the arrows to go on or back.
#pragma once

#include "base/memory.h"
#include <atomic>
#include <cstdint>
#include <string>

#include "gump/gump.h"

class CButtonGump;
class CScrollchoiceGump;

class CServerListGump : public CGump {
public:
    // Built by the server list handler from the server table; hands the running pinger
    // its refresh callback and takes the keyboard focus.
    CServerListGump();
    // The choice list's closing returns to the start screen or, after a choice, shows
    // "Connecting... ".
    ~CServerListGump() override;
    // Stops the pinger.
    void LeaveOwnerLists() override;

    // Raised by a press on it or on one of its buttons, the screen keeps the keys: Enter
    // still chooses.
    void BringToFront(int32_t keepFocus) override;
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return HitTestWithMargin(x, y); }
    void OnLeftUp(int32_t x, int32_t y) override { ReleaseGumpCapture(); }
    void OnKey(int32_t key) override { ActivateOnEnter(key); }
    // Chooses the preselected server.
    void OnEnterKey() override;

    // Refills the list's rows from the server table in the current sort order.
    void FillRows();
    // The next arrow and the last-server button.
    void OnNext();
    void OnLastServer();
    // The back arrow.
    void LeaveServerList();

    // Set by the pinger's thread when new results came; the next repaint refills and clears it.
    std::atomic<bool> m_Refresh{false};
    int32_t m_PreselectedId = 0;
    std::string m_PreselectedName;
    int32_t m_PreselectedIdCopy = 0;
    CButtonGump* m_NextArrow = nullptr;
    CButtonGump* m_BackArrow = nullptr;
    CButtonGump* m_LastServerButton = nullptr;
    CScrollchoiceGump* m_List = nullptr;
};

extern CLivePointer<CServerListGump> g_ServerListGump;

enum class ServerSortKey { TimeZoneDistance, Load, Ping };

// Orders the server table's indexes in order[0 .. g_ServerCount) by the key (a stable
// selection sort that never picks a server of time zone 50, so those come last).
void SortServerIndexes(uint8_t* order, ServerSortKey key);
// Sorts the list's servers, refills the rows through the list's screen and marks the
// server now first with the sort's marker.
void SortServerList(CScrollchoiceGump& list, ServerSortKey key);
struct PingTarget;
// The ping and loss texts of a pinger's target: "-" without a reply (ping) or while no
// probe came back (loss).
void FormatPingTexts(const PingTarget& target, std::string& ping, std::string& loss);
// The same for server index n ("-" for a server the pinger does not measure).
void GetServerPingTexts(int32_t n, std::string& ping, std::string& loss);
// Chooses a server by id (one of g_ServerIds): names the shard, sends 0xA0, deletes the screen.
void SelectServer(CServerListGump* screen, int32_t id, const char* text);
// Deletes the open server list without its closing steps (neither back to the start
// screen nor "Connecting... "): for a list that a new one replaces or a login error ends.
void DiscardServerListScreen();
// The pinger's refresh callback (on the pinger's thread).
void OnPingResults(int32_t);
// The character list's back arrow: a new connection to the login server and the account
// login again, which brings a new server list.
void ReconnectLoginServer(CGump* screen);
