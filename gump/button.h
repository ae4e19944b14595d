// The art button of every window (push, toggle or auto-repeat), and its variant with a
// caption drawn over the art.
#pragma once

#include <cstdint>
#include <memory>

#include "base/strings.h"
#include "gump/gump.h"

inline constexpr int32_t kPushButton = 0;
inline constexpr int32_t kToggleButton = 1;
inline constexpr int32_t kRepeatButton = 2;
// Disabled buttons are drawn fully in this hue.
inline constexpr int32_t kDisabledButtonHue = 960;

class CButtonGump : public CGump {
public:
    // Position relative to the parent; the size comes from the normal art, else from the
    // pressed art.
    CButtonGump(int32_t x, int32_t y, int32_t unused, int32_t kind, int32_t initialFrame,
                GumpCallback callback, int32_t normalArt, int32_t pressedArt, int32_t servesMinimized);
    // An art-less button over (x1, y1) to (x2, y2); the width is rounded up to even.
    CButtonGump(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t unused, int32_t kind,
                int32_t initialFrame, GumpCallback callback, int32_t servesMinimized);

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    bool HitTest(int32_t x, int32_t y) override;
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightDown(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnMouseLeave() override;
    void OnMouseTick() override;
    void Tick() override;
    bool IsButtonGump() const override { return true; }

    int32_t m_Kind = kPushButton;
    // Update ticks left before an auto-repeat button starts repeating.
    int32_t m_RepeatCountdown = 0;
    int32_t m_ControlId = 0;
    int32_t m_PressedArt = 0;
    int32_t m_HoverArt = 0;
    int32_t m_BlinkOffPeriod = 10;
    int32_t m_BlinkOnPeriod = 1;
    int32_t m_BlinkArt = 0;
    // When set, the control id goes into the parent's m_ReportedId before each callback.
    int32_t m_ReportId = 0;
    int32_t m_Disabled = 0;
    // When 0 the button hides while its parent is minimized.
    int32_t m_ServesMinimized = 0;
    // When set the button shows m_Surfaces[frame] instead of gump art.
    int32_t m_DrawSurface = 0;
    int32_t m_Hover = 0;
    // A click must land on a non-transparent pixel of the normal art.
    int32_t m_PixelExactHit = 0;
    GumpCallback m_Callback = nullptr;
    int32_t m_Pressed = 0;
    int32_t m_BlinkState = 0;
    int32_t m_BlinkCounter = 0;
    // The prepared pictures of a draw-surface button, one per frame.
    std::unique_ptr<CPixelBuffer> m_Surfaces[2];

protected:
    // Stores the control id in the parent when reporting is on and calls the callback on
    // the parent. False when the call deleted this button.
    bool RunCallback();
    // The art frame 0 shows now: hover, blink or normal.
    int32_t CurrentUpArt() const;
};

// A button with a UTF-16 caption; it renders into its own buffer when its look changes.
class CButtonCaptionGump : public CButtonGump {
public:
    CButtonCaptionGump(int32_t x, int32_t y, int32_t unused, int32_t kind, int32_t initialFrame,
                       GumpCallback callback, int32_t normalArt, int32_t pressedArt, int32_t servesMinimized);

    void Draw(const Rect& update) override;
    uint64_t DrawnState() const override;
    void Tick() override;

    void SetCaption(const char16_t* text);
    void SetCaptionCliloc(int32_t stringId);
    void SetCaptionColor(int32_t colour);

    std::unique_ptr<CPixelBuffer> m_CaptionBuffer;
    int32_t m_CaptionX = 0;
    int32_t m_CaptionY = 0;
    int32_t m_CaptionColor = 1;
    // 0 not yet drawn, 1 normal, 2 highlighted, 3 pressed.
    int32_t m_DrawnState = 0;
    CWideString m_Caption;

private:
    void PlaceCaption();
    void Render(int32_t state);
};
