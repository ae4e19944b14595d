// The fighting-style window: a mode chosen with two toggles and, in the slider mode, two values
// from 0 to 100 on two sliders. Apply and OK send the style with the war-mode flag (0x72);
// close and a right click drop the changes.
#pragma once

#include "base/memory.h"
#include <cstdint>

#include "gump/gump.h"

class CButtonGump;
class CThumbGump;

inline constexpr int32_t kFightingstyleArt = 2110;
inline constexpr int32_t kFightingstyleMinimizedArt = 2131;
// The mode the slider toggle stands for; every other mode is the default one.
inline constexpr uint8_t kFightingSliderMode = 1;

class CFightingstyleGump : public CGump {
public:
    CFightingstyleGump(int32_t x, int32_t y);
    ~CFightingstyleGump() override;
    bool IsFightingstyleGump() const override { return true; }
    void Draw(const Rect& update) override;
    bool DrawsEveryFrame() const override { return true; }
    bool HitTest(int32_t x, int32_t y) override { return HitTestBookFrame(x, y); }
    void OnLeftDown(int32_t x, int32_t y) override;
    void OnLeftUp(int32_t x, int32_t y) override;
    void OnRightUp(int32_t x, int32_t y) override { CloseOnRightUp(); }
    void OnMouseDrag(int32_t x, int32_t y) override;
    void OnMouseTick() override;
    void OnChildChanged(CGump* child) override;

    // Button callbacks.
    void FightingStyleApplyCallback();
    void FightingStyleOkCallback();
    void FightingStyleDefaultCallback();
    // One pixel along its track for the arrow area that reported (m_ReportedId 1 to 4: upper
    // left, upper right, lower left, lower right), while that slider shows.
    void FightingSliderStepCallback();

    // A slider's value: its thumb's place along the track as 0 to 100 (0 for a track of no
    // length).
    static int32_t SliderValue(const CThumbGump* slider);

    int32_t m_PressMoved = 0;
    int32_t m_ButtonDown = 0;
    uint32_t m_FirstClickTime = 0;
    int32_t m_ClickState = 0;
    CThumbGump* m_FirstSlider = nullptr;
    CThumbGump* m_SecondSlider = nullptr;
    CButtonGump* m_DefaultModeButton = nullptr;
    CButtonGump* m_SliderModeButton = nullptr;
};

// The open fighting-style window (the last one built), or null.
extern CLivePointer<CGump> g_FightingstyleGump;

// 0x72 with the player's current war-mode flag and the style.
void SendFightingStyle(uint8_t mode, uint8_t firstValue, uint8_t secondValue);
