#include "gump/focus.h"

#include "community/link_func.h"
#include "gump/edit_list.h"
#include "gump/gump.h"
#include "gump/input_control.h"
#include "gump/unicode_window.h"
#include "net/network_poll.h"
#include "windows/window_func.h"

CGump* g_FocusGump = nullptr;
CGump* g_ModalGump = nullptr;
CGump* g_HoverGump = nullptr;
CGump* g_CaptureGump = nullptr;
CGump* g_GumpIterNext = nullptr;
CGump* g_GumpTickNext = nullptr;

namespace {

constexpr int32_t kEntryArt = 2443;
constexpr int32_t kFocusedEntryArt = 2444;

// The former focus gump finishes its edit, by the first kind it answers.
void CommitEdit(CGump* gump) {
    if (gump->IsInputControlGump() || gump->IsUnicodeInputControlGump()) {
        if (gump->m_ArtId == kFocusedEntryArt) gump->m_ArtId = kEntryArt;
        RedrawTextEntry(gump);
        if (gump->m_Parent && IsValidObject(gump->m_Parent)) EndSkillGumpEditing(gump->m_Parent);
        return;
    }
    if (gump->IsStackGump()) {
        RedrawStackGump(gump);
        return;
    }
    if (CUnicodeWindowGump* window = gump->AsUnicodeWindow()) {
        window->CommitEdit();
        return;
    }
    if (gump->IsEditListGump()) {
        static_cast<CEditListGump*>(gump)->ClearSelection();
        return;
    }
    if (gump->IsUnicodeEditListGump()) {
        static_cast<CUnicodeEditListGump*>(gump)->ClearSelection();
        return;
    }
    if (gump->IsSkillGump()) {
        EndSkillGumpEditing(gump);
        return;
    }
    if (gump->IsGenericGump()) {
        ReleaseServerGumpFocus(gump);
        return;
    }
    if (gump->IsBookGump()) {
        RedrawBookGump(gump);
        return;
    }
    if (gump->IsBbmsgGump()) {
        RenderBulletinMessage(gump);
        return;
    }
    if (gump->IsProfileGump()) {
        EndProfileGumpEditing(gump);
        return;
    }
    if (gump->IsEscalateGump()) EndEscalateGumpEditing(gump);
}

} // namespace

void SetGumpFocus(CGump* gump) {
    if (g_FocusGump == gump) return;
    ReleaseGumpFocus();
    g_FocusGump = gump;
    RefreshSpeechEntry();
}

void ReleaseGumpFocus() {
    CGump* former = g_FocusGump;
    if (!former) return;
    g_FocusGump = nullptr;
    if (g_SuppressDisconnect) {
        // A window whose control had the focus is going with its controls: the keys go back
        // to the speech line, whose caret comes back with the next frame (the line's gump is
        // not raised or made while the gump tree changes under a delete).
        if (g_GameViewActive) RefreshSpeechEntryNextFrame();
        return;
    }
    if (IsValidObject(former)) CommitEdit(former);
    if (g_GameViewActive) RefreshSpeechEntry();
}

void SetMouseCapture(CGump* gump) {
    g_CaptureGump = IsValidObject(gump) ? gump : nullptr;
}
