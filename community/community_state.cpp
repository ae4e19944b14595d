/*
 * Puts the shared globals of the community services back to their starting values in one pass.
 * Windows are deleted first, then the GM-service socket, then the mail data; the translation
 * client is stopped before its settings are cleared, and the party, GM call and web history
 * follow. Deleting a null pointer does nothing, so the call also works when none of the windows is
 * open.
 */
#include "community/community_state.h"

#include "community/chat.h"
#include "community/gm_calls.h"
#include "community/gm_chat_gump.h"
#include "community/gm_service.h"
#include "community/help.h"
#include "community/mahjong.h"
#include "community/messenger.h"
#include "community/messenger_messages.h"
#include "community/party.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "community/web_pages.h"
#include "gump/gump.h"

namespace {

// For windows that are held through a live pointer; the pointer is emptied here whatever the
// window's destructor does.
template <class T> void CloseWindow(CLivePointer<T>& window) {
    delete window.Get();
    window = nullptr;
}

} // namespace

void ResetCommunityState() {
    delete g_ContextHelpGump; // its destructor forgets it
    ResetHelpState();
    CloseWindow(g_ChatGump);
    delete g_ChatNamePrompt; // it forgets itself
    g_ChatWindowPlacement = ChatWindowPlacement{};
    delete g_GMChatGump;    // forgets itself; its "/e" goes before the socket does
    delete g_PartyChatGump; // the party windows forget themselves
    delete g_PartyGump;
    CloseWindow(g_MahjongBoardGump);
    CloseWindow(g_MessengerMessagesGump);
    // This pointer is cleared by hand, so a second reset does not delete the socket twice.
    delete g_GMSSock;
    g_GMSSock = nullptr;
    ClearMailStore();
    ClearMailAddresses();
    g_MessengerAccountNumber = -1;

    StopTranslationClient();
    g_TranslationEnabled = g_TranslationAutomatic = g_TranslationManual = 0;
    g_TranslationServerAddress = 0;
    g_TranslationServerPort = 0;
    g_TranslatorName.clear();
    g_TranslationNFWMarker.clear();
    g_TranslationGlossaries = g_TranslationDocumentType = 0;
    for (char& c : g_TranslationSourceLanguage)
        c = 0;

    g_PartyList = CPartyList{};
    g_PartyInviter = 0;
    g_PartyInvitePending = 0;
    // A player outside a party may be looted and leads.
    g_PartyLootAllowed = g_IsPartyLeader = 1;
    g_GMCallCustomerSerial = kGMCallNone;
    FreeMessengerWebHistory();
    g_BrowserFolderInvalid = false;
}
