#include "community/help.h"

CContextHelpGump* g_ContextHelpGump = nullptr;

CContextHelpGump::~CContextHelpGump() {
    if (g_ContextHelpGump == this) g_ContextHelpGump = nullptr;
}

void ShowHelpHistoryOrIndex(std::u16string& text) { text.clear(); }
