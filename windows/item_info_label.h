// The item information label: an item's name and a second line of its crafter and its
// properties (or "unidentified"), outlined over the item or over the window that shows it.
#pragma once

#include <cstdint>
#include <string>

#include "windows/bark_gump.h"

class CItem;

// A bark in the item's chain that lives as long as one bark line.
class CItemInfoLabelGump : public CBarkGump {
public:
    static constexpr int kMaxEntries = 10;
    static constexpr uint16_t kHue = 1153;
    static constexpr uint16_t kNoCharges = 0xFFFF;
    // The second line stops growing here; a server that names ten long texts still gets a
    // label, only a cut one.
    static constexpr size_t kMaxSecondLine = 512;
    struct Entry {
        uint32_t clilocId = 0;
        uint16_t charges = 0;
    };

    explicit CItemInfoLabelGump(uint32_t clilocId);
    bool IsItemInfoLabelGump() const override { return true; }
    void RenderText(uint16_t hue, const Rect& rect) override;
    bool IsSingleByteText() const override { return false; }
    // Entries past the tenth are dropped.
    void AddEntry(uint32_t clilocId, uint16_t charges);
    // An empty name stores nothing.
    void SetCrafterName(const char* name);
    // The second line (empty without a crafter, entries or the unidentified mark).
    std::u16string BuildSecondLine() const;
    // Measures and draws both lines, journals them and places the label over its anchor,
    // attached at the top level.
    void Compose();

    uint32_t m_ClilocId = 0;
    std::u16string m_Name;
    std::u16string m_SecondLine;
    Entry m_Entries[kMaxEntries];
    int32_t m_EntryCount = 0;
    uint8_t m_HasCrafter = 0;
    std::string m_CrafterName;
    uint8_t m_Identified = 1;
    // The paperdoll or container window that shows the item, or null.
    CGump* m_OwnerGump = nullptr;
    int32_t m_ComposeCount = 0;

private:
    friend CItemInfoLabelGump* OpenItemInfoLabel(CItem* item, uint32_t clilocId);
};

// A label for the item, replacing an older one of the same item: anchored at the last press
// inside the paperdoll or container window that shows it, or over the item in the world.
// Null for an item inside a container whose window is not open. Compose places and
// attaches it.
CItemInfoLabelGump* OpenItemInfoLabel(CItem* item, uint32_t clilocId);
