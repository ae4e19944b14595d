#include "gump/gump_list.h"

#include "gump/gump.h"

CGump* g_BackpackGump = nullptr;

namespace {

// Deleting a gump may delete others, so each deletion restarts from the front.
template <typename Pred> void DeleteTopLevelGumps(Pred shouldDelete) {
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (CGump* gump = g_GumpListHead; gump; gump = gump->m_NextSibling) {
            if (shouldDelete(*gump)) {
                delete gump;
                deleted = true;
                break;
            }
        }
    }
}

} // namespace

CGump* FindGumpForObject(CSceneObject* object) {
    if (!object) return nullptr;
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_NextSibling)
        if (gump->m_Object == object && (gump->IsPaperdollGump() || gump->IsContainerGump())) return gump;
    return nullptr;
}

CGump* FindOpenGump(CSceneObject* object, int32_t a, int32_t b, CGump* first, int32_t c) {
    if (!object) return nullptr;
    for (CGump* gump = first; gump; gump = gump->m_NextSibling) {
        if (gump->m_Object == object) return gump;
        if (CGump* found = FindOpenGump(object, a, b, gump->m_FirstChild, c)) return found;
    }
    return nullptr;
}

CGump* GumpAtPoint(int32_t x, int32_t y, CGump* exclude, int32_t) {
    for (CGump* gump = g_GumpListHead; gump; gump = gump->m_NextSibling) {
        if (gump == exclude || !gump->m_Visible) continue;
        if (x >= gump->m_X && x < gump->m_X + gump->m_Width && y >= gump->m_Y &&
            y < gump->m_Y + gump->m_Height)
            return gump;
    }
    return nullptr;
}

void CloseAllGumps() {
    DeleteTopLevelGumps([](const CGump& gump) { return gump.IsAutoClosable(); });
}

void CloseGameGumps() {
    // stand-in: the game's gumps are closed and the view repainted
}

void CloseMissileGumps() {
    DeleteTopLevelGumps([](const CGump& gump) { return gump.IsMissileGump(); });
}

void ShiftMissileGumps(int32_t, int32_t) {
    // stand-in: missile gumps move with the view
}
