#include "community/help.h"

void InitHelp() {}

CContextHelpGump* g_ContextHelpGump = nullptr;

CContextHelpGump::~CContextHelpGump() {
    if (g_ContextHelpGump == this) g_ContextHelpGump = nullptr;
}

void ShowHelpHistoryOrIndex(std::u16string& text) { text.clear(); }
