#include "frontend/server_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "community/igr_sessions.h"
#include "frontend/choice_list.h"
#include "frontend/front_end_controls.h"
#include "frontend/login_notices.h"
#include "frontend/login_screens.h"
#include "frontend/login_state.h"
#include "frontend/login_steps.h"
#include "frontend/main_menu.h"
#include "gump/back_buffer.h"
#include "gump/button.h"
#include "gump/focus.h"
#include "gump/gump_layer.h"
#include "gump/input_control.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/shard_connections.h"
#include "net/udp_pinger.h"
#include "settings/client_state.h"
#include "settings/config_values.h"
#include "settings/settings_file.h"

CLivePointer<CServerListGump> g_ServerListGump;

namespace {

constexpr const char* kCannotReachLogin =
    "Couldn't connect to Quellmoor.  Please try again in a few moments.";
constexpr int8_t kUnsortedTimeZone = 50;
constexpr uint32_t kNoReplyPing = 999999;

int32_t ServerCount() {
    return std::clamp(g_ServerCount, 0, kMaxServerCount);
}

// The pinger's target of server index n, when it has one.
bool GetServerPingTarget(int32_t n, PingTarget& out) {
    CUdpPinger* pinger = GetUdpPinger();
    if (!pinger || n < 0 || n >= kMaxServerPingTargets) return false;
    const int32_t target = g_ServerPingTargets[n];
    return target >= 0 && pinger->GetTarget(target, out);
}

uint32_t SortKeyOf(int32_t n, ServerSortKey key) {
    switch (key) {
    case ServerSortKey::TimeZoneDistance:
        return g_ServerTimeZoneDistance[n];
    case ServerSortKey::Load:
        return g_ServerLoad[n];
    case ServerSortKey::Ping: {
        PingTarget target;
        return GetServerPingTarget(n, target) && target.received > 0 ? target.mean : kNoReplyPing;
    }
    }
    return 0;
}

// The entry of an id with a name, -1 when none.
int32_t FindNamedServer(int32_t id) {
    for (int32_t i = 0; i < ServerCount(); ++i)
        if (!g_ServerNames[i].empty() && g_ServerIds[i] == id) return i;
    return -1;
}

} // namespace

void SortServerIndexes(uint8_t* order, ServerSortKey key) {
    const int32_t count = ServerCount();
    for (int32_t i = 0; i < count; ++i)
        order[i] = static_cast<uint8_t>(i);
    for (int32_t i = 0; i + 1 < count; ++i) {
        int32_t best = -1;
        uint32_t bestKey = 0;
        for (int32_t j = i; j < count; ++j) {
            const int32_t n = order[j];
            if (g_ServerTimeZone[n] == kUnsortedTimeZone) continue;
            const uint32_t k = SortKeyOf(n, key);
            if (best < 0 || k < bestKey) best = j, bestKey = k;
        }
        if (best >= 0 && best != i) std::swap(order[i], order[best]);
    }
}

void SortServerList(CScrollchoiceGump& list, ServerSortKey key) {
    const int32_t count = ServerCount();
    if (!list.m_SortOrder) {
        list.m_SortOrder = std::make_unique<uint8_t[]>(kMaxServerCount);
        for (int32_t i = 0; i < count; ++i)
            list.m_SortOrder[i] = static_cast<uint8_t>(i);
    }
    // Without a pinger there is nothing to sort by ping: the order stays.
    if (key != ServerSortKey::Ping || GetUdpPinger()) SortServerIndexes(list.m_SortOrder.get(), key);
    // The rows come from the screen that owns the list; a list of another owner has no rows
    // to refill.
    if (g_ServerListGump && list.m_Parent == g_ServerListGump) g_ServerListGump->FillRows();
    if (count > 0) list.m_Markers[static_cast<int>(key)] = g_ServerIds[list.m_SortOrder[0]];
    list.Redraw();
}

void GetServerPingTexts(int32_t n, std::string& ping, std::string& loss) {
    ping = '-';
    loss = '-';
    PingTarget target;
    if (GetServerPingTarget(n, target)) FormatPingTexts(target, ping, loss);
}

void FormatPingTexts(const PingTarget& target, std::string& ping, std::string& loss) {
    ping = '-';
    loss = '-';
    char text[32];
    if (target.received > 0) {
        std::snprintf(text, sizeof text, "%3.1dms", static_cast<int>(target.mean));
        ping = text;
    }
    // A probe still on its way is neither answered nor lost yet: counting it as lost showed
    // servers without any loss at 33% or 67% right after each probe went out.
    const uint32_t settled = target.sent - (target.awaiting && target.sent > 0 ? 1 : 0);
    if (settled > 0) {
        const uint32_t answered = std::min(target.received, settled);
        const double lost = 100.0 - static_cast<double>(answered) / settled * 100.0;
        if (lost < 100.0) {
            std::snprintf(text, sizeof text, "%3.0f%%", lost);
            loss = text;
        }
    }
}

void DiscardServerListScreen() {
    if (g_ServerListGump && g_ServerListGump->m_List) g_ServerListGump->m_List->m_Quiet = true;
    DeleteScreen(g_ServerListGump);
}

void OnPingResults(int32_t) {
    if (CServerListGump* screen = g_ServerListGump) screen->m_Refresh = true;
}

// ---- the screen -----------------------------------------------------------------------

CServerListGump::CServerListGump() {
    if (CUdpPinger* pinger = GetUdpPinger()) pinger->SetRefreshCallback(OnPingResults);
    m_Refresh = false;
    ReleaseGumpFocus();
    g_FocusGump = this;

    // The last server when it is listed with a name, else the first of the message.
    const int32_t count = ServerCount();
    int32_t preselected = FindNamedServer(g_LastServerId);
    if (preselected >= 0)
        g_LastServerId = g_ServerIds[preselected];
    else
        preselected = 0;
    m_PreselectedId = g_ServerIds[preselected];
    m_PreselectedName = preselected < count ? g_ServerNames[preselected] : std::string();
    m_PreselectedIdCopy = m_PreselectedId;

    AllocateFrames(1);
    CreateSurface(640, 480);

    m_List = new CScrollchoiceGump(this, 3500, 150, 90, 400, 316, nullptr, true, false);
    CGump::Attach(m_List, this, 0);
    SortServerList(*m_List, ServerSortKey::TimeZoneDistance);
    FillRows();
    m_List->m_ClosableByRightClick = false;

    auto* picture = MakeFrontEndButton(150, 390, 1417, 1417, 1417, GumpCallback{nullptr}, -123);
    CGump::Attach(picture, this, 0);
    m_LastServerButton = MakeFrontEndButton(
        160, 400, 5608, 5609, 5610, static_cast<GumpCallback>(&CServerListGump::OnLastServer), 100015);
    CGump::Attach(m_LastServerButton, this, 0);
    // A child after the picture button, so that the plaque does not cover the name.
    auto* name = new CInputControlGump(240, 418, 0, 160, 30, kInputSelectionMode, 30, 9, 1153, 0, 0, 0);
    name->SetText(m_PreselectedName.c_str());
    name->Redraw();
    name->m_TooltipId = -1;
    CGump::Attach(name, this, 0);
    const struct {
        int32_t x;
        uint16_t font, hue;
        int32_t text;
    } headings[] = {{155, 1, 88, 1044579}, {400, 1, 14, 1044577}, {470, 9, 995, 1044578}};
    for (const auto& heading : headings)
        CGump::Attach(MakeUnicodeLabel(heading.x, 70, 300, heading.font, heading.hue, heading.text), this, 0);
    m_NextArrow = MakeFrontEndButton(610, 445, 5540, 5541, 5542,
                                     static_cast<GumpCallback>(&CServerListGump::OnNext), 100019);
    CGump::Attach(m_NextArrow, this, 0);
    m_BackArrow = MakeFrontEndButton(586, 445, 5537, 5538, 5539,
                                     static_cast<GumpCallback>(&CServerListGump::LeaveServerList), 100018);
    CGump::Attach(m_BackArrow, this, 0);
}

CServerListGump::~CServerListGump() {
    if (g_ServerListGump == this) g_ServerListGump = nullptr;
    if (g_FocusGump == this) ReleaseGumpFocus();
    // The list goes first, so that its closing acts while this screen is still whole.
    CScrollchoiceGump* list = m_List;
    m_List = nullptr;
    delete list;
}

void CServerListGump::LeaveOwnerLists() {
    // As the screen ends: a server list opened within the same call keeps the pinger it starts.
    // The callback may run on the pinger's thread until this returns.
    if (CUdpPinger* pinger = GetUdpPinger()) pinger->ClearRefreshCallback();
    StopUdpPinger();
    CGump::LeaveOwnerLists();
}

void CServerListGump::BringToFront(int32_t keepFocus) {
    CGump::BringToFront(keepFocus || g_FocusGump == this ? 1 : 0);
}

void CServerListGump::Draw(const Rect& update) {
    // The flag is cleared here: a refill per report, not one per repaint from then on.
    if (m_Refresh.exchange(false)) FillRows();
    CGump::Draw(update);
}

void CServerListGump::FillRows() {
    if (!m_List || !m_List->m_SortOrder) return;
    m_List->ClearRows();
    const int32_t count = ServerCount();
    std::string ping, loss;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = m_List->m_SortOrder[i];
        // A server listed without a name kept nothing, not even its id: it cannot be chosen.
        if (g_ServerNames[n].empty()) continue;
        GetServerPingTexts(n, ping, loss);
        m_List->AddItem(g_ServerIds[n], g_ServerNames[n].c_str(), 0, ping.c_str(), loss.c_str());
    }
    m_List->Redraw();
}

void CServerListGump::OnEnterKey() {
    SelectServer(this, m_PreselectedIdCopy, nullptr);
}

void CServerListGump::OnNext() {
    m_Visible = 0;
    SelectServer(this, m_PreselectedIdCopy, nullptr);
}

void CServerListGump::OnLastServer() {
    if (FindNamedServer(m_PreselectedIdCopy) < 0) return;
    m_Visible = 0;
    SelectServer(this, m_PreselectedIdCopy, nullptr);
}

void CServerListGump::LeaveServerList() {
    StopIGRSessions();
    // The list's closing closes the connection, clears the login flag and the title.
    DeleteScreen(g_ServerListGump);
    DeleteScreen(g_MainMenuGump);
    g_MainMenuGump = new CMainMenuGump;
    CGump::Attach(g_MainMenuGump, nullptr, 0);
}

void SelectServer(CServerListGump* screen, int32_t id, const char*) {
    std::string name;
    for (int32_t i = 0; i < ServerCount(); ++i)
        if (g_ServerIds[i] == id) {
            name = g_ServerNames[i];
            break;
        }
    CopyTextSetting(g_ShardName, name);
    WriteConfigKey(kKeyLastServerID, std::to_string(id));
    if (!g_ShardConnections.empty()) {
        CShardConnectionRecord& record = *g_ShardConnections.front();
        record.name = name;
        record.hasName = true;
    }
    uint8_t message[3];
    SendSelectServer(message, static_cast<uint16_t>(id));
    SendBuiltMessage(message);
    g_SelectedServerId = id;
    g_LastServerId = id;
    if (screen && screen->m_List) screen->m_List->m_BackToStart = false;
    size_t n = std::strlen(g_ShardName);
    while (n > 0 && g_ShardName[n - 1] == ' ')
        g_ShardName[--n] = 0;
    if (screen) {
        if (g_ServerListGump == screen) g_ServerListGump = nullptr;
        delete screen;
    }
}

void ReconnectLoginServer(CGump* screen) {
    CloseGameConnection();
    if (!HasOpenGameConnection()) {
        if (screen) screen->m_Visible = 0;
        ShowLoginProgress("Connecting... ", g_MainMenuGump, NoticeStyle{true, false, true, true});
        RepaintGumps(Rect{0, 0, g_BackBufferWidth, g_BackBufferHeight}, 1);
        if (!ConnectLoginServer()) {
            DeleteLoginProgressGump();
            g_LoginProgressGump = OpenNotice(kCannotReachLogin, screen, NoticeStyle{true, false, true});
            return;
        }
        DeleteLoginProgressGump();
    }
    RequestAccountLogin(g_AccountName, g_AccountPassword, g_ConfigNextLoginKey);
}
