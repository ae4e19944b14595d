#include "windows/item_info_label.h"

#include "gump/gump_list.h"
#include "world/world_objects.h"

CItemInfoLabelGump::CItemInfoLabelGump(uint32_t clilocId) : m_ClilocId(clilocId) {
    m_TypeName = "item info label gump";
}

void CItemInfoLabelGump::AddEntry(uint32_t clilocId, uint16_t charges) {
    if (m_EntryCount >= kMaxEntries) return;
    m_Entries[m_EntryCount++] = {clilocId, charges};
}

void CItemInfoLabelGump::SetCrafterName(const char* name) {
    m_CrafterName = name ? name : "";
}

void CItemInfoLabelGump::Compose() {
    // stand-in: the label lays out its localized lines and draws them
    ++m_ComposeCount;
}

CItemInfoLabelGump* OpenItemInfoLabel(CItem* item, uint32_t clilocId) {
    auto* label = new CItemInfoLabelGump(clilocId);
    label->m_Object = item;
    CGump::Attach(label, FindGumpForObject(item), 0);
    return label;
}
