/*
 * Ages the saved texts in place, one step per call, so a record added at age 0 is erased on the
 * fifth call.
 */
#include "world/saved_overhead_texts.h"

std::list<std::unique_ptr<CSavedOverheadText>> g_SavedOverheadTexts;

void AgeSavedOverheadTexts() {
    for (auto it = g_SavedOverheadTexts.begin(); it != g_SavedOverheadTexts.end();) {
        if (++(*it)->age > kSavedOverheadTextMaxAge)
            it = g_SavedOverheadTexts.erase(it);
        else
            ++it;
    }
}

void ClearSavedOverheadTexts() {
    g_SavedOverheadTexts.clear();
}
