// The help text popup of message 0xB7: one wrapped UTF-16 text in a bordered list with a
// scroll bar, dragged by its borders. One is open at a time (g_HelpTextPopup).
#pragma once

#include <cstdint>
#include <string>

#include "gump/unicode_window.h"

class CTextListGump;

class CTextPopupGump : public CUnicodeWindowGump {
public:
    // width x height at (x, y), at the front of the top level; at the remembered place when
    // popups are sticky.
    CTextPopupGump(int32_t x, int32_t y, int32_t width, int32_t height, const char16_t* text);
    ~CTextPopupGump() override;

    void Draw(const Rect& update) override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnContentScrolled(int32_t position, int32_t maximum, int32_t listId) override;
    void OnScrollBarMoved(int32_t position, int32_t range, CGump* bar) override;
    bool OnScrollBarStep(int32_t down, CGump* bar) override;

    // The popup's text.
    std::u16string GetText() const;

    CTextListGump* m_List = nullptr;
    CScrollBarGump* m_ScrollBar = nullptr;
    CBorderPanelGump* m_Panels[4] = {}; // top, bottom, left, right
    int32_t m_GrabPointX = 0;
    int32_t m_GrabPointY = 0;
};

// Once per run: the languages are set up and, unless the settings switched popup help off,
// popup help is active exactly when the client's language is not English.
void CheckClientLanguage();
// The check runs again at its next call (tests).
void ResetClientLanguageCheck();

// Where the text popup was last placed (screen pixels); the desktop layout stores it.
extern int32_t g_TextPopupX;
extern int32_t g_TextPopupY;
