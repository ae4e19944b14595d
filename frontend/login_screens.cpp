#include "frontend/login_screens.h"

#include "frontend/choice_list.h"
#include "frontend/login_state.h"
#include "frontend/main_menu.h"
#include "gump/focus.h"

CLivePointer<CGump> g_AcctLoginGump;
CLivePointer<CGump> g_CreationStatsGump;
CLivePointer<CGump> g_CharCreationGump;
CLivePointer<CGump> g_CityMapGump;

void OpenLoginServerChoice() {
    // A small plain list over the start screen, filled here in the default order: no server
    // list screen stands behind it to refill its rows.
    auto* list = new CScrollchoiceGump(g_MainMenuGump, 3500, 100, 100, 100, 100, nullptr, false, false);
    SortServerList(*list, ServerSortKey::TimeZoneDistance);
    for (int32_t i = 0; i < g_ServerCount && i < kMaxServerCount; ++i) {
        const int32_t n = list->m_SortOrder[i];
        list->AddItem(g_ServerIds[n], g_ServerNames[n].c_str(), 0, nullptr, nullptr);
    }
    list->Redraw();
    CGump::Attach(list, nullptr, 0);
    g_ModalGump = list;
}
