// The readers of the 0xBF sub-commands whose values go to a window, a service or the world
// model: each takes the message and the cursor after the sub-command word, reads its fields
// and hands the values on.
#pragma once

#include <cstdint>

// 0x14: the context menu entries of an object.
void HandleContextMenuEntries(const uint8_t* message, int32_t& cursor);
// 0x17: the server opens a help topic or places the context help window.
void HandleHelpRequest(const uint8_t* message, int32_t& cursor);
// 0x1B: the spells a spellbook holds.
void HandleSpellbookContent(const uint8_t* message, int32_t& cursor);
// 0x22: a damage number (one unused byte, the serial, one damage byte).
void HandleExtendedDamage(const uint8_t* message, int32_t& cursor);
// 0x25: the server's highlight of a spell.
void HandleSpellHighlight(const uint8_t* message, int32_t& cursor);
