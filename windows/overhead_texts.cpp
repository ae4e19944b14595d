// The overhead texts of a world object: CStaticObject's methods that make and delete its
// bark windows live here, beside the windows, and so do the keeping of a deleted object's
// texts and their return.
#include <algorithm>
#include <cstring>
#include <memory>

#include "windows/bark_gump.h"
#include "windows/window_func.h"
#include "world/pending_steps.h"
#include "world/saved_overhead_texts.h"
#include "world/world_objects.h"

// Makes, trims, clears and deletes the bark windows an object holds, and carries them over its
// deletion. The texts form a list that starts at the newest and runs back through m_Older. Adding
// trims that list first, replacing clears it first, and both then build a bark and pass it to
// KeepIfShown. SaveOverheadTexts copies the list into g_SavedOverheadTexts, and
// RestoreOverheadTexts builds new barks for the object with the same serial, so saving has to
// happen while the old barks still exist.
CBarkGump* CStaticObject::AddOverheadText(const char* text, uint16_t hue, uint16_t font, CGump* attachedGump,
                                          int32_t keep) {
    TrimOverheadTexts();
    return KeepIfShown(new CBarkGump(this, text, hue, font, attachedGump, keep));
}

CBarkGump* CStaticObject::ReplaceOverheadText(const char* text, uint16_t hue, uint16_t font,
                                              CGump* attachedGump) {
    ClearOverheadTexts();
    return KeepIfShown(new CBarkGump(this, text, hue, font, attachedGump, 0));
}

CBarkGump* CStaticObject::AddUnicodeOverheadText(const char16_t* text, uint16_t hue, uint16_t font,
                                                 const char* language, CGump* attachedGump) {
    TrimOverheadTexts();
    return KeepIfShown(new CUnicodeBarkGump(this, text, hue, font, language, attachedGump));
}

// Makes room for one more text: an object with four loses the two oldest, so the new one becomes
// the third. Kept texts are passed over, so they can push the number above three.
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
        // The newer neighbour has to be read before the delete, or the next round would start from
        // a freed window.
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

// Kept texts go too. The loop ends because each deleted bark leaves the list and so moves its
// head.
void CStaticObject::DeleteOverheadTexts() {
    uint8_t wasDeleting = g_DeletingOverheadTexts;
    g_DeletingOverheadTexts = 1;
    while (m_OverheadTexts)
        delete m_OverheadTexts;
    g_DeletingOverheadTexts = wasDeleting;
}

void SaveOverheadTexts(CItem* object) {
    if (!object) return;
    for (CBarkGump* bark = object->m_OverheadTexts; bark; bark = bark->m_Older) {
        auto record = std::make_unique<CSavedOverheadText>();
        record->serial = object->GetSerial();
        record->singleByte = bark->IsSingleByteText() ? 1 : 0;
        if (record->singleByte) {
            record->text = bark->m_Text;
        } else {
            const auto* wide = static_cast<const CUnicodeBarkGump*>(bark);
            record->wideText = wide->m_WideText;
            // The length is bounded by the field, so a code that fills it without a terminating
            // zero is still read correctly.
            record->language.assign(wide->m_Language, strnlen(wide->m_Language, sizeof wide->m_Language));
        }
        record->hue = bark->m_Hue;
        record->font = bark->m_Font;
        record->startTick = bark->m_CreatedTick;
        record->duration = bark->m_DisplayTime;
        // Newest first here, so the front ends with the object's oldest text.
        g_SavedOverheadTexts.push_front(std::move(record));
    }
}

void RestoreOverheadTexts(CItem* object) {
    if (!object) return;
    const uint32_t serial = object->GetSerial();
    // Records are met oldest text first, so the newest is added last and heads the object's list
    // again.
    for (auto it = g_SavedOverheadTexts.begin(); it != g_SavedOverheadTexts.end();) {
        const CSavedOverheadText& record = **it;
        if (record.serial != serial) {
            ++it;
            continue;
        }
        // The earlier value is put back once the text is made, so a caller that had already set
        // the flag finds it still set.
        const uint8_t wasSuppressed = g_JournalSuppressed;
        g_JournalSuppressed = 1;
        CBarkGump* bark = nullptr;
        if (record.singleByte) {
            bark = object->AddOverheadText(record.text.c_str(), record.hue, record.font, 0, 0);
        } else {
            char language[4] = {};
            std::memcpy(language, record.language.data(), std::min(record.language.size(), sizeof language));
            bark = object->AddUnicodeOverheadText(record.wideText.c_str(), record.hue, record.font, language,
                                                  nullptr);
        }
        g_JournalSuppressed = wasSuppressed;
        if (bark) {
            // It goes when the deleted one would have.
            bark->m_CreatedTick = record.startTick;
            bark->m_DisplayTime = record.duration;
        }
        it = g_SavedOverheadTexts.erase(it);
    }
}
