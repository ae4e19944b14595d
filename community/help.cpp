#include "community/help.h"

#include "community/link_func.h"

void InitHelp() {
    // stand-in: the help index is read and becomes the first history entry
}

CContextHelpGump* g_ContextHelpGump = nullptr;

CContextHelpGump::~CContextHelpGump() {
    if (g_ContextHelpGump == this) g_ContextHelpGump = nullptr;
}

void ShowHelpHistoryOrIndex(std::u16string& text) {
    // stand-in: the help history gives its current page or the index
    text.clear();
}

void OpenContextHelp() {
    if (g_ContextHelpGump) {
        g_ContextHelpGump->ClampToScreen();
        g_ContextHelpGump->BringToFront(0);
        return;
    }
    std::u16string page;
    ShowHelpHistoryOrIndex(page);
    g_ContextHelpGump = new CContextHelpGump;
    g_ContextHelpGump->SetText(page);
}

void HandleHelpRequest(const uint8_t*, int32_t&) {
    // stand-in: the help system opens the topic or acts on the mode
}

void OpenHelpTopic(int32_t, bool) {
    // stand-in: the help system opens the topic (forced: even when the same page is shown)
}

void FollowContextHelpLink(const char16_t* target) {
    if (g_ContextHelpGump && IsValidObject(g_ContextHelpGump) && target)
        g_ContextHelpGump->FollowLink(target);
}

void CContextHelpGump::FollowLink(const char16_t*) {
    // stand-in: the context help window shows the page the link names
}
