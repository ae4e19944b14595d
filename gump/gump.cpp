#include "gump/gump.h"

#include "graphics/world_frame.h"

#include "gump/gump_manager.h"

CGump* g_GumpListHead = nullptr;

namespace {

void Unlink(CGump* gump) {
    CGump** link = gump->m_Parent ? &gump->m_Parent->m_FirstChild : &g_GumpListHead;
    while (*link && *link != gump)
        link = &(*link)->m_NextSibling;
    if (*link) *link = gump->m_NextSibling;
    gump->m_NextSibling = nullptr;
    gump->m_Parent = nullptr;
}

} // namespace

CGump::~CGump() {
    if (g_FocusGump == this) g_FocusGump = nullptr;
    while (m_FirstChild)
        delete m_FirstChild; // each child unlinks itself
    Unlink(this);
}

void CGump::Attach(CGump* gump, CGump* parent, int) {
    if (!gump) return;
    Unlink(gump);
    gump->m_Parent = parent;
    CGump*& head = parent ? parent->m_FirstChild : g_GumpListHead;
    gump->m_NextSibling = head;
    head = gump;
}

namespace {

// The summed positions of the gump and its ancestors, plus the game-area offset
// once when any of them lies in the game area.
void ScreenOffset(const CGump* start, int32_t& x, int32_t& y) {
    bool gameArea = false;
    for (const CGump* gump = start; gump && IsValidObject(gump); gump = gump->m_Parent) {
        x += gump->m_X;
        y += gump->m_Y;
        gameArea = gameArea || gump->IsGameAreaRelative();
    }
    if (gameArea) {
        x += g_GameAreaOffsetX;
        y += g_GameAreaOffsetY;
    }
}

} // namespace

void CGump::LocalToScreen(int32_t& x, int32_t& y) const {
    ScreenOffset(this, x, y);
}

void CGump::ScreenToLocal(int32_t& x, int32_t& y) const {
    int32_t dx = 0;
    int32_t dy = 0;
    ScreenOffset(this, dx, dy);
    x -= dx;
    y -= dy;
}

void CGump::Minimize() {
    // stand-in: the gump shrinks to its minimized art
}
void CGump::Restore() {
    // stand-in: the minimized gump goes back to its saved position
}
