#include "gump/gump.h"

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
