// The item information label: an item's name and its properties as localized lines, shown
// over the paperdoll or container window that holds the item.
#pragma once

#include <cstdint>
#include <string>

#include "windows/bark_gump.h"

class CItem;

// A bark that stays until it is closed, so the bark expiry and follow passes treat it as one.
class CItemInfoLabelGump : public CBarkGump {
public:
    static constexpr int kMaxEntries = 10;
    struct Entry {
        uint32_t clilocId = 0;
        uint16_t charges = 0;
    };

    explicit CItemInfoLabelGump(uint32_t clilocId);
    bool IsItemInfoLabelGump() const override { return true; }
    bool IsTimed() const override { return false; }
    bool IsGameAreaRelative() const override { return false; }
    // Entries past the tenth are dropped.
    void AddEntry(uint32_t clilocId, uint16_t charges);
    void SetCrafterName(const char* name);
    // The lines are put together and drawn.
    void Compose();

    uint32_t m_ClilocId = 0;
    Entry m_Entries[kMaxEntries];
    int32_t m_EntryCount = 0;
    std::string m_CrafterName;
    uint8_t m_Identified = 1;
    int32_t m_ComposeCount = 0;
};

// A label for the item over its open paperdoll or container window (or at the top level
// when none is open), attached.
CItemInfoLabelGump* OpenItemInfoLabel(CItem* item, uint32_t clilocId);
