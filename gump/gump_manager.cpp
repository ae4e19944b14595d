#include "gump/gump_manager.h"

#include <algorithm>

#include "graphics/view_func.h"
#include "gump/back_buffer.h"
#include "gump/gump.h"
#include "gump/html_gump.h"
#include "gump/icon_places.h"
#include "gump/message_box.h"
#include "gump/text_list.h"
#include "gump/text_popup.h"
#include "gump/tooltip.h"
#include "windows/desktop_layout.h"
#include "windows/game_area.h"
#include "windows/name_label.h"
#include "windows/radar.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/object_lists.h"
#include "world/view_size.h"
#include "world/world_objects.h"

CGump* g_OptionsGump = nullptr;
bool g_AllNamesShown = false;
int32_t g_DesktopSaveCount = 0;

namespace {

constexpr int32_t kNameLabelLimit = 100;

// The labels of the overlay: movable items, mobiles and containers in view, not hidden,
// not inside a container, not markers.
bool WantsNameLabel(const CItem* item) {
    const bool mobile = item->IsMobile();
    if (!item->IsMovable() && !mobile && !item->IsContainer()) return false;
    if (item->m_StatusFlags & kStatusHidden) return false;
    if (item->m_Graphic == 0 && !mobile) return false;
    if (item->m_Parent) return false;
    if (IsMarkerGraphic(item->m_Graphic) && !mobile) return false;
    const Rect& rect = item->m_ScreenRect;
    return !(rect.right < g_ViewScrollX || rect.left > g_ViewScrollX + GetViewWidth() ||
             rect.bottom < g_ViewScrollY || rect.top > g_ViewScrollY + GetViewHeight());
}

} // namespace

void InitGumpSystem() {
    AllocateGumpLayer();
    ResetContainerCascade();
    g_GumpDCPending = true;
    g_GumpListHead = g_GumpListTail = nullptr;
    g_FocusGump = g_ModalGump = g_HoverGump = g_CaptureGump = nullptr;
    g_GumpIterNext = g_GumpTickNext = nullptr;
    g_AllNamesShown = false;
    g_OptionsGump = nullptr;
    g_BackpackGump = nullptr;
    g_RadarGump = nullptr;
    ResetTooltipState();
    ClearGenericGumpPositions();
    ResetDesktopState();
    ResetMinimizedPlaces();
    ResetHtmlState();
    ResetClientLanguageCheck();
    g_TextPopupFontActive = false;
    g_GMChatTextList = nullptr;
    // stand-in: the skill groups are loaded (LoadSkillGroups)
}

void ShutdownGumpSystem() {
    RunDeferredGumpDeletes();
    while (g_GumpListHead && IsValidObject(g_GumpListHead))
        delete g_GumpListHead;
    g_GumpListHead = g_GumpListTail = nullptr;
    DeleteNameLabels();
    ResetTooltipState();
    ForgetTooltipTables();
    DestroyBackBuffer();
    FreeGumpLayer();
}

void ResetGumpDC() {
    DestroyBackBuffer();
    ResizeBackBuffer();
    g_GumpDCPending = false;
    // Pull the game area back inside the new buffer.
    int32_t dx = 0, dy = 0;
    if (g_GameAreaOffsetX < 0) dx = -g_GameAreaOffsetX;
    if (g_GameAreaOffsetY < 0) dy = -g_GameAreaOffsetY;
    const int32_t overX = g_GameAreaOffsetX + GetViewWidth() - g_BackBufferWidth;
    const int32_t overY = g_GameAreaOffsetY + GetViewHeight() - g_BackBufferHeight;
    if (overX > 0) dx = -overX;
    if (overY > 0) dy = -overY;
    if (dx || dy) {
        g_GameAreaOffsetX += dx;
        g_GameAreaOffsetY += dy;
        RepaintAll();
    }
}

void ShowAllNames(bool on) {
    if (on == g_AllNamesShown) return;
    g_AllNamesShown = on;
    if (!on) {
        DeleteNameLabels();
        return;
    }
    int32_t areaX = 0, areaY = 0;
    if (CGump* area = GetGameAreaGump(); area && IsValidObject(area)) area->GetScreenPosition(areaX, areaY);
    int32_t made = 0;
    for (CItem* item = g_WorldObjects.Head(); item && made < kNameLabelLimit; item = item->m_WorldNext) {
        if (!WantsNameLabel(item) || FindNameLabel(item->GetSerial())) continue;
        auto* label = new CNameLabelGump(item);
        const Rect& rect = item->m_ScreenRect;
        label->m_X = (rect.left + rect.right) / 2 - label->m_Width / 2 - g_ViewScrollX + areaX;
        label->m_Y = rect.top - label->m_Height - g_ViewScrollY + areaY;
        CGump::Attach(label, nullptr, 0);
        RegisterNameLabel(item->GetSerial(), label);
        ++made;
    }
}

CGump* OpenMessageBox(const char* text, CGump* owner, int32_t large, int32_t logOutOnClose, int32_t wide,
                      int32_t innerFrame) {
    auto* box = new CWaitingGump(0, 0, text, owner, 0, large, logOutOnClose, wide, innerFrame);
    g_ModalGump = box;
    CGump::Attach(box, nullptr, 0);
    return box;
}

CGump* OpenMessageBox(const char16_t* text, CGump* owner, int32_t large, int32_t logOutOnClose,
                      int32_t innerFrame) {
    auto* box = new CWaitingGump(0, 0, text, owner, 0, large, logOutOnClose, innerFrame);
    g_ModalGump = box;
    CGump::Attach(box, nullptr, 0);
    return box;
}

void SetViewSize(int32_t width, int32_t height) {
    const bool large = width == 800 && height == 600;
    g_ViewWidth = large ? 800 : 640;
    g_ViewHeight = large ? 600 : 480;
    ResetGumpDC();
}
