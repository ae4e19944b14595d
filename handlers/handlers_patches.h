// Handlers of the data-patch messages, which change the installed data (at once, and on disk
// so that it lasts to the next start) when the client talks to a direct game server
// ("EditServer"), and of messages read and dropped.
// Each takes one whole message, id first.
#pragma once

#include <cstdint>

// Message 0x41: a tile-data group, land below 512, statics from 512 to 1023.
void HandleTiledataPatch(const uint8_t* message);
// Message 0x42: an art entry; length 0xFFFFFFFF removes it.
void HandleArtPatch(const uint8_t* message);
// Message 0x92: a multi's component records.
void HandleMultiPatch(const uint8_t* message);
// Message 0x94: a skill entry.
void HandleSkillsPatch(const uint8_t* message);
// Messages read and dropped: 0x3F, 0x40, 0x43 (blocks the client never applies), 0x3E, 0x44
// and 0x45.
void HandleStaticsBlockPatch(const uint8_t* message);
void HandleMapBlockPatch(const uint8_t* message);
void HandleUnusedPatchBlock(const uint8_t* message);
void HandleIgnoredNineDwords(const uint8_t* message);
void HandleDiscardedBlock(const uint8_t* message);
void HandleIgnoredDword(const uint8_t* message);
