#include "community/chat.h"

#include <algorithm>
#include <cstring>

#include "base/languages.h"
#include "base/string_tables.h"
#include "base/text_utf16.h"
#include "community/chat_gump.h"
#include "community/chat_text.h"
#include "community/translation.h"
#include "community/translation_requests.h"
#include "frontend/frontend_func.h"
#include "gump/text_list.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "settings/client_state.h"
#include "settings/languages_setup.h"
#include "settings/options.h"

CLivePointer<CGump> g_ChatGump;
CLivePointer<CGump> g_ChatNamePrompt;
ChatWindowPlacement g_ChatWindowPlacement;

namespace {

// The chat window's message area, as translation callbacks name it.
constexpr int32_t kMessageAreaList = 2;
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 480;

std::u16string Cut(std::u16string text, size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// Entry 95 with "%1" as the conference's name; any other escape inserts nothing.
std::u16string JoinedLine(const std::u16string& conference) {
    int32_t first = -1, last = -1;
    return FormatChatEventText(GetChatString(95), conference, u"", first, last);
}

void OpenChatWindow(const std::u16string& ownName) {
    // The server replaces its own window: the old one must not tell it that chat was left.
    if (CChatGump* old = GetChatWindow()) {
        old->m_TellServerOnClose = 0;
        delete old;
    }
    const ChatWindowPlacement& place = g_ChatWindowPlacement;
    CChatGump* window = nullptr;
    if (place.x == -1) {
        // At the top left, its menus along its top edge: the window framework puts it just below the unfolded
        // menu bar, which stays in front and would cover its top controls (CGump::Attach).
        window = new CChatGump(0, 0, kDefaultWidth, kDefaultHeight, ownName.c_str());
    } else {
        window = new CChatGump(place.x, place.y, place.width, place.height, ownName.c_str());
        window->m_UserColumnWidth = place.userColumnWidth;
        window->m_InputHeight = place.inputHeight;
        window->Layout();
    }
    // The default window is as high as the screen (a saved one may be too): the framework puts it
    // below the menu bar at y 27, not at y 0, and it gives up the bar's height, so its entry line
    // stays on the screen.
    CGump::Attach(window, nullptr, 0);
    g_ChatGump = window;
    if (place.x != -1 && place.minimized) window->Minimize();
}

// The name of the character in play, as the chat would send it; empty when none is known.
std::u16string SuggestedChatName() {
    std::string name = DefaultCharacterSlotName();
    if (name.empty()) name.assign(g_CharacterName, strnlen(g_CharacterName, sizeof g_CharacterName));
    std::u16string wide = Cut(WidenString(name), 30);
    // A '$' at the end of an entry line submits it at once.
    while (!wide.empty() && wide.back() == u'$')
        wide.pop_back();
    return wide;
}

void OpenChatNamePrompt() {
    // A server repeating the event would stack prompts that each ask for a name.
    if (g_ChatNamePrompt && IsValidObject(g_ChatNamePrompt)) {
        g_ChatNamePrompt->BringToFront(1);
        return;
    }
    auto* prompt = new CChatPromptGump(nullptr, -1, GetChatString(16), GetChatString(17), nullptr);
    g_ChatNamePrompt = prompt;
    // The character's own name is the likely answer: OK takes it, typing replaces or extends it.
    const std::u16string name = SuggestedChatName();
    if (!name.empty() && prompt->m_Entry1) {
        prompt->m_Entry1->SetEditText(name.c_str());
        prompt->FocusEntry(prompt->m_Entry1);
    }
}

void ConferenceMessage(CChatGump& window, int32_t code, const char* language, const std::u16string& first,
                       const std::u16string& second) {
    if (code == 39 && window.m_Minimized) window.MarkNewMessage();
    const char16_t status = first.empty() ? u'0' : first[0];
    const std::u16string name = first.empty() ? std::u16string() : first.substr(1);
    int32_t kind = status >= u'0' && status <= u'9' ? status - u'0' : 0;
    if (name == window.m_OwnName) kind = kChatKindOwn;
    int32_t from = -1, to = -1;
    const std::u16string line = FormatChatEventText(GetChatString(code + 20), name, second, from, to);
    if (g_TranslationAutomatic && CheckForeignLanguage(language) &&
        RequestTranslation(name.c_str(), second.c_str(), OnChatTranslated, kMessageAreaList, 0) != -1)
        return; // the translated line comes later
    window.AddMessage(line, kind, from, to, language);
}

} // namespace

void RememberChatPlacement(const CChatGump& window) {
    g_ChatWindowPlacement = ChatWindowPlacement{window.m_Minimized ? window.m_RestoreX : window.m_X,
                                                window.m_Minimized ? window.m_RestoreY : window.m_Y,
                                                window.m_Width,
                                                window.m_Height,
                                                window.m_UserColumnWidth,
                                                window.m_InputHeight,
                                                window.m_Minimized ? 1u : 0u};
}

CChatGump* GetChatWindow() {
    if (!g_ChatGump || !IsValidObject(g_ChatGump) || !g_ChatGump->IsChatGump()) return nullptr;
    return static_cast<CChatGump*>(g_ChatGump.Get());
}

const char16_t* GetChatString(int32_t n) {
    const CStringTable* table = OpenStringTable("chat", GetLanguageCode(), "chat", false, false, false);
    if (!table) return nullptr;
    const CWideString* entry = table->GetString(n);
    return entry ? entry->GetText() : nullptr;
}

std::u16string ChatString(int32_t n) {
    const char16_t* text = GetChatString(n);
    return text ? Cut(text, kChatStringLimit) : std::u16string();
}

void OnChatEvent(int32_t code, const char* language, const std::u16string& first,
                 const std::u16string& second) {
    if (code == 1003) {
        OpenChatNamePrompt();
        return;
    }
    if (code == 1005) {
        OpenChatWindow(first);
        return;
    }
    CChatGump* window = GetChatWindow();
    if (!window) return;
    int32_t from = -1, to = -1;
    if ((code >= 1 && code <= 36) || code == 40 || code == 41) {
        window->AddSystemLine(FormatChatEventText(GetChatString(code + 20), first, second, from, to));
        if (code == 3) window->RemoveUser(first);
        return;
    }
    switch (code) {
    case 37:
    case 38:
    case 39:
        ConferenceMessage(*window, code, language, first, second);
        return;
    case 1000:
        window->AddConference(first, !second.empty() && second[0] == u'1');
        return;
    case 1001:
        window->RemoveConference(first);
        return;
    case 1004:
        delete window;
        return;
    case 1006:
        window->SetUser(first);
        return;
    case 1007:
        window->RemoveUser(first);
        return;
    case 1008:
        window->ClearUsers();
        window->SetConferenceHeader(ChatString(1));
        return;
    case 1009:
        window->SetConferenceHeader(first);
        window->AddSystemLine(JoinedLine(first));
        return;
    default:
        window->AddMessage(u"Error", 0, -1, -1, nullptr);
        return;
    }
}

void OnChatLine(const char*, int32_t kind, const std::u16string& text) {
    if (CChatGump* window = GetChatWindow())
        window->AddMessage(Cut(text, kChatStringLimit), kind, -1, -1, nullptr);
}

void SendChatText(char16_t letter, const std::u16string& argument) {
    if (!g_GameConnection) return;
    uint8_t message[kChatCommandCapacity];
    SendChatCommand(message, g_ClientLanguageCode, letter, Cut(argument, kChatLineLimit - 1).c_str());
    SendGameMessage({message, GetMessageLength(message)});
}

void SendOpenChatRequest(const std::u16string& name) {
    if (!g_GameConnection) return;
    uint8_t message[64];
    SendOpenChat(message, Cut(name, 30).c_str());
    SendGameMessage({message, GetMessageLength(message)});
}

void OnChatTranslated(int32_t list, int32_t, const char16_t* name, const char16_t* text) {
    CChatGump* window = GetChatWindow();
    if (list != kMessageAreaList || !window || !window->m_Messages) return;
    const std::u16string_view who = name ? name : u"";
    const std::u16string_view what = text ? text : u"";
    if (who.empty() && what.empty()) return;
    std::u16string line;
    if (!who.empty()) {
        line = who;
        line += u": ";
    }
    line += what;
    char tag[4] = {};
    std::copy_n(g_ClientLanguageCode, 3, tag);
    window->m_Messages->AddLine(Cut(line, kChatLineLimit).c_str(), g_OptionChatColorText,
                                g_OptionChatColorText, -1, -1, tag);
}
