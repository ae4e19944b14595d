#include "windows/button_actions.h"

#include "community/chat.h"
#include "community/help.h"
#include "frontend/frontend_func.h"
#include "gump/focus.h"
#include "gump/gump_list.h"
#include "gump/yes_no_box.h"
#include "net/message_builders.h"
#include "windows/desktop_layout.h"
#include "windows/gump_factory.h"
#include "windows/player_requests.h"
#include "windows/speech_entry.h"
#include "windows/status_gump.h"
#include "world/game_state.h"
#include "world/player.h"
#include "world/world_objects.h"

namespace {

constexpr int32_t kJournalArt = 7;
constexpr int32_t kOptionsArt = 5000;
constexpr int32_t kRadarArt = 5010;
constexpr uint8_t kStatusRequest = 4;

// The question of the quit button: yes logs out to the start screen, no closes it.
class CLogoutQuestionGump : public CYesNoGump {
public:
    CLogoutQuestionGump()
        : CYesNoGump("Quit         Quellmoor?", static_cast<GumpCallback>(&CLogoutQuestionGump::OnYes),
                     &CGump::DestroyGumpCallback, nullptr) {}
    void OnYes() {
        const CObjectHandle<CGump> self(this);
        AcceptQuitConfirmation();
        // Logging out may already have closed the box with the other windows (and the fresh
        // start screen may be built where it lay).
        if (IsGumpOpen(self)) delete this;
    }
};

// The window's mobile while it is alive, else null.
CItem* WindowMobile(const CGump* window) {
    CSceneObject* object = window->m_Object;
    if (!object || !IsValidObject(object) || !object->IsWorldObject() || !object->IsDynamic()) return nullptr;
    auto* item = static_cast<CItem*>(object);
    return item->IsMobile() ? item : nullptr;
}

} // namespace

void CButtonActionsGump::OpenStatusCallback() {
    CItem* mobile = WindowMobile(this);
    if (!mobile) return;
    const uint32_t serial = mobile->GetSerial();
    if (CStatusGump* open = FindStatusGump(serial)) {
        open->Reopen();
    } else {
        // The player gets the full window; every other mobile only the small bar.
        auto* gump = new CStatusGump(static_cast<CMobile*>(mobile), mobile->IsPlayer() ? 0 : 1);
        CGump::Attach(gump, nullptr, 0);
    }
    uint8_t message[16];
    SendStatusRequest(message, kStatusRequest, serial);
    SendBuiltMessage(message);
}

void CButtonActionsGump::ToggleWarModeCallback() {
    const CItem* mobile = WindowMobile(this);
    if (mobile && mobile->IsPlayer()) SetWarMode(-1);
}

void CButtonActionsGump::OpenJournalCallback() {
    OpenGumpByArt(nullptr, kJournalArt, nullptr, 0, 0);
}

void CButtonActionsGump::OpenOwnPaperdollCallback() {
    RequestOwnPaperdoll();
}

void CButtonActionsGump::OpenRadarCallback() {
    OpenGumpByArt(nullptr, kRadarArt, nullptr, 0, 0);
}

void CButtonActionsGump::OpenBackpackCallback() {
    RequestOwnBackpack();
}

void CButtonActionsGump::OpenSkillsCallback() {
    RequestSkillsWindow();
}

void CButtonActionsGump::OpenChatCallback() {
    if (g_ChatGump && IsValidObject(g_ChatGump)) {
        g_ChatGump->BringToFront(0);
        g_ChatGump->ClampToScreen();
        return;
    }
    uint8_t message[128];
    SendOpenChat(message, u"");
    SendBuiltMessage(message);
}

void CButtonActionsGump::OpenGuildCallback() {
    RequestGuildWindow();
}

void CButtonActionsGump::OpenOptionsCallback() {
    OpenGumpByArt(nullptr, kOptionsArt, nullptr, 0, 0);
}

void CButtonActionsGump::ConfirmQuitCallback() {
    // A question already open (this one or the quit macro's) keeps the only modal place.
    if (g_ModalGump) return;
    SaveDesktop();
    new CLogoutQuestionGump;
}

void CButtonActionsGump::RequestHelpCallback() {
    SendHelpRequest();
}

void CButtonActionsGump::ToggleContextHelpCallback() {
    OpenContextHelp();
}
