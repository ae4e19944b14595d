// The modal notice (message box) with one button.
#pragma once

#include <cstdint>
#include <string>

#include "gump/gump.h"

// The bitmap font of large 8-bit notices.
extern int32_t g_NoticeFont;

// The notice every part of the client uses to tell the player something. It holds the
// keyboard focus while it is open and gives it back when it closes.
class CWaitingGump : public CGump {
public:
    // x and y are replaced by the centred position. At most 1023 characters of the text
    // are kept; the text is shown as it is, never read as a format.
    CWaitingGump(int32_t x, int32_t y, const char* text, CGump* owner, int32_t cancelStyle, int32_t large,
                 int32_t logOutOnClose, int32_t wide, int32_t innerFrame);
    // A UTF-16 text: at most 511 characters are kept.
    CWaitingGump(int32_t x, int32_t y, const char16_t* text, CGump* owner, int32_t cancelStyle, int32_t large,
                 int32_t logOutOnClose, int32_t innerFrame);
    ~CWaitingGump() override;
    // Ends the busy cursor and gives the keys back to what held them before.
    void LeaveOwnerLists() override;

    bool IsWaitingGump() const override { return true; }
    bool IsGameAreaRelative() const override { return true; }
    bool IsAutoClosable() const override { return false; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override { EndGumpDrag(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnKey(int32_t key) override;

    // The button's callback, also run by Enter: the owner shows again and the notice goes;
    // one made with the logout flag logs out to a fresh start screen instead.
    void CloseNoticeBox();
    // A gump that goes away is no longer the owner or the focus to give back.
    void ForgetOwner(const CGump* gump);

    int32_t m_Large = 0;
    int32_t m_LogOutOnClose = 0;
    std::string m_Text;
    std::u16string m_WideText;
    CGump* m_Owner = nullptr;
    CGump* m_PreviousFocus = nullptr;
    int32_t m_BusyCursor = 0;
    uint8_t m_Wide = 0;

private:
    void Build(int32_t cancelStyle, int32_t innerFrame);
    // Frame 0 becomes frame 1 with the text written in.
    void RenderText();
};
