// The overhead texts of deleted objects, kept for a few game-clock steps so that an object the
// server deletes and soon sends again shows them on until they would have expired.
// SaveOverheadTexts and RestoreOverheadTexts, which read and make the bark windows, live in
// windows/overhead_texts.cpp (declared in windows/window_func.h).
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct CSavedOverheadText {
    uint32_t serial = 0;
    uint8_t age = 0;        // game-clock steps since it was saved
    uint8_t singleByte = 0; // 1: text holds the bark, 0: wideText with language
    std::string text;
    std::u16string wideText;
    std::string language;
    uint16_t hue = 0;
    uint16_t font = 0;
    uint32_t startTick = 0;
    uint32_t duration = 0;
};

// Records are added at the front.
extern std::list<std::unique_ptr<CSavedOverheadText>> g_SavedOverheadTexts;
// A record lives while its age is at most this.
inline constexpr uint8_t kSavedOverheadTextMaxAge = 4;

// One game-clock step: every record ages, those past the limit go.
void AgeSavedOverheadTexts();
void ClearSavedOverheadTexts();
