// The desktop layout file of a character (the windows open when it last left, and where) and
// the queue of containers to reopen from it, one request every 3 seconds.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/memory.h"

class CGump;

// False while containers saved in the desktop file wait to be reopened.
extern uint8_t g_ContainerReopenDone;
// Set while a desktop is read, and afterwards while placements wait for their windows.
extern uint8_t g_DesktopLoading;
// The file read was a template desktop: its container records stand for the backpack.
extern uint8_t g_TemplateDesktop;
// Set with the template flag; the paperdoll handler clears it.
extern uint8_t g_PaperdollPending;
// Set on entering the world until a screen-layout record is read.
extern uint8_t g_DesktopLayoutUnread;
// The status window and the radar the desktop of this entry into the world opened, held by
// identity: the player may close them, and other windows take their places.
extern CObjectHandle<CGump> g_DesktopStatusGump;
extern CObjectHandle<CGump> g_DesktopRadarGump;

inline constexpr int32_t kPendingPlacementLimit = 50;
// The highest tag a desktop file may carry; a higher one ends the reading.
inline constexpr uint8_t kLastDesktopTag = 24;

// A window waiting for the server's data before it can be placed.
struct PendingPlacement {
    uint8_t tag = 0;
    uint32_t serial = 0;
    uint32_t minimized = 0;
    uint8_t page = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t x = 0;
    int32_t y = 0;
};
int32_t GetPendingPlacementCount();
// Takes the skills window's waiting place (tag 4) out of the table; false when there is none.
bool TakePendingSkillsPlacement(PendingPlacement& out);
// Takes the first paperdoll's waiting place (tag 0) out of the table; false when there is none.
bool TakePendingPaperdollPlacement(PendingPlacement& out);
const PendingPlacement* GetPendingPlacement(int32_t index);

// A remembered window layout (tags 12, 13, 14; the chat's is g_ChatWindowPlacement); x = -1 means none.
struct RememberedLayout {
    int32_t x = -1;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t minimized = 0;
    uint32_t open = 0;
};
extern RememberedLayout g_GMChatLayout;
extern RememberedLayout g_MessengerWebLayout;
extern RememberedLayout g_MessengerMessagesLayout;

// On entering the world: reads the character's desktop by the path rules.
void LoadDesktop();
// Reads a desktop file's bytes; the count of pending placements.
int32_t ReadDesktop(std::span<const uint8_t> bytes);
// The bytes SaveDesktop writes for the current windows.
std::vector<uint8_t> BuildDesktop();
// At every way out of the world: writes the desktop file (temporary file and rename, in the
// user's settings folder).
void SaveDesktop();
// The file name relative to the user's settings folder for writing; empty when there is none.
std::string GetDesktopWritePath();

// Called by the world step while g_ContainerReopenDone is false.
void ProcessContainerReopenQueue();
void ClearContainerReopenQueue();
// A container (or spellbook) window opened: the queue forgets the serial and the window
// takes its pending place.
void RemoveFromContainerReopenQueue(uint32_t serial, CGump* containerGump, CGump* otherGump);
std::vector<uint32_t> GetContainerReopenQueue();
// Forgets the desktop state (tests, logout).
void ResetDesktopState();

// A window the client opened for the player (the tip of the day) stays in front of the windows
// the desktop brings back, however late the server's answers bring them: each such window is
// noted, and every window placed from the desktop raises the noted ones over it again.
void NoteWindowOpenedForPlayer(CGump* gump);
void RaiseWindowsOpenedForPlayer();
