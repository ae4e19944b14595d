/*
 * Builds up and takes down the state the gump windows share: the layer buffer, the linked list
 * with its focus, modal, hover and capture pointers, and the back buffer. InitGumpSystem leaves
 * the back buffer marked as pending; ResetGumpDC builds it and clears the mark. A settings hook
 * carries a changed window size option to SetViewSize, which ends in ResetGumpDC, so the buffer
 * follows the option.
 */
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
#include "settings/config_keys.h"
#include "settings/option_hooks.h"
#include "settings/options.h"
#include "windows/window_func.h"
#include "world/cell_grid.h"
#include "world/object_lists.h"
#include "world/view_size.h"
#include "world/world_objects.h"

CLivePointer<CGump> g_OptionsGump;
int32_t g_DesktopSaveCount = 0;

void InitGumpSystem() {
    AllocateGumpLayer();
    g_GumpDCPending = true;
    g_GumpListHead = g_GumpListTail = nullptr;
    g_FocusGump = g_ModalGump = g_HoverGump = g_CaptureGump = nullptr;
    g_GumpIterNext = g_GumpTickNext = nullptr;
    g_OptionsGump = nullptr;
    g_BackpackGump = nullptr;
    ResetTooltipState();
    ClearGenericGumpPositions();
    ResetWindowSystem();
    ResetMinimizedPlaces();
    ResetHtmlState();
    ResetClientLanguageCheck();
    g_TextPopupFontActive = false;
    g_GMChatTextList = nullptr;
    LoadSkillGroups();
}

void ShutdownGumpSystem() {
    // Deferred deletes run while the list still stands. The loop then deletes the head over and
    // over and relies on the delete to unlink it, which moves g_GumpListHead on.
    RunDeferredGumpDeletes();
    while (CGump* head = g_GumpListHead) {
        if (!IsValidObject(head)) break;
        delete head;
        // Its end waits for an entry point of its own: what is left goes with the list below.
        if (g_GumpListHead == head) break;
    }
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
    // A 640 wide view at offset 100 in a 700 wide buffer reaches 40 too far (100 + 640 - 700), so
    // dx becomes -40; an offset of -15 gives dx 15.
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

namespace {

// The options this module follows (settings/option_hooks.h).
[[maybe_unused]] const bool kOptionsHooked = AddSettingsKeyHook(kKeyGamePlayWindowSize, [](std::string_view) {
    int width = 0, height = 0;
    // Both numbers start at zero and sscanf leaves unread ones alone, so "800" by itself fails the
    // 800 x 600 test and gives 640 x 480.
    std::sscanf(g_OptionGamePlayWindowSize, "%dx%d", &width, &height);
    SetViewSize(width, height);
});

} // namespace
