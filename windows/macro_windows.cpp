// The windows the macro actions open, find, close, minimize and restore, the quit question
// and the message-area texts of the macros.
#include <cstdint>

#include "community/chat.h"
#include "community/messenger_messages.h"
#include "community/party.h"
#include "frontend/frontend_func.h"
#include "gump/focus.h"
#include "gump/gump.h"
#include "gump/gump_list.h"
#include "gump/yes_no_box.h"
#include "net/message_builders.h"
#include "windows/bark_gump.h"
#include "windows/gump_factory.h"
#include "windows/player_requests.h"
#include "windows/spellbook_gump.h"
#include "windows/window_func.h"
#include "world/mobile.h"
#include "world/player.h"
#include "world/spells.h"

namespace {

constexpr uint8_t kLayerBackpack = 21;

// The quit question: yes quits, no closes it.
class CQuitGameBox : public CYesNoGump {
public:
    CQuitGameBox()
        : CYesNoGump("Quit         Quellmoor?", static_cast<GumpCallback>(&CQuitGameBox::OnYes),
                     static_cast<GumpCallback>(&CQuitGameBox::OnNo), nullptr) {}
    void OnYes() {
        // The handle is taken before QuitGame, because quitting may already have destroyed this
        // box; deleting it again without the check would free it twice.
        const CObjectHandle<CGump> self(this);
        QuitGame(kQuitFromMacro);
        if (IsGumpOpen(self)) delete this;
    }
    void OnNo() { delete this; }
};

// Without a player the answer is no, so a gump whose m_Object is null is not taken for the
// player's.
bool ShowsPlayer(const CGump* gump) {
    return g_Player && gump->m_Object == g_Player;
}

// The kind test has to stay in front of the cast: other gumps have no book type to read.
bool IsSpellbookOfSchool(CGump* gump, int32_t school) {
    return gump->IsSpellbookGump() && static_cast<CSpellbookGump*>(gump)->GetBookType() == school;
}

// The cases are indexes into kWindowNames in windows/macros.cpp, so a reordered name table would
// make macros act on other windows. Windows 5, 12, 13, 15 and 16 are spellbooks and differ only in
// the school asked for.
bool MatchesMacroWindow(CGump* gump, int32_t window) {
    switch (window) {
    case 0:
        return gump->IsKeyCaptureGump() || gump->IsOptionsGump();
    case 1:
        return gump->IsPaperdollGump() && ShowsPlayer(gump);
    case 2:
        return gump->IsStatusGump() && ShowsPlayer(gump);
    case 3:
        return gump->IsTextGump();
    case 4:
        return gump->IsSkillGump();
    case 5:
        return IsSpellbookOfSchool(gump, 1);
    case 6:
        return gump->IsChatGump();
    case 7: {
        // Only the container gump of the player's own backpack counts; other open containers do
        // not match, and without a player or a backpack nothing does.
        const CItem* backpack = g_Player ? g_Player->GetLayer(kLayerBackpack) : nullptr;
        return backpack && gump->IsContainerGump() && gump->m_Object == backpack;
    }
    case 8:
        return gump->IsRadarGump();
    case 9:
        return gump->IsMailListGump();
    case 10:
        return gump->IsPartyGump();
    case 12:
        return IsSpellbookOfSchool(gump, 2);
    case 13:
        return IsSpellbookOfSchool(gump, 3);
    case 14:
        return gump->IsCombatAbilityBookGump();
    case 15:
        return IsSpellbookOfSchool(gump, 5);
    case 16:
        return IsSpellbookOfSchool(gump, 6);
    default:
        // The party chat and the guild window are never found.
        return false;
    }
}

// Mail and the party chat are the community windows' own; the others are looked for.
CGump* FindWindowToResize(int32_t window) {
    // Either pointer may be null or belong to a gump already gone, which is why the callers test
    // the result with IsValidObject.
    if (window == 9) return g_MessengerMessagesGump;
    if (window == 11) return g_PartyChatGump;
    return FindMacroWindow(window);
}

} // namespace

void OpenMacroWindow(int32_t window) {
    switch (window) {
    case 0:
        OpenGumpByArt(nullptr, 5000, nullptr, 0, 0);
        break;
    case 1:
        RequestOwnPaperdoll();
        break;
    case 2:
        // The window is asked for first and the status request follows, so opening does not wait
        // for an answer.
        OpenGumpByArt(g_Player, 8, nullptr, 0, 0);
        SendStatusRequestForPlayer(4);
        break;
    case 3:
        OpenGumpByArt(nullptr, 7, nullptr, 0, 0);
        break;
    case 4:
        RequestSkillsWindow();
        break;
    case 5:
        OpenSpellbookBySchool(1);
        break;
    case 6: {
        // The server opens chat anew: the old window goes first.
        if (g_ChatGump && IsValidObject(g_ChatGump)) delete g_ChatGump;
        // Cleared even when the pointer was stale, so later tests do not meet a deleted window.
        g_ChatGump = nullptr;
        uint8_t message[128];
        SendOpenChat(message, u"");
        SendBuiltMessage(message);
        break;
    }
    case 7:
        RequestOwnBackpack();
        break;
    case 8:
        OpenGumpByArt(nullptr, 5010, nullptr, 0, 0);
        break;
    case 9:
        ShowMessengerMessagesWindow();
        break;
    case 10:
        OpenPartyGump();
        break;
    case 11:
        OpenPartyChatGump();
        break;
    case 12:
        OpenSpellbookBySchool(2);
        break;
    case 13:
        OpenSpellbookBySchool(3);
        break;
    case 14:
        OpenGumpByArt(nullptr, 11010, nullptr, 0, 0);
        break;
    case 15:
        OpenSpellbookBySchool(5);
        break;
    case 16:
        OpenSpellbookBySchool(6);
        break;
    case 17:
        RequestGuildWindow();
        break;
    default:
        break;
    }
}

CGump* FindMacroWindow(int32_t window) {
    // Stops at the first match in list order, so with several matching windows open one call of
    // CloseMacroWindow removes just one.
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_Next)
        if (MatchesMacroWindow(gump, window)) return gump;
    return nullptr;
}

void CloseMacroWindow(int32_t window) {
    if (CGump* found = FindMacroWindow(window)) delete found;
}

void MinimizeMacroWindow(int32_t window) {
    // Configuration and the party manifest are closed instead of minimized, and
    // MaximizeMacroWindow opens them again.
    if (window == 0 || window == 10) {
        CloseMacroWindow(window);
        return;
    }
    CGump* found = FindWindowToResize(window);
    if (found && IsValidObject(found)) found->Minimize();
}

void MaximizeMacroWindow(int32_t window) {
    // Opening comes before the search, so that a window just made can be found and restored. If
    // none is listed yet, found is null and nothing more happens.
    if (window == 0 || window == 10) OpenMacroWindow(window);
    CGump* found = window == 0 || window == 10 ? FindMacroWindow(window) : FindWindowToResize(window);
    if (found && IsValidObject(found)) found->Restore();
}

void AskToQuitGame() {
    // No question is asked while a modal gump is up. Otherwise the box is attached without a
    // parent and deletes itself in OnYes or OnNo.
    if (g_ModalGump) return;
    CGump::Attach(new CQuitGameBox, nullptr, 0);
}

void ShowMacroTargetBar(CMobile* mobile) {
    ShowTargetBar(mobile);
}
