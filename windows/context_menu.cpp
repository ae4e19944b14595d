/*
 * Asks the server for one object's menu, keeps its reply and puts the menu window up or down. A
 * request stores the serial and the last click point, and a reply counts only while it carries
 * that serial. The stored entries then build the short menu and, on demand, the full one without
 * asking the server again. An open flag and a global pointer track the window, and opening a menu
 * closes the one before it.
 */
#include "windows/context_menu.h"

#include "gump/mouse.h"
#include "net/message_builders.h"
#include "net/network_poll.h"
#include "net/transport/message_codec.h"
#include "net/transport/traffic_cipher.h"
#include "windows/context_menu_gump.h"
#include "world/feature_flags.h"
#include "world/scene_object.h"
#include "world/serial_index.h"
#include "world/world_objects.h"

std::vector<ContextMenuEntry> g_ContextMenuEntries;
uint32_t g_ContextMenuSerial = 0;
int32_t g_ContextMenuX = 0;
int32_t g_ContextMenuY = 0;
CLivePointer<CContextMenuGump> g_ContextMenuGump;
uint8_t g_ContextMenuOpen = 0;

namespace {

void OpenContextMenuInMode(int32_t mode) {
    // The old menu goes before the new pointer is stored, or this close would delete the new
    // window.
    CloseContextMenu();
    auto* menu = new CContextMenuGump(mode, g_ContextMenuEntries);
    g_ContextMenuGump = menu;
    g_ContextMenuOpen = 1;
    CGump::Attach(menu, nullptr, 0);
    menu->BringToFront(0);
}

} // namespace

void RequestContextMenu(uint32_t serial) {
    if (!g_ContextMenusEnabled && g_EditServerAddress == 0) return;
    CloseContextMenu();
    GetLastClickPosition(g_ContextMenuX, g_ContextMenuY);
    g_ContextMenuSerial = serial;
    // Five bytes of header and sub-command plus the 4-byte serial make 9; the choice message adds
    // a 2-byte tag and needs 11.
    uint8_t message[9];
    BeginGeneralInfo(message, 0x13);
    WriteMessageDword(message, serial);
    SendGameMessage({message, GetMessageLength(message)});
}

void ShowContextMenuEntries(uint32_t serial, std::vector<ContextMenuEntry> entries) {
    if (serial != g_ContextMenuSerial || !FindObjectBySerial(serial)) return;
    g_ContextMenuEntries = std::move(entries);
    CloseContextMenu();
    OpenContextMenu();
}

void OpenContextMenu() {
    OpenContextMenuInMode(kContextMenuShort);
}

void OpenFullContextMenu() {
    OpenContextMenuInMode(kContextMenuFull);
}

void SendContextMenuChoice(uint32_t serial, uint16_t tag) {
    uint8_t message[11];
    BeginGeneralInfo(message, 0x15);
    WriteMessageDword(message, serial);
    WriteMessageWord(message, tag);
    SendGameMessage({message, GetMessageLength(message)});
}

bool IsContextMenuOpen() {
    return g_ContextMenuOpen != 0;
}

bool ContextMenuHitTest(int32_t x, int32_t y) {
    if (!g_ContextMenuGump) return false;
    g_ContextMenuGump->ScreenToLocal(x, y);
    return g_ContextMenuGump->HitTest(x, y);
}

void CloseContextMenu() {
    if (!g_ContextMenuOpen) return;
    // With the flag down first, a nested call during the delete returns at once.
    g_ContextMenuOpen = 0;
    if (CItem* object = FindObjectBySerial(g_ContextMenuSerial)) InvalidateSceneObject(object);
    delete g_ContextMenuGump; // its destructor clears the pointer
    g_ContextMenuGump = nullptr;
}

void ResetContextMenu() {
    delete g_ContextMenuGump;
    g_ContextMenuGump = nullptr;
    g_ContextMenuOpen = 0;
    g_ContextMenuEntries.clear();
    g_ContextMenuSerial = 0;
    g_ContextMenuX = g_ContextMenuY = 0;
}
