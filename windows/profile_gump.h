// The profile window: a paper scroll with a character's title and two texts. On the player's
// own profile the second text can be edited in place; the window sends it back to the server
// when it closes with the text changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gump/gump.h"

class CThumbGump;

inline constexpr int32_t kProfileBackgroundArt = 2080;
inline constexpr int32_t kProfileMinimizeArt = 2093;
inline constexpr int32_t kProfileResizeArt = 2094;
inline constexpr int32_t kProfileResizeHoverArt = 2095;
inline constexpr int32_t kProfileMinimizedArt = 2516;
inline constexpr int32_t kProfileThumbArt = 31;
inline constexpr int32_t kProfileTopDividerArt = 92;
inline constexpr int32_t kProfileLowerDividerArt = 95;
inline constexpr int32_t kProfileX = 170;
inline constexpr int32_t kProfileY = 90;
inline constexpr int32_t kProfileHeight = 300;
// Each field holds at most this many characters (its buffer keeps one more for the end).
inline constexpr size_t kProfileFieldChars = 1023;
// Typing stops when the edited text has this many characters.
inline constexpr size_t kProfileEditChars = 511;

class CProfileGump : public CGump {
public:
    // The texts are cut to their fields; own selects the editable form (the second text).
    CProfileGump(uint32_t serial, bool own, std::string_view title, std::u16string_view first,
                 std::u16string_view second);
    ~CProfileGump() override;
    // Sends the edited text when it changed and the game connection is open.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override { DragGumpByGrabPoint(x, y); }
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kLeastVerticalHeight; }
    void OnKey(int32_t key) override;
    bool IsProfileGump() const override { return true; }

    // Paints the scroll, the title, the dividers and both texts into frame 0.
    void Redraw();
    // The keyboard focus left the window: the caret goes.
    void EndEditing();

    const std::u16string& ActiveText() const { return m_Own ? m_SecondText : m_FirstText; }

    int32_t m_Own = 0;
    CThumbGump* m_Slider = nullptr;
    uint32_t m_Serial = 0;
    int32_t m_ClickState = 0;
    uint32_t m_ClickTick = 0;
    int32_t m_ScrollOffset = 0;
    int32_t m_ScrollRange = 0;
    int32_t m_Editing = 0;
    std::u16string m_Title;
    std::u16string m_FirstText;
    std::u16string m_FirstCopy;
    std::u16string m_SecondText;
    std::u16string m_SecondReceived;
    int32_t m_Caret = 0;
    // Repaints so far; tests read it.
    int32_t m_RedrawCount = 0;

private:
    std::u16string& EditedText() { return m_Own ? m_SecondText : m_FirstText; }
    // One pass of the repaint; true when the scroll offset changed and the pass must be repeated.
    bool Paint();
};

// Message 0xB8 from the server: a profile window for a new serial, or the open one kept on screen.
void ShowCharacterProfile(uint32_t serial, std::string_view title, std::u16string_view first,
                          std::u16string_view second);
