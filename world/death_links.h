// Links between a dying mobile and the corpse the server made for it: while a record
// exists the corpse is hidden and the mobile plays its death.
#pragma once

#include <cstdint>

class CItem;

struct DeathLink {
    uint32_t corpseSerial = 0;
    uint32_t mobileSerial = 0; // bit 31 set while the death shows
    int32_t direction = 0;
    int32_t flag = 0;
};

// The index of the record with that corpse serial; a new record's index when there is none.
int32_t AddDeathLink(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t flag);
// True when a record has the corpse or the mobile serial.
bool IsInDeathLinks(uint32_t corpseSerial, uint32_t mobileSerial);
// The dying mobile of the corpse's record, or null.
CItem* FindDyingMobileByCorpse(uint32_t corpseSerial);
// Releases the records of a corpse or mobile (the corpse shows again); destroys the mobile
// unless keepMobile.
void RemoveDeathLink(uint32_t corpseSerial, uint32_t mobileSerial, int32_t keepMobile);
int32_t GetDeathLinkCount();
const DeathLink* GetDeathLink(int32_t index);
// Forgets every record.
void ClearDeathLinks();
