// Spellbook windows.
#pragma once

#include "gump/gump.h"

class CSpellbookGump : public CGump {
public:
    bool IsSpellbookGump() const override { return true; }
    // Refreshes the book's content after a spell joined it.
    virtual void RefreshContent();
};
