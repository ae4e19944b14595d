// Spellbook windows.
#pragma once

#include <cstdint>

#include "gump/gump.h"

class CSpellbookGump : public CGump {
public:
    bool IsSpellbookGump() const override { return true; }
    // Refreshes the book's content after a spell joined it.
    virtual void RefreshContent();
    // The school number of the book the window shows.
    int32_t GetBookType() const;
    // Turns to the page of the last cast spell.
    void TurnToLastSpell();
};
