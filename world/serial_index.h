// Finding world objects by serial.
#pragma once

#include <cstdint>

class CItem;
class CMobile;

// The player when its serial matches, else the newest object of g_WorldObjects with the
// serial, or null. Constant time: an index by serial is kept in step with g_WorldObjects.
CItem* FindObjectBySerial(uint32_t serial);
// FindObjectBySerial's object when it is a mobile, else null.
CMobile* FindMobileBySerial(uint32_t serial);
// The same answer by walking g_WorldObjects (the reference the index is held to).
CItem* FindObjectBySerialByWalk(uint32_t serial);

// Kept in step by LinkWorldObject, UnlinkWorldObject and CItem::SetSerial.
void AddToSerialIndex(CItem* item);
void RemoveFromSerialIndex(CItem* item);
// Serials the index holds; for tests.
int32_t GetSerialIndexCount();
