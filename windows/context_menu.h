// The context menu of world objects: the server's list of what the player can do with one
// object (0xBF sub-command 0x14), shown as a small pop-up menu at the point of the click.
#pragma once

#include "base/memory.h"
#include "windows/window_func.h"

#include <cstdint>
#include <utility>
#include <vector>

class CContextMenuGump;

struct ContextMenuEntry {
    uint32_t clilocId = 0; // 3000000 + the entry's number
    uint16_t tag = 0;      // sent back when the entry is chosen
    uint16_t colour = 0;   // with flag 0x20
    uint16_t flags = 0;
    uint16_t extra1 = 0; // read with flag 0x40; not used
    uint16_t extra2 = 0; // read with flags 0x04 or 0x80; not used
};

inline constexpr uint16_t kContextEntryGrey = 0x01;
inline constexpr uint16_t kContextEntrySecondary = 0x02;
inline constexpr uint16_t kContextEntryColoured = 0x20;
inline constexpr uint32_t kContextMenuClilocBase = 3000000;

// The last reply (at most 255 entries); kept until the next one.
extern std::vector<ContextMenuEntry> g_ContextMenuEntries;
// The object asked about and where the menu opens (the last left press at the request).
extern uint32_t g_ContextMenuSerial;
extern int32_t g_ContextMenuX;
extern int32_t g_ContextMenuY;
extern CLivePointer<CContextMenuGump> g_ContextMenuGump;
extern uint8_t g_ContextMenuOpen;

// Sends 0xBF sub-command 0x13 when context menus are enabled or a direct server is set.
void RequestContextMenu(uint32_t serial);
// The server's entries for an object (0xBF sub-command 0x14): they replace the stored reply
// and the menu opens, only while the object is the one asked about and is still there.
void ShowContextMenuEntries(uint32_t serial, std::vector<ContextMenuEntry> entries);
// The short menu (without secondary entries) and the full menu, from the stored reply.
void OpenContextMenu();
void OpenFullContextMenu();
// Sends 0xBF sub-command 0x15 with the object's serial and the entry's tag.
void SendContextMenuChoice(uint32_t serial, uint16_t tag);

// IsContextMenuOpen, ContextMenuHitTest and CloseContextMenu are in windows/window_func.h.
// The program start's state: no menu, no stored reply.
void ResetContextMenu();
