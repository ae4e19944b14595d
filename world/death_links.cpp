/*
 * Keeps a flat list of records that pair a corpse's serial with a mobile's. The list holds serials
 * instead of pointers, so each use looks the object up again and copes with one that has gone.
 * Adding keeps corpse serials unique, and removal is where a record's direction and flag reach the
 * corpse.
 */
#include "world/death_links.h"

#include <vector>

#include "world/serial_index.h"
#include "world/world_objects.h"

namespace {

std::vector<DeathLink> g_DeathLinks;

} // namespace

int32_t AddDeathLink(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t flag) {
    // A corpse already listed keeps its old mobile, direction and flag; the new arguments are
    // dropped.
    for (size_t i = 0; i < g_DeathLinks.size(); ++i)
        if (g_DeathLinks[i].corpseSerial == corpseSerial) return static_cast<int32_t>(i);
    g_DeathLinks.push_back({corpseSerial, mobileSerial, direction, flag});
    // The new record's own index, like an existing one's (not the count after it).
    return static_cast<int32_t>(g_DeathLinks.size() - 1);
}

bool IsInDeathLinks(uint32_t corpseSerial, uint32_t mobileSerial) {
    for (const DeathLink& link : g_DeathLinks)
        if (link.corpseSerial == corpseSerial || link.mobileSerial == mobileSerial) return true;
    return false;
}

CItem* FindDyingMobileByCorpse(uint32_t corpseSerial) {
    for (const DeathLink& link : g_DeathLinks)
        if (link.corpseSerial == corpseSerial) return FindObjectBySerial(link.mobileSerial);
    return nullptr;
}

void RemoveDeathLink(uint32_t corpseSerial, uint32_t mobileSerial, int32_t keepMobile) {
    for (size_t i = 0; i < g_DeathLinks.size();) {
        // A copy, because the erase below would invalidate a reference into the vector.
        const DeathLink link = g_DeathLinks[i];
        // Either serial is enough to match, so a caller may know just one of the pair.
        if (link.corpseSerial != corpseSerial && link.mobileSerial != mobileSerial) {
            ++i;
            continue;
        }
        // Both serials now come from the record, so a caller who gave only the corpse still gets
        // the right mobile destroyed below.
        corpseSerial = link.corpseSerial;
        mobileSerial = link.mobileSerial;
        // The index stays put, since the next record moves into this place.
        g_DeathLinks.erase(g_DeathLinks.begin() + static_cast<std::ptrdiff_t>(i));
        // Only an item is turned and shown as the corpse, never a mobile or the player.
        if (CItem* corpse = FindObjectBySerial(corpseSerial); corpse && !corpse->IsMobile()) {
            // The low three bits hold the direction and 0x80 is added for flag 0: direction 3
            // gives 0x83 with flag 0, else 0x03.
            corpse->m_Direction = static_cast<uint8_t>((link.direction & 7) | (link.flag == 0 ? 0x80 : 0));
            if (corpse->m_Linked) corpse->LinkIntoCell();
        }
    }
    if (keepMobile) return;
    if (CItem* mobile = FindObjectBySerial(mobileSerial)) mobile->Destroy();
}

int32_t GetDeathLinkCount() {
    return static_cast<int32_t>(g_DeathLinks.size());
}

const DeathLink* GetDeathLink(int32_t index) {
    if (index < 0 || index >= GetDeathLinkCount()) return nullptr;
    // The pointer lasts only until a record is added or removed.
    return &g_DeathLinks[static_cast<size_t>(index)];
}

void ClearDeathLinks() {
    g_DeathLinks.clear();
}
