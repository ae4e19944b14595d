// The overhead texts of a world object: CStaticObject's methods that make and delete its
// bark windows live here, beside the windows.
#include "windows/bark_gump.h"
#include "world/world_objects.h"

// The display value that callers pass is always 0; no bark reads it.
CBarkGump* CStaticObject::AddOverheadText(const char* text, uint16_t hue, uint16_t font, int32_t,
                                          int32_t keep) {
    TrimOverheadTexts();
    return KeepIfShown(new CBarkGump(this, text, hue, font, nullptr, keep));
}

CBarkGump* CStaticObject::ReplaceOverheadText(const char* text, uint16_t hue, uint16_t font, int32_t) {
    ClearOverheadTexts();
    return KeepIfShown(new CBarkGump(this, text, hue, font, nullptr, 0));
}

CBarkGump* CStaticObject::AddUnicodeOverheadText(const char16_t* text, uint16_t hue, uint16_t font,
                                                 const char* language, CGump* attachedGump) {
    TrimOverheadTexts();
    return KeepIfShown(new CUnicodeBarkGump(this, text, hue, font, language, attachedGump));
}

void CStaticObject::TrimOverheadTexts() {
    int count = 0;
    CBarkGump* oldest = nullptr;
    for (CBarkGump* bark = m_OverheadTexts; bark; bark = bark->m_Older) {
        ++count;
        oldest = bark;
    }
    while (count >= 3) {
        CBarkGump* victim = oldest;
        while (victim && victim->IsKept())
            victim = victim->m_Newer;
        if (!victim) break; // every remaining text is kept
        if (victim == oldest) oldest = victim->m_Newer;
        delete victim;
        --count;
    }
}

void CStaticObject::ClearOverheadTexts() {
    for (CBarkGump* bark = m_OverheadTexts; bark;) {
        CBarkGump* older = bark->m_Older;
        if (!bark->IsKept()) delete bark;
        bark = older;
    }
}

void CStaticObject::DeleteOverheadTexts() {
    uint8_t wasDeleting = g_DeletingOverheadTexts;
    g_DeletingOverheadTexts = 1;
    while (m_OverheadTexts)
        delete m_OverheadTexts;
    g_DeletingOverheadTexts = wasDeleting;
}
