// Windows the server opens with one message each: tips and notices (the server-described gumps
// are windows/generic_gump.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gump/gump.h"

class CThumbGump;
class CToggleControlGump;

inline constexpr int32_t kTipsBackgroundArt = 2080;
inline constexpr int32_t kTipsUpArt = 2084;
inline constexpr int32_t kTipsDownArt = 2085;
inline constexpr int32_t kTipsSeparatorArt = 2091;
inline constexpr int32_t kTipsMinimizeArt = 2093;
inline constexpr int32_t kTipsResizeArt = 2094;
inline constexpr int32_t kTipsResizeHoverArt = 2095;
inline constexpr int32_t kTipsHeadingArt = 2506;
inline constexpr int32_t kTipsMinimizedArt = 2507;
inline constexpr int32_t kTipsPreviousArt = 2508;
inline constexpr int32_t kTipsNextArt = 2509;
inline constexpr int32_t kTipsToggleArt = 2510;
inline constexpr int32_t kTipsToggleOnArt = 2511;
inline constexpr int32_t kNoticeHeadingArt = 2514;
inline constexpr int32_t kNoticeMinimizedArt = 2515;
inline constexpr int32_t kTipsThumbArt = 31;
inline constexpr int32_t kTipsHeight = 300;
// Where every notice opens.
inline constexpr int32_t kNoticeX = 20;
inline constexpr int32_t kNoticeY = 20;
// Lines a held press in the scroll column moves at a time.
inline constexpr int32_t kTipsPageLines = 10;

// The tips window; its notice form shows a server notice instead of a numbered tip and has no
// previous, next or "Don't show again" controls.
class CTipsGump : public CGump {
public:
    CTipsGump(int32_t x, int32_t y, std::vector<std::string> lines, uint32_t number, bool notice);
    ~CTipsGump() override;
    // The tip form writes "ShowTips" from its toggle.
    void LeaveOwnerLists() override;

    void Draw(const Rect& update) override;
    // Draw reads the window's own frame (its text drawn by RedrawText) or, minimized, an art
    // chosen by the form: the layer's state of the window and this.
    uint64_t DrawnState() const override { return m_Notice; }
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnThumbMoved(int32_t position, int32_t extent, CGump* thumb) override;
    void Resize(int32_t width, int32_t height, int32_t flag) override;
    int32_t GetLeastHeight() const override { return kLeastVerticalHeight; }

    // The frame, heading, separators and the lines from the first shown one.
    void RedrawText();
    // A press in the scroll column pages ten lines toward the press.
    void PageStep(int32_t x, int32_t y);
    // The buttons of the tip form: ask for the next (previous) tip, then close.
    void TipsNextCallback();
    void TipsPreviousCallback();

    std::vector<std::string> m_Lines;
    uint32_t m_Number = 0;
    uint8_t m_Notice = 0;
    int32_t m_FirstLine = 0;
    Rect m_TextRect{};
    CThumbGump* m_Thumb = nullptr;
    CToggleControlGump* m_DontShow = nullptr;
    int32_t m_ClickState = 0;
    uint32_t m_ClickTick = 0;
    int32_t m_PressX = 0;
    int32_t m_PressY = 0;
    int32_t m_MouseDown = 0;
    int32_t m_Moved = 0;
    int32_t m_FrameCounter = 0;
    // Set by a press until its first page step (on a frame tick or on its release).
    int32_t m_PagePending = 0;

private:
    int32_t LastLine() const { return std::max(static_cast<int32_t>(m_Lines.size()) - 1, 0); }
    void ComputeTextRect();
    void PlaceThumb();
    void RequestTip(uint8_t next);
};
